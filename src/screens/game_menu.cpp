#include "screens/game_menu.h"

#include "files/ini.h"
#include "screens/control_name.h"
#include "screens/fade.h"
#include "screens/screen_flow.h"
#include "ui/layout.h"

namespace Game {

namespace {
// Drawn in this order from the top: the "off" slashes over their buttons, the panel last.
const char* const kControls[] = {"Dwarf",    "GameResume", "GameRestart", "GameExit", "MusicOff",
                                 "SoundOff", "Music",      "Sound",       "Back"};
constexpr int kDarkenTime = 300;     // ms for the backdrop to reach its darkness
constexpr float kDarkenPerMs = 0.5f; // so that it holds at alpha 150

void toggle(uint8_t& flag, UIWnd* offIcon) {
    flag = flag ? 0 : 1;
    if (offIcon)
        offIcon->SetHidden(flag != 0);
}
} // namespace

UIGameMenu::UIGameMenu(uint8_t& soundOn, uint8_t& musicOn) : soundOn_(soundOn), musicOn_(musicOn) {}

UIGameMenu::~UIGameMenu() = default;

void UIGameMenu::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    for (const char* control : kControls)
        CreateControl(layoutPath, control, this, true);
    backdrop_.Start(kDarkenTime, 0.0f, kDarkenPerMs);
    SetName("GameMenu");
    if (UIWnd* off = FindChild("MusicOff"))
        off->SetHidden(musicOn_ != 0);
    if (UIWnd* off = FindChild("SoundOff"))
        off->SetHidden(soundOn_ != 0);
}

int UIGameMenu::OnKeyDown(int code, int32_t param) {
    if (question_)
        return question_->OnKeyDown(code, param);
    if (code == VK_ESCAPE) {
        if (UIWnd* resume = FindChild("GameResume"))
            OnCommand(resume); // the play screen removes this menu here
        return 1;
    }
    return UIWnd::OnKeyDown(code, param);
}

int UIGameMenu::OnKeyUp(int code, int32_t param) {
    if (question_)
        return question_->OnKeyUp(code, param);
    return UIWnd::OnKeyUp(code, param);
}

int UIGameMenu::OnMouseMove(int buttons, int32_t position) {
    if (question_)
        return question_->OnMouseMove(buttons, position);
    // The pointer picks the button it is over; otherwise only the panel, the last control
    // built, would be selected and no button could be clicked.
    const int px = plat::positionX(position), py = plat::positionY(position);
    HoverSelect(px, py);
    // A button the pointer has left stops glowing.
    for (int i = 0; i < ChildCount(); ++i) {
        UIWnd* child = Child(i);
        if (!child->HitTest(px, py) && (child->state == UI_ACTIVE || child->state == UI_PRESS))
            child->SetState(UI_NORMAL);
    }
    return UIWnd::OnMouseMove(buttons, position);
}

void UIGameMenu::Ask(Choice choice) {
    asked_ = choice;
    question_.reset(new UIDialog(this));
    overlay = question_.get();
    // The exit keeps the dialog's own question; a restart asks its own when the layout has one.
    const char16_t* words = choice == RESTART ? iniGetTranslatedText(layoutPath, "GameRestart", "question") : u"";
    if (UIWnd* text = question_->FindChild("Exit"); text && words && words[0])
        text->SetTextW(words);
}

int UIGameMenu::OnCommand(UIWnd* source) {
    if (isNamed(source, "Music")) {
        toggle(musicOn_, FindChild("MusicOff"));
    } else if (isNamed(source, "Sound")) {
        toggle(soundOn_, FindChild("SoundOff"));
    } else if (isNamed(source, "GameExit")) {
        Ask(LEAVE);
    } else if (isNamed(source, "GameRestart")) {
        Ask(RESTART);
    } else if (isNamed(source, "DialogYes")) {
        chosen_ = asked_; // carried out at the end of this update
        return 1;
    } else if (isNamed(source, "DialogNo")) {
        answered_ = std::move(question_);
        overlay = nullptr;
    }
    // The play screen hears the rest; it may delete this menu ("GameResume").
    return UIWnd::OnCommand(source);
}

int UIGameMenu::Update(int ms) {
    if (question_) {
        question_->Update(ms);
        answered_.reset();
    }
    backdrop_.Advance(ms);
    if (chosen_ == LEAVE) {
        showMainMenu(); // deletes the play screen and this menu
        return 1;
    }
    if (chosen_ == RESTART) {
        startLevel(); // the same level on a new play screen
        return 1;
    }
    return UIWnd::Update(ms);
}

int UIGameMenu::Render() {
    if (question_)
        return question_->Render();
    DimScreen(backdrop_.Alpha()); // the whole level darkens, not a box around the panel
    return UIWnd::Render();
}

} // namespace Game
