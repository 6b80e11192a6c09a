#pragma once
// The level map (layout "data/menu/map.ini"): thirty level points on the journey's picture,
// a spinning snowflake on the level to be played, and the ways to play, to the room, to the
// level editor and back to the main menu. Any level up to the best one reached can be picked; the others are shown
// but locked.
#include "graphics/anim.h"
#include "profile/progress.h"
#include "ui/controls.h"

#include <memory>

namespace Game {

constexpr int MAP_LEVELS = 30;

// The snowflake that marks the chosen level: it turns once every two seconds.
class UIMapPoint : public UIWndSprite {
public:
    UIMapPoint();

    int Update(int ms) override;
    // Its first two pictures turned about their centres, then the third (the glow) upright,
    // centred on the second.
    int Render() override;

    float Angle() const { return angle_; }

private:
    CAnimTimer turn_;
    float angle_ = 0;
    float restartAngle_ = 0;
    float turnSpeed_ = 0.00314f; // radians per ms: 6.28 in one 2000 ms turn
};

class UIMap : public UIWnd {
public:
    // What the map does at its next update step: the buttons change the screen, and a
    // screen must not be deleted under the button that asked for it.
    enum Action { NONE = 0, TO_MENU, TO_ROOM, PLAY, WATCH, TO_PACKS, TO_EDITOR };

    // Opens at the player's own level, with every level up to the best one reached open. The
    // levels are the game's thirty or those of the level pack in use (game/level_pack.h),
    // whose points stand on the same path; "Packs" leads to the choice between them.
    explicit UIMap(sProgress& progress);

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int OnChar(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    int CurrentLevel() const { return currentLevel_; }
    int BestLevel() const { return bestLevel_; }
    int PendingAction() const { return action_; }
    bool Editing() const { return editing_; }
    UIMapPoint* Snowflake() const { return snowflake_.get(); }
    UIWnd* CurrentPoint() const { return currentPoint_; }
    int LevelCount() const { return levels_; }
    // The point of level 1..LevelCount(), or none.
    UIWnd* Point(int level) const;

private:
    void MakeCurrent(UIWnd* point, int level);
    void EditKey(char typed);
    void WritePositions();
    void DrawStars();

    std::unique_ptr<UIMapPoint> snowflake_; // drawn and advanced by the map, not a child
    // The stars under every open point: the window's pictures are the empty slot ("ignore")
    // and the earned star ("normal"); its x, y place the row from a point's corner, xs is the
    // step from one star to the next. Drawn by the map, not a child; none without "Stars".
    std::unique_ptr<UIWnd> stars_;
    int levels_; // the levels on the map: 30, or a level pack's
    int currentLevel_;
    int bestLevel_;
    sProgress& progress_;
    UIWnd* currentPoint_ = nullptr;
    bool editing_ = false;
    char typed_[16] = {}; // the last characters typed on the map, for the editing word
    int action_ = NONE;
};

// The level a child named "Point1" to "Point30" stands for (any case), or 0.
int mapPointLevel(const char* name);

} // namespace Game
