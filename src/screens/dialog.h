#pragma once
// The yes/no question (layout "data/menu/dialog.ini"), used to ask before leaving the game or
// a level. Its owner gets the answer, the "DialogYes" or "DialogNo" control, through its
// OnCommand once the controls have faded out; the owner then removes the dialog.
#include "screens/fade.h"
#include "ui/UIWnd.h"

#include <initializer_list>

namespace Game {

class UIDialog : public UIWnd {
public:
    // Builds the dialog from its layout and starts opening it; `owner` becomes its parent
    // (adding it as a child of the owner keeps that).
    explicit UIDialog(UIWnd* owner);

    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    enum Phase { OPENING = 0, OPEN = 1, CLOSING = 2 };
    int CurrentPhase() const { return phase_; }
    UIWnd* Answer() const { return answer_; }
    // The controls' alpha while closing.
    float ControlAlpha() const { return fade_.value; }

protected:
    // A dialog of another layout: its "Main" section, then `controls` placed relative to it.
    UIDialog(UIWnd* owner, const char* layoutFile, std::initializer_list<const char*> controls);
    // Fades the controls out; `answer`, one of the dialog's controls, reaches the owner when
    // the closing ends.
    void Close(UIWnd* answer);

private:
    int phase_ = OPENING;
    UIWnd* answer_ = nullptr; // one of this dialog's own controls
    sTimedFade fade_;         // the controls' alpha while closing
    sTimedFade backdrop_;     // times the opening and the closing
};

} // namespace Game
