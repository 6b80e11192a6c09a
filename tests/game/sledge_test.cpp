// Santa's sledge and the reindeer: facing, the door and the way in, gifts, wobble and
// shake, the fade-in, the departure and its flight, the door's picture and its glow, and where
// the two reindeer stand.
#include "files/ini.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/level.h"
#include "game/play_host.h"
#include "game/sledge.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "shared/game_random.h"
#include "support/play_host_double.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Game;

// Most tests write one object to the ini file and load it directly, without a level; only the last
// goes through loadLevel.
class SledgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        balance = sBalance{};
        iniReleaseAll();
        file_ = scratch_.file("sledge.ini");
    }
    void TearDown() override {
        iniReleaseAll();
        // The animation lookup is a global hook; without this reset the picture set up by the
        // reindeer tests would reach later tests.
        objectSetAnimationLookup(nullptr);
    }
    // A failed ASSERT only leaves this helper, not the test that called it. The file name stays
    // the same, so the text read before must be dropped after each write.
    void write(const std::string& text) {
        ASSERT_TRUE(plat::writeFileAtomic(file_, text.data(), text.size()));
        iniReleaseAll();
    }
    // A sledge at (500, 300), 156 by 68, turned by the angle.
    void loadSledge(cSledge& s, float angle, const std::string& extra = "") {
        // The bounds in the file are half sizes, 78 and 34, and the angle is in radians.
        write("[Sledge]\ntype=sledge\nx=500\ny=300\nboundXS=78\nboundYS=34\nboundAngle=" + std::to_string(angle) +
              "\ndwarf1=Elf\ndwarf2=FatDwarf\n" + extra);
        s.Load(file_.c_str(), "Sledge");
    }
    tt::test::ScratchFolder scratch_{"sledge"};
    std::string file_;
};

TEST_F(SledgeTest, FacesOneOfEightDirections) {
    struct Case {
        float boundAngle;
        int sx, sy;
    };
    // A positive stepY is down. 1.57 and 3.14 only come near the right angles, so a tiny rest must
    // count as 0: cos(1.57) is about 0.0008, yet stepX is 0 there.
    const std::vector<Case> cases = {
        {0.0f, 1, 0}, {1.57f, 0, 1}, {-1.57f, 0, -1}, {3.14f, -1, 0}, {0.785f, 1, 1}, {-0.785f, 1, -1},
    };
    for (const Case& c : cases) {
        cSledge s;
        loadSledge(s, c.boundAngle);
        EXPECT_FLOAT_EQ(s.heading, 1.57f - c.boundAngle);
        EXPECT_EQ(s.stepX, c.sx) << c.boundAngle;
        EXPECT_EQ(s.stepY, c.sy) << c.boundAngle;
    }
}

TEST_F(SledgeTest, TheDoorIsTheLongOpenSideAndOnlyLetsInFromOutside) {
    cSledge s;
    loadSledge(s, 0);
    sPoint d0, d1;
    s.sledgeDoor(&d0, &d1);
    // Corners 3 (422, 334) and 0 (422, 266), 20 px longer at each end.
    EXPECT_EQ(d0.x, 422);
    EXPECT_EQ(d0.y, 354);
    EXPECT_EQ(d1.x, 422);
    EXPECT_EQ(d1.y, 246);
    struct Case {
        const char* name;
        sPoint from, to;
        bool enters;
    };
    // The door is the line x = 422 from y = 246 to 354, with the outside to its left. A step to x
    // = 400, 22 pixels away, gets in; one to x = 360, 62 pixels away, does not. At y = 350 the
    // step still meets the lengthened door, at 360 it misses.
    const std::vector<Case> cases = {
        {"from the left, into the door", {380, 300}, {400, 300}, true},
        {"from the left, at the door's lengthened end", {380, 350}, {400, 350}, true},
        {"from the left, beyond the door's end", {380, 360}, {400, 360}, false},
        {"from the left, still too far off", {350, 300}, {360, 300}, false},
        {"from the right, through the back", {620, 300}, {600, 300}, false},
        {"from inside, going out of the door", {440, 300}, {430, 300}, false},
        {"along the door", {422, 380}, {422, 360}, false},
    };
    // The new point goes first in the call, the reverse of the order in the table.
    for (const Case& c : cases)
        EXPECT_EQ(s.sledgeCanEnter(c.to, c.from), c.enters) << c.name;

    sPoint entry, approach;
    s.sledgeFinalTurn(&entry, &approach);
    // The way in ends at the middle of the door, (354 + 246) / 2 = 300, and is approached from 30
    // pixels outside it, 422 - 30 = 392.
    EXPECT_EQ(entry.x, 422);
    EXPECT_EQ(entry.y, 300);
    EXPECT_EQ(approach.x, 392);
    EXPECT_EQ(approach.y, 300);

    // Turned a quarter, the door faces up: the way in comes from above.
    cSledge up;
    loadSledge(up, 1.57f);
    // The turned sledge reaches up to y = 300 - 78 = 222. The first step crosses that line
    // downwards, from 220 to 240; the second comes up from below, through the back.
    EXPECT_TRUE(up.sledgeCanEnter({500, 240}, {500, 220}));
    EXPECT_FALSE(up.sledgeCanEnter({500, 360}, {500, 380}));
    up.sledgeFinalTurn(&entry, &approach);
    EXPECT_EQ(entry.x, 500);
    EXPECT_EQ(entry.y, 222);
}

// At every heading the door's picture lies outside the open side, 20 pixels out from its
// middle, and is turned to point into the sledge.
TEST_F(SledgeTest, TheDoorPictureLiesOutsideTheOpenSideAtEveryHeading) {
    for (float angle : {0.0f, 1.57f, 3.14f, -1.57f, 0.785f, 2.4f}) {
        cSledge s;
        loadSledge(s, angle);
        float cx = 0, cy = 0, turn = 0;
        s.DoorPlace(&cx, &cy, &turn);
        sPoint d0, d1;
        s.sledgeDoor(&d0, &d1);
        const float mx = float(d0.x + d1.x) / 2, my = float(d0.y + d1.y) / 2;
        const float inX = std::cos(turn), inY = std::sin(turn);
        SCOPED_TRACE(testing::Message() << "boundAngle " << angle);
        EXPECT_NEAR((mx - cx) * inX + (my - cy) * inY, 20.0f, 1.0f) << "20 pixels out, straight in front";
        EXPECT_NEAR(std::fabs((mx - cx) * inY - (my - cy) * inX), 0.0f, 1.0f);
        const float toCentre = (float(s.bound.centre.x) - cx) * inX + (float(s.bound.centre.y) - cy) * inY;
        EXPECT_GT(toCentre, 20.0f) << "the picture points into the sledge";
        // A path step along the picture's +x through the door goes in.
        const sPoint from{int(std::lround(cx - 60 * inX)), int(std::lround(cy - 60 * inY))};
        const sPoint to{int(std::lround(cx + 10 * inX)), int(std::lround(cy + 10 * inY))};
        EXPECT_TRUE(s.sledgeCanEnter(to, from));
    }
}

// The door lights up while an elf the sledge takes has its path drawn and goes dark again; a
// path that leads in is marked while it is walked; an elf of another kind changes nothing.
TEST_F(SledgeTest, TheDoorGlowsWhileAPathIsDrawnAndMarksAPathThatGoesIn) {
    tt::test::PlayHostDouble host;
    playSetHost(&host);
    auto* sledge = new cSledge;
    loadSledge(*sledge, 0);
    auto* elf = new cDwarf;
    std::snprintf(elf->sectionName, sizeof elf->sectionName, "Elf");
    auto* stranger = new cDwarf;
    std::snprintf(stranger->sectionName, sizeof stranger->sectionName, "Gnome");
    host.objects.Add(sledge);
    host.objects.Add(elf);
    host.objects.Add(stranger);
    elf->state = stranger->state = DWARF_WALKING;
    auto run = [&](int ms) {
        for (int t = 0; t < ms; t += 25)
            sledge->Update(25);
    };
    stranger->drawing = true;
    run(500);
    EXPECT_EQ(sledge->DoorGlow(), 0.0f) << "a kind it does not take";
    elf->drawing = true;
    run(100);
    const float rising = sledge->DoorGlow();
    EXPECT_GT(rising, 0.0f);
    run(400);
    EXPECT_EQ(sledge->DoorGlow(), 255.0f);
    EXPECT_FALSE(sledge->ElfOnItsWayIn());
    elf->drawing = false;
    elf->intoSledge = true;
    elf->path.finished = false;
    run(500);
    EXPECT_EQ(sledge->DoorGlow(), 0.0f);
    EXPECT_TRUE(sledge->ElfOnItsWayIn());
    elf->state = DWARF_ENTERING;
    run(25);
    EXPECT_FALSE(sledge->ElfOnItsWayIn()) << "in the sledge: the mark goes";
    playSetHost(nullptr);
}

TEST_F(SledgeTest, AcceptsItsListedKindsOnly) {
    cSledge s;
    loadSledge(s, 0);
    EXPECT_TRUE(s.sledgeAccepts("Elf"));
    EXPECT_TRUE(s.sledgeAccepts("fatdwarf"));
    EXPECT_FALSE(s.sledgeAccepts("FastElf"));
    EXPECT_FALSE(s.sledgeAccepts(""));
    write("[Bare]\ntype=sledge\nboundXS=10\nboundYS=10\n");
    cSledge bare;
    bare.Load(file_.c_str(), "Bare");
    EXPECT_FALSE(bare.sledgeAccepts("Elf"));
}

TEST_F(SledgeTest, FillsUpOneStepPerThreeGiftsAndWobbles) {
    // The slot is gifts / 3 in whole numbers, at most 4: 11 gives 3, 12 gives 4, and 40 would give
    // 13 but stays at 4.
    const std::vector<std::pair<int, int>> giftsToSlot = {{0, 0}, {2, 0},  {3, 1},  {5, 1},
                                                          {6, 2}, {11, 3}, {12, 4}, {40, 4}};
    for (auto [gifts, slot] : giftsToSlot) {
        cSledge s;
        loadSledge(s, 0);
        s.sledgeAddGifts(gifts);
        EXPECT_EQ(s.curAnim, slot) << gifts;
    }
    cSledge s;
    loadSledge(s, 0);
    // Skips the fade-in, which would take 85 steps of its own.
    s.state = SLEDGE_STANDING;
    s.sledgeAddGifts(1);
    EXPECT_EQ(s.wobblePhase, 0);
    float widest = 1;
    int steps = 0;
    while (s.wobblePhase != -1 && steps < 400) {
        s.Update(25);
        widest = std::fmax(widest, s.scaleX);
        ++steps;
    }
    EXPECT_EQ(s.wobblePhase, -1);
    EXPECT_GT(widest, 1.2f);
    EXPECT_FLOAT_EQ(s.scaleX, 1);
    EXPECT_FLOAT_EQ(s.scaleY, 1);
    EXPECT_GT(s.wobbleCount + steps, 4);
    // A second wobble does not restart a running one.
    s.sledgeWobble();
    s.Update(25);
    // A marker set by hand: a restart would overwrite the count, so the 3 must survive the next
    // call.
    s.wobbleCount = 3;
    s.sledgeWobble();
    EXPECT_EQ(s.wobbleCount, 3);
}

TEST_F(SledgeTest, ShakesFor200Milliseconds) {
    cSledge s;
    loadSledge(s, 0);
    s.sledgeShake();
    int running = 0;
    for (int i = 0; i < 20; ++i) {
        s.Update(25);
        if (!(s.shakeTimer.flags & CAnimTimer::FINISHED))
            ++running;
    }
    EXPECT_EQ(running, 7); // 200 ms: ends during the eighth step
    // The shake offsets lie between -3 and +2.
    gameRandSeed(7);
    for (int i = 0; i < 1000; ++i) {
        // This works the formula itself and reads nothing from the sledge. gameRand() gives 0 to
        // 32767: 0 becomes -3, and 32767 * 6 >> 15 is 5, which becomes 2.
        int offset = ((gameRand() * 6) >> 15) - 3;
        ASSERT_GE(offset, -3);
        ASSERT_LE(offset, 2);
    }
}

TEST_F(SledgeTest, FadesInThenLeavesAndFliesOff) {
    cSledge s;
    loadSledge(s, 0);
    EXPECT_EQ(s.opacity, 0);
    int steps = 0;
    while (s.state == SLEDGE_APPEARING && steps < 200) {
        s.Update(25);
        ++steps;
    }
    EXPECT_EQ(steps, 85);
    EXPECT_EQ(s.opacity, 255);
    EXPECT_FLOAT_EQ(s.scaleX, 1);

    s.OnLevelWon();
    EXPECT_EQ(s.state, SLEDGE_LEAVING);
    int lastOpacity = 255;
    // 79 steps are 1975 ms, one step short of the end, so the sledge must still be leaving and its
    // opacity may fall or stay but not rise.
    for (int i = 0; i < 79; ++i) {
        s.Update(25);
        ASSERT_EQ(s.state, SLEDGE_LEAVING) << i;
        ASSERT_LE(s.opacity, lastOpacity);
        lastOpacity = s.opacity;
    }
    EXPECT_LT(s.opacity, 10);
    s.Update(25); // the 2000 ms are over
    s.Update(25);
    EXPECT_EQ(s.state, SLEDGE_GONE);
    EXPECT_FALSE(s.flightTimer.flags & CAnimTimer::FINISHED);

    // The flight starts where the sledge stood, rises, and ends off the screen's top left.
    sVec2 start = s.FlightPoint(0), middle = s.FlightPoint(0.5f), end = s.FlightPoint(1);
    EXPECT_FLOAT_EQ(start.x, 500);
    EXPECT_FLOAT_EQ(start.y, 300);
    EXPECT_LT(middle.y, start.y);
    EXPECT_LT(end.x, 0);
    EXPECT_FLOAT_EQ(end.y, 0);
    for (int i = 0; i < kSledgeFlightMs / 25; ++i)
        s.Update(25);
    EXPECT_TRUE(s.flightTimer.flags & CAnimTimer::FINISHED);
    EXPECT_FALSE(s.Update(25)); // a sledge is never deleted by its update
}

// The lookup gets no context argument, so the picture it hands out is a global, which also
// outlives the reindeer that point to it.
CSprite g_reindeerPicture;

bool reindeerLookup(const char*, CAnimState* out) {
    *out = CAnimState{};
    out->sprite = &g_reindeerPicture;
    out->frames = 4;
    out->timer.period = 800;
    out->drawFlags = ANIM_CENTRED;
    return true;
}

TEST_F(SledgeTest, ReindeerStandAtTheBoundsCorners) {
    // The stand points depend on the picture's size. At angle 0, -66 is -56 + 10 - 40 / 2 and 26
    // is 56 - 10 - 40 / 2; a half turn only changes the signs.
    g_reindeerPicture.width = 40;
    g_reindeerPicture.height = 30;
    objectSetAnimationLookup(reindeerLookup);
    struct Case {
        float angle;
        sPoint first, second;
    };
    // Bound 112 by 60 around (0, 0), worked by hand from its corners.
    const std::vector<Case> cases = {
        {0.0f, {-66, -40}, {26, -40}},
        {1.57f, {40, -61}, {40, 31}},
        {3.14f, {66, 40}, {-26, 40}},
        {4.71f, {-40, 61}, {-40, -31}},
    };
    for (const Case& c : cases) {
        write("[Deers]\ntype=deers\nboundXS=56\nboundYS=30\nanim0=a\nanim1=b\nanim2=c\nboundAngle=" +
              std::to_string(c.angle) + "\n");
        cDeers d;
        d.Load(file_.c_str(), "Deers");
        sPoint p1, p2;
        d.StandPoints(&p1, &p2);
        EXPECT_EQ(p1.x, c.first.x) << c.angle;
        EXPECT_EQ(p1.y, c.first.y) << c.angle;
        EXPECT_EQ(p2.x, c.second.x) << c.angle;
        EXPECT_EQ(p2.y, c.second.y) << c.angle;
        // The lookup sets this flag on every animation, so the reindeer must have cleared it. Slot
        // 4 is one of the second reindeer's, though the file names only anim0 to anim2.
        EXPECT_FALSE(d.anims[4].drawFlags & ANIM_CENTRED);
    }
}

TEST_F(SledgeTest, ReindeerTakeTurnsRestingAndFadeWhenTheLevelIsWon) {
    objectSetAnimationLookup(reindeerLookup);
    write("[Deers]\ntype=deers\nboundXS=56\nboundYS=30\nanim0=a\nanim1=b\nanim2=c\nisFlip=1\n");
    gameRandSeed(12345);
    cDeers d;
    d.Load(file_.c_str(), "Deers");
    EXPECT_TRUE(d.anims[0].drawFlags & ANIM_MIRROR_X);
    EXPECT_FLOAT_EQ(d.flipFactor, 1);
    EXPECT_FLOAT_EQ(d.lookFactor, -1);
    int rests = 0;
    bool wasResting = false;
    for (int i = 0; i < 4000; ++i) {
        d.Update(25);
        // The second reindeer's slots are the first one's plus 3: slot1 = 1 with slot2 = 4 would
        // be the same animation twice.
        ASSERT_NE(d.slot1 + 3, d.slot2) << i; // never the same animation at once
        ASSERT_GE(d.slot1, 0);
        ASSERT_LE(d.slot1, 2);
        ASSERT_GE(d.slot2, 3);
        ASSERT_LE(d.slot2, 5);
        // Only the step in which a rest begins is counted, and the timer's period is then the
        // length of that rest, 1 to 7 seconds.
        if (d.resting1 && !wasResting) {
            ++rests;
            EXPECT_GE(d.timer1.period, 1000);
            EXPECT_LE(d.timer1.period, 7000);
        }
        wasResting = d.resting1;
    }
    EXPECT_GT(rests, 5);
    EXPECT_EQ(d.state, 1);
    EXPECT_EQ(d.opacity, 255);
    d.OnLevelWon();
    // 60 steps are 1500 ms, within which the fade from 255 must be complete.
    for (int i = 0; i < 60; ++i)
        d.Update(25);
    EXPECT_EQ(d.opacity, 0);
}

TEST_F(SledgeTest, LevelFilesMakeTheSledgeAndTheReindeer) {
    // The spellings Sledge and DEERS and the section name Team show that the class is chosen by
    // the type key, without regard to case.
    write("[Sledge]\ntype=Sledge\nx=10\ny=20\nboundXS=10\nboundYS=5\ndwarf1=Elf\n[Team]\ntype=DEERS\nboundXS=5\n"
          "boundYS=5\n");
    cLevel level;
    loadLevel(level, file_.c_str());
    ASSERT_EQ(level.objects.Count(), 2);
    auto* sledge = dynamic_cast<cSledge*>(level.objects[0]);
    ASSERT_NE(sledge, nullptr);
    EXPECT_TRUE(sledge->sledgeAccepts("elf"));
    EXPECT_TRUE(sledge->Has(OBJ_COLLIDES));
    EXPECT_FALSE(sledge->Has(OBJ_PASSABLE));
    auto* deers = dynamic_cast<cDeers*>(level.objects[1]);
    ASSERT_NE(deers, nullptr);
    EXPECT_FALSE(deers->Has(OBJ_PASSABLE));
}

} // namespace
