#pragma once
// What the level objects ask of the level that runs them. The level play screen is the one
// host in the game; tests put a double of their own in its place. With no host installed
// the objects still move and draw, but nothing is reported and nothing blocks a path.
#include "game/geometry.h"
#include "graphics/anim.h"

namespace Game {

// How long the hint arrow shows before an elf comes out (ms).
constexpr int kHintArrowTime = 2000;

class cObject;
class cObjectList;
class cDwarf;

class cPlayHost {
public:
    virtual ~cPlayHost() = default;
    // The level's objects, which a drawn path is swept against.
    virtual cObjectList& Objects() = 0;
    // The playing field in pixels: elves bounce off its edges, and a path that leads out
    // of it is dropped.
    virtual int ClientWidth() = 0;
    virtual int ClientHeight() = 0;
    // An elf has handed its gifts to the sledge (counting and score are the level's).
    virtual void gameGiftDelivered(cDwarf* elf) = 0;
    // Two elves ran into each other: the level is lost.
    virtual void gameElvesCollided(cDwarf* a, cDwarf* b) = 0;
    // An elf picked up a bonus; the level applies the level-wide kinds and passes the bonus
    // on to the other elves.
    virtual void gameBonusTaken(cDwarf* taker, cObject* bonus) = 0;
    // A footprint on the snow (an elf walking freely, or a walked stretch of a path).
    virtual void AddMark(float x, float y, int mirror, float rotation) = 0;
    // What the spawner asks. A host that leaves these alone needs no elves.
    // Gifts still to be sent out: the gift goal minus the gifts already sent out.
    virtual int GiftsStillNeeded() { return 0; }
    // The spawner has sent an elf with this many gifts onto the level.
    virtual void gameGiftsSentOut(int gifts) { (void)gifts; }
    // The game speed factor new elves walk by; none: normal speed.
    virtual float* SpeedFactor() { return nullptr; }
    // Two seconds before an elf comes out: the hint arrow at the point, turned by the angle
    // so that it points at the spawning point.
    virtual void gameShowHintArrow(sPoint at, float angle) { (void)at, (void)angle; }
    // What the gift thief and the secrets tell the level. A host that leaves these alone keeps
    // no counts and no score.
    // The gift thief carried a delivered gift off: gifts delivered and gifts sent out both go
    // down by one, and the spawner wakes so that one more gift comes into play.
    virtual void gameGiftStolen() {}
    // Points won outside the usual events (chasing the gift thief off).
    virtual void gameAddScore(int points) { (void)points; }
    // An elf found a secret: counted, scored and remembered for the player's progress.
    virtual void gameSecretFound(cObject* secret) { (void)secret; }
};

// The host of a level shown on the screen (the play screen, the level run): the playing
// field is the drawing device's mode (1024 x 768 before there is one) and footprints go to
// the fading marks while effects are on.
class cScreenPlayHost : public cPlayHost {
public:
    int ClientWidth() override;
    int ClientHeight() override;
    void AddMark(float x, float y, int mirror, float rotation) override;
};

// The running level, or none.
cPlayHost* playHost();
void playSetHost(cPlayHost* host);

// Level-wide values the elves read: the game speed factor that the slow-time bonus lowers,
// and the timer of that bonus. Reset at the start of every level.
extern float gameTimeFactor;
extern CAnimTimer gameSlowTimeTimer;
// The running level's stage, for the bonuses: 0 for levels 1 to 10, 1 for 11 to 20, 2 after.
extern int gameStage;
void playResetLevelState();

// Sounds placed by a screen x.
void playSoundAtX(float x, const char* name);
void playSoundUnplaced(const char* name);
// How far in from the left edge of the pointer's picture its hot spot is.
constexpr int kPointerHotSpotX = 7;

// The game cursor between its normal look and the path look. The cursor belongs to the
// shell, which installs the switch when it makes the cursor; without one nothing changes.
using PathCursorSwitch = void (*)(bool drawing);
void playSetPathCursorSwitch(PathCursorSwitch change);
void playShowPathCursor(bool drawing);

} // namespace Game
