#pragma once
// The main menu (layout "data/menu/main.ini"): play (through the level map), the room, the
// options, the player screen and the exit, with the player's score and name. It hosts one pop-up at a
// time (the options, the players or the exit question); while one is open it takes all the
// input and all the update time.
#include "ui/UIWnd.h"

#include <memory>
#include <string>

namespace Game {

class UIMainMenu : public UIWnd {
public:
    // What the menu does at its next update step.
    enum Action { NONE = 0, TO_MAP = 1, TO_ROOM = 2, QUIT = 4 };

    UIMainMenu();
    ~UIMainMenu() override;

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnChar(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    UIWnd* Popup() const { return popup_; }
    int PendingAction() const { return action_; }

private:
    void OpenPopup(UIWnd* window);
    void ClosePopup();
    void LetGoOfTheOpener();
    // Input for an open pop-up: it alone gets the event, and a pop-up it closed goes.
    template <typename Handler> int ToPopup(Handler handler);

    UIWnd* popup_ = nullptr; // owned
    // A pop-up closed by its own command: still on the call stack of that command, so it is
    // deleted once the event that led there has been handled.
    std::unique_ptr<UIWnd> closed_;
    // The layout's text of "PlayerName", "%s" standing for the current player's name.
    std::u16string playerLine_;
    std::string languageShown_; // the language the menu's texts are in
    int action_ = NONE;
};

// The score the menu shows for a player who has reached `levelMax`: the running total after
// the level before it (the first level's for a new player, the last level's at the end).
int mainMenuScore(const int32_t* levelScores, int levelMax);

} // namespace Game
