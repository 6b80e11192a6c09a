#pragma once
// The in-game menu (layout "data/menu/game.ini"), opened when play pauses: resume, restart the
// level or leave it (each after a yes/no question), and the music and sound switches. It is named "GameMenu";
// "GameResume", "Music" and "Sound" go on to its parent, the level play screen, which
// removes the menu on "GameResume" and keeps the switches in the player's progress.
#include "screens/dialog.h"
#include "screens/fade.h"
#include "ui/UIWnd.h"

#include <cstdint>
#include <memory>

namespace Game {

class UIGameMenu : public UIWnd {
public:
    // The two flags belong to the play screen; the switches change them in place.
    UIGameMenu(uint8_t& soundOn, uint8_t& musicOn);
    ~UIGameMenu() override;

    void Load(const char* layoutPath, const char* section) override;
    // While the exit question is open, it alone gets the input. Otherwise Escape resumes.
    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    // Leaving or restarting the level (a "Yes" to the question) replaces the whole screen: it
    // answers 1.
    int Update(int ms) override;
    int Render() override;

    UIDialog* ExitQuestion() const { return question_.get(); }
    // The darkness of the backdrop: 0 to 150 over the first 300 ms.
    int BackdropAlpha() const { return backdrop_.Alpha(); }

private:
    // What a question is about, and what its "Yes" chose.
    enum Choice { NOTHING, LEAVE, RESTART };
    void Ask(Choice choice);

    uint8_t& soundOn_;
    uint8_t& musicOn_;
    Choice asked_ = NOTHING;
    Choice chosen_ = NOTHING;
    sTimedFade backdrop_;
    std::unique_ptr<UIDialog> question_;
    // A question answered "No": it is still on the call stack of its own update, so it is
    // deleted once that update has returned.
    std::unique_ptr<UIDialog> answered_;
};

} // namespace Game
