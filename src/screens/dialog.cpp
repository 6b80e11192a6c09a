#include "screens/dialog.h"

#include "screens/control_name.h"
#include "screens/fade.h"
#include "ui/layout.h"

namespace Game {
namespace {

const char* const kDialogFile = "data/menu/dialog.ini";
constexpr int kFadeTime = 50;       // ms, both opening and closing
constexpr int kBackdropAlpha = 150; // black behind the dialog, over the whole screen

bool isAnswer(const UIWnd* source) { return isNamed(source, "DialogYes") || isNamed(source, "DialogNo"); }

} // namespace

UIDialog::UIDialog(UIWnd* owner) : UIDialog(owner, kDialogFile, {"Exit", "DialogYes", "DialogNo", "Back"}) {}

UIDialog::UIDialog(UIWnd* owner, const char* layoutFile, std::initializer_list<const char*> controls) {
    Load(layoutFile, "Main");
    for (const char* section : controls)
        CreateControl(layoutFile, section, this, true);
    backdrop_.Start(kFadeTime, 0.0f, 3.0f);
    parent = owner;
}

int UIDialog::OnMouseMove(int buttons, int32_t position) {
    // The pointer picks the answer button it is over; without this only the panel, the last
    // control built, would ever be selected and neither answer could be clicked.
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

int UIDialog::OnCommand(UIWnd* source) {
    if (!isAnswer(source))
        return UIWnd::OnCommand(source);
    Close(source);
    return 0;
}

void UIDialog::Close(UIWnd* answer) {
    // The controls fade out first; the owner hears the answer when the closing ends.
    fade_.Start(kFadeTime, 255.0f, -5.1f);
    backdrop_.Start(kFadeTime, 150.0f, -3.0f);
    phase_ = CLOSING;
    answer_ = answer;
}

int UIDialog::Update(int ms) {
    if (backdrop_.Advance(ms)) {
        if (phase_ == OPENING) {
            phase_ = OPEN;
        } else if (phase_ == CLOSING) {
            UIWnd* owner = parent;
            if (owner)
                owner->OnCommand(answer_); // the owner may delete this dialog here
            return 1;
        }
    }
    if (phase_ == CLOSING) {
        fade_.Advance(ms);
        const uint32_t faded = uint32_t(fade_.Alpha()) << 24 | 0xFFFFFFu;
        for (int i = 0; i < ChildCount(); ++i)
            Child(i)->SetColour(faded);
    }
    return UIWnd::Update(ms);
}

int UIDialog::Render() {
    // The whole screen darkens: a box of the dialog's own size would show square corners
    // around the rounded panel.
    DimScreen(kBackdropAlpha);
    return UIWnd::Render();
}

} // namespace Game
