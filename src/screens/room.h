#pragma once
// Santa's yard (layout "data/menu/room.ini"): the decorations ("items") the player has earned,
// one for each level whose secrets were all found, among lamps that glow and flicker, with
// snow inside the scene where the layout asks for it and a looping ambient sound. An item
// just earned fades in with a sparkle and a sound. One exit button leaves it: "Continue"
// after a new item, "Return" back to the level map or the end of the game, "Menu" otherwise.
#include "graphics/anim.h"
#include "ui/UIWnd.h"

#include <cstdint>
#include <vector>

struct sSoundEntry;
namespace FxManager {
class cMultiEffect;
class cSnow;
} // namespace FxManager

namespace Game {

// An animated decoration: an animation of the catalogue drawn with its top-left corner at the
// window's position at the window's alpha, with its own snowfall behind it when the layout's
// "snow" is set.
class UIAnim : public UIWnd {
public:
    ~UIAnim() override;
    void Load(const char* layoutPath, const char* section) override;
    int Update(int ms) override;
    int Render() override;

    CAnimState animation;             // looping and centred until the layout names one
    int alpha = 255;                  // 0..255
    FxManager::cSnow* snow = nullptr; // owned; none without "snow"
};

// Which levels' decorations the player owns, for a layout that gives each level its own.
struct sRoomLevels {
    uint8_t perfect[30] = {}; // by level - 1: every secret of the level found
    int newest = 0;           // the level whose decoration was just earned, or 0
};

class UIRoom : public UIWnd {
public:
    // itemCount: the player owns items 0..itemCount-1; newItem: the last of them was just
    // earned; returnFlag: handed back to the screen flow on leaving (the room's mode). With
    // levels given, a layout with "itemsByLevel" takes the owned items from them instead, and
    // shows the others as silhouettes with the level that earns each.
    UIRoom(int itemCount, bool newItem, int returnFlag, const sRoomLevels* levels = nullptr);
    ~UIRoom() override;

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    int ItemCount() const { return itemCount_; }
    bool NewItem() const { return newItem_; }
    int ReturnFlag() const { return returnFlag_; }
    UIWnd* ExitButton() const { return exitButton_; }
    UIWnd* NewestItem() const { return newestItem_; }
    int FadeAlpha() const { return fadeAlpha_; }
    FxManager::cMultiEffect* AppearEffect() const { return appearEffect_; }
    sSoundEntry* AmbientSound() const { return ambientSound_; }
    const std::vector<UIAnim*>& GlowingDecorations() const { return glowing_; }
    UIAnim* FlickeringDecoration() const { return flickering_; }
    // The exit was chosen: the room leaves at its next update step.
    bool Leaving() const { return leaving_; }
    // The shadows of the decorations not earned yet (children "Shadow<item>").
    const std::vector<UIWnd*>& Silhouettes() const { return silhouettes_; }

private:
    void leave();
    std::vector<int> OwnedItems() const;
    void AddSilhouettes(const char* layoutPath, const std::vector<int>& owned);

    int itemCount_;
    bool newItem_;
    int returnFlag_;
    UIWnd* exitButton_ = nullptr; // a child, or none when the layout has none
    UIWnd* newestItem_ = nullptr; // a child, or none
    std::vector<UIAnim*> glowing_;
    UIAnim* flickering_ = nullptr;
    FxManager::cMultiEffect* appearEffect_ = nullptr; // owned
    sSoundEntry* ambientSound_ = nullptr;
    int fadeAlpha_ = 255;
    int elapsed_ = 0; // ms since the room opened
    bool leaving_ = false;
    bool byLevel_ = false;
    bool levelsGiven_ = false;
    sRoomLevels levels_;
    std::vector<UIWnd*> silhouettes_;
};

// The items a player who owns `count` of them sees, in the layout's order: an item of a
// positive group replaces every earlier item of a smaller positive group (the trees grow,
// the sledge fills up); items of group 0 always stay.
std::vector<int> roomShownItems(const char* layoutPath, int count);
// The same for the items owned, in the layout's order.
std::vector<int> roomShownItems(const char* layoutPath, const std::vector<int>& owned);
// The items not owned that show as silhouettes: every one of group 0, and of the positive
// groups only the next one to come (the lowest group above every owned one).
std::vector<int> roomSilhouettes(const char* layoutPath, const std::vector<int>& owned);

// Shows the room for the current player, who owns one item per level whose secrets were all
// found. mode: 0 opened from the main menu, 1 from the level map, 2 after the last level;
// afterLevel: opened after a level, so its newest item was just earned. Leaving it calls
// leaveRoom(mode, afterLevel).
void showRoom(int mode, bool afterLevel);

} // namespace Game
