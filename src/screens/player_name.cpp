#include "screens/player_name.h"

#include "files/ini.h"
#include "profile/roster.h"
#include "screens/control_name.h"
#include "ui/controls.h"

#include <cstring>

namespace Game {

namespace {
const char* const kLayout = "data/menu/playerName.ini";

bool isMouseButton(int code) { return code == VK_LBUTTON || code == VK_RBUTTON || code == VK_MBUTTON; }

std::u16string textOf(const char* key) { return iniGetTranslatedText(kLayout, "Str", key); }
} // namespace

bool playerNameRefuses(int code) {
    if (code < 32 || code > 255)
        return true;
    static const char kRefused[] = " @#$%^&*()_+=\\|/'\"]}[{:;~`<>.,?";
    return std::strchr(kRefused, code) != nullptr;
}

UIPlayerName::UIPlayerName(UIWnd* owner)
    : UIDialog(owner, kLayout, {"EditPlayerOK", "Str", "EditPlayer", "EnterPad", "Back"}) {
    const int editIndex = FindChildIndex("EditPlayer");
    edit_ = dynamic_cast<UIEditIE*>(Child(editIndex));
    if (edit_) {
        // The roster holds eight characters: a longer name cannot even be typed.
        edit_->maxLength = ROSTER_NAME;
        edit_->cursor = int16_t(edit_->TextLength());
        selected = int8_t(editIndex);
    }
    if (UIWnd* prompt = FindChild("Str"))
        prompt_ = prompt->text;
    emptyMessage_ = textOf("empty");
    takenMessage_ = textOf("taken");
    ShowCheck(Check());
}

UIPlayerName::NameCheck UIPlayerName::Check() const {
    if (!edit_ || edit_->TextLength() == 0)
        return NAME_EMPTY;
    return rosterFind(edit_->text) >= 0 ? NAME_TAKEN : NAME_NEW;
}

void UIPlayerName::ShowCheck(NameCheck check) {
    if (UIWnd* ok = FindChild("EditPlayerOK")) {
        ok->SetHidden(check != NAME_NEW);
        // Only from ignored to normal: a button being hovered or pressed keeps its state.
        if (check != NAME_NEW)
            ok->SetState(UI_IGNORE);
        else if (ok->state == UI_IGNORE)
            ok->SetState(UI_NORMAL);
    }
    if (UIWnd* prompt = FindChild("Str")) {
        // An empty box shows the prompt until the player tries to take it as a name.
        const std::u16string& message = check == NAME_TAKEN                    ? takenMessage_
                                        : check == NAME_EMPTY && emptyRefused_ ? emptyMessage_
                                                                               : prompt_;
        prompt->SetTextW(message.empty() ? prompt_.c_str() : message.c_str());
    }
}

int UIPlayerName::OnKeyDown(int code, int32_t param) {
    if (code == VK_ESCAPE) {
        // A change of mind: the entry closes as for an answer, and the owner hears the entry
        // itself instead of "EditPlayerOK", with no player added.
        if (CurrentPhase() != CLOSING)
            Close(this);
        return 1;
    }
    if (isMouseButton(code) || !edit_)
        return UIDialog::OnKeyDown(code, param);
    return edit_->OnKeyDown(code, param);
}

int UIPlayerName::OnKeyUp(int code, int32_t param) {
    if (code == VK_ESCAPE)
        return 1;
    if (isMouseButton(code) || !edit_)
        return UIDialog::OnKeyUp(code, param);
    return edit_->OnKeyUp(code, param); // Enter comes back as the edit box's command
}

int UIPlayerName::OnChar(int code, int32_t param) {
    if (playerNameRefuses(code) || !edit_)
        return 0;
    if (!edit_->OnChar(code, param))
        return 0;
    emptyRefused_ = false; // a new try
    return 1;
}

int UIPlayerName::OnCommand(UIWnd* source) {
    const bool ok = isNamed(source, "EditPlayerOK");
    if (!ok && source != edit_)
        return UIDialog::OnCommand(source);
    if (CurrentPhase() == CLOSING)
        return 0; // already taken; the owner hears it when the fade ends
    NameCheck check = Check();
    if (check != NAME_NEW) {
        emptyRefused_ = check == NAME_EMPTY;
        ShowCheck(check); // the entry stays open with the reason
        return 0;
    }
    rosterAdd(edit_->text);
    rosterSelectByName(edit_->text);
    UIWnd* answer = FindChild("EditPlayerOK");
    Close(answer ? answer : source);
    return 0;
}

int UIPlayerName::Update(int ms) {
    if (CurrentPhase() != CLOSING) {
        ShowCheck(Check());
        // The box keeps its typing look (and its cursor) while the pointer is elsewhere.
        if (edit_ && edit_->state == UI_NORMAL)
            edit_->SetState(UI_ACTIVE);
    }
    return UIDialog::Update(ms);
}

} // namespace Game
