// The gift thief on a fixture level with a fixed seed: hidden at home until his wait (between
// its minimum and maximum) is over, his whole walk to the sledge and back with exactly one
// gift stolen (the counts go down, the spawner wakes), a level with nothing delivered yet,
// a click that chases him home for points, and routes that are empty or waits that are
// written the wrong way round.
#include "files/ini.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/grinch.h"
#include "game/object_list.h"
#include "shared/game_random.h"
#include "support/level_host_double.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Game;

// Home at (100, 400); his route runs right to (400, 400) and (400, 200), 500 pixels at
// 5 pixels a step.
const char* kGrinch = "[Grinch]\ntype=grinch\nx=100\ny=400\nisCircle=1\nboundXS=30\nanim0=Thief_Walk\n"
                      "speed=5\nperiodMin=4\nperiodMax=6\n"
                      "nodes=3\nnode0x=100\nnode0y=400\nnode1x=400\nnode1y=400\nnode2x=400\nnode2y=200\n";

const char* kElf = "[Elf]\ntype=dwarf\nlayer=10\nisCircle=1\nboundXS=13\nmouseBoundXS=22\nmouseBoundYS=30\n"
                   "speed=0\ngifts=1\n";

class GrinchTest : public ::testing::Test {
protected:
    void SetUp() override {
        balance = sBalance{};
        iniReleaseAll();
        folder_.folder().write("data/dwarfs/dwarfs.ini", kElf);
    }
    void TearDown() override {
        iniReleaseAll();
        balance = sBalance{};
    }

    cGrinch* load(const std::string& level, uint32_t seed = 3) {
        host.level.objects.Clear();
        gameRandSeed(seed);
        const std::string file = folder_.folder().write("map.ini", level);
        iniReleaseAll();
        loadLevel(host.level, file.c_str());
        for (cObject* o : host.level.objects.Items())
            if (auto* g = dynamic_cast<cGrinch*>(o))
                return g;
        return nullptr;
    }
    // Steps until the gift thief comes out; answers the milliseconds it took (-1: never).
    int untilHeComes(cGrinch* g, int limit = 60000) {
        for (int t = 25; t <= limit; t += 25) {
            host.Play();
            if (!g->Has(OBJ_HIDDEN))
                return t;
        }
        return -1;
    }
    // Presses the left button at the point as the play screen does: the nearest object
    // whose hit test succeeds is picked, then the objects are asked in list order.
    void press(int px, int py) {
        cObject* picked = nullptr;
        float best = 400;
        for (cObject* o : host.level.objects.Items()) {
            float distance = 0;
            if (o->HitTest(px, py, &distance) && distance < best) {
                best = distance;
                picked = o;
            }
        }
        for (cObject* o : host.level.objects.Items())
            if (o->OnMouseDown(px, py, o == picked))
                break;
    }

    tt::test::ScratchCurrentFolder folder_{"grinch"};
    tt::test::LevelHostDouble host;
};

TEST_F(GrinchTest, HeWaitsHiddenAtHomeForATimeInHisWindow) {
    for (uint32_t seed : {1u, 3u, 77u, 4242u}) {
        cGrinch* g = load(kGrinch, seed);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->Has(OBJ_HIDDEN));
        EXPECT_FALSE(g->Has(OBJ_COLLIDES) || g->Has(OBJ_PROXIMITY));
        EXPECT_EQ(g->home.x, 100);
        EXPECT_EQ(g->home.y, 400);
        const int wait = g->wait.period;
        EXPECT_GE(wait, 4000);
        EXPECT_LE(wait, 6000);
        const int came = untilHeComes(g);
        EXPECT_EQ(came, (wait + 24) / 25 * 25) << "seed " << seed;
        EXPECT_TRUE(g->walking);
    }
}

TEST_F(GrinchTest, HeStealsExactlyOneGiftAndWalksBackHome) {
    cGrinch* g = load(kGrinch);
    host.giftGoal = 10;
    host.giftsDelivered = 3;
    host.giftsSentOut = 3;
    // The spawner had stopped (enough gifts on their way); a theft starts it again.
    host.level.spawner.spawnTimer.flags |= CAnimTimer::FINISHED;
    host.level.spawner.periodMin = host.level.spawner.periodMax = 2000;
    ASSERT_GT(untilHeComes(g), 0);

    int steps = 0;
    float farthestX = 0;
    while (host.thefts == 0 && steps < 1000) {
        host.Play();
        ++steps;
        farthestX = std::max(farthestX, g->x);
        ASSERT_FALSE(g->Has(OBJ_HIDDEN)) << "visible all the way";
    }
    ASSERT_EQ(host.thefts, 1);
    // 500 pixels of route at 5 a step, give or take the curve of the corner.
    EXPECT_NEAR(steps, 100, 10);
    EXPECT_NEAR(g->x, 400, 2);
    EXPECT_NEAR(g->y, 200, 2);
    EXPECT_EQ(host.giftsDelivered, 2);
    EXPECT_EQ(host.giftsSentOut, 2);
    EXPECT_FALSE(host.level.spawner.spawnTimer.flags & CAnimTimer::FINISHED) << "the spawner woke";
    EXPECT_TRUE(g->path.reverse);

    while (g->walking && steps < 2000) {
        host.Play();
        ++steps;
    }
    EXPECT_EQ(host.thefts, 1) << "nothing more on the way back";
    EXPECT_TRUE(g->Has(OBJ_HIDDEN));
    EXPECT_EQ(g->x, 100);
    EXPECT_EQ(g->y, 400);
    EXPECT_FALSE(g->path.reverse);
    EXPECT_EQ(g->wait.value, 0);
    EXPECT_GE(g->wait.period, 4000);
    EXPECT_LE(g->wait.period, 6000);

    // And again on his next round.
    ASSERT_GT(untilHeComes(g), 0);
    while (host.thefts == 1 && steps < 4000) {
        host.Play();
        ++steps;
    }
    EXPECT_EQ(host.thefts, 2);
    EXPECT_EQ(host.giftsDelivered, 1);
}

TEST_F(GrinchTest, ATheftWithNothingDeliveredLeavesTheGoalOneFurther) {
    cGrinch* g = load(kGrinch);
    host.giftGoal = 5;
    ASSERT_GT(untilHeComes(g), 0);
    for (int k = 0; k < 200 && host.thefts == 0; ++k)
        host.Play();
    EXPECT_EQ(host.giftsDelivered, -1);
    EXPECT_EQ(host.giftsSentOut, -1);
    EXPECT_EQ(host.GiftsStillNeeded(), 6);
}

TEST_F(GrinchTest, AClickChasesHimHomeForPointsAndStartsNoPath) {
    balance.iScoreForGrinch = 250;
    cGrinch* g = load(kGrinch + std::string("[Stand]\ntype=rock\nx=0\ny=0\n"));
    // Hidden, he is not there to click.
    press(100, 400);
    EXPECT_EQ(host.score, 0);

    ASSERT_GT(untilHeComes(g), 0);
    for (int k = 0; k < 20; ++k)
        host.Play();
    ASSERT_TRUE(g->walking);
    const int gx = roundToInt(g->x), gy = roundToInt(g->y);
    // An elf just beside him, under the same press.
    auto* elf = new cDwarf;
    elf->Load("data/dwarfs/dwarfs.ini", "Elf");
    elf->elfStart(float(gx + 12), float(gy), 1, 0);
    elf->state = DWARF_WALKING;
    elf->emerging = false;
    host.level.objects.Add(elf);

    press(gx + 200, gy); // beside him: nothing
    EXPECT_TRUE(g->walking);
    press(gx + 2, gy);
    EXPECT_FALSE(g->walking);
    EXPECT_TRUE(g->Has(OBJ_HIDDEN));
    EXPECT_EQ(g->x, 100);
    EXPECT_EQ(g->y, 400);
    EXPECT_EQ(host.score, 250);
    EXPECT_FALSE(elf->grabbed) << "the press went to the gift thief, not into a path";
    EXPECT_GE(g->wait.period, 4000);
    EXPECT_LE(g->wait.period, 6000);
    EXPECT_FALSE(g->Chase(100, 400)) << "once home he cannot be chased again";
    EXPECT_EQ(host.score, 250);
    EXPECT_EQ(host.thefts, 0);
}

TEST_F(GrinchTest, WithoutARouteHeNeverMoves) {
    cGrinch* g = load("[Grinch]\ntype=grinch\nx=300\ny=300\nspeed=5\nperiodMin=1\nperiodMax=1\n");
    ASSERT_GT(untilHeComes(g), 0);
    for (int k = 0; k < 400; ++k)
        host.Play();
    EXPECT_EQ(g->x, 300);
    EXPECT_EQ(g->y, 300);
    EXPECT_EQ(host.thefts, 0);
}

TEST_F(GrinchTest, AWaitWrittenTheWrongWayRoundStillLiesBetweenTheTwo) {
    for (uint32_t seed = 1; seed < 40; ++seed) {
        cGrinch* g = load("[Grinch]\ntype=grinch\nx=300\ny=300\nperiodMin=9\nperiodMax=3\n", seed);
        EXPECT_GE(g->wait.period, 3000);
        EXPECT_LE(g->wait.period, 9000);
    }
}

TEST_F(GrinchTest, SavingWritesHisHomeAndRoute) {
    cGrinch* g = load(kGrinch);
    ASSERT_GT(untilHeComes(g), 0);
    for (int k = 0; k < 30; ++k)
        host.Play();
    const std::string copy = folder_.folder().write("copy.ini", "[Grinch]\ntype=grinch\n");
    g->Save(copy.c_str());
    iniReleaseAll();
    EXPECT_EQ(iniGetInt(copy.c_str(), "Grinch", "x", 0), 100);
    EXPECT_EQ(iniGetInt(copy.c_str(), "Grinch", "y", 0), 400);
    // The route as he walks it (long stretches get points in between), from home to the end.
    const int nodes = iniGetInt(copy.c_str(), "Grinch", "nodes", 0);
    EXPECT_EQ(nodes, g->path.Count());
    EXPECT_EQ(iniGetInt(copy.c_str(), "Grinch", "node0x", 0), 100);
    const std::string last = "node" + std::to_string(nodes - 1);
    EXPECT_EQ(iniGetInt(copy.c_str(), "Grinch", (last + "x").c_str(), 0), 400);
    EXPECT_EQ(iniGetInt(copy.c_str(), "Grinch", (last + "y").c_str(), 0), 200);
}

} // namespace
