// The trajectory and compound effects: positions at a few times against hand-worked values,
// the hops of a jumping star, and the order of a cascade.
#include "files/ini.h"
#include "fx/compound.h"
#include "fx/random.h"
#include "fx/trajectory.h"
#include "shared/game_random.h"
#include "support/fake_device.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace FxManager;

// The game's generator, worked by hand: r = draw / 32768.
struct HandLcg {
    // Tests seed this with the number they give gameRandSeed. The two sequences match only while
    // share() is called as often, and in the same order, as the code under test draws.
    uint32_t state;
    float share() {
        // Relies on unsigned wrap at 32 bits. From seed 7 the first state is 7 * 214013 + 2531011
        // = 4029102, whose upper half is 61, so the first share is 61 / 32768, about 0.0019.
        state = state * 214013u + 2531011u;
        // Fifteen bits over 32768 keep the share at 0 or above and below 1.
        return float((state >> 16) & 0x7FFF) / 32768.0f;
    }
};

// An endless emitter in place, so that trajectories can be followed through it.
cParticleEmitter* endlessEmitter() {
    auto* e = new cParticleEmitter;
    sParticleSettings s;
    s.emission = 10;
    s.lifetime = -1;
    // Equal bounds leave no spread in the particles' life.
    s.lifeMin = s.lifeMax = 1;
    e->SetSettings(s);
    return e;
}

TEST(Trajectory, SpreadJumpsTheEmitterAboutItsPosition) {
    cSpreadEffect spread;
    spread.emitter = endlessEmitter();
    spread.SetSpread(40, 20);
    spread.Start(100, 200);
    spread.MoveTo(300, 400); // the emitter follows on the next advance
    EXPECT_EQ(spread.emitter->x, 100);
    // Seeded right before Advance, so that the two draws compared below are the first ones it
    // makes.
    gameRandSeed(7);
    HandLcg lcg{7};
    EXPECT_EQ(spread.Advance(0.025f), 1);
    // Declarators run left to right, so r1 is the first draw, for x, and r2 the second, for y.
    float r1 = lcg.share(), r2 = lcg.share();
    // Half the spread minus a share of the whole keeps x within 20 of 300. With the first share of
    // seed 7, about 0.0019, that is 320 - 0.074 = 319.926.
    EXPECT_FLOAT_EQ(spread.emitter->x, 300 + 20 - r1 * 40);
    EXPECT_FLOAT_EQ(spread.emitter->y, 400 + 10 - r2 * 20);
}

TEST(Trajectory, MovingFliesStraightInHalfASecond) {
    cMovingEffect moving;
    moving.emitter = endlessEmitter();
    moving.Start(0, 0);
    // Start has already drawn random ends, so these must come after it; x and y are then set by
    // hand to agree with the new starting point.
    moving.SetFrom({100, 500});
    moving.SetTo({300, 100});
    moving.x = 100, moving.y = 500;
    // 0.1 s of the 0.5 s flight is 0.2 of the way: 100 + 0.2 * 200 = 140 and 500 - 0.2 * 400 =
    // 420.
    EXPECT_EQ(moving.Advance(0.1f), 1);
    EXPECT_NEAR(moving.x, 140, 1e-3); // a fifth of the way
    EXPECT_NEAR(moving.y, 420, 1e-3);
    EXPECT_NEAR(moving.emitter->x, 140, 1e-3);
    for (int i = 0; i < 4; ++i)
        moving.Advance(0.1f);
    EXPECT_FALSE(moving.moving);
    // Compared exactly, although five steps of 0.1 are not an exact half in floats: the arrival
    // has to land on the end point itself.
    EXPECT_EQ(moving.x, 300);
    EXPECT_EQ(moving.y, 100);
    EXPECT_EQ(moving.Advance(0.1f), 0) << "arrived: nothing more to do";
}

TEST(Trajectory, MovingStartPicksItsEndsOverTheWindow) {
    cMovingEffect moving;
    // Start itself makes the four draws, so the seed has to be set before it.
    gameRandSeed(99);
    HandLcg lcg{99};
    moving.Start(0, 0);
    int xs = 0, ys = 0;
    // The expected points are built from the size read here, not from fixed numbers, so they
    // follow the configured window.
    xs = profgameGetInt("main", "xs", &xs);
    ys = profgameGetInt("main", "ys", &ys);
    // The draw order is from.y, from.x, to.y, to.x: each point takes its y first.
    float r1 = lcg.share(), r2 = lcg.share(), r3 = lcg.share(), r4 = lcg.share();
    // A margin of 50 stays free on both sides: the share moves x from 50 up to xs - 50.
    EXPECT_FLOAT_EQ(moving.from.x, 50 + r2 * float(xs - 100));
    // The start lies in a band 275 high ending 50 above the bottom edge, and the target in an
    // equal band 50 below the top, so the flight goes upwards.
    EXPECT_FLOAT_EQ(moving.from.y, float(ys) - 50 - r1 * 275);
    EXPECT_FLOAT_EQ(moving.to.x, 50 + r4 * float(xs - 100));
    EXPECT_FLOAT_EQ(moving.to.y, 50 + r3 * 275);
    EXPECT_EQ(moving.x, moving.from.x);
}

TEST(Trajectory, ArchimedesSpiralsOutTwoTurnsASecond) {
    cArchimedesEffect spiral;
    spiral.emitter = endlessEmitter();
    spiral.radius = 2;
    spiral.Start(100, 100);
    // The dt values add up while x and y are absolute positions: the times are 0.125, 0.25 and 0.5
    // s, giving angles of pi/2, pi and 2 pi.
    struct Step {
        float dt, x, y;
    } const steps[] = {
        // angle 4 pi t; radius now = 2 * angle
        {0.125f, 100.0f, 100 + 2 * 1.5707964f}, // a quarter turn: straight down
        {0.125f, 100 - 2 * 3.1415927f, 100.0f}, // half a turn: to the left
        {0.25f, 100 + 2 * 6.2831855f, 100.0f},  // a whole turn: to the right
    };
    for (const Step& s : steps) {
        EXPECT_EQ(spiral.Advance(s.dt), 1);
        EXPECT_NEAR(spiral.x, s.x, 1e-3);
        EXPECT_NEAR(spiral.y, s.y, 1e-3);
        EXPECT_NEAR(spiral.emitter->x, s.x, 1e-3);
    }
}

TEST(Trajectory, BezierWithSpeedTwoArrivesInHalfASecond) {
    cBezierEffect flight;
    flight.emitter = endlessEmitter();
    // The curve parameter grows by speed * dt, so each step of 0.125 s adds 0.25 to t.
    flight.speed = 2;
    flight.Start(0, 0);
    flight.SetFrom({0, 0});
    flight.SetControl({100, -100});
    flight.SetTo({200, 0});
    // The result has the opposite sense to cMovingEffect: 0 while in flight and 1 on the step that
    // arrives.
    EXPECT_EQ(flight.Advance(0.125f), 0);
    // t = 0.25: 0.5625 from + 0.375 control + 0.0625 to
    EXPECT_NEAR(flight.x, 37.5f + 12.5f, 1e-3);
    EXPECT_NEAR(flight.y, -37.5f, 1e-3);
    EXPECT_EQ(flight.Advance(0.125f), 0);
    // Weights 0.25, 0.5 and 0.25 give x = 0 + 50 + 50 = 100 and y = 0.5 * -100 = -50.
    EXPECT_NEAR(flight.x, 100, 1e-3); // t = 0.5: the top of the curve
    EXPECT_NEAR(flight.y, -50, 1e-3);
    EXPECT_EQ(flight.Advance(0.125f), 0);
    EXPECT_EQ(flight.Advance(0.125f), 1) << "t = 1 after half a second";
    EXPECT_NEAR(flight.x, 200, 1e-3);
    EXPECT_FALSE(flight.moving);
    // The arrival is reported once; later steps return 0 again.
    EXPECT_EQ(flight.Advance(0.125f), 0);
}

TEST(Trajectory, IdeaPopsUpSettlesAndShrinksAfterItsDelay) {
    cIdeaEffect idea;
    // Growing from 0.5 at 10 per second, the first 0.05 s reaches 1.0 and the second reaches the
    // maximum of 1.5, which moves the state from 1 to 2.
    idea.minScale = 0.5f, idea.maxScale = 1.5f, idea.scaleSpeed = 10;
    idea.boostClock.period = 1000; // "minPeriod" 1 s
    idea.Start(10, 20);
    EXPECT_EQ(idea.state, 1);
    EXPECT_EQ(idea.scale, 0.5f);
    idea.Advance(0.05f);
    EXPECT_NEAR(idea.scale, 1.0f, 1e-5);
    idea.Advance(0.05f);
    EXPECT_EQ(idea.state, 2);
    EXPECT_EQ(idea.scale, 1.5f);
    // At 10 per second this step would take the scale from 1.5 to 0.5; it is held at 1.0, where
    // the effect rests in state 3.
    idea.Advance(0.1f);
    EXPECT_EQ(idea.state, 3);
    EXPECT_EQ(idea.scale, 1.0f);
    idea.Start(99, 99); // only from the idle state
    EXPECT_EQ(idea.x, 10);
    // A slower rate makes one step of shrinking visible: 0.1 s now takes off 0.1.
    idea.scaleSpeed = 1;
    // Stop does not shrink the effect at once. 0.2 s have passed, the seven steps below make 0.9
    // s, and the eighth completes the 1 s period and already shrinks to 0.9.
    idea.Stop(false);
    for (int i = 0; i < 7; ++i) // 0.9 s since the start
        idea.Advance(0.1f);
    EXPECT_EQ(idea.scale, 1.0f) << "shrinks only once its delay has run out";
    idea.Advance(0.1f);
    EXPECT_NEAR(idea.scale, 0.9f, 1e-5);
    // From 0.9 to 0.5 takes about four steps; the limit of six leaves room for rounding and keeps
    // a stuck state from looping forever.
    for (int i = 0; i < 6 && idea.state != 0; ++i)
        idea.Advance(0.1f);
    EXPECT_EQ(idea.state, 0);
    EXPECT_EQ(idea.scale, 0.5f);
    EXPECT_FALSE(idea.IsBusy());
}

TEST(Trajectory, FlyUpRisesTwoAndAHalfPerStepWhateverItsLength) {
    cFlyUpEffect fly;
    fly.minScale = 0.1f, fly.maxScale = 1, fly.scaleSpeed = 0.1f;
    fly.Start(50, 300);
    EXPECT_EQ(fly.scale, 1);
    // Three very different step lengths show that the rise is counted per call, not per second.
    for (float dt : {0.001f, 0.025f, 0.1f}) {
        float before = fly.y;
        EXPECT_EQ(fly.Advance(dt), 0);
        EXPECT_FLOAT_EQ(fly.y, before - 2.5f);
    }
    // 255 - 0.1 * 100 / 0.9 per second of steps: the alpha falls below 50 in time.
    int steps = 0;
    // The assertion bounds the loop, so an effect that never ends fails the test instead of
    // hanging it.
    while (!fly.Advance(0.5f))
        ASSERT_LT(++steps, 100);
    EXPECT_FALSE(fly.IsBusy());
    EXPECT_EQ(fly.alpha, 0);
    // A finished effect returns 0, so its end is seen once.
    EXPECT_EQ(fly.Advance(0.5f), 0);
}

class Jumping : public FakeDevice {
protected:
    void SetUp() override {
        FakeDevice::SetUp();
        // The hop direction depends on the screen's corners, so a screen of known size must be
        // open before a star starts.
        ASSERT_EQ(grInit(1024, 768, 32, 0), 0);
    }
    cJumpingEffect star() {
        cJumpingEffect s;
        // Hop heights run 40, 20, 10 and so on, as each is multiplied by jumpFactor.
        s.jumpCount = 4, s.jumpFactor = 0.5f, s.firstSegmentLength = 100, s.firstJumpHeight = 40;
        // A zero range takes the random part out of the direction; a test that wants it sets its
        // own range and seed.
        s.directionRange = 0, s.speedFactor = 2, s.rotationFactor = 3;
        s.minScale = 0.5f, s.maxScale = 1, s.scaleSpeed = 1;
        return s;
    }
};

TEST_F(Jumping, NearTheTopLeftItHopsTowardsTheBottomRight) {
    cJumpingEffect s = star();
    s.directionRange = 0.5f;
    gameRandSeed(3);
    HandLcg lcg{3};
    s.Start(100, 100);
    // Uses the literal 6.28 rather than two pi, as the tolerance would show the difference over a
    // hop of 100. Seed 3 gives a first share of 48 / 32768, so the direction is about 6.2793.
    float direction = 6.28f - lcg.share() * 0.5f; // the farthest corner is the bottom right
    // Four jumps need five end points, as neighbouring hops share one.
    ASSERT_EQ(s.endPoints.size(), 5u);
    EXPECT_NEAR(s.endPoints[1].x, 100 + 100 * std::cos(direction), 1e-3);
    // Screen y grows downwards, hence the minus. The sine of an angle just under a full turn is
    // slightly negative, so y comes out a little above 100.
    EXPECT_NEAR(s.endPoints[1].y, 100 - 100 * std::sin(direction), 1e-3);
    EXPECT_GT(s.endPoints[4].x, 100);
    EXPECT_GT(s.endPoints[4].y, 100);
    EXPECT_GT(s.rotationFactor, 0);
    // Control points: mid-way, raised by the first height, then by half as much each hop.
    EXPECT_NEAR(s.controlPoints[0].y, (s.endPoints[0].y + s.endPoints[1].y) / 2 - 40, 1e-3);
    EXPECT_NEAR(s.controlPoints[1].y, (s.endPoints[1].y + s.endPoints[2].y) / 2 - 20, 1e-3);
}

TEST_F(Jumping, NearTheBottomRightItHopsTowardsTheTopLeft) {
    cJumpingEffect s = star();
    s.Start(1000, 700); // direction 0: mirrored to 3.14, so straight to the left
    EXPECT_NEAR(s.endPoints[1].x, 1000 + 100 * std::cos(3.14f), 1e-3);
    // The factor set by star() is positive; a start that travels left turns its sign, so the star
    // spins the other way.
    EXPECT_LT(s.rotationFactor, 0);
}

TEST_F(Jumping, TravelsJumpCountLessOneHopsThenStops) {
    cJumpingEffect s = star();
    s.Start(100, 100);
    EXPECT_EQ(s.Advance(0.25f), 0); // t = 0.5 on the first hop
    // Quadratic curve weights at t = 0.5; the bare 100 is the starting x.
    EXPECT_NEAR(s.x, 0.25f * 100 + 0.5f * s.controlPoints[0].x + 0.25f * s.endPoints[1].x, 1e-3);
    EXPECT_NEAR(s.rotation, 0.75f, 1e-5);
    // Starts at 1 for the Advance above. The step that ends the loop is not counted, so six calls
    // give 5.
    int steps = 1;
    while (!s.Advance(0.25f))
        ++steps;
    EXPECT_EQ(steps, 5) << "three hops of two steps each, the last step ending it";
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.jumpIndex, 0);
}

TEST_F(Jumping, OneJumpBuildsOneHopAndStopsOnItsFirstAdvance) {
    cJumpingEffect s = star();
    s.jumpCount = 1;
    s.Start(500, 500);
    EXPECT_EQ(s.endPoints.size(), 2u);
    EXPECT_TRUE(s.active);
    // With one jump there are no hops to travel, since the count is jumpCount less one, yet Start
    // still leaves the star active until this call.
    EXPECT_EQ(s.Advance(0.025f), 1);
    EXPECT_FALSE(s.active);
}

// --- compounds ---------------------------------------------------------------------------------

class Compound : public ::testing::Test {
protected:
    // Must stay the first member: dir refers into it and ini is built from it, and members are
    // initialised in declaration order.
    tt::test::ScratchFolder scratch{"fx"};
    const std::string& dir = scratch.path();
    std::string ini = scratch.file("effects.ini");
    void SetUp() override {
        // A timed system of 0.1 s for the sub-effects.
        uint8_t b[128] = {};
        float lifetime = 0.1f, life = 0.2f;
        // The values are copied as raw bytes at fixed offsets of the file; the single life goes
        // into two neighbouring fields.
        std::memcpy(b + 8, &lifetime, 4);
        std::memcpy(b + 12, &life, 4);
        std::memcpy(b + 16, &life, 4);
        // The emission starts at byte 4; a value below 256 fits in its low byte and the rest stays
        // zero.
        b[4] = 50;
        // The explicit length is needed because the data is full of zero bytes, which would end a
        // plain C string.
        scratch.write("short.par", std::string(reinterpret_cast<const char*>(b), 128));
    }
    void TearDown() override { iniReleaseAll(); }
    void write(const std::string& text) {
        std::string t = text;
        // Searches from the start after each replacement until no $DIR is left, so the folder's
        // own path must not contain that text.
        for (size_t at; (at = t.find("$DIR")) != std::string::npos;)
            t.replace(at, 4, dir);
        scratch.write("effects.ini", t);
        // Releases what was read before, so the next load sees the new text under the same file
        // name.
        iniReleaseAll();
    }
};

TEST_F(Compound, CascadePlaysItsPartsInOrderAfterTheirDelays) {
    // Part sections are named after the parent section, then Fx and an index from 0: C gives CFx0,
    // CFx1 and CFx2.
    write("[C]\nfxCount=3\n"
          "[CFx0]\npath=$DIR/short.par\ndelay=0.3\n"
          "[CFx1]\ntype=spread\npath=$DIR/short.par\ndelay=-1\nspreadX=4\n"
          "[CFx2]\ntype=Wave\npath=$DIR/short.par\ndelay=0.05\n");
    cCascadeEffect c;
    c.Load(ini.c_str(), "C");
    ASSERT_EQ(c.Count(), 3);
    EXPECT_NE(dynamic_cast<cSpreadEffect*>(c.Effect(1)), nullptr);
    EXPECT_EQ(dynamic_cast<cWaveEffect*>(c.Effect(2)), nullptr) << "\"Wave\" is not \"wave\": a plain effect";
    EXPECT_NE(c.Effect(2)->emitter, nullptr);
    c.Start(40, 50);
    std::string order;
    // Advance returns the index of the part it played, collected here as one digit per step. The
    // limit of 30 stops a cascade that does not end.
    for (int i = 0; i < 30 && c.running; ++i)
        order += char('0' + c.Advance(0.05f));
    // Part 0 ends at 0.1 s and waits out its 0.3 s; part 1, a spread effect, reports the end
    // on every step and has no wait; part 2 ends at 0.1 s, its 0.05 s delay long passed, and
    // the cascade ends.
    EXPECT_EQ(order, "0000001222");
    EXPECT_FALSE(c.running);
    EXPECT_EQ(c.Effect(2)->emitter->x, 40);
}

TEST_F(Compound, ACascadeWhoseFirstPartHasNoDelayNeverMovesOn) {
    write("[C]\nfxCount=2\n[CFx0]\npath=$DIR/short.par\n[CFx1]\npath=$DIR/short.par\n");
    cCascadeEffect c;
    c.Load(ini.c_str(), "C");
    // The value a part gets when it has no delay key; the 400 steps below cover only 20 s and do
    // not use it up.
    EXPECT_EQ(c.delays[0], 100000);
    c.Start(0, 0);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(c.Advance(0.05f), 0);
    // Jumping to a part by hand also starts it, as its running emitter shows.
    c.SetIndex(1);
    EXPECT_EQ(c.GetIndex(), 1);
    EXPECT_FALSE(c.Effect(1)->emitter->IsStopped());
    c.Rewind();
    EXPECT_EQ(c.GetIndex(), 0);
}

TEST_F(Compound, MultiPlaysEveryPartTogetherAndSpreadsOnlyTheSpreadOnes) {
    write("[M]\nfxCount=3\n[MFx0]\ntype=spread\npath=$DIR/short.par\n[MFx1]\ntype=wave\nminScale=1\nmaxScale=2\n"
          "scaleSpeed=1\n[MFx2]\ntype=spread\npath=$DIR/short.par\n");
    cMultiEffect m;
    m.Load(ini.c_str(), "M");
    ASSERT_EQ(m.Count(), 3);
    m.Start(10, 20);
    EXPECT_FALSE(m.Effect(0)->emitter->IsStopped());
    EXPECT_TRUE(static_cast<cWaveEffect*>(m.Effect(1))->active);
    EXPECT_FALSE(m.Effect(2)->emitter->IsStopped());
    // Goes to parts 0 and 2; the wave part between them has no spread to set.
    m.SetSpread(30, 40);
    EXPECT_EQ(static_cast<cSpreadEffect*>(m.Effect(0))->spreadX, 30);
    EXPECT_EQ(static_cast<cSpreadEffect*>(m.Effect(2))->spreadY, 40);
    EXPECT_EQ(m.Advance(0.05f), 1);
    m.MoveTo(70, 80);
    EXPECT_EQ(m.Effect(1)->x, 70);

    // Clone hands over a raw pointer that the caller owns.
    std::unique_ptr<cSimpleEffect> copy(m.Clone());
    auto* multi = dynamic_cast<cMultiEffect*>(copy.get());
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->Count(), 3);
    EXPECT_NE(multi->Effect(0), m.Effect(0));
    // The 30 came from SetSpread and is not in the settings text, so the copy takes the parts'
    // current values.
    EXPECT_EQ(static_cast<cSpreadEffect*>(multi->Effect(0))->spreadX, 30) << "parts are copied by their kind";
    m.Stop(true);
    EXPECT_FALSE(m.Effect(0)->IsAlive());
}

TEST_F(Compound, NoPartsGiveAHarmlessEffect) {
    // A negative count is treated as no parts. Start, Advance, Render and even an index out of
    // range must then cope with an empty list.
    write("[E]\nfxCount=-4\n");
    cCascadeEffect c;
    c.Load(ini.c_str(), "E");
    EXPECT_EQ(c.Count(), 0);
    c.Start(1, 1);
    EXPECT_EQ(c.Advance(0.1f), 0);
    c.Render();
    c.SetIndex(3);
}

} // namespace
