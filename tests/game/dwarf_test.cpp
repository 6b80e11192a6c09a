// The elf on a small level: bouncing off the edges and obstacles in 15-degree steps,
// collisions that end the level, the proximity alarm, drawing paths (walked while drawn,
// cut at obstacles, finished at the sledge's door), deliveries, refused kinds, bonuses and
// the freeze.
#include "files/ini.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/sledge.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "shared/game_random.h"
#include "support/play_host_double.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Game;

// Distances in the tests follow from these half sizes. Either sledge reaches from x = 522 to 678
// and the barrier from 580 to 620, and an elf touches them when its centre comes within 13 of a
// side. The kinds differ in their gifts, and each sledge takes one of them.
const char* kFixture = "[Elf]\ntype=dwarf\nlayer=10\nisCircle=1\nboundXS=13\nmouseBoundXS=22\nmouseBoundYS=30\n"
                       "speed=2\ngifts=1\n"
                       "[Fat]\ntype=dwarf\nlayer=10\nisCircle=1\nboundXS=13\nmouseBoundXS=22\nmouseBoundYS=30\n"
                       "speed=2\ngifts=2\n"
                       "[Sledge]\ntype=sledge\nx=600\ny=300\nlayer=10\nboundXS=78\nboundYS=34\ndwarf1=Elf\n"
                       "[FatOnly]\ntype=sledge\nx=600\ny=300\nlayer=10\nboundXS=78\nboundYS=34\ndwarf1=Fat\n"
                       "[Barrier]\ntype=barrier\nx=600\ny=300\nboundXS=20\nboundYS=100\n"
                       "[Tree]\ntype=tree\nx=600\ny=300\nisCircle=1\nboundXS=20\n";

class DwarfTest : public ::testing::Test {
protected:
    // The seed is fixed so that anything drawn at random is the same on each run. The ini files
    // are released again after the fixture is written, before any object loads from it.
    void SetUp() override {
        balance = sBalance{};
        testSwitches = sTestSwitches{};
        gameRandSeed(2024);
        iniReleaseAll();
        file_ = scratch_.file("dwarfs.ini");
        ASSERT_TRUE(plat::writeFileAtomic(file_, kFixture, std::strlen(kFixture)));
        iniReleaseAll();
    }
    void TearDown() override {
        iniReleaseAll();
        testSwitches = sTestSwitches{};
        balance = sBalance{};
    }

    // Leaves the elf as elfStart sets it up, still coming out of its spawning point; most tests
    // then play one step to get it walking. The host's list receives the new elf, and the tests do
    // not delete it.
    cDwarf* elf(float x, float y, float dx, float dy, const char* kind = "Elf") {
        auto* d = new cDwarf;
        d->Load(file_.c_str(), kind);
        d->elfStart(x, y, dx, dy);
        host.objects.Add(d);
        return d;
    }
    // An elf that has left its spawning point and walks.
    cDwarf* walker(float x, float y, float dx, float dy, const char* kind = "Elf") {
        cDwarf* d = elf(x, y, dx, dy, kind);
        d->state = DWARF_WALKING;
        d->emerging = false;
        return d;
    }
    template <class T = cObject> T* object(const char* section) {
        T* o = new T;
        o->Load(file_.c_str(), section);
        // The barrier has to block, so it is made colliding and not passable by hand. The bit
        // operations give an int, hence the cast back.
        if (std::string(section) == "Barrier")
            o->flags = uint8_t((o->flags & ~OBJ_PASSABLE) | OBJ_COLLIDES);
        host.objects.Add(o);
        return o;
    }
    // Put straight into its standing state at full opacity, so that an elf can deliver without any
    // steps played beforehand.
    cSledge* sledge(const char* section = "Sledge") {
        cSledge* s = object<cSledge>(section);
        s->state = SLEDGE_STANDING;
        s->opacity = 255;
        return s;
    }
    // Drags from the elf to the points, one mouse move per step of play.
    void drag(cDwarf* d, const std::vector<sPoint>& points) {
        // The press must be taken by the elf, or there is nothing to drag. A failed ASSERT leaves
        // only this helper, and the calling test goes on.
        ASSERT_TRUE(d->OnMouseDown(roundToInt(d->x), roundToInt(d->y), true));
        for (sPoint p : points) {
            // The move comes before the step, so each step already walks with the newly added
            // point.
            d->OnMouseMove(p.x, p.y);
            host.Step();
        }
    }
    static float degrees(sVec2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }

    tt::test::PlayHostDouble host;
    tt::test::ScratchFolder scratch_{"dwarf"};
    std::string file_;
};

TEST_F(DwarfTest, BouncesOffEachScreenEdge) {
    struct Case {
        const char* edge;
        float x, y, dx, dy;
    };
    // Each elf starts one pixel inside a screen of 1024 by 768 and heads outwards, so the first
    // step takes it over the edge.
    const std::vector<Case> cases = {
        {"right", 1023, 300, 1, 0}, {"left", 1, 300, -1, 0}, {"bottom", 500, 767, 0, 1}, {"top", 500, 1, 0, -1}};
    for (const Case& c : cases) {
        cDwarf* d = elf(c.x, c.y, c.dx, c.dy);
        host.Step();
        EXPECT_EQ(d->state, DWARF_WALKING) << c.edge;
        // The dot product with the starting direction is negative when the elf heads back into the
        // screen, whatever the exact angle.
        EXPECT_LT(d->direction.x * c.dx + d->direction.y * c.dy, 0) << c.edge;
        EXPECT_NEAR(std::hypot(d->direction.x, d->direction.y), 1, 1e-5) << c.edge;
        host.objects.Clear();
    }
}

TEST_F(DwarfTest, TurnsAwayFromABarrierIn15DegreeSteps) {
    object("Barrier");
    // With its radius the elf reaches to 583, 3 past the barrier's left side, so the first step
    // finds the collision.
    cDwarf* d = walker(570, 300, 1, 0);
    host.Step();
    ASSERT_EQ(d->state, DWARF_TURNING);
    EXPECT_LT(d->x, 570); // pushed back out of the barrier
    EXPECT_LT(d->turnTarget.x, -0.98f);
    // The expected time is the angle divided by the turn of one step, times 25 ms: half a turn is
    // 180 / 15 = 12 steps, or 300 ms. The elf heads along x, so the product of the x parts is the
    // whole dot product. The lower limit keeps a rounding error below -1 from making acos return
    // no number.
    const float turnMs = std::acos(std::fmax(-1.0f, d->direction.x * d->turnTarget.x)) / kDwarfTurnStep * 25;
    EXPECT_GE(d->turnTimer.period, 25);
    EXPECT_NEAR(float(d->turnTimer.period), turnMs, 30);
    std::vector<float> angles{degrees(d->direction)};
    int steps = 0;
    while (d->state == DWARF_TURNING && steps < 40) {
        host.Step();
        angles.push_back(degrees(d->direction));
        ++steps;
    }
    EXPECT_EQ(d->state, DWARF_WALKING);
    // The last difference is left out because the final step lands on the target and may be
    // shorter than 15 degrees. remainder brings a jump across 180 back into range: from 175 to
    // -170 is -345, which becomes 15.
    for (size_t i = 1; i + 1 < angles.size(); ++i) {
        float step = std::fabs(std::remainder(angles[i] - angles[i - 1], 360.0f));
        EXPECT_NEAR(step, 15, 0.01) << i;
    }
    EXPECT_NEAR(d->direction.x, d->turnTarget.x, 1e-5);
    EXPECT_NEAR(d->direction.y, d->turnTarget.y, 1e-5);
    EXPECT_TRUE(d->path.finished);
}

TEST_F(DwarfTest, TwoElvesRunningIntoEachOtherEndTheLevel) {
    cDwarf* a = walker(500, 300, 1, 0);
    // 22 apart with radii adding up to 26, so the elves overlap from the start. The pair must be
    // reported once, not once for each elf.
    cDwarf* b = walker(522, 300, -1, 0);
    host.Step();
    ASSERT_EQ(host.collided.size(), 1u);
    EXPECT_EQ(a->state, DWARF_STUNNED);
    EXPECT_EQ(b->state, DWARF_STUNNED);
    // The stunned pictures come 12 after the walking ones and use the same heading number: an elf
    // heading right has 3, which gives picture 15.
    EXPECT_EQ(a->curAnim, 12 + a->directionIndex);
    a->OnGameOver();
    EXPECT_EQ(a->state, DWARF_STUNNED); // the stunned keep their pose

    // Without game over, or against a frozen elf, they bounce off instead.
    host.objects.Clear();
    host.collided.clear();
    testSwitches.Game_NoGameOver = 1;
    a = walker(500, 300, 1, 0);
    b = walker(522, 300, -1, 0);
    host.Step();
    EXPECT_TRUE(host.collided.empty());
    EXPECT_EQ(a->state, DWARF_TURNING);
    // Switched back, so that in the next part the frozen elf alone is the reason for the bounce.
    testSwitches.Game_NoGameOver = 0;

    host.objects.Clear();
    a = walker(500, 300, 1, 0);
    b = walker(522, 300, -1, 0);
    b->state = DWARF_FROZEN;
    host.Step();
    EXPECT_TRUE(host.collided.empty());
    EXPECT_EQ(a->state, DWARF_TURNING);

    // An invisible elf walks through another.
    host.objects.Clear();
    a = walker(500, 300, 1, 0);
    b = walker(522, 300, -1, 0);
    a->elfApplyBonus(DWARF_BONUS_INVISIBLE);
    host.Step();
    EXPECT_TRUE(host.collided.empty());
    EXPECT_EQ(a->opacity, 150);
}

TEST_F(DwarfTest, TheProximityAlarmComesAndGoes) {
    cDwarf* a = walker(300, 300, 0, 1);
    // 80 pixels is close enough for the alarm, while the third elf, 420 further on, stays out of
    // it.
    cDwarf* b = walker(380, 300, 0, 1);
    cDwarf* far = walker(800, 300, 0, 1);
    host.Step();
    EXPECT_TRUE(a->IsAlarmed());
    EXPECT_TRUE(b->IsAlarmed());
    EXPECT_FALSE(far->IsAlarmed());
    // Now 400 away from the first elf. The alarm is worked out again in the step, so it has to go
    // as well as come.
    b->SetPosition(700, 300);
    host.Step();
    EXPECT_FALSE(a->IsAlarmed());
    // Only a walking elf is alarmed.
    a->state = DWARF_FROZEN;
    // Called directly, because the check on the elf's state sits in SetAlarm itself.
    a->SetAlarm(true, true);
    EXPECT_FALSE(a->IsAlarmed());
    // An invisible elf neither raises nor takes part in the alarm.
    a->state = DWARF_WALKING;
    a->elfApplyBonus(DWARF_BONUS_INVISIBLE);
    EXPECT_TRUE(a->IsProximityExempt());
}

TEST_F(DwarfTest, WalksThePathWhileItIsDrawnThenWalksOnFreely) {
    // Set high enough for these drags not to be cut off by the length of the path.
    balance.iPathLenMax = 1000;
    cDwarf* d = elf(200, 300, 1, 0);
    host.Step(); // out of its spawning point
    drag(d, {{230, 300}, {260, 320}, {290, 340}});
    EXPECT_TRUE(d->drawing);
    EXPECT_FALSE(d->path.finished);
    const int nodes = d->path.Count();
    EXPECT_GE(nodes, 3);
    const float xBefore = d->x;
    // One more point while the button is still down: the path must grow at its end while the elf
    // is already walking along its beginning.
    d->OnMouseMove(320, 360);
    host.Step();
    EXPECT_GT(d->path.Count(), nodes);
    EXPECT_GT(d->x, xBefore);
    d->OnMouseUp(320, 360, false);
    EXPECT_FALSE(d->drawing);
    // The limit of 200 steps covers 400 pixels at 2 per step, more than this path is long.
    for (int i = 0; i < 200 && !d->path.finished; ++i)
        host.Step();
    EXPECT_TRUE(d->path.finished);
    // The elf moves 2 pixels per step, so it may end a little beside the last point.
    EXPECT_NEAR(d->x, 320, 3);
    EXPECT_NEAR(d->y, 360, 3);
    const sVec2 last = d->direction;
    const float xAtEnd = d->x;
    host.Step();
    EXPECT_FLOAT_EQ(d->direction.x, last.x); // on in the last direction
    EXPECT_GT(d->x, xAtEnd);
    EXPECT_FALSE(host.marks.empty()); // walked segments leave footprints
}

TEST_F(DwarfTest, APressNearThePathsEndGoesOnDrawingIt) {
    balance.iPathLenMax = 1000;
    cDwarf* d = elf(200, 300, 1, 0);
    host.Step();
    drag(d, {{230, 300}, {260, 300}});
    d->OnMouseUp(260, 300, false);
    EXPECT_FALSE(d->drawing);
    // A press away from both the elf and the path's end is refused. The next one is about 7 pixels
    // from the end at (260, 300), which is near enough to take the path up again.
    EXPECT_FALSE(d->OnMouseDown(500, 500, false)); // far from the end
    EXPECT_TRUE(d->OnMouseDown(265, 305, false));
    EXPECT_TRUE(d->drawing);
    const int nodes = d->path.Count();
    // A move too short for a new node is turned down, which keeps the path from filling up with
    // tiny segments; the next one goes far enough and is accepted.
    EXPECT_FALSE(d->OnMouseMove(275, 305)); // not past iDistanceToAddNodeMin
    EXPECT_TRUE(d->OnMouseMove(290, 305));
    EXPECT_GT(d->path.Count(), nodes);
}

TEST_F(DwarfTest, APathStopsAtAnObstacle) {
    balance.iPathLenMax = 1000;
    object("Barrier");
    cDwarf* d = elf(450, 300, 1, 0);
    host.Step();
    // At the last point the elf would reach to 583 and into the barrier at 580, so the path has to
    // be cut before it, and both drawing and extending it end there.
    drag(d, {{480, 300}, {510, 300}, {540, 300}, {570, 300}});
    EXPECT_FALSE(d->drawing);
    EXPECT_FALSE(d->extendable);
    EXPECT_FALSE(d->intoSledge);
    // The end lies where the elf's bound touches the barrier (its left side is at 580).
    const sPoint end = pathLastNode(d->path);
    // The elf's centre can get to 580 - 13 = 567, with one pixel allowed for rounding. The lower
    // limit makes sure that the points before the obstacle were kept.
    EXPECT_LE(end.x, 580 - 13 + 1);
    EXPECT_GE(end.x, 540);
    const int nodes = d->path.Count();
    EXPECT_FALSE(d->OnMouseMove(620, 300)); // no longer drawing
    EXPECT_EQ(d->path.Count(), nodes);
}

TEST_F(DwarfTest, DeliversItsGiftsThroughTheDoor) {
    balance.iPathLenMax = 1000;
    cSledge* s = sledge();
    cDwarf* d = elf(300, 300, 1, 0);
    host.Step();
    // The last point lies inside the sledge, whose side is at 522. An accepted elf is led to the
    // door from there instead of having its path cut as at an obstacle.
    drag(d, {{340, 300}, {380, 300}, {420, 300}, {460, 300}, {500, 300}, {540, 300}});
    ASSERT_TRUE(d->intoSledge);
    EXPECT_FALSE(d->drawing);
    EXPECT_EQ(d->path.blinksLeft, 3);
    EXPECT_EQ(s->wobblePhase, 0);
    // The path ends on the entry point, after a straight run from the approach point.
    EXPECT_EQ(pathLastNode(d->path).x, 522);
    EXPECT_EQ(pathLastNode(d->path).y, 300);
    int steps = 0;
    // The elf has to reach the sledge without bouncing, although it touches the sledge's bound on
    // the way; intoSledge is what tells this walk from a collision.
    while (d->state != DWARF_ENTERING && steps < 400) {
        host.Step();
        ++steps;
        ASSERT_NE(d->state, DWARF_TURNING) << "bounced off the sledge at step " << steps;
    }
    ASSERT_EQ(d->state, DWARF_ENTERING);
    // The delivery counts when the elf begins to enter, not when it has disappeared. From then on
    // it no longer collides, and it is drawn on layer 11, just above the sledge's 10.
    EXPECT_EQ(host.delivered, (std::vector<std::string>{"Elf"}));
    EXPECT_EQ(s->gifts, 1);
    EXPECT_FALSE(d->Has(OBJ_COLLIDES));
    EXPECT_EQ(d->layer, 11);
    const int before = host.objects.Count();
    for (int i = 0; i < 21; ++i)
        host.Step();
    EXPECT_EQ(host.objects.Count(), before - 1); // faded into the sledge and gone
}

TEST_F(DwarfTest, APathToTheBackOfTheSledgeStopsThere) {
    balance.iPathLenMax = 1000;
    cSledge* s = sledge();
    cDwarf* d = elf(900, 300, -1, 0);
    host.Step();
    // The sledge's right side is at 678, so the elf's centre has to stop near 678 + 13 = 691. This
    // kind is accepted, but the side it comes from has no door, so the sledge does not start to
    // wobble.
    drag(d, {{860, 300}, {820, 300}, {780, 300}, {740, 300}, {700, 300}, {660, 300}});
    EXPECT_FALSE(d->intoSledge);
    EXPECT_FALSE(d->drawing);
    EXPECT_FALSE(d->extendable);
    EXPECT_GE(pathLastNode(d->path).x, 678 + 13 - 1); // short of the sledge's back side
    EXPECT_EQ(s->wobblePhase, -1);
    EXPECT_EQ(d->path.blinksLeft, -1); // a blocked path keeps its end marker (the cross)
}

TEST_F(DwarfTest, TheSledgeRefusesOtherKinds) {
    balance.iPathLenMax = 1000;
    cSledge* s = sledge("FatOnly");
    cDwarf* d = elf(300, 300, 1, 0);
    host.Step();
    drag(d, {{340, 300}, {380, 300}, {420, 300}, {460, 300}, {500, 300}, {540, 300}});
    EXPECT_FALSE(d->intoSledge);
    EXPECT_FALSE(d->extendable);
    // 522 is the entry point that an accepted elf's path ends on; a refused kind has to stop short
    // of it.
    EXPECT_LT(pathLastNode(d->path).x, 522);
    // Walking into it the elf bounces and the sledge shakes.
    host.objects.Clear();
    s = sledge("FatOnly");
    // Reaches to 525, 3 inside the sledge, so the first step collides.
    d = walker(512, 300, 1, 0);
    host.Step();
    EXPECT_EQ(d->state, DWARF_TURNING);
    EXPECT_FALSE(s->shakeTimer.flags & CAnimTimer::FINISHED);
    EXPECT_TRUE(host.delivered.empty());
}

TEST_F(DwarfTest, FreezesAndThawsAfterThreeHits) {
    cDwarf* d = elf(300, 300, 1, 0);
    host.Step();
    d->elfApplyBonus(DWARF_BONUS_FREEZE_SINGLE);
    EXPECT_TRUE(d->freezing);
    int steps = 0;
    // The elf does not freeze at once but slows down first, for about 100 steps or 2.5 seconds;
    // one step either way is allowed.
    while (d->state != DWARF_FROZEN && steps < 200) {
        host.Step();
        ++steps;
    }
    EXPECT_EQ(d->state, DWARF_FROZEN);
    EXPECT_GE(steps, 99);
    EXPECT_LE(steps, 101);
    EXPECT_EQ(d->hitsLeft, 3);
    const float x = d->x;
    host.Step();
    EXPECT_FLOAT_EQ(d->x, x); // a frozen elf stands
    // The state is checked before each press, so the elf must thaw on the third hit and not
    // earlier.
    for (int hit = 0; hit < 3; ++hit) {
        EXPECT_EQ(d->state, DWARF_FROZEN) << hit;
        EXPECT_TRUE(d->OnMouseDown(300, 300, true));
    }
    EXPECT_EQ(d->state, DWARF_WALKING);
    EXPECT_EQ(d->bonus, DWARF_BONUS_NONE);

    // Unpressed, each freeze period takes one layer of ice.
    balance.tBonusFreezePeriod = 100;
    // The elf has just thawed, so this also shows that it can be frozen again with its three
    // layers restored.
    d->elfApplyBonus(DWARF_BONUS_FREEZE);
    for (int i = 0; i < 200 && d->state != DWARF_FROZEN; ++i)
        host.Step();
    ASSERT_EQ(d->state, DWARF_FROZEN);
    steps = 0;
    while (d->state == DWARF_FROZEN && steps < 100) {
        host.Step();
        ++steps;
    }
    // Each layer takes 100 ms, which is 4 steps, so three layers take 12.
    EXPECT_EQ(steps, 12);
}

TEST_F(DwarfTest, SpeedBonusesLastTheirTime) {
    balance.tBonusSlowMovePeriod = 250;
    balance.tBonusFastMovePeriod = 250;
    struct Case {
        int kind;
        float factor;
    };
    for (Case c : {Case{DWARF_BONUS_SLOW_MOVE, 0.5f}, Case{DWARF_BONUS_FAST_MOVE, 2.0f}}) {
        cDwarf* d = elf(300, 300, 1, 0);
        host.Step();
        d->elfApplyBonus(c.kind);
        EXPECT_FLOAT_EQ(d->speedFactor, c.factor);
        const float x = d->x;
        host.Step();
        // The speed is 2 pixels per step, so the slow elf moves 1 and the fast one 4.
        EXPECT_NEAR(d->x - x, 2 * c.factor, 1e-4);
        // Together with the step above these make 11 steps, or 275 ms, just past the 250 ms of the
        // bonus.
        for (int i = 0; i < 10; ++i)
            host.Step();
        EXPECT_EQ(d->bonus, DWARF_BONUS_NONE);
        EXPECT_FLOAT_EQ(d->speedFactor, 1);
        host.objects.Clear();
    }
    // Slow time is the level's: every elf slows.
    cDwarf* d = elf(300, 300, 1, 0);
    // The change is made in the global time factor, so the elf itself carries no bonus and does
    // not end it.
    d->elfApplyBonus(DWARF_BONUS_SLOW_TIME);
    EXPECT_FLOAT_EQ(gameTimeFactor, balance.fBonusSlowTimeFactor);
    EXPECT_EQ(d->bonus, DWARF_BONUS_NONE);
}

TEST_F(DwarfTest, WithoutPicturesOrDirectionTheElfStillWalks) {
    // The fixture names no animations: nothing draws, nothing breaks.
    cDwarf* d = elf(300, 300, 0, 0);
    EXPECT_FALSE(std::isnan(d->direction.x));
    EXPECT_NEAR(std::hypot(d->direction.x, d->direction.y), 1, 1e-5);
    for (int i = 0; i < 20; ++i)
        host.Step();
    d->Draw(0);
    d->Draw(1);
    d->DrawBound();
    EXPECT_FALSE(std::isnan(d->x));
    EXPECT_FALSE(std::isnan(d->y));
    float distance = -1;
    // The mouse area is 22 pixels to each side of the elf, wider than its radius of 13 for
    // collisions. Its edge still counts as a hit, and the distance from the centre is handed back.
    EXPECT_TRUE(d->HitTest(roundToInt(d->x) + 22, roundToInt(d->y), &distance));
    EXPECT_FLOAT_EQ(distance, 22);
    EXPECT_FALSE(d->HitTest(roundToInt(d->x) + 23, roundToInt(d->y), &distance));
}

TEST_F(DwarfTest, ShowsTheWalkingAnimationOfItsHeading) {
    struct Case {
        float degrees;
        int index;
    };
    // The turn is divided into twelve parts of 30 degrees, counted from straight up: the index is
    // (degrees + 90) / 30 without its fraction. 29 gives 119 / 30 = 3 and 45 gives 4; -135 is the
    // same as 225 and gives 315 / 30 = 10. Since y grows downwards, 90 points down the screen.
    const std::vector<Case> cases = {{0, 3},   {29, 3},    {45, 4},  {90, 6}, {135, 7},
                                     {180, 9}, {-135, 10}, {-90, 0}, {-45, 1}};
    for (const Case& c : cases) {
        const float a = c.degrees * 3.14159265f / 180;
        EXPECT_EQ(cDwarf::DirectionIndex({std::cos(a), std::sin(a)}), c.index) << c.degrees;
    }
}

TEST_F(DwarfTest, AnEmergingElfWalksOutThroughABarrier) {
    object("Barrier");
    cDwarf* d = elf(575, 300, 1, 0); // created overlapping the barrier's left side (580)
    // 35 steps of 2 pixels take the elf from 575 to about 645. Its centre has to pass 620 + 13 =
    // 633 to be clear of the barrier, and until then the overlap must not turn it.
    for (int i = 0; i < 35; ++i) {
        host.Step();
        ASSERT_EQ(d->state, DWARF_WALKING) << i;
    }
    EXPECT_GT(d->x, 634); // through it and out at the other side
    EXPECT_FALSE(d->emerging);
    // Once out it collides like any elf: walking back into the barrier bounces it.
    d->SetDirection({-1, 0});
    // About 6 steps bring it back to the barrier's right side, so 10 are enough.
    for (int i = 0; i < 10 && d->state == DWARF_WALKING; ++i)
        host.Step();
    EXPECT_EQ(d->state, DWARF_TURNING);
}

} // namespace

namespace {

// Two fingers on a touch screen: each message names its pointer, and the level hands a move
// to the first elf that takes it, as the play screen does. Each finger draws its own elf's
// path; the mouse (pointer 0) alone behaves as before.
TEST_F(DwarfTest, TwoFingersDrawTwoPathsAtOnce) {
    balance.iPathLenMax = 1000;
    cDwarf* upper = elf(200, 200, 1, 0);
    cDwarf* lower = elf(200, 500, 1, 0);
    host.Step();
    auto fingerDown = [&](int pointer, cDwarf* d) {
        plat::setMessagePointer(pointer);
        return d->OnMouseDown(roundToInt(d->x), roundToInt(d->y), true);
    };
    auto fingerMove = [&](int pointer, sPoint p) {
        plat::setMessagePointer(pointer);
        for (cDwarf* d : {upper, lower})
            if (d->OnMouseMove(p.x, p.y))
                return d;
        return static_cast<cDwarf*>(nullptr);
    };
    ASSERT_TRUE(fingerDown(0, upper));
    ASSERT_TRUE(fingerDown(1, lower));
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(fingerMove(0, {200 + 30 * step, 200 - 10 * step}), upper) << step;
        EXPECT_EQ(fingerMove(1, {200 + 30 * step, 500 + 10 * step}), lower) << step;
        host.Step();
    }
    EXPECT_TRUE(upper->drawing);
    EXPECT_TRUE(lower->drawing);
    EXPECT_LT(pathLastNode(upper->path).y, 200) << "the first finger's path went up";
    EXPECT_GT(pathLastNode(lower->path).y, 500) << "the second finger's path went down";
    // The second finger lifted over the first's elf does not end the first's path.
    plat::setMessagePointer(1);
    upper->OnMouseUp(roundToInt(upper->x), roundToInt(upper->y), true);
    lower->OnMouseUp(320, 540, false);
    EXPECT_TRUE(upper->drawing);
    EXPECT_FALSE(lower->drawing);
    plat::setMessagePointer(0);
}

} // namespace
