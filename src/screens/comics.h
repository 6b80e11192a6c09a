#pragma once
// A comic page (layout "data/menu/comics.ini"): the intro page before a new player's first
// level, or the final page after the last level. It fades in from black and is left with
// any key or click.
#include "graphics/anim.h"
#include "ui/UIWnd.h"

namespace Game {

class UIComics : public UIWnd {
public:
    // `win`: the final page ("BackWin") instead of the intro page ("Back").
    explicit UIComics(bool win);

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int Update(int ms) override;
    int Render() override;

    float FadeAlpha() const { return fadeValue_; }

private:
    bool win_;
    CAnimTimer fade_;
    float fadeValue_ = 255, fadeStart_ = 255, fadeRate_ = -0.51f; // per ms: 255 to 0 in 500 ms
};

} // namespace Game
