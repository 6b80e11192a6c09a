#pragma once
// The options window (layout "data/menu/options.ini"), opened over the main menu: the music
// and sound volume sliders, which take effect at once and are kept in the player's progress,
// and the language chooser, whose choice shows at once and is kept in profgame.ini.
#include "ui/UIWnd.h"

#include "files/language.h"

#include <string>
#include <vector>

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
    int Update(int ms) override;

private:
    void showLanguage();
    void stepLanguage();

    sProgress* progress_;
    int languageStep_ = 0; // a language arrow's press, carried out at the next step
};

// A slider value pulled within 3 % of either end snaps to that end.
float snapVolume(float value);

// The language `step` places after `current` in the list (wrapping round; the first one
// when `current` is not listed).
std::string nextLanguage(const std::vector<sLanguage>& languages, const std::string& current, int step);

} // namespace Game
