#pragma once
// The hint dialog over a level as play begins (layout "data/menu/hint.ini"): the level's gift
// goal and number of secrets, one page of hints ("data/menu/hint<page>.ini") and, after a
// short while, a click that closes it. It reports its closing to its parent through
// OnCommand with itself; the parent removes it.
#include "screens/fade.h"
#include "ui/UIWnd.h"

namespace Game {

class UIHintDialog : public UIWnd {
public:
    // page 0 shows no page; pages above 30 (the tutorial) show no goal lines. With
    // shownBefore (a hint was already shown in this level) the backdrop starts dark.
    UIHintDialog(int page, int gifts, int secrets, bool shownBefore);

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int Update(int ms) override;
    int Render() override;

    // How long the dialog stays up before a click can close it.
    static constexpr int kTapDelay = 2000;
    bool CanClose() const { return (tapDelay_.flags & CAnimTimer::FINISHED) != 0; }
    int BackdropAlpha() const { return backdrop_.Alpha(); }

private:
    void LoadPage();
    void UseSingularWhenOne(const char* layoutPath, const char* control, int count);

    int page_, gifts_, secrets_;
    bool shownBefore_;
    CAnimTimer tapDelay_;
    sTimedFade backdrop_;
};

} // namespace Game
