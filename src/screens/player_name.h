#pragma once
// The name entry for a new player (layout "data/menu/playerName.ini"), opened over the player
// screen. A name of one to eight letters that no player has yet can be taken with "OK" or
// Enter; the entry then adds the player, makes it current and closes as a dialog does, so
// that its owner hears "EditPlayerOK" once it has faded. An empty or taken name keeps the
// entry open and says why. Escape closes the entry the same way without adding anyone; its
// owner then hears the entry itself. The box starts with the layout's text (empty in the
// game's data).
#include "screens/dialog.h"

#include <string>

class UIEditIE;

namespace Game {

class UIPlayerName : public UIDialog {
public:
    explicit UIPlayerName(UIWnd* owner);

    // Keyboard keys edit the name whatever the pointer is over; mouse buttons go to the
    // control under the pointer.
    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnChar(int code, int32_t param) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;

    enum NameCheck { NAME_NEW, NAME_EMPTY, NAME_TAKEN };
    // What the typed name is to the roster.
    NameCheck Check() const;
    UIEditIE* EditBox() const { return edit_; }

private:
    void ShowCheck(NameCheck check);

    UIEditIE* edit_ = nullptr;  // one of the children
    bool emptyRefused_ = false; // an empty name was offered: say that it needs a letter
    std::u16string prompt_, emptyMessage_, takenMessage_;
};

// Characters a player name may not hold: controls and codes above 255, the blank, and the
// marks that the profile files or the font would trip over.
bool playerNameRefuses(int code);

} // namespace Game
