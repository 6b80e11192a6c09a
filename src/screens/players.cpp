#include "screens/players.h"

#include "files/ini.h"
#include "profile/roster.h"
#include "screens/control_name.h"
#include "screens/player_name.h"
#include "ui/layout.h"

#include <cstdio>

namespace Game {

namespace {
const char* const kLayout = "data/menu/players.ini";
constexpr int kButtons = 9;
// Drawn in this order from the top: the marker over the buttons, the panel last.
const char* const kControls[] = {"Current", "Player1", "Player2",   "Player3", "Player4", "Player5",
                                 "Player6", "Player7", "Player8",   "Player9", "Create",  "SelectPlayer",
                                 "Delete",  "Heading", "SelectStr", "Logo",    "Frame",   "Back"};

// The button of player `index` (0-based), or none.
UIWnd* playerButton(const UIWnd* screen, int index) {
    // RefreshList also asks for the place after the last player, so an index of 9 must give none
    // here instead of a search for "Player10".
    if (index < 0 || index >= kButtons)
        return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "Player%d", index + 1);
    return screen->FindChild(name);
}

// Move takes an offset, not a target: a window at x 50 that must stand at 180 is moved by 130.
void moveTo(UIWnd* window, int x, int y) { window->Move(x - window->x, y - window->y); }
} // namespace

UIPlayersMenu::UIPlayersMenu() { Load(kLayout, "Main"); }

UIPlayersMenu::~UIPlayersMenu() = default;

void UIPlayersMenu::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    for (const char* control : kControls)
        CreateControl(layoutPath, control, this, true);
    // The layout's own prompt is kept because RefreshList overwrites the control's text when the
    // roster is full, and needs the original to put back.
    if (UIWnd* prompt = FindChild("SelectStr"))
        prompt_ = prompt->text;
    fullMessage_ = iniGetTranslatedText(layoutPath, "SelectStr", "full");
    deleteQuestion_ = iniGetTranslatedText(layoutPath, "Delete", "question");
    // Comes last, since it works on the controls and texts gathered above.
    RefreshList();
}

// Buttons follow the roster's order: button i shows names[i], and those past the count are hidden
// and ignore input. With 3 players, "Player1" to "Player3" show and "Create" moves to the place of
// the hidden "Player4".
void UIPlayersMenu::RefreshList() {
    const int count = playerRoster.count;
    for (int i = 0; i < kButtons; ++i) {
        UIWnd* button = playerButton(this, i);
        if (!button)
            continue;
        const bool used = i < count;
        if (used)
            button->SetTextW(playerRoster.names[i]);
        button->SetHidden(!used);
        button->SetState(used ? UI_NORMAL : UI_IGNORE);
    }
    const bool full = count >= ROSTER_MAX_PLAYERS;
    if (UIWnd* create = FindChild("Create")) {
        // The first free place; with no player at all it stands in the first, so that a
        // player who deleted everyone can start again at once.
        UIWnd* place = playerButton(this, count);
        // Without a button at index `count` there is nowhere to put "Create", so it is hidden as
        // for a full roster.
        create->SetHidden(full || !place);
        create->SetState(full || !place ? UI_IGNORE : UI_NORMAL);
        if (!full && place)
            moveTo(create, place->x, place->y);
    }
    if (UIWnd* prompt = FindChild("SelectStr"))
        prompt->SetTextW(full && !fullMessage_.empty() ? fullMessage_.c_str() : prompt_.c_str());
    if (count == 0) {
        if (UIWnd* marker = FindChild("Current"))
            marker->SetHidden(true);
    }
}

UIPlayerName* UIPlayersMenu::NameEntry() const { return dynamic_cast<UIPlayerName*>(popup_.get()); }

// OpenPopup is given just two kinds of dialog here, so whatever is not the name entry is the
// question. A third kind would need its own test.
UIDialog* UIPlayersMenu::DeleteQuestion() const { return NameEntry() ? nullptr : popup_.get(); }

void UIPlayersMenu::OpenPopup(UIDialog* popup) {
    closed_ = std::move(popup_);
    popup_.reset(popup);
    overlay = popup;
}

void UIPlayersMenu::ClosePopup() {
    closed_ = std::move(popup_);
    overlay = nullptr;
}

int UIPlayersMenu::OnKeyDown(int code, int32_t param) {
    if (popup_)
        return popup_->OnKeyDown(code, param);
    if (code == VK_ESCAPE) {
        // The way back, as in the options: what "Done" does.
        if (UIWnd* done = FindChild("SelectPlayer"))
            return OnCommand(done);
    }
    return UIWnd::OnKeyDown(code, param);
}

int UIPlayersMenu::OnKeyUp(int code, int32_t param) {
    return popup_ ? popup_->OnKeyUp(code, param) : UIWnd::OnKeyUp(code, param);
}

int UIPlayersMenu::OnChar(int code, int32_t param) {
    return popup_ ? popup_->OnChar(code, param) : UIWnd::OnChar(code, param);
}

int UIPlayersMenu::OnMouseMove(int buttons, int32_t position) {
    if (popup_)
        return popup_->OnMouseMove(buttons, position);
    HoverSelect(plat::positionX(position), plat::positionY(position));
    return UIWnd::OnMouseMove(buttons, position);
}

int UIPlayersMenu::OnCommand(UIWnd* source) {
    if (isNamedLike(source, "Playe")) {
        // The text is the roster name that RefreshList put on the button, so no index is needed.
        // The marker follows in the next Update without a pop-up.
        rosterSelectByName(source->text);
    } else if (isNamed(source, "Delete")) {
        // With an empty roster there is nobody to ask about, so no question opens.
        if (playerRoster.count > 0) {
            UIDialog* question = new UIDialog(this);
            if (UIWnd* words = question->FindChild("Exit"); words && !deleteQuestion_.empty())
                words->SetTextW(deleteQuestion_.c_str());
            OpenPopup(question);
        }
    } else if (isNamed(source, "DialogYes") || isNamed(source, "DialogNo")) {
        // The delete question's answer is this screen's alone: the main menu under it would
        // take a "Yes" for leaving the game.
        if (isNamed(source, "DialogYes"))
            rosterDelete(playerRoster.current);
        ClosePopup();
        RefreshList();
        return 1;
    } else if (isNamed(source, "Create")) {
        OpenPopup(new UIPlayerName(this));
        if (UIWnd* logo = FindChild("Logo"))
            logo->SetHidden(true);
    } else if (source && source == NameEntry()) {
        // The entry was left with Escape: only it closes, and the main menu hears nothing.
        ClosePopup();
        // "Create" hid the logo, so both ways out of the entry must show it again. The list needs
        // no refresh here, as no player was added.
        if (UIWnd* logo = FindChild("Logo"))
            logo->SetHidden(false);
        return 1;
    } else if (isNamed(source, "EditPlayerOk")) {
        ClosePopup();
        RefreshList();
        if (UIWnd* logo = FindChild("Logo"))
            logo->SetHidden(false);
    }
    return UIWnd::OnCommand(source);
}

int UIPlayersMenu::Update(int ms) {
    // Frees a pop-up that was closed outside Update, for example from a key handler; the reset
    // after popup_->Update frees one closed during that call.
    closed_.reset();
    if (popup_) {
        popup_->Update(ms);
        closed_.reset();
        // The screen's own controls, marker included, stand still while a pop-up is open.
        return 0;
    }
    if (UIWnd* marker = FindChild("Current")) {
        UIWnd* button = playerButton(this, playerRoster.current);
        if (button && playerRoster.current < playerRoster.count) {
            // Centres the marker on the button's top edge: a button at x 100, 200 wide, and a
            // marker 40 wide give 100 + 100 - 20 = 180.
            moveTo(marker, button->x + button->xs / 2 - marker->xs / 2, button->y);
            marker->SetHidden(false);
        } else {
            marker->SetHidden(true);
        }
    }
    return UIWnd::Update(ms);
}

int UIPlayersMenu::Render() {
    // The screen is drawn first so that the pop-up covers it.
    UIWnd::Render();
    if (popup_)
        popup_->Render();
    return 0;
}

} // namespace Game
