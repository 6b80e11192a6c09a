#pragma once
// Santa's sledge, the goal of every elf, and the reindeer team beside it. An elf that
// comes in through the sledge's open side (its door) hands over its gifts; the sledge fills
// up, wobbles with every delivery, shakes when an elf bumps into it, and flies away once
// the level is won. The reindeer stand at two corners of their bound, each playing one of
// three animations with rests in between, and fade when the level is won.
#include "game/object.h"

namespace FxManager {
class cMultiEffect;
}

namespace Game {

enum eSledgeState { SLEDGE_APPEARING = 0, SLEDGE_STANDING = 1, SLEDGE_LEAVING = 2, SLEDGE_GONE = 3 };

constexpr int kSledgeKinds = 5;
constexpr int kSledgeKindLen = 99;
constexpr int kSledgeShakeMs = 200;
constexpr int kSledgeLeaveMs = 2000;
// How long the sledge takes to fly its arc off the screen after it has faded, unless its
// trail effect ("SledgeFly") says otherwise.
constexpr int kSledgeFlightMs = 1000;

class cSledge : public cObject {
public:
    cSledge();
    ~cSledge() override;

    bool Update(int ms) override;
    void Draw(int pass) override;
    void DrawBound() override;
    void Load(const char* file, const char* section) override;
    void EditKey(int ax, int ay, int key, bool resize, bool moveBound) override;
    void OnLevelWon() override;
    virtual void SetPositionInt(int px, int py);
    // Standing, fully shown: how a still picture of the level (the preview) shows it.
    void ShowSettled();

    // The elf kind (its section in the elf file) is one of the five the sledge takes.
    bool sledgeAccepts(const char* kind) const;
    // The open side: corner 3 to corner 0 of the bound, 20 pixels longer at each end.
    void sledgeDoor(sPoint* from, sPoint* to) const;
    // A path step from b to a may enter: it runs inwards and, 50 pixels further on, crosses
    // the door.
    bool sledgeCanEnter(sPoint a, sPoint b) const;
    // Where a path into the sledge ends (entry) and where its final straight run starts
    // (approach, iDistanceFromSledgeToFinalTurn further out).
    void sledgeFinalTurn(sPoint* entry, sPoint* approach) const;
    void sledgeAddGifts(int count);
    void sledgeShake();
    void sledgeWobble();
    // Where the flying sledge is, u from 0 (where it stood) to 1 (off the screen).
    sVec2 FlightPoint(float u) const;
    // Where the door picture lies (its centre, outside the open side) and how it is turned
    // (its +x into the sledge), for a sledge standing at full size.
    void DoorPlace(float* cx, float* cy, float* turn) const;
    // 0..255: how brightly the door is lit (it lights up while an elf's path is drawn).
    float DoorGlow() const { return doorGlow_; }
    // Whether some elf's path ends in the sledge and is still being walked.
    bool ElfOnItsWayIn() const { return elfOnItsWayIn_; }

    char kinds[kSledgeKinds][kSledgeKindLen + 1] = {};
    float heading = 0;
    int stepX = 0, stepY = 0; // the heading reduced to 8 directions
    int state = SLEDGE_APPEARING;
    CAnimTimer shakeTimer;
    CAnimTimer leaveTimer;
    int wobblePhase = -1;
    float scaleX = 1, scaleY = 1;
    int wobbleCount = 0;
    int gifts = 0;
    CAnimState giftAnim; // the flying gift; no picture when the sledge names none
    float effectScale = 1;
    CAnimTimer flightTimer;
    sVec2 flightFrom{0, 0};
    // The pictures of the door (keys "door", "doorGlow", "enterMark"); none when the level
    // names none.
    CAnimState doorAnim, doorGlowAnim, enterAnim;

private:
    void UpdateHeading();
    // Looks at the elves: whether a path is being drawn, and whether one leads in.
    void WatchPaths(int ms);
    // The door on the snow outside the open side, turned with the sledge, and its glow, at
    // the sledge's scale.
    void DrawDoor(int alpha, float scale);
    // The mark at the start of the final run in, while a path leads in.
    void DrawEnterMark(int alpha);
    // The sparkles around the leaving sledge (its attached effect), or none.
    FxManager::cMultiEffect* Trail();
    // The particle trail that follows the sledge's flight, handed to the effect list.
    void StartFlightTrail();

    float doorGlow_ = 0;
    bool elfOnItsWayIn_ = false;
    int doorClock_ = 0; // ms, for the pulse of the glow and of the mark
};

// The facing step of a heading: (1, 0), (1, -1), (0, -1), ... in 45-degree sectors.
void sledgeFacingStep(float heading, int* sx, int* sy);

class cDeers : public cObject {
public:
    cDeers();
    ~cDeers() override;

    bool Update(int ms) override;
    void Draw(int pass) override;
    void Load(const char* file, const char* section) override;
    void OnLevelWon() override;
    // Standing and resting, fully shown, on their first animations: how a still picture of
    // the level shows them.
    void ShowSettled();

    // The points the two reindeer stand on (picture corners go there).
    void StandPoints(sPoint* first, sPoint* second);

    bool resting1 = false, resting2 = false;
    int slot1 = 0, slot2 = 0;
    int animDeltax = 0, animDeltay = 0;
    CAnimTimer timer1, timer2;
    bool mirrored = false;
    float flipFactor = -1;
    float lookFactor = -1;
    int state = 0; // 0 fading in, 1 standing, 2 fading out

private:
    void PickFirst();
    void PickSecond();
};

} // namespace Game
