#include "game/bonus.h"

#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/fx_attachment.h"
#include "game/names.h"
#include "game/object_list.h"
#include "game/play_host.h"
#include "shared/game_random.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Game {

namespace {

const char* const kKindNames[kBonusKinds] = {
    "BonusInvisible",    "BonusSlowMove", "BonusSlowTime", "BonusFreeze", "BonusNoDwarfs",
    "BonusFreezeSingle", "BonusFastMove", "BonusRandom",   "BonusScore",
};

// Where the flying copy of a picked-up bonus lands: the score on the play screen's HUD.
constexpr const char* kInterfaceFile = "data/menu/interface.ini";
constexpr float kFlightSeconds = 0.7f;

bool running(const CAnimTimer& t) { return !(t.flags & CAnimTimer::FINISHED); }

void startTimer(CAnimTimer& t, int period) {
    t.period = period;
    TimerStart(t);
}

// lo + round(v / 32767 * (hi - lo)) for a fresh draw v.
int randomBetween(int lo, int hi) {
    const float r = float(gameRand()) / 32767.0f;
    return lo + roundToInt(r * float(hi - lo));
}

// The copy of a picked-up bonus: it rises a little, then flies over to the score, shrinking
// and fading on the way, so the player sees where the points went.
class cBonusFlight : public FxManager::cSimpleEffect {
public:
    cBonusFlight(const CAnimState& picture, sPoint to) : picture_(picture), to_(to) {}
    void Start(float px, float py) override {
        x = from_.x = px;
        y = from_.y = py;
        elapsed_ = 0;
    }
    // The middle point shares the start's x, so the sideways motion goes with t squared and begins
    // slowly. From y 400 to a target at y 11, half way gives 0.25 * 400 + 0.5 * 320 + 0.25 * 11 =
    // 262.75. t is held at 1, so a long last step still ends on the target.
    int Advance(float seconds) override {
        elapsed_ += seconds;
        const float t = std::min(elapsed_ / kFlightSeconds, 1.0f);
        // A quadratic curve whose middle point lies above the start, so the copy hops
        // up before it heads for the corner.
        const float mx = from_.x, my = from_.y - 80;
        const float a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
        x = a * from_.x + b * mx + c * float(to_.x);
        y = a * from_.y + b * my + c * float(to_.y);
        return elapsed_ >= kFlightSeconds ? 1 : 0;
    }
    void Render() override {
        const float t = std::min(elapsed_ / kFlightSeconds, 1.0f);
        DrawAnimScaled(roundToInt(x), roundToInt(y), picture_, roundToInt(255 * (1 - 0.6f * t)), 1 - 0.6f * t, -1);
    }
    bool IsAlive() override { return elapsed_ < kFlightSeconds; }
    bool IsBusy() override { return IsAlive(); }
    cSimpleEffect* Clone() const override { return new cBonusFlight(*this); }

private:
    CAnimState picture_;
    sPoint to_;
    sVec2 from_{0, 0};
    float elapsed_ = 0;
};

cObjectList* levelObjects(cObjectList* own) {
    // The caller's own list wins; with neither that nor a running level the result is null, which
    // callers must test.
    if (own)
        return own;
    cPlayHost* host = playHost();
    return host ? &host->Objects() : nullptr;
}

} // namespace

const char* bonusKindName(int kind) { return kind >= 0 && kind < kBonusKinds ? kKindNames[kind] : nullptr; }

int bonusKindByName(const char* name) {
    for (int k = 0; k < kBonusKinds; ++k)
        if (name && sameNoCase(name, kKindNames[k]))
            return k;
    return BONUS_KIND_NONE;
}

int bonusStageOf(int level) { return level <= 10 ? 0 : level <= 20 ? 1 : 2; }

int bonusKindOf(cObject* bonus) {
    auto* b = dynamic_cast<cBonus*>(bonus);
    return b ? b->kind : BONUS_KIND_NONE;
}

// --- cBonus ------------------------------------------------------------------------------

cBonus::cBonus() = default;

cBonus::~cBonus() = default;

void cBonus::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    std::snprintf(sound, sizeof sound, "%s", iniGetString(file, section, "sound", ""));
    // The product is taken in 64 bits so that a large animMax does not overflow. With animMax 3,
    // stage 1 and a draw of 20000 it is 60000 / 32768 = 1, plus the stage, so slot 2.
    const int animMax = iniGetInt(file, section, "animMax", 0);
    if (animMax != 0)
        SetAnimSlot(int(int64_t(animMax) * gameRand() / 32768) + stage, 0);
    else
        SetAnimSlot(0, 0);
    CAnimState flares;
    if (objectAnimationLookup()("Bonus_Flares", &flares)) {
        anims[1] = flares;
        TimerStart(anims[1].timer);
    }
    // cDwarf::Sweep skips passable objects, so a path can be drawn straight across a bonus instead
    // of ending at it.
    flags |= OBJ_COLLIDES | OBJ_PASSABLE;
    AttachEffect(new cFxAttachment(FxManager::fxCopy(FxManager::fxCatalogue().bonusAppear)));
    startTimer(lifetime, kBonusLifetimeMs);
}

bool cBonus::Update(int ms) {
    CAnimState& flares = anims[1];
    if (TimerAdvance(flares.timer, ms) && (flares.drawFlags & ANIM_LOOP))
        TimerStart(flares.timer);
    if (TimerAdvance(lifetime, ms))
        flags |= OBJ_REMOVE;
    return cObject::Update(ms);
}

void cBonus::Draw(int pass) {
    cObject::Draw(pass);
    if (pass == 1)
        DrawAnim(roundToInt(x), roundToInt(y), anims[1]);
}

// --- the manager -------------------------------------------------------------------------

cBonusManager::cBonusManager() = default;

void cBonusManager::Load(const char* file, int level) {
    stage = bonusStageOf(level);
    periodMin = iniGetInt(file, "Bonuses", "periodMin", 0) * 1000;
    periodMax = iniGetInt(file, "Bonuses", "periodMax", 0) * 1000;
    table.clear();
    for (int i = 1; i <= kBonusTableMax; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "type%d", i);
        const int kind = bonusKindByName(iniGetString(file, "Bonuses", key, ""));
        if (kind == BONUS_KIND_NONE)
            break;
        std::snprintf(key, sizeof key, "probability%d", i);
        sBonusEntry e;
        e.kind = kind;
        e.weight = iniGetInt(file, "Bonuses", key, 0);
        // Wide sums kept in range: a table of huge weights still draws.
        const int64_t sum = int64_t(table.empty() ? 0 : table.back().cumulative) + e.weight;
        e.cumulative = int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        table.push_back(e);
    }
    timer = CAnimTimer{};
    if (!table.empty())
        startTimer(timer, Interval());
}

void bonusLoadPictures(const cBonusManager& bonuses) {
    for (const sBonusEntry& e : bonuses.table)
        objectLoadAnimations(kBonusFile, bonusKindName(e.kind));
    CAnimState flares;
    objectAnimationLookup()("Bonus_Flares", &flares);
}

int cBonusManager::Interval() { return randomBetween(periodMin, periodMax); }

int cBonusManager::ChooseKind() {
    if (table.empty())
        return BONUS_KIND_NONE;
    // The first entry whose running sum exceeds x wins. Weights 50, 30 and 20 give sums 50, 80 and
    // 100; a draw of 20000 gives x = 61 and picks the second. An entry of weight zero cannot win,
    // and a table of nothing but zeros yields BONUS_KIND_NONE.
    const int64_t x = int64_t(table.back().cumulative) * gameRand() / 32768;
    for (const sBonusEntry& e : table)
        if (e.cumulative > x)
            return e.kind;
    return BONUS_KIND_NONE;
}

cObject* cBonusManager::ChoosePlace() {
    cObjectList* list = levelObjects(objects);
    if (!list)
        return nullptr;
    std::vector<cObject*> free;
    for (cObject* o : list->Items())
        if (sameNoCase(o->type, "bonusPlace") && std::find(occupied.begin(), occupied.end(), o) == occupied.end())
            free.push_back(o);
    const int n = int(free.size());
    if (n == 0)
        return nullptr;
    for (int i = 0; i < n; ++i)
        std::swap(free[size_t(i)], free[size_t(n * gameRand() / 32768)]);
    return free.front();
}

// kind must be a named kind, since its name is the section to load. stage has to be set before
// Load, which uses it to pick the picture.
cBonus* cBonusManager::Create(int kind, cObject* place, sPoint at) {
    cObjectList* list = levelObjects(objects);
    auto* bonus = new cBonus;
    bonus->kind = kind;
    bonus->place = place;
    bonus->stage = stage;
    bonus->Load(kBonusFile, bonusKindName(kind));
    bonus->SetPosition(float(at.x), float(at.y));
    // Load attached the spiral before the bonus had its position, so it is started here, once the
    // coordinates are set.
    if (auto* spiral = dynamic_cast<cFxAttachment*>(bonus->effect); spiral && spiral->fx)
        spiral->fx->Start(bonus->x, bonus->y);
    if (list)
        list->Add(bonus);
    playSoundAtX(float(at.x), "BonusAppear");
    // Without a list nothing has taken the object over, so it is deleted here and the caller gets
    // null.
    if (!list) {
        delete bonus;
        return nullptr;
    }
    return bonus;
}

void cBonusManager::Update(int ms) {
    // occupied holds plain pointers that are dereferenced here, so a place must outlive its entry.
    // Freeing comes before the timer test, so a place released by Taken can be chosen again in the
    // same step.
    occupied.erase(
        std::remove_if(occupied.begin(), occupied.end(), [](cObject* place) { return !running(place->spareTimer); }),
        occupied.end());
    if (!TimerAdvance(timer, ms))
        return;
    const int kind = ChooseKind();
    if (kind != BONUS_KIND_NONE) {
        // With no free place this round passes without a bonus, and the timer below still starts
        // over.
        if (cObject* place = ChoosePlace()) {
            Create(kind, place, {roundToInt(place->x), roundToInt(place->y)});
            // The place's timer must be running before the next Update, or the place would leave
            // occupied with a bonus still on it.
            startTimer(place->spareTimer, kBonusPlaceHeldMs);
            occupied.push_back(place);
        }
    }
    startTimer(timer, Interval());
}

void cBonusManager::Taken(cObject* object) {
    auto* bonus = dynamic_cast<cBonus*>(object);
    if (!bonus)
        return;
    playSoundAtX(bonus->x, bonus->sound);
    bonus->flags |= OBJ_REMOVE;
    // Marking the place's timer finished is what frees it at the next Update. Clearing place keeps
    // a second call for the same bonus from restarting the schedule.
    if (bonus->place) {
        bonus->place->spareTimer.flags |= CAnimTimer::FINISHED;
        bonus->place = nullptr;
        timer.value = 0;
        startTimer(timer, Interval());
    }
    if (FxManager::fxEffectsOn()) {
        const int hudX = iniGetInt(kInterfaceFile, "Scores", "x", 212);
        const int hudY = iniGetInt(kInterfaceFile, "Scores", "y", 11);
        // The flight keeps its own copy of the picture, so it can go on after the bonus object is
        // gone.
        auto* flight = new cBonusFlight(bonus->CurrentAnim(), {hudX, hudY});
        flight->Start(bonus->x, bonus->y);
        FxManager::fxFadingMarks().oneShots.push_back(flight); // deleted when it lands
    }
}

// --- the level's side --------------------------------------------------------------------

void levelBonusStart(sLevelBonus& level, int kind) {
    // The three kinds share one state and one timer, so a new one replaces the one in progress;
    // other kinds leave both untouched.
    switch (kind) {
    case BONUS_KIND_SLOW_TIME:
        level.state = kind;
        startTimer(level.timer, balance.tBonusSlowTimePeriod);
        playSoundUnplaced("bonus_slow_time");
        break;
    case BONUS_KIND_FREEZE:
        level.state = kind;
        startTimer(level.timer, balance.tBonusFreezePeriod);
        playSoundUnplaced("bonus_freezex_start");
        break;
    case BONUS_KIND_NO_DWARFS:
        level.state = kind;
        startTimer(level.timer, balance.tBonusNoDwarfsPeriod);
        playSoundUnplaced("bonus_no_elves");
        break;
    default:
        break;
    }
}

void levelBonusAdvance(sLevelBonus& level, int ms) {
    if (!TimerAdvance(level.timer, ms))
        return;
    // The state is tested before it is cleared, because it decides whether the closing sound
    // plays.
    if (level.state == BONUS_KIND_SLOW_TIME)
        playSoundUnplaced("bonus_slow_time_stop");
    level.state = BONUS_KIND_NONE;
}

bool levelBonusHaltsSpawning(const sLevelBonus& level) {
    return level.state == BONUS_KIND_FREEZE || level.state == BONUS_KIND_NO_DWARFS;
}

void bonusPassToOthers(cObjectList& objects, cDwarf* taker, int kind) {
    // A random bonus passed in as BONUS_KIND_RANDOM stops here, even if the taker's own draw gave
    // a kind that would spread.
    if (kind != BONUS_KIND_INVISIBLE && kind != BONUS_KIND_SLOW_TIME && kind != BONUS_KIND_FREEZE &&
        kind != BONUS_KIND_FAST_MOVE)
        return;
    // The taker is left out because cDwarf::PickUpBonus applies the kind to it directly.
    for (cObject* o : objects.Items())
        if (o != taker && sameNoCase(o->type, "dwarf"))
            if (auto* elf = dynamic_cast<cDwarf*>(o))
                elf->elfApplyBonus(kind);
}

} // namespace Game
