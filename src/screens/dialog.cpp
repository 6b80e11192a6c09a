#include "screens/dialog.h"

#include "graphics/draw.h"
#include "platform/fs.h"
#include "ui/layout.h"

#include <initializer_list>

namespace Game {
namespace {

const char* const kDialogFile = "data/menu/dialog.ini";
constexpr int kFadeTime = 50;               // ms, both opening and closing
constexpr uint32_t kBackdrop = 0x96000000u; // black at alpha 150 behind the dialog

bool isAnswer(const UIWnd* source) {
    return source && (plat::equalsNoCase(source->name, "DialogYes") || plat::equalsNoCase(source->name, "DialogNo"));
}

} // namespace

UIDialog::UIDialog(UIWnd* owner) {
    Load(kDialogFile, "Main");
    for (const char* section : {"Exit", "DialogYes", "DialogNo", "Back"})
        CreateControl(kDialogFile, section, this, true);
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
    // The controls fade out first; the owner hears the answer when the closing ends.
    fade_.Start(kFadeTime, 255.0f, -5.1f);
    backdrop_.Start(kFadeTime, 150.0f, -3.0f);
    phase_ = CLOSING;
    answer_ = source;
    return 0;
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
    FillRect(x, y, x + xs, y + ys + 2, kBackdrop);
    return UIWnd::Render();
}

} // namespace Game
