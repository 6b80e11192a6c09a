#include "screens/comics.h"

#include "graphics/draw.h"
#include "screens/screen_flow.h"
#include "ui/layout.h"

#include <cmath>

namespace Game {

namespace {
// The words of each page, drawn over its picture.
const char* const kIntroWords[] = {"Title", "Caption1", "Caption2", "Caption3"};
const char* const kFinalWords[] = {"TitleWin", "CaptionWin1", "CaptionWin2"};
} // namespace

UIComics::UIComics(bool win) : win_(win) { Load("data/menu/comics.ini", "Main"); }

void UIComics::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    // "Tap" lies over the page: it is built first, and shows once the page has faded in.
    CreateControl(layoutPath, "Tap", this, true);
    if (win_)
        for (const char* words : kFinalWords)
            CreateControl(layoutPath, words, this, true);
    else
        for (const char* words : kIntroWords)
            CreateControl(layoutPath, words, this, true);
    CreateControl(layoutPath, win_ ? "BackWin" : "Back", this, true);
    fade_.period = 500;
    fade_.flags = CAnimTimer::HOLD;
    fadeValue_ = fadeStart_ = 255;
    TimerStart(fade_);
}

int UIComics::OnKeyDown(int, int32_t) {
    afterComics(win_);
    return 1;
}

int UIComics::Update(int ms) {
    if (!(fade_.flags & CAnimTimer::FINISHED))
        fadeValue_ += fadeRate_ * float(ms);
    if (TimerAdvance(fade_, ms))
        if (UIWnd* tap = FindChild("Tap"))
            tap->SetHidden(false);
    return UIWnd::Update(ms);
}

int UIComics::Render() {
    UIWnd::Render();
    long alpha = std::lround(fadeValue_);
    alpha = alpha >= 256 ? 255 : (alpha < 0 ? 0 : alpha);
    if (alpha > 0)
        FillRect(x, y, x + xs, y + ys + 2, uint32_t(alpha) << 24);
    return 0;
}

} // namespace Game
