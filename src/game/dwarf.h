#pragma once
// The elf: the one object the player steers. It walks straight at its own speed, bounces
// off the screen edges and obstacles, follows the path the player draws for it, carries
// its gifts into Santa's sledge, freezes, turns see-through or changes speed under
// bonuses, warns when it comes too close to another elf, and ends the level when it runs
// into one. Its kinds and settings are sections of "data/dwarfs/dwarfs.ini".
#include "game/object.h"
#include "game/path.h"

#include <memory>

namespace Game {

enum eDwarfState {
    DWARF_WALKING = 0,
    DWARF_TURNING = 1,
    DWARF_STUNNED = 2,
    DWARF_FROZEN = 3,
    DWARF_CREATED = 5,
    DWARF_ENTERING = 7,
    DWARF_GAME_OVER = 8,
};

// Bonus kinds acting on an elf; 9 is none.
enum eDwarfBonus {
    DWARF_BONUS_INVISIBLE = 0,
    DWARF_BONUS_SLOW_MOVE = 1,
    DWARF_BONUS_SLOW_TIME = 2,
    DWARF_BONUS_FREEZE = 3,
    DWARF_BONUS_FREEZE_SINGLE = 5,
    DWARF_BONUS_FAST_MOVE = 6,
    DWARF_BONUS_RANDOM = 7,
    DWARF_BONUS_NONE = 9,
};

constexpr float kDwarfTurnStep = 0.2617994f; // 15 degrees per update while turning
constexpr int kDwarfLeaveMs = 500;
constexpr int kDwarfSoundLen = 63;
constexpr const char* kDwarfFile = "data/dwarfs/dwarfs.ini";

// Loads the pictures an elf of this kind (a section of kDwarfFile) shows, so that the first
// one to come does not load them in the middle of play.
void dwarfLoadPictures(const char* section);

class cDwarf : public cObject {
public:
    cDwarf();
    ~cDwarf() override;

    bool Update(int ms) override;
    void Draw(int pass) override;
    void DrawBound() override;
    void Load(const char* file, const char* section) override;
    bool OnMouseDown(int px, int py, bool picked) override;
    void OnMouseUp(int px, int py, bool picked) override;
    bool OnMouseMove(int px, int py) override;
    // Grabbed or drawn by another finger than the message's (two fingers, two paths).
    bool heldByAnotherPointer() const;
    bool HitTest(int px, int py, float* distance) override;
    void SetAlarm(bool nearOther, bool otherNotAlarmed) override;
    bool IsAlarmed() override;
    bool OnCollide(cObject* other) override;
    void AfterCollisions() override;
    void ReleaseInput(bool keep) override;
    void OnGameOver() override;
    void SetTimeScale(float* factor) override;
    bool IsProximityExempt() override;

    // Right after loading, by the spawning point: position, heading, state "just created".
    void elfStart(float px, float py, float dx, float dy);
    void elfApplyBonus(int kind);
    void elfEndBonus();
    // The heading (kept unit length; a zero vector leaves it as it was).
    void SetDirection(sVec2 v);
    // The walking animation slot for a heading: 0 up, 1 up-right, 3 right, ... 10 up-left.
    static int DirectionIndex(sVec2 v);

    int state = DWARF_CREATED;
    bool intoSledge = false;
    sVec2 direction{0, 1};
    float speed = 0;
    float timeScale = 1;
    float turnStep = kDwarfTurnStep;
    sVec2 turnTarget{0, 0};
    CAnimTimer turnTimer;
    int turnSign = 1;
    int directionIndex = 6;
    CAnimTimer freezeTimer;
    bool freezing = false;
    sPath path;
    bool extendable = true, grabbed = false, drawing = false, trimmed = false;
    int pointer = 0; // the pointer that grabbed the elf or draws its path (plat::messagePointer)
    int mouseBoundXS = 0, mouseBoundYS = 0;
    sPoint pressPoint, lastMouse;
    bool alarmed = false;
    int gifts = 0;
    int bonus = DWARF_BONUS_NONE;
    CAnimTimer bonusTimer;
    float speedFactor = 1;
    CAnimState barEmpty, barFull;
    int hitsLeft = 0;
    CAnimState ice[3]; // for 1, 2 and 3 hits left
    sPoint iceOffset{-5, -10};
    bool emerging = true;
    bool touchingBarrier = false;
    char stepSound[kDwarfSoundLen + 1] = {};
    char hitSound[kDwarfSoundLen + 1] = {};
    char joySound[kDwarfSoundLen + 1] = {};
    char alarmSound[kDwarfSoundLen + 1] = {};
    CAnimTimer stepTimer;
    // How much each step's sound varies: volume share and playback rate (keys
    // "stepVolumeJitter", "stepPitchJitter"; 0 plays every step alike).
    float stepVolumeJitter = 0, stepPitchJitter = 0;
    CAnimState glow;
    float glowAlpha = 0;
    // Signs over the head: 0 the alarm ("Danger"), 1 after a bump ("Confusion").
    std::unique_ptr<FxManager::cSimpleEffect> headEffects[2];
    sVec2 lastFootprint{0, 0};
    int footprintSide = 1;
    CAnimTimer leaveTimer;

private:
    void FollowPath(int ms);
    void WalkFreely();
    void Bounce(cObject* other);
    void SledgeTest(cObject* sledge);
    void ElfCollision(cDwarf* other);
    void PickUpBonus(cObject* bonusObject);
    void StartFreezing();
    void Hit(bool pressed);
    void Thaw();
    void DropPath();
    // Sweeps the elf's bound from a to *b over the obstacles of the level; *b moves to the
    // first obstacle (or to the sledge's approach point, with *entry its entry point).
    bool Sweep(sPoint a, sPoint* b, bool* reachedSledge, sPoint* entry);
    void UpdateDirectionIndex();
    void StartHead(int i);
    void StopHead(int i);
    void DrawBonusBar();
    float WalkStep() const;
    void Play(const char* name) const;
};

} // namespace Game
