#pragma once
// Bonuses: from time to time a bonus appears on a free bonus place of the level and waits
// there for 30 seconds. An elf that walks into it picks it up; depending on its kind it acts
// on that elf, on every elf, or on the whole level, and it always adds to the score.
//
// The bonus manager keeps the level's schedule (section "Bonuses" of the level file: a
// random interval, and up to ten kinds with their weights) and the list of places that hold
// a bonus. The kinds' looks and pick-up sounds are sections of "data/bonus/bonuses.ini".
#include "game/object.h"

#include <vector>

namespace Game {

class cDwarf;
class cObjectList;

// Bonus kinds; the name of each is both the level file's type value and its section of
// "data/bonus/bonuses.ini".
enum eBonusKind {
    BONUS_KIND_INVISIBLE = 0,     // every elf turns see-through
    BONUS_KIND_SLOW_MOVE = 1,     // the taker walks slower
    BONUS_KIND_SLOW_TIME = 2,     // the whole level slows down
    BONUS_KIND_FREEZE = 3,        // every elf freezes and the spawning points halt
    BONUS_KIND_NO_DWARFS = 4,     // the spawning points halt
    BONUS_KIND_FREEZE_SINGLE = 5, // the taker freezes
    BONUS_KIND_FAST_MOVE = 6,     // every elf walks faster
    BONUS_KIND_RANDOM = 7,        // one of 0..6 for the taker alone
    BONUS_KIND_SCORE = 8,         // points only
    BONUS_KIND_NONE = 9,
};
constexpr int kBonusKinds = 9; // named kinds, 0..8

constexpr const char* kBonusFile = "data/bonus/bonuses.ini";
constexpr int kBonusLifetimeMs = 30000;
constexpr int kBonusTableMax = 10;
// How long a place counts as taken once a bonus stands on it: only a pick-up frees it.
constexpr int kBonusPlaceHeldMs = 1000000000;

// "BonusInvisible" .. "BonusScore"; null for any other number.
const char* bonusKindName(int kind);
// The kind of a name (any case); BONUS_KIND_NONE for a name that is none of them.
int bonusKindByName(const char* name);
// The stage of a level for its bonus pictures: 0 for levels 1-10, 1 for 11-20, 2 above.
int bonusStageOf(int level);

class cBonus : public cObject {
public:
    cBonus();
    ~cBonus() override;
    bool Update(int ms) override;
    void Draw(int pass) override;
    // The common keys, "sound", "animMax" (picks one of that many pictures, shifted by the
    // level's stage), the flares into slot 1, the appearing spiral and the 30 s lifetime.
    void Load(const char* file, const char* section) override;

    int kind = BONUS_KIND_NONE; // a bonus written into a level file keeps 9
    cObject* place = nullptr;   // the bonus place it stands on; none for one from a level file
    char sound[100] = {};
    CAnimTimer lifetime;
    int stage = 0; // the level's stage, for "animMax"
};

// The kind of a bonus object an elf picked up (9 for anything but a cBonus); what the
// elves ask by default.
int bonusKindOf(cObject* bonus);

struct sBonusEntry {
    int weight = 0;
    int cumulative = 0; // the weights of this entry and every one before it
    int kind = BONUS_KIND_NONE;
};

class cBonusManager {
public:
    cBonusManager();

    // Section "Bonuses" of the level file: "periodMin", "periodMax" (seconds), "type<i>"
    // and "probability<i>" for i = 1..10 up to the first empty or unknown type. With at
    // least one entry the timer starts.
    void Load(const char* file, int level);
    // Once per step of play (the screen's scaled milliseconds): places whose bonus was
    // picked up are free again; when the timer ends a bonus of a chosen kind appears on a
    // free place, and the timer starts over.
    void Update(int ms);
    // A kind by the weights of the table (9 with an empty table).
    int ChooseKind();
    // A random free bonus place of the level, or none.
    cObject* ChoosePlace();
    // Makes the bonus at the point and appends it to the level's objects.
    cBonus* Create(int kind, cObject* place, sPoint at);
    // The bonus's own part of a pick-up: its sound, its removal, and its place freed with
    // the timer started over (a bonus from the level file leaves the timer alone).
    void Taken(cObject* bonus);
    // A new random interval of the schedule.
    int Interval();

    int periodMin = 0, periodMax = 0; // ms
    std::vector<sBonusEntry> table;
    CAnimTimer timer;
    std::vector<cObject*> occupied; // places of the level that hold (or held) a bonus
    int stage = 0;
    cObjectList* objects = nullptr; // the level's; none: the running level's
};

// Loads the pictures of every kind the schedule may place (all stages) and of the flares
// around them, so that the first bonus does not load them in the middle of play.
void bonusLoadPictures(const cBonusManager& bonuses);

// The level-wide side of a picked-up bonus, which the level play screen keeps: slow time,
// the freeze and the halt of the spawning points last for their balance period; 9 is none.
struct sLevelBonus {
    int state = BONUS_KIND_NONE;
    CAnimTimer timer;
};
// Kinds 2, 3 and 4 set the level's state for their period with their sound; others nothing.
void levelBonusStart(sLevelBonus& level, int kind);
// Advances the level's timer; at its end the slow time's end sound plays and the state is
// none again.
void levelBonusAdvance(sLevelBonus& level, int ms);
// While the level is frozen or has no elves coming, the spawning points wait.
bool levelBonusHaltsSpawning(const sLevelBonus& level);
// The kinds that reach every elf (0, 2, 3 and 6) go on from the taker to every other elf.
void bonusPassToOthers(cObjectList& objects, cDwarf* taker, int kind);

} // namespace Game
