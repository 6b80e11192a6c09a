#include "game/spawner.h"

#include "files/ini.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/names.h"
#include "game/object_list.h"
#include "game/play_host.h"
#include "graphics/draw.h"
#include "shared/game_random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Game {

namespace {

constexpr float kDegree = 0.017453292f;
constexpr int kHintArrowDistance = 50;
constexpr int kNearSourceDistance = 100; // points this close to the chosen one rest with it
constexpr int kShuffles = 10;

// Numbers from the level file can be anything: products are worked out wide and kept
// inside the int range.
int clampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

sVec2 turned(sVec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The announcement comes two seconds before the spawn, or after 100 ms for short intervals.
int announceAfter(int interval) { return interval >= 2100 ? interval - kSpawnerAnnounceMs : 100; }

void restartTimer(CAnimTimer& timer, int length) {
    timer.period = length;
    TimerStart(timer);
}

// Both timers start together, since the announcement has to choose the source that the spawn of
// the same interval uses.
void restartSpawn(sSpawner& spawner, int interval) {
    restartTimer(spawner.spawnTimer, interval);
    restartTimer(spawner.announceTimer, announceAfter(interval));
}

// The arrow sits 50 pixels out along the source's direction and points back at it, hence the
// negated vector. It needs an owner, which chooseSource has already checked when it returns a
// source.
void showHintArrow(sSpawner& spawner, const sSource& source) {
    const sPoint at{source.point.x + roundToInt(source.direction.x * kHintArrowDistance),
                    source.point.y + roundToInt(source.direction.y * kHintArrowDistance)};
    spawner.owner->gameShowHintArrow(at, angleIntoTurn(angleOf(-source.direction.x, -source.direction.y)));
}

// A spawning point of the level, or null.
sSource* asSource(cObject* o) { return sameNoCase(o->type, "source") ? dynamic_cast<sSource*>(o) : nullptr; }

} // namespace

// --- sSource -------------------------------------------------------------------------------

sSource::~sSource() = default;

void sSource::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    direction = {iniGetFloat(file, section, "dir_x", 0.0f), iniGetFloat(file, section, "dir_y", 0.0f)};
    // Infinite or undefined numbers from the level file are replaced before normalising, or they
    // would spread into the heading of each elf sent out from here.
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y))
        direction = {0, 0};
    vecNormalize(direction);
    spread = iniGetFloat(file, section, "angle", 0.0f) * kDegree;
    if (!std::isfinite(spread))
        spread = 0;
}

// The spread is kept in radians but stored in degrees, so it is converted back here; Load does the
// reverse.
void sSource::Save(const char* file) {
    cObject::Save(file);
    iniSetFloat(file, sectionName, "dir_x", direction.x);
    iniSetFloat(file, sectionName, "dir_y", direction.y);
    iniSetFloat(file, sectionName, "angle", spread / kDegree);
}

// Keeps the rounded point in step with the position; distances between sources and the start of an
// elf are taken from it.
void sSource::SetPosition(float px, float py) {
    cObject::SetPosition(px, py);
    point = {roundToInt(px), roundToInt(py)};
}

void sSource::DrawBound() {
    if (!testSwitches.Game_Show_Bound)
        return;
    boundDraw(bound);
    auto ray = [this](sVec2 v, uint32_t colour) {
        DrawLine(point.x, point.y, point.x + roundToInt(v.x * kHintArrowDistance),
                 point.y + roundToInt(v.y * kHintArrowDistance), colour);
    };
    ray(direction, 0xFFFF0000);
    // The two outer rays bound the range of headings that spawnElf can draw.
    ray(turned(direction, -spread / 2), 0xFF00FFFF);
    ray(turned(direction, spread / 2), 0xFFFFFFFF);
}

// --- the spawner ---------------------------------------------------------------------------

int spawnerInterval(const sSpawner& spawner) {
    // With periods of 3000 and 5000 ms, a random number of 16384 gives 4000. A maximum below the
    // minimum makes the range negative, and the result still lies between the two.
    const double r = gameRand();
    const double range = double(spawner.periodMax) - double(spawner.periodMin);
    return clampToInt(int64_t(spawner.periodMin) + int64_t(std::lround(r / 32767.0 * range)));
}

void spawnerLoad(const char* file, sSpawner& spawner) {
    const char* section = "Dwarfs";
    cPlayHost* owner = spawner.owner;
    // Everything from an earlier level is cleared; the owner is the one thing carried across.
    spawner = sSpawner{};
    spawner.owner = owner;
    spawner.periodMin = secondsToMs(iniGetInt(file, section, "periodMin", 0));
    spawner.periodMax = secondsToMs(iniGetInt(file, section, "periodMax", 0));
    const int phase = iniGetInt(file, section, "phase", 0);
    // A phase replaces the first interval only, and 0 counts as not given. The periods have to be
    // read first because the fallback draws from them.
    restartSpawn(spawner, phase != 0 ? secondsToMs(phase) : spawnerInterval(spawner));

    const int shortenEvery = roundToInt(iniGetFloat(file, section, "decreasePeriod", 0.0f) * 1000);
    if (shortenEvery > 0)
        restartTimer(spawner.shortenTimer, shortenEvery);
    spawner.shortenBy = roundToInt(iniGetFloat(file, section, "decreasePeriodDelta", 0.0f) * 1000);

    for (int i = 1; i <= kSpawnerTypes; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "type%d", i);
        sSpawnType type;
        type.name = iniGetString(file, section, key, "");
        // The list ends at the first empty name, so a gap at type2 also leaves out type3.
        if (type.name.empty())
            break;
        std::snprintf(key, sizeof key, "delay%d", i);
        type.delay = secondsToMs(iniGetInt(file, section, key, 0));
        // A type with a delay gets one turn of preference in chooseType once its time has come; a
        // type without one is simply available.
        type.waiting = type.delay > 0;
        std::snprintf(key, sizeof key, "probability%d", i);
        type.probability = std::max(iniGetInt(file, section, key, 0), 0);
        // An elf that counts for two gifts is held back when just one is still needed.
        type.giftsNeeded = sameNoCase(type.name.c_str(), "FatDwarf") ? 2 : 1;
        spawner.types.push_back(type);
    }
    for (int i = 1; i <= kSpawnerBlocks; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "block%d", i);
        spawner.blockSize[i - 1] = iniGetInt(file, section, key, 0);
        std::snprintf(key, sizeof key, "blocktime%d", i);
        spawner.blockPause[i - 1] = secondsToMs(iniGetInt(file, section, key, 0));
    }
}

sSource* chooseSource(sSpawner& spawner) {
    spawner.chosenSource = nullptr;
    if (!spawner.owner)
        return nullptr;
    const auto& objects = spawner.owner->Objects().Items();
    // The remembered pointers are only compared with the current objects, not followed.
    auto recent = [&spawner](const cObject* o) {
        return std::find(spawner.recentSources.begin(), spawner.recentSources.end(), o) != spawner.recentSources.end();
    };
    std::vector<sSource*> candidates;
    for (;;) {
        for (cObject* o : objects)
            if (sSource* source = asSource(o); source && !recent(source))
                candidates.push_back(source);
        if (!candidates.empty() || spawner.recentSources.empty())
            break;
        // With every source resting, they are released from the back one at a time. The last
        // chosen source stands at the front, so it is used again only when no other is left.
        spawner.recentSources.pop_back();
    }
    if (candidates.empty())
        return nullptr;

    // The product is worked out in 64 bits. With 4 candidates the largest random number, 32767,
    // gives index 3, so the index stays inside the list.
    const int64_t n = int64_t(candidates.size());
    for (int shuffle = 0; shuffle < kShuffles; ++shuffle)
        for (size_t i = 0; i < candidates.size(); ++i)
            std::swap(candidates[i], candidates[size_t(n * gameRand() / 32768)]);

    sSource* chosen = candidates.front();
    spawner.chosenSource = chosen;
    // The chosen source goes in first and its neighbours within 100 pixels follow, which is the
    // order the release above relies on.
    spawner.recentSources.assign(1, chosen);
    for (cObject* o : objects) {
        sSource* other = asSource(o);
        if (other && other != chosen && intDistance(other->point, chosen->point) < kNearSourceDistance)
            spawner.recentSources.push_back(other);
    }
    return chosen;
}

// Looks first for types whose delay has just passed, and turns to the ordinary ones only when
// there are none. Returns -1 when no type fits the time and the gifts still needed.
int chooseType(sSpawner& spawner, int giftsNeeded) {
    std::vector<int> candidates;
    for (size_t i = 0; i < spawner.types.size(); ++i) {
        sSpawnType& t = spawner.types[i];
        if (t.waiting && t.delay < spawner.elapsed && giftsNeeded >= t.giftsNeeded) {
            candidates.push_back(int(i));
            // All types due now lose their preference, even though one of them is picked. A type
            // that needs too many gifts is not touched and goes on waiting.
            t.waiting = false;
        }
    }
    if (candidates.empty())
        for (size_t i = 0; i < spawner.types.size(); ++i) {
            const sSpawnType& t = spawner.types[i];
            if (!t.waiting && t.delay < spawner.elapsed && t.giftsNeeded <= giftsNeeded)
                candidates.push_back(int(i));
        }
    if (candidates.empty())
        return -1;

    int64_t sum = 0;
    for (int i : candidates)
        sum += spawner.types[size_t(i)].probability;
    // Weights of 30 and 10 with a random number of 24576 give a threshold of 30; the first sum,
    // 30, is not above it, so the second type is taken. A weight of 0 is passed over unless all
    // are 0.
    const int64_t threshold = sum * gameRand() / 32768;
    int64_t running = 0;
    for (int i : candidates) {
        running += spawner.types[size_t(i)].probability;
        if (running > threshold)
            return i;
    }
    return candidates.back(); // every weight 0
}

int spawnElf(sSpawner& spawner, const sSource& source, const char* name) {
    if (!spawner.owner)
        return 0;
    // The angle runs from minus half the spread to just under plus half, so the direction lies in
    // the middle.
    const float angle = float(gameRand()) * source.spread / 32768.0f - source.spread / 2;
    sVec2 heading = turned(source.direction, angle);
    vecNormalize(heading);

    auto* elf = new cDwarf;
    elf->Load(kDwarfFile, name);
    elf->elfStart(float(source.point.x), float(source.point.y), heading.x, heading.y);
    elf->SetTimeScale(spawner.owner->SpeedFactor());
    spawner.owner->Objects().Add(elf);
    spawner.owner->gameGiftsSentOut(elf->gifts);
    return elf->gifts;
}

// Starts a new interval only if none is running, so a call in the middle of one does not delay the
// next elf.
void spawnerWake(sSpawner& spawner) {
    if (spawner.spawnTimer.flags & CAnimTimer::FINISHED)
        restartSpawn(spawner, spawnerInterval(spawner));
}

void spawnerUpdate(sSpawner& spawner, int ms) {
    // The clock also runs during a pause, so the delays of the types go on passing.
    spawner.elapsed = clampToInt(int64_t(spawner.elapsed) + ms);
    const int needed = spawner.owner ? spawner.owner->GiftsStillNeeded() : 0;

    if (!(spawner.pauseTimer.flags & CAnimTimer::FINISHED)) {
        TimerAdvance(spawner.pauseTimer, ms);
    } else {
        // Handled before the spawn, so one long step that ends both timers still has a source
        // ready.
        if (TimerAdvance(spawner.announceTimer, ms)) {
            if (needed <= 0)
                spawner.chosenSource = nullptr; // nothing announced: no elf this interval
            else if (sSource* source = chooseSource(spawner))
                showHintArrow(spawner, *source);
        }

        if (TimerAdvance(spawner.spawnTimer, ms)) {
            if (!testSwitches.Game_Freeze_Sources && needed > 0) {
                const int type = chooseType(spawner, needed);
                if (type >= 0 && spawner.chosenSource) {
                    const int gifts =
                        spawnElf(spawner, *spawner.chosenSource, spawner.types[size_t(type)].name.c_str());
                    spawner.giftsInBlock = clampToInt(int64_t(spawner.giftsInBlock) + gifts);
                }
                const int b = spawner.currentBlock;
                // The test on b keeps b + 1 inside the array, and a next size of 0 makes the
                // current block the last. With a size of 5, a count of 4 and an elf with 2 gifts,
                // the block ends at 6 and the extra gift is not carried over.
                if (spawner.giftsInBlock >= spawner.blockSize[b] && b <= kSpawnerBlocks - 2 &&
                    spawner.blockSize[b + 1] > 0) {
                    restartTimer(spawner.pauseTimer, spawner.blockPause[b]);
                    spawner.currentBlock = b + 1;
                    spawner.giftsInBlock = 0;
                }
            }
            // Restarts even when no elf came out, so the spawner keeps trying once gifts are
            // needed again. If a pause has just begun, this interval waits until it is over.
            restartSpawn(spawner, spawnerInterval(spawner));
        }
    }

    if (TimerAdvance(spawner.shortenTimer, ms)) {
        // Never below the shortest period, and never below 0 (a balance file without the
        // number, or with a negative one, still gives intervals a timer can count).
        const int floor = std::max(roundToInt(balance.fDwarfPeriodMin * 1000), 0);
        // With a period of 5000, a cut of 500 and a floor of 4800, the result is 4800. The running
        // interval keeps its length; the new limits count from the next draw.
        auto shorten = [&spawner, floor](int& period) {
            period = std::max(clampToInt(int64_t(period) - spawner.shortenBy), floor);
        };
        shorten(spawner.periodMin);
        shorten(spawner.periodMax);
        TimerStart(spawner.shortenTimer);
    }
}

} // namespace Game
