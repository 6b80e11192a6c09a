#pragma once
// The player screen (layout "data/menu/players.ini"), opened over the main menu: every player
// of the roster as a button that makes the player current, a marker over the current one,
// "Delete" (after a yes/no question) for the current player, and "New player", which opens
// the name entry. "SelectPlayer" (done) goes on to the main menu, which closes this screen;
// the name entry's "EditPlayerOk" goes on too, and this screen stays with the new player.
#include "screens/dialog.h"
#include "ui/UIWnd.h"

#include <memory>
#include <string>

namespace Game {

class UIPlayerName;

class UIPlayersMenu : public UIWnd {
public:
    UIPlayersMenu();
    ~UIPlayersMenu() override;

    void Load(const char* layoutPath, const char* section) override;
    // While the name entry or the delete question is open, it alone gets the input.
    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnChar(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    // The buttons show the roster as it is now.
    void RefreshList();

    UIPlayerName* NameEntry() const;
    UIDialog* DeleteQuestion() const;

private:
    void OpenPopup(UIDialog* popup);
    void ClosePopup();

    std::unique_ptr<UIDialog> popup_; // the name entry or the delete question
    // A pop-up that gave its answer: still on the call stack of its own update, so it is
    // deleted once that update has returned.
    std::unique_ptr<UIDialog> closed_;
    std::u16string prompt_, fullMessage_, deleteQuestion_;
};

} // namespace Game
