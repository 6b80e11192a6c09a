// The thirty shipped levels, loaded by the game's own level loader: each has its goal, its
// elf schedule, spawning points at the screen's edge pointing in, one sledge that takes every
// kind it is sent, pictures for every animation it names, no slit between two obstacles that
// looks passable but is narrower than an elf, and a way from every spawning point (and to
// every secret and bonus place) round the obstacles to the sledge's door, found on a grid
// with the elf's own bound and the game's overlap test, as a drawn path's sweep meets them;
// no elf fits under the level display; and over the thirty, doors face every way and
// obstacles send the elves round on many of them.
#include "anim/animations.h"
#include "files/ini.h"
#include "game/bonus.h"
#include "game/dwarf.h"
#include "game/level.h"
#include "game/names.h"
#include "game/sledge.h"
#include "platform/fs.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Game;

constexpr int kScreenW = 1024, kScreenH = 768;
constexpr int kLevels = 30;
constexpr int kElfRadius = 13; // the bound of every elf kind in data/dwarfs/dwarfs.ini
constexpr int kGridStep = 6;
constexpr int kHudHeight = 70; // the level display covers the top strip

// The ids the loader asked for; it gets no pictures back.
std::set<std::string> g_askedFor;
bool noPictures(const char* id, CAnimState*) {
    g_askedFor.insert(id);
    return false;
}
bool nothingFound(const char*, int) { return false; }

class ShippedLevels : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        folder_ = new tt::test::CurrentFolder(TT_SOURCE_DIR);
        AnimationManager().Load("data/animations.xml");
    }
    static void TearDownTestSuite() {
        AnimationManager().Load("no-such-catalogue.xml");
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        iniReleaseAll();
        // Slots are checked by name below; the loader need not load pictures.
        objectSetAnimationLookup(noPictures);
        g_askedFor.clear();
        levelSetSecretQuery(nothingFound);
        file_ = levelFileName(GetParam());
        level_.level = GetParam();
        loadLevel(level_, file_.c_str());
    }
    void TearDown() override {
        objectSetAnimationLookup(nullptr);
        levelSetSecretQuery(nullptr);
        iniReleaseAll();
    }

    std::vector<cObject*> ofType(const char* type) const {
        std::vector<cObject*> out;
        for (cObject* o : level_.objects.Items())
            if (sameNoCase(o->type, type))
                out.push_back(o);
        return out;
    }
    cSledge* sledge() const {
        auto all = ofType("sledge");
        return all.size() == 1 ? dynamic_cast<cSledge*>(all[0]) : nullptr;
    }

    static inline tt::test::CurrentFolder* folder_ = nullptr;
    std::string file_;
    cLevel level_;
};

// The ground as elves meet it: grid points where an elf's bound overlaps no obstacle.
class Ground {
public:
    explicit Ground(const std::vector<cObject*>& objects) {
        for (cObject* o : objects)
            if (!(o->flags & OBJ_PASSABLE))
                obstacles_.push_back(o);
        cols_ = kScreenW / kGridStep + 1;
        rows_ = kScreenH / kGridStep + 1;
        free_.assign(size_t(cols_ * rows_), false);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                free_[size_t(r * cols_ + c)] = fits({c * kGridStep, r * kGridStep});
    }

    // Whether an elf standing here touches no obstacle (and stands on the screen, below
    // the level display).
    bool fits(sPoint p) const {
        if (p.x < kElfRadius || p.x > kScreenW - kElfRadius || p.y < kHudHeight || p.y > kScreenH - kElfRadius)
            return false;
        sBound elf;
        elf.isCircle = 1;
        elf.boundXS = elf.boundYS = kElfRadius;
        elf.centre = p;
        sVec2 push, contact;
        for (cObject* o : obstacles_)
            if (boundsOverlap(elf, o->bound, &push, &contact))
                return false;
        return true;
    }

    // The grid points an elf can walk to from the one nearest to `from`.
    std::vector<bool> reachedFrom(sPoint from) const {
        std::vector<bool> seen(free_.size(), false);
        int start = index(from);
        if (start < 0 || !free_[size_t(start)])
            return seen;
        std::vector<int> todo = {start};
        seen[size_t(start)] = true;
        while (!todo.empty()) {
            int i = todo.back();
            todo.pop_back();
            int r = i / cols_, c = i % cols_;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    int nr = r + dr, nc = c + dc;
                    if ((dr || dc) && nr >= 0 && nr < rows_ && nc >= 0 && nc < cols_) {
                        size_t n = size_t(nr * cols_ + nc);
                        if (free_[n] && !seen[n]) {
                            seen[n] = true;
                            todo.push_back(int(n));
                        }
                    }
                }
        }
        return seen;
    }
    // The shortest walk over the grid (eight neighbours) from the free point nearest to
    // `from` to every grid point; infinite where it cannot go.
    std::vector<float> walksFrom(sPoint from) const {
        std::vector<float> dist(free_.size(), std::numeric_limits<float>::infinity());
        const int start = index(from);
        if (start < 0 || !free_[size_t(start)])
            return dist;
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> todo;
        dist[size_t(start)] = 0;
        todo.push({0.0f, start});
        while (!todo.empty()) {
            const auto [d, i] = todo.top();
            todo.pop();
            if (d > dist[size_t(i)])
                continue;
            const int r = i / cols_, c = i % cols_;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nr = r + dr, nc = c + dc;
                    if ((dr || dc) && nr >= 0 && nr < rows_ && nc >= 0 && nc < cols_) {
                        const size_t n = size_t(nr * cols_ + nc);
                        const float step = float(kGridStep) * ((dr && dc) ? 1.41421356f : 1.0f);
                        if (free_[n] && d + step < dist[n]) {
                            dist[n] = d + step;
                            todo.push({dist[n], int(n)});
                        }
                    }
                }
        }
        return dist;
    }
    // The walk to `to` in a field made by walksFrom: the best of the grid points round it.
    float walkTo(const std::vector<float>& dist, sPoint to) const {
        float best = std::numeric_limits<float>::infinity();
        for (int dy = -kGridStep; dy <= kGridStep; dy += kGridStep)
            for (int dx = -kGridStep; dx <= kGridStep; dx += kGridStep) {
                const int i = index({to.x + dx, to.y + dy});
                if (i >= 0)
                    best = std::min(best, dist[size_t(i)]);
            }
        return best;
    }

    // Whether `to`, or a free grid point within a step of it, was reached.
    bool reached(const std::vector<bool>& seen, sPoint to) const {
        for (int dy = -kGridStep; dy <= kGridStep; dy += kGridStep)
            for (int dx = -kGridStep; dx <= kGridStep; dx += kGridStep) {
                int i = index({to.x + dx, to.y + dy});
                if (i >= 0 && seen[size_t(i)])
                    return true;
            }
        return false;
    }

private:
    int index(sPoint p) const {
        int c = (p.x + kGridStep / 2) / kGridStep, r = (p.y + kGridStep / 2) / kGridStep;
        return (p.x < 0 || p.y < 0 || c >= cols_ || r >= rows_) ? -1 : r * cols_ + c;
    }
    std::vector<cObject*> obstacles_;
    std::vector<bool> free_;
    int cols_ = 0, rows_ = 0;
};

TEST_P(ShippedLevels, HaveGoalsScheduleAndSledge) {
    const char* file = file_.c_str();
    ASSERT_TRUE(plat::isFile(file_)) << file;
    EXPECT_GE(iniGetInt(file, "Goals", "gifts", 0), 1);
    EXPECT_EQ(iniGetInt(file, "Goals", "secrets", -1), int(ofType("secret").size())) << "secrets in the goal";
    if (GetParam() >= 2) {
        EXPECT_GE(ofType("secret").size(), 1u) << "every level from 2 on hides a secret";
    }
    EXPECT_GE(level_.spawner.periodMin, 1000);
    EXPECT_GE(level_.spawner.periodMax, level_.spawner.periodMin);
    ASSERT_FALSE(level_.spawner.types.empty());
    ASSERT_NE(sledge(), nullptr) << "one sledge";
    for (const sSpawnType& t : level_.spawner.types) {
        EXPECT_GT(t.probability, 0) << t.name;
        EXPECT_TRUE(sledge()->sledgeAccepts(t.name.c_str())) << "the sledge refuses " << t.name;
    }
    EXPECT_FALSE(ofType("source").empty());
    EXPECT_EQ(ofType("back").size(), 1u) << "a background";
}

TEST_P(ShippedLevels, EveryObjectHasAKnownTypeAndItsPictures) {
    const std::set<std::string> known = {"back",    "scenery",    "source", "sledge", "deers",  "tree",
                                         "barrier", "bonusplace", "secret", "house",  "grinch", "bonus"};
    std::map<std::string, std::string> pictures;
    for (int i = 0; i < AnimationManager().Count(); ++i)
        pictures[AnimationManager().Record(i).id] = AnimationManager().Record(i).path;
    ASSERT_FALSE(pictures.empty()) << "no animation catalogue";
    for (cObject* o : level_.objects.Items()) {
        std::string type = o->type;
        for (char& ch : type)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(known.count(type)) << o->sectionName << ": type " << o->type;
        for (int slot = 0; slot < OBJ_ANIM_SLOTS; ++slot) {
            std::string id = iniGetString(file_.c_str(), o->sectionName, ("anim" + std::to_string(slot)).c_str(), "");
            if (id.empty())
                continue;
            auto it = pictures.find(id);
            ASSERT_NE(it, pictures.end()) << o->sectionName << ": animation " << id;
            EXPECT_TRUE(plat::isFile(it->second)) << o->sectionName << ": " << it->second;
        }
    }
}

// An elf kind's or a bonus's pictures loaded when the first one comes took a frame of
// 14-19 ms in the middle of play: the loader asks for them all.
TEST_P(ShippedLevels, LoadingAsksForThePicturesOfEveryElfKindAndBonusItMayShow) {
    std::vector<std::pair<const char*, std::string>> sections; // file, section
    for (const sSpawnType& t : level_.spawner.types)
        sections.emplace_back(kDwarfFile, t.name);
    for (const sBonusEntry& e : level_.bonuses.table)
        sections.emplace_back(kBonusFile, bonusKindName(e.kind));
    ASSERT_FALSE(level_.spawner.types.empty());
    for (const auto& [file, section] : sections)
        for (int slot = 0; slot < OBJ_ANIM_SLOTS; ++slot) {
            std::string id = iniGetString(file, section.c_str(), ("anim" + std::to_string(slot)).c_str(), "");
            if (!id.empty()) {
                EXPECT_TRUE(g_askedFor.count(id)) << section << ": " << id;
            }
        }
    for (const sSpawnType& t : level_.spawner.types) {
        std::string bar = iniGetString(kDwarfFile, t.name.c_str(), "bonusBar", "");
        if (!bar.empty()) {
            EXPECT_TRUE(g_askedFor.count(bar)) << t.name << ": " << bar;
        }
    }
    for (const char* id : {"BonusBar_Empty", "Dwarf_Frozen1", "Dwarf_Frozen2", "Dwarf_Frozen3", "Dwarf_Glow"})
        EXPECT_TRUE(g_askedFor.count(id)) << id;
    if (!level_.bonuses.table.empty()) {
        EXPECT_TRUE(g_askedFor.count("Bonus_Flares"));
    }
}

TEST_P(ShippedLevels, SpawningPointsStandAtTheEdgeAndPointIn) {
    Ground ground(level_.objects.Items());
    for (cObject* o : ofType("source")) {
        auto* s = dynamic_cast<sSource*>(o);
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->sectionName);
        EXPECT_GE(s->point.x, -32);
        EXPECT_LE(s->point.x, kScreenW + 32);
        EXPECT_GE(s->point.y, -32);
        EXPECT_LE(s->point.y, kScreenH + 32);
        EXPECT_NEAR(std::hypot(s->direction.x, s->direction.y), 1.0, 1e-3) << "a direction";
        // The hint arrow stands 50 pixels in; it and the elf's first steps are on the screen.
        int ax = s->point.x + int(std::lround(50 * s->direction.x));
        int ay = s->point.y + int(std::lround(50 * s->direction.y));
        EXPECT_TRUE(ax > 0 && ax < kScreenW && ay > 0 && ay < kScreenH) << ax << "," << ay;
        float towardsMiddle =
            (kScreenW / 2 - s->point.x) * s->direction.x + (kScreenH / 2 - s->point.y) * s->direction.y;
        EXPECT_GT(towardsMiddle, 0) << "points out of the screen";
        // An elf that walks straight in, before the player gives it a path, meets nothing at
        // first.
        for (int k = 40; k <= 160; k += 10) {
            sPoint p = {s->point.x + int(std::lround(k * s->direction.x)),
                        s->point.y + int(std::lround(k * s->direction.y))};
            EXPECT_TRUE(ground.fits(p)) << "an obstacle " << k << " pixels in";
        }
    }
}

TEST_P(ShippedLevels, NoSlitBetweenObstaclesNarrowerThanAnElf) {
    std::vector<cObject*> obstacles;
    for (cObject* o : level_.objects.Items())
        if (!(o->flags & OBJ_PASSABLE) && (o->bound.boundXS > 0 || o->bound.boundYS > 0))
            obstacles.push_back(o);
    sVec2 push, contact;
    for (size_t i = 0; i < obstacles.size(); ++i)
        for (size_t j = i + 1; j < obstacles.size(); ++j) {
            const sBound& a = obstacles[i]->bound;
            sBound widened = obstacles[j]->bound; // grown by an elf's width on every side
            widened.boundXS += 2 * kElfRadius;
            widened.boundYS += 2 * kElfRadius;
            boundUpdateCorners(widened);
            if (boundsOverlap(a, obstacles[j]->bound, &push, &contact))
                continue; // touching obstacles make one wall
            EXPECT_FALSE(boundsOverlap(a, widened, &push, &contact))
                << obstacles[i]->sectionName << " and " << obstacles[j]->sectionName << " leave a slit";
        }
}

TEST_P(ShippedLevels, EveryWayInReachesTheSledgesDoor) {
    cSledge* s = sledge();
    ASSERT_NE(s, nullptr);
    sPoint entry, approach;
    s->sledgeFinalTurn(&entry, &approach);
    EXPECT_TRUE(s->sledgeCanEnter(entry, approach)) << "the final run enters by the door";
    Ground ground(level_.objects.Items());
    ASSERT_TRUE(ground.fits(approach)) << "an elf fits in front of the door at " << approach.x << "," << approach.y;
    std::vector<bool> reached = ground.reachedFrom(approach);
    for (cObject* o : ofType("source")) {
        auto* src = dynamic_cast<sSource*>(o);
        sPoint in = {src->point.x + int(std::lround(50 * src->direction.x)),
                     src->point.y + int(std::lround(50 * src->direction.y))};
        EXPECT_TRUE(ground.reached(reached, in)) << src->sectionName << " has no way to the sledge";
    }
    for (const char* type : {"secret", "bonusPlace"})
        for (cObject* o : ofType(type))
            EXPECT_TRUE(ground.reached(reached, o->bound.centre)) << o->sectionName << " cannot be reached";
}

TEST_P(ShippedLevels, NoElfFitsUnderTheLevelDisplay) {
    // The panels of the level display reach 72 pixels down: an elf whose bound reached above
    // that would be hidden, so the ground there is walled off.
    constexpr int kPanelsBottom = 72;
    std::vector<cObject*> obstacles;
    for (cObject* o : level_.objects.Items())
        if (!(o->flags & OBJ_PASSABLE))
            obstacles.push_back(o);
    sVec2 push, contact;
    for (int y = 0; y < kPanelsBottom + kElfRadius; y += 4)
        for (int x = 0; x <= kScreenW; x += 4) {
            sBound elf;
            elf.isCircle = 1;
            elf.boundXS = elf.boundYS = kElfRadius;
            elf.centre = {x, y};
            bool blocked = false;
            for (cObject* o : obstacles)
                blocked = blocked || boundsOverlap(elf, o->bound, &push, &contact);
            ASSERT_TRUE(blocked) << "an elf fits at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(AllThirty, ShippedLevels, ::testing::Range(1, kLevels + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Over the thirty levels the game gets harder: each level of a later look asks for more
// gifts, from at least as many ways in, than the level ten before it.
TEST(ShippedLevelCurve, LaterLooksAskForMore) {
    tt::test::CurrentFolder here(TT_SOURCE_DIR);
    iniReleaseAll();
    objectSetAnimationLookup(noPictures);
    levelSetSecretQuery(nothingFound);
    auto ways = [](int n) {
        cLevel level;
        loadLevel(level, levelFileName(n));
        int count = 0;
        for (cObject* o : level.objects.Items())
            count += sameNoCase(o->type, "source");
        return count;
    };
    for (int n = 1; n + 10 <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_GT(iniGetInt(levelFileName(n + 10), "Goals", "gifts", 0),
                  iniGetInt(levelFileName(n), "Goals", "gifts", 0));
        EXPECT_GE(ways(n + 10), ways(n));
    }
    objectSetAnimationLookup(nullptr);
    levelSetSecretQuery(nullptr);
    iniReleaseAll();
}

// The levels ask for their own ways: on a third of them or more the sledge's door faces up,
// down or right, and on ten or more some way in needs a walk at least 1.3 times the straight
// line to the door, round the obstacles.
TEST(ShippedLevelCurve, DoorsFaceEveryWayAndObstaclesShapeTheWays) {
    tt::test::CurrentFolder here(TT_SOURCE_DIR);
    iniReleaseAll();
    objectSetAnimationLookup(noPictures);
    levelSetSecretQuery(nothingFound);
    int turned = 0, roundabout = 0;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        cLevel level;
        loadLevel(level, levelFileName(n));
        cSledge* sledge = nullptr;
        for (cObject* o : level.objects.Items())
            if (sameNoCase(o->type, "sledge"))
                sledge = dynamic_cast<cSledge*>(o);
        ASSERT_NE(sledge, nullptr);
        sPoint entry, approach;
        sledge->sledgeFinalTurn(&entry, &approach);
        turned += !(approach.x < entry.x && std::abs(approach.y - entry.y) < 4);
        Ground ground(level.objects.Items());
        const std::vector<float> walks = ground.walksFrom(approach);
        float longest = 0;
        for (cObject* o : level.objects.Items())
            if (auto* src = dynamic_cast<sSource*>(o)) {
                const sPoint in = {src->point.x + int(std::lround(50 * src->direction.x)),
                                   src->point.y + int(std::lround(50 * src->direction.y))};
                const float line = float(std::hypot(in.x - approach.x, in.y - approach.y));
                longest = std::max(longest, ground.walkTo(walks, in) / line);
            }
        roundabout += longest >= 1.3f;
    }
    EXPECT_GE(turned * 3, kLevels);
    EXPECT_GE(roundabout, 10);
    objectSetAnimationLookup(nullptr);
    levelSetSecretQuery(nullptr);
    iniReleaseAll();
}

} // namespace
