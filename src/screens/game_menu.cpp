#include "screens/game_menu.h"

namespace Game {

UIGameMenu::UIGameMenu(uint8_t& soundOn, uint8_t& musicOn) : soundOn_(soundOn), musicOn_(musicOn) {}

void UIGameMenu::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    SetName("GameMenu");
    if (UIWnd* off = FindChild("MusicOff"))
        off->SetHidden(musicOn_ != 0);
    if (UIWnd* off = FindChild("SoundOff"))
        off->SetHidden(soundOn_ != 0);
}

} // namespace Game
