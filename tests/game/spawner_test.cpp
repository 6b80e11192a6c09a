// The elf spawner on a small level with a fixed seed: when the first elves come, from which
// spawning point, of which kind and heading where; the hint arrow two seconds ahead; the
// pause after a wave; stopping once the goal's gifts are on their way and waking again;
// and schedules that would otherwise divide by nothing, loop or overflow.
#include "files/ini.h"
#include "game/balance.h"
#include "game/level.h"
#include "game/spawner.h"
#include "shared/game_random.h"
#include "support/play_host_double.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Game;

const char* kDwarfKinds = "[Elf]\ntype=dwarf\nlayer=10\ngifts=1\n"
                          "[Runner]\ntype=dwarf\nlayer=10\ngifts=1\n"
                          "[Other]\ntype=dwarf\nlayer=10\ngifts=1\n"
                          "[FatDwarf]\ntype=dwarf\nlayer=10\ngifts=2\n";

// Four spawning points; South and SouthTwin stand 60 pixels apart.
const char* kSources = "[North]\ntype=source\nx=100\ny=0\ndir_x=0\ndir_y=1\n"
                       "[South]\ntype=source\nx=500\ny=700\ndir_x=0\ndir_y=-1\nangle=90\n"
                       "[SouthTwin]\ntype=source\nx=560\ny=700\ndir_x=0\ndir_y=-3\n"
                       "[West]\ntype=source\nx=0\ny=400\ndir_x=2\ndir_y=0\nangle=30\n";

// Intervals of 3 to 5 s, the first after 3 s, 0.5 s shorter every 10 s; the fat elf may
// come after 8 s; a first wave of 4 gifts, then 10 s of rest, then a wave of 6.
const char* kSchedule = "periodMin=3\nperiodMax=5\nphase=3\ndecreasePeriod=10\ndecreasePeriodDelta=0.5\n"
                        "type1=Elf\nprobability1=3\ntype2=Runner\nprobability2=1\n"
                        "type3=FatDwarf\ndelay3=8\nprobability3=1\n"
                        "block1=4\nblocktime1=10\nblock2=6\n";

// The level play screen's part: the level's objects and the gifts still to send.
class LevelHost : public tt::test::PlayHostDouble {
public:
    cObjectList& Objects() override { return level.objects; }
    cLevel level;
};

struct Sent {
    int at; // ms since the level started
    std::string source, kind;
    float dx, dy;
};
struct Arrow {
    int at;
    sPoint point;
    float angle;
};

class SpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        balance = sBalance{};
        testSwitches = sTestSwitches{};
        iniReleaseAll();
        folder_.folder().write("data/dwarfs/dwarfs.ini", kDwarfKinds);
    }
    void TearDown() override {
        iniReleaseAll();
        balance = sBalance{};
        testSwitches = sTestSwitches{};
    }

    // Loads a level of the spawning points and the schedule through the level loader.
    // Every load starts a fresh level.
    void load(const std::string& schedule, int goal, const char* sources = kSources, uint32_t seed = 7) {
        host.level.objects.Clear();
        host.hintArrows.clear();
        host.giftsSentOut = 0;
        sent_.clear();
        arrows_.clear();
        gameRandSeed(seed);
        host.giftGoal = goal;
        const std::string file = folder_.folder().write("map.ini", std::string(sources) + "[Dwarfs]\n" + schedule);
        iniReleaseAll();
        loadLevel(host.level, file.c_str());
        sources_ = host.level.objects.Count();
    }
    sSpawner& spawner() { return host.level.spawner; }

    // Runs the spawner in 25 ms steps until `until` ms have passed, noting every elf that
    // appears and every hint arrow.
    void run(int until) {
        while (spawner().elapsed < until) {
            const int objects = host.level.objects.Count();
            const size_t arrows = host.hintArrows.size();
            spawnerUpdate(spawner(), 25);
            for (size_t i = arrows; i < host.hintArrows.size(); ++i)
                arrows_.push_back({spawner().elapsed, host.hintArrows[i].at, host.hintArrows[i].angle});
            for (int i = objects; i < host.level.objects.Count(); ++i) {
                auto* elf = dynamic_cast<cDwarf*>(host.level.objects[i]);
                ASSERT_NE(elf, nullptr);
                sent_.push_back(
                    {spawner().elapsed, sourceAt(elf), elf->sectionName, elf->direction.x, elf->direction.y});
            }
            ASSERT_LE(host.level.objects.Count() - objects, 1) << "at most one elf per step";
        }
    }
    std::string sourceAt(const cDwarf* elf) const {
        for (int i = 0; i < sources_; ++i)
            if (std::abs(host.level.objects[i]->x - elf->x) < 0.01f &&
                std::abs(host.level.objects[i]->y - elf->y) < 0.01f)
                return host.level.objects[i]->sectionName;
        return "?";
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Sent& s : sent_)
            out.push_back(s.kind);
        return out;
    }

    tt::test::ScratchCurrentFolder folder_{"spawner"};
    LevelHost host;
    int sources_ = 0;
    std::vector<Sent> sent_;
    std::vector<Arrow> arrows_;
};

TEST_F(SpawnerTest, SpawningPointsReadTheirDirectionAndSpread) {
    load(kSchedule, 20);
    ASSERT_EQ(sources_, 4);
    auto* twin = dynamic_cast<sSource*>(host.level.objects[2]);
    auto* west = dynamic_cast<sSource*>(host.level.objects[3]);
    ASSERT_TRUE(twin && west);
    EXPECT_EQ(twin->point.x, 560);
    EXPECT_EQ(twin->point.y, 700);
    EXPECT_FLOAT_EQ(twin->direction.y, -1); // normalised
    EXPECT_FLOAT_EQ(west->direction.x, 1);
    EXPECT_NEAR(west->spread, 30 * 0.017453292f, 1e-6);
    west->SetPosition(10.6f, 20.2f);
    EXPECT_EQ(west->point.x, 11);
    EXPECT_EQ(west->point.y, 20);
    EXPECT_EQ(spawner().owner, &host) << "the level loader makes the running level the owner";
}

// Worked out from the rules, draw by draw from seed 7: the first interval is the phase
// (3000 ms, no draw); the announcement 1000 ms in shuffles the four points (40 draws) and
// picks North; at 3000 ms the kind draw picks Elf of Elf and Runner (weights 3 and 1), the
// direction draw turns nothing (North has no spread) and the next interval is 4047 ms.
TEST_F(SpawnerTest, TheFirstElvesComeAtTheWorkedTimesPointsAndKinds) {
    load(kSchedule, 20);
    run(12000);
    ASSERT_EQ(sent_.size(), 3u);
    const Sent expected[] = {
        {3000, "North", "Elf", 0, 1},
        {7050, "South", "Elf", -0.13786f, -0.99045f}, // 90 degrees of spread, draw 13499
        {10775, "North", "FatDwarf", 0, 1},           // the first spawn after its 8 s delay
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent_[i].at, expected[i].at);
        EXPECT_EQ(sent_[i].source, expected[i].source);
        EXPECT_EQ(sent_[i].kind, expected[i].kind);
        EXPECT_NEAR(sent_[i].dx, expected[i].dx, 1e-4);
        EXPECT_NEAR(sent_[i].dy, expected[i].dy, 1e-4);
    }
    EXPECT_EQ(host.giftsSentOut, 4);
    EXPECT_EQ(spawner().periodMin, 2500) << "shortened once, at 10 s";
    EXPECT_EQ(spawner().periodMax, 4500);
}

TEST_F(SpawnerTest, TheHintArrowPointsAtTheSpawningPointTwoSecondsAhead) {
    load(kSchedule, 20);
    run(60000);
    ASSERT_EQ(arrows_.size(), sent_.size());
    for (size_t i = 0; i < sent_.size(); ++i) {
        SCOPED_TRACE(sent_[i].at);
        const int ahead = sent_[i].at - arrows_[i].at;
        // Two seconds ahead, or 100 ms into an interval shorter than 2.1 s.
        EXPECT_TRUE(ahead == 2000 || (ahead < 2000 && arrows_[i].at - (i ? sent_[i - 1].at : 0) == 100)) << ahead;
    }
    // 50 pixels out along the point's direction, turned to point back at it.
    EXPECT_EQ(arrows_[0].at, 1000);
    EXPECT_EQ(arrows_[0].point.x, 100);
    EXPECT_EQ(arrows_[0].point.y, 50);
    EXPECT_NEAR(arrows_[0].angle, -1.5707963f + 6.28f, 1e-5); // up, brought into one turn
    EXPECT_EQ(arrows_[1].point.x, 500);
    EXPECT_EQ(arrows_[1].point.y, 650);
    EXPECT_NEAR(arrows_[1].angle, 1.5707963f, 1e-5); // down
    // An interval of 2093 ms at 35075 ms is announced 100 ms in.
    bool sawShort = false;
    for (const Arrow& a : arrows_)
        sawShort |= a.at == 35175;
    EXPECT_TRUE(sawShort);
}

TEST_F(SpawnerTest, AWavePausesTheSpawnsAndTheLastWaveRunsToTheGoal) {
    load(kSchedule, 20);
    run(70000);
    // Elf, Elf, FatDwarf fill the first wave of 4 gifts at 10775 ms; the spawn timer then
    // stands for the 10 s pause, and the 4200 ms interval drawn at the wave's end goes on
    // after it: announced at 22975 ms, the elf at 24975 ms.
    ASSERT_GE(sent_.size(), 4u);
    EXPECT_EQ(sent_[2].at, 10775);
    EXPECT_EQ(sent_[3].at, 24975);
    EXPECT_EQ(sent_[3].source, "SouthTwin");
    for (const Arrow& a : arrows_)
        EXPECT_FALSE(a.at > 10775 && a.at < 22975) << "no announcement during the pause: " << a.at;
    EXPECT_EQ(spawner().currentBlock, 1);
    // The second wave (6 gifts) is the last with a size: it never pauses, and spawning goes
    // on until the goal's 20 gifts are out, then stops.
    for (size_t i = 4; i < sent_.size(); ++i)
        EXPECT_LE(sent_[i].at - sent_[i - 1].at, 4500);
    EXPECT_EQ(host.giftsSentOut, 20);
    EXPECT_EQ(sent_.back().at, 53350);
    EXPECT_EQ(arrows_.back().at, 51825) << "no announcement once the goal's gifts are out";
    EXPECT_FALSE(spawner().spawnTimer.flags & CAnimTimer::FINISHED) << "the timer goes on, ready to be needed again";
}

TEST_F(SpawnerTest, PointsCloseTogetherAreNeverChosenTwiceInARow) {
    load(kSchedule, 100);
    run(200000);
    ASSERT_GT(sent_.size(), 40u);
    auto south = [](const std::string& s) { return s == "South" || s == "SouthTwin"; };
    for (size_t i = 1; i < sent_.size(); ++i) {
        EXPECT_NE(sent_[i].source, sent_[i - 1].source) << sent_[i].at;
        EXPECT_FALSE(south(sent_[i].source) && south(sent_[i - 1].source)) << sent_[i].at;
    }
}

TEST_F(SpawnerTest, TheFirstIntervalAndItsAnnouncement) {
    struct Case {
        const char* schedule;
        int firstArrow, firstElf;
    } cases[] = {
        {"phase=3\n", 1000, 3000},
        {"phase=2\n", 100, 2000}, // shorter than 2.1 s: announced after 100 ms
        // phase 0: 4000 + round(61 / 32767 * 2000) = 4004 ms, the first draw of seed 7;
        // steps of 25 ms see the ends at 2025 and 4025 ms.
        {"phase=0\nperiodMin=4\nperiodMax=6\n", 2025, 4025},
        // periodMin above periodMax still gives an interval between them: 6000 - 4 ms.
        {"phase=0\nperiodMin=6\nperiodMax=4\n", 4000, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schedule);
        load(std::string(c.schedule) + "type1=Elf\nprobability1=1\n", 1);
        run(8000);
        ASSERT_EQ(arrows_.size(), 1u);
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(arrows_[0].at, c.firstArrow);
        EXPECT_EQ(sent_[0].at, c.firstElf);
    }
}

TEST_F(SpawnerTest, ShortenedToTwoPointOneSecondsTheAnnouncementComesAfter100Ms) {
    load("periodMin=3\nperiodMax=3\nphase=3\ndecreasePeriod=2.5\ndecreasePeriodDelta=0.9\ntype1=Elf\n", 5);
    run(3000);
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(spawner().periodMin, 2100) << "shortened at 2.5 s";
    run(5150);
    ASSERT_EQ(arrows_.size(), 2u);
    EXPECT_EQ(arrows_[1].at, 3100);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[1].at, 5100);
    EXPECT_EQ(spawner().periodMin, 1200) << "shortened again at 5 s";
}

TEST_F(SpawnerTest, FatElvesAloneNeverOvershootTheGoal) {
    load("periodMin=1\nperiodMax=1\nphase=1\ntype1=FatDwarf\nprobability1=1\n", 5);
    run(20000);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"FatDwarf", "FatDwarf"}));
    EXPECT_EQ(host.giftsSentOut, 4) << "one gift remains, which no fat elf fits";
}

TEST_F(SpawnerTest, AGiftCarriedOffWakesTheSpawnerAgain) {
    load("periodMin=3\nperiodMax=3\nphase=3\ntype1=Elf\nprobability1=1\n", 2);
    host.speedFactor = 2;
    run(20000);
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_FLOAT_EQ(dynamic_cast<cDwarf*>(host.level.objects[sources_])->timeScale, 2) << "the level's speed";
    // The gift thief takes a gift back and wakes the spawner: the running timer is left as it
    // is, and the next spawn sends an elf again, announced two seconds ahead.
    const CAnimTimer before = spawner().spawnTimer;
    host.giftsSentOut -= 1;
    spawnerWake(spawner());
    EXPECT_EQ(spawner().spawnTimer.value, before.value);
    run(26000);
    ASSERT_EQ(sent_.size(), 3u);
    // The spawn at 21000 ms was announced while no gift was needed, so it sends nobody; the
    // next one is announced at 22000 ms and comes at 24000 ms.
    EXPECT_EQ(arrows_.back().at, 22000);
    EXPECT_EQ(sent_[2].at, 24000);
    EXPECT_EQ(host.giftsSentOut, 2);
}

TEST_F(SpawnerTest, WakingAStoppedSpawnerStartsANewInterval) {
    sSpawner s;
    s.periodMin = 5000;
    s.periodMax = 5000;
    ASSERT_TRUE(s.spawnTimer.flags & CAnimTimer::FINISHED);
    spawnerWake(s);
    EXPECT_FALSE(s.spawnTimer.flags & CAnimTimer::FINISHED);
    EXPECT_EQ(s.spawnTimer.period, 5000);
    EXPECT_EQ(s.announceTimer.period, 3000);
    EXPECT_FALSE(s.announceTimer.flags & CAnimTimer::FINISHED);
}

TEST_F(SpawnerTest, KindsAreChosenByWeight) {
    struct Case {
        const char* name;
        const char* types;
        std::vector<std::string> allowed; // the kinds that may come
        std::vector<std::string> mustCome;
    } cases[] = {
        {"every weight 0: the last kind",
         "type1=Elf\nprobability1=0\ntype2=Runner\nprobability2=0\n",
         {"Runner"},
         {"Runner"}},
        {"a negative weight counts as 0",
         "type1=Elf\nprobability1=1\ntype2=Runner\nprobability2=-1\ntype3=Other\nprobability3=1\n",
         {"Elf", "Other"},
         {"Elf", "Other"}},
        {"weights 3 to 1",
         "type1=Elf\nprobability1=3\ntype2=Runner\nprobability2=1\n",
         {"Elf", "Runner"},
         {"Elf", "Runner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(std::string("periodMin=1\nperiodMax=1\nphase=1\n") + c.types, 40);
        run(60000);
        ASSERT_EQ(sent_.size(), 40u);
        std::vector<std::string> seen = kinds();
        for (const std::string& k : seen)
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), k), c.allowed.end()) << k;
        for (const std::string& k : c.mustCome)
            EXPECT_NE(std::find(seen.begin(), seen.end(), k), seen.end()) << k;
    }
}

TEST_F(SpawnerTest, NothingComesWithoutPointsKindsOrWithFrozenSources) {
    struct Case {
        const char* name;
        const char* sources;
        const char* schedule;
        bool freeze;
        bool arrows;
    } cases[] = {
        {"no spawning point", "[Tree]\ntype=tree\n", "phase=1\nperiodMin=1\nperiodMax=2\ntype1=Elf\n", false, false},
        {"no kind", kSources, "phase=1\nperiodMin=1\nperiodMax=2\n", false, true},
        {"Game_Freeze_Sources", kSources, "phase=1\nperiodMin=1\nperiodMax=2\ntype1=Elf\n", true, true},
        // Every period 0: the spawn timer ends before the announcement ever does.
        {"an empty section", kSources, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testSwitches.Game_Freeze_Sources = c.freeze;
        load(c.schedule, 10, c.sources);
        run(30000);
        EXPECT_TRUE(sent_.empty());
        EXPECT_EQ(host.giftsSentOut, 0);
        EXPECT_EQ(!arrows_.empty(), c.arrows);
    }
}

TEST_F(SpawnerTest, IntervalsThatWouldShrinkBelowZeroStopAtZero) {
    // No shortest period in the balance file (0) or a negative one: 2 s shorter every
    // second would take the periods below 0; they stop at 0, and a spawn timer of 0 ms
    // ends once per step, so at most one elf comes per step and the goal is reached.
    for (float shortest : {0.0f, -5.0f}) {
        SCOPED_TRACE(shortest);
        balance.fDwarfPeriodMin = shortest;
        load("phase=3\nperiodMin=3\nperiodMax=4\ndecreasePeriod=1\ndecreasePeriodDelta=2\ntype1=Elf\nprobability1=1\n",
             30);
        run(10000);
        EXPECT_EQ(spawner().periodMin, 0);
        EXPECT_EQ(spawner().periodMax, 0);
        EXPECT_EQ(host.giftsSentOut, 30);
    }
}

TEST_F(SpawnerTest, OutlandishNumbersStayInRange) {
    load("phase=-2147483\nperiodMin=2147483\nperiodMax=-2147483\ndecreasePeriod=0.001\n"
         "decreasePeriodDelta=-3e9\ntype1=Elf\ndelay1=99999999\nblock1=-5\nblocktime1=-7\nblock2=1\n",
         3);
    run(2000);
    EXPECT_GE(spawner().periodMin, 0);
    EXPECT_LE(spawner().periodMax, 2147483647);
    EXPECT_GT(spawner().types[0].delay, 0);
}

} // namespace
