#include "screens/main_menu.h"

#include "files/ini.h"
#include "files/language.h"
#include "game/balance.h"
#include "platform/fs.h"
#include "profile/roster.h"
#include "screens/dialog.h"
#include "screens/fade.h"
#include "screens/options.h"
#include "screens/players.h"
#include "screens/screen_flow.h"
#include "ui/layout.h"

namespace Game {

namespace {
// Drawn in this order from the top: the backdrop last, under everything.
const char* const kControls[] = {"Logo",      "Start",     "Player",     "Room",    "Options", "Exit",
                                 "ScoresStr", "ScoresNum", "PlayerName", "Version", "Back"};
constexpr int kPanelBackdropAlpha = 150; // as dark as behind a question

bool named(const UIWnd* window, const char* name) { return window && plat::equalsNoCase(window->name, name); }

// The score, and who is playing: the current player's name stands for "%s" in the line.
void showPlayer(UIWnd* menu, const std::u16string& line) {
    if (UIWnd* score = menu->FindChild("ScoresNum"))
        score->SetText("%d", mainMenuScore(playerRoster.progress.levelScores, playerRoster.progress.levelMax));
    if (UIWnd* name = menu->FindChild("PlayerName")) {
        const bool known = playerRoster.current >= 0 && playerRoster.current < playerRoster.count;
        std::u16string text = line;
        if (size_t at = text.find(u"%s"); at != std::u16string::npos)
            text.replace(at, 2, known ? playerRoster.names[playerRoster.current] : u"");
        name->SetTextW(text.c_str());
    }
}
} // namespace

int mainMenuScore(const int32_t* levelScores, int levelMax) {
    // A player at level 5 sees the total stored for level 4, levelScores[3], and one at level 1
    // sees levelScores[0]. From PROGRESS_LEVELS on, the last entry is taken, so the index stays
    // within 0 to PROGRESS_LEVELS - 1.
    int level = levelMax - 1;
    if (level < 1)
        level = 1;
    if (level > PROGRESS_LEVELS || levelMax >= PROGRESS_LEVELS)
        level = PROGRESS_LEVELS;
    return levelScores[level - 1];
}

UIMainMenu::UIMainMenu() { Load("data/menu/main.ini", "Main"); }

UIMainMenu::~UIMainMenu() { delete popup_; }

void UIMainMenu::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    languageShown_ = languageCurrent();
    for (const char* control : kControls)
        CreateControl(layoutPath, control, this, false);
    if (UIWnd* version = FindChild("Version"); version && testSwitches.Game_Show_Version) {
        version->SetHidden(false);
        version->SetText("%s", iniGetString("data/version.ini", "Main", "version", ""));
    }
    if (playerRoster.count == 0)
        rosterAddDefault();
    if (UIWnd* name = FindChild("PlayerName"))
        playerLine_ = name->text;
    showPlayer(this, playerLine_);
}

void UIMainMenu::OpenPopup(UIWnd* window) {
    ClosePopup();
    popup_ = window;
    popup_->parent = this; // its commands reach the menu; it is drawn and fed by the menu
    overlay = popup_;
}

void UIMainMenu::ClosePopup() {
    if (popup_)
        LetGoOfTheOpener();
    closed_.reset(popup_);
    popup_ = nullptr;
    overlay = nullptr;
}

// The button that opened the window was lit when it was pressed and the window took the
// pointer from then on: it goes back to normal (the pointer lights it again when it comes).
void UIMainMenu::LetGoOfTheOpener() {
    UIWnd* opener = SelectedChild();
    if (opener && (opener->state == UI_ACTIVE || opener->state == UI_PRESS))
        opener->SetState(UI_NORMAL);
    selected = -1;
}

template <typename Handler> int UIMainMenu::ToPopup(Handler handler) {
    // The handler may lead back into OnCommand and ClosePopup, which clears popup_. The window
    // itself lives until the reset below, after its method has returned.
    handler(popup_);
    closed_.reset();
    return 0;
}

int UIMainMenu::OnKeyDown(int code, int32_t param) {
    if (popup_)
        return ToPopup([&](UIWnd* p) { p->OnKeyDown(code, param); });
    return UIWnd::OnKeyDown(code, param);
}

int UIMainMenu::OnKeyUp(int code, int32_t param) {
    if (popup_)
        return ToPopup([&](UIWnd* p) { p->OnKeyUp(code, param); });
    return UIWnd::OnKeyUp(code, param);
}

int UIMainMenu::OnChar(int code, int32_t param) {
    if (popup_)
        return ToPopup([&](UIWnd* p) { p->OnChar(code, param); });
    return UIWnd::OnChar(code, param);
}

int UIMainMenu::OnMouseMove(int buttons, int32_t position) {
    if (popup_)
        return ToPopup([&](UIWnd* p) { p->OnMouseMove(buttons, position); });
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

int UIMainMenu::OnCommand(UIWnd* source) {
    if (named(source, "Start")) {
        action_ = TO_MAP;
    } else if (named(source, "Room")) {
        action_ = TO_ROOM;
    } else if (named(source, "Options")) {
        OpenPopup(new UIOptions(&currentProgress()));
    } else if (named(source, "Player")) {
        OpenPopup(new UIPlayersMenu());
    } else if (named(source, "Exit")) {
        OpenPopup(new UIDialog(this)); // "DialogYes" ends the game, "DialogNo" closes the question
    } else if (named(source, "OptionsMenu") || named(source, "DialogNo")) {
        ClosePopup();
    } else if (named(source, "SelectPlayer")) {
        ClosePopup();
        showPlayer(this, playerLine_); // the player may have changed
    } else if (named(source, "EditPlayerOk")) {
        showPlayer(this, playerLine_); // a new player: the player screen stays open and lists it
    } else if (named(source, "DialogYes")) {
        ClosePopup();
        action_ = QUIT;
        return 1;
    }
    return UIWnd::OnCommand(source);
}

int UIMainMenu::Update(int ms) {
    closed_.reset();
    if (popup_) {
        popup_->Update(ms);
        closed_.reset();
        return 0;
    }
    // A language chosen in the options shows once they are closed.
    if (languageShown_ != languageCurrent())
        Reload();
    switch (action_) {
    case TO_MAP:
        playFromMainMenu(); // deletes this screen
        return 1;
    case TO_ROOM:
        showRoomFromMainMenu();
        return 1;
    case QUIT:
        quitGame();
        return 1;
    default:
        return UIWnd::Update(ms);
    }
}

int UIMainMenu::Render() {
    UIWnd::Render();
    if (!popup_)
        return 0;
    // A question darkens the screen itself; the options and the player screen are panels.
    if (!dynamic_cast<UIDialog*>(popup_))
        DimScreen(kPanelBackdropAlpha);
    popup_->Render();
    return 0;
}

} // namespace Game
