#pragma once
// The in-game menu (layout "data/menu/game.ini"), opened when play pauses: resume, leave the
// level (after a yes/no question), and the music and sound switches. It is named "GameMenu";
// "GameResume", "Music" and "Sound" go on to its parent, the level play screen.
#include "ui/UIWnd.h"

#include <cstdint>

namespace Game {

class UIGameMenu : public UIWnd {
public:
    // The two flags belong to the play screen; the switches change them in place.
    UIGameMenu(uint8_t& soundOn, uint8_t& musicOn);

    void Load(const char* layoutPath, const char* section) override;

private:
    uint8_t& soundOn_;
    uint8_t& musicOn_;
};

} // namespace Game
