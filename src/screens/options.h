#pragma once
// The options window (layout "data/menu/options.ini"), opened over the main menu: the music
// and sound volume sliders, which take effect at once and are kept in the player's progress.
#include "ui/UIWnd.h"

struct sProgress;

namespace Game {

class UIOptions : public UIWnd {
public:
    // `progress` may be null: the sliders then change nothing but themselves.
    explicit UIOptions(sProgress* progress);

    void Load(const char* layoutPath, const char* section) override;
    // Escape closes the window as its own button does.
    int OnKeyDown(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;

private:
    sProgress* progress_;
};

// A slider value pulled within 3 % of either end snaps to that end.
float snapVolume(float value);

} // namespace Game
