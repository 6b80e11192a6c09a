// The particle emitter on a fixed seed: its settings file, emission with its remainder, the
// particle table's limit, one step of motion, interpolation, bounds and lifetimes.
#include "files/log.h"
#include "fx/effect.h"
#include "fx/random.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace FxManager;

// Steps a particle emitter through chosen time steps and compares its table, settings and clocks
// with values worked out by hand. Settings go in as a struct, a 128-byte file or text; Fire, or
// Start on the effect around it, sets the emitter running; each Update ages, moves and drops
// particles and then makes new ones, and the live ones are read from indices 0 to alive - 1. The
// random draws come from one shared generator, so results depend on this seed and on the order of
// the draws.
constexpr uint32_t kSeed = 20261218;

// Settings of a plain system: endless, particles living 10 s, no motion, white.
sParticleSettings plain(int emission) {
    sParticleSettings s;
    s.emission = emission;
    s.lifetime = -1;
    // Equal ends fix the value, but a draw is still taken from the generator for it.
    s.lifeMin = s.lifeMax = 10;
    s.sizeStart = s.sizeEnd = 1;
    for (int c = 0; c < 4; ++c)
        s.colourStart[c] = s.colourEnd[c] = 1;
    return s;
}

class Emitter : public ::testing::Test {
protected:
    cParticleEmitter* emitter = new cParticleEmitter;
    void SetUp() override { particleRandom().Seed(kSeed); }
    // Null after a test has handed the emitter to an effect, and deleting null does nothing.
    void TearDown() override { delete emitter; }
    void fire(const sParticleSettings& s, float x = 100, float y = 100) {
        emitter->SetSettings(s);
        emitter->Fire(x, y);
    }
};

TEST_F(Emitter, EmissionCarriesItsRemainderToTheNextStep) {
    fire(plain(100));
    // 100 a second for 0.016 s asks for 1.6 particles: one is made and 0.6 is kept. The next step
    // has 2.2 to spend and makes two.
    emitter->Update(0.016f);
    EXPECT_EQ(emitter->alive, 1);
    EXPECT_NEAR(emitter->remainder, 0.6f, 1e-5);
    emitter->Update(0.016f);
    EXPECT_EQ(emitter->alive, 3) << "1.6 + 0.6 wanted: two more";
}

TEST_F(Emitter, CountsAfterGivenTimes) {
    struct Case {
        int emission;
        float step;
        int steps;
        int alive;
    } const cases[] = {
        {40, 0.025f, 40, 40},      // one particle per step for a second
        {50, 0.025f, 40, 50},      // 1.25 per step: the quarters add up
        {10, 0.025f, 3, 0},        // 0.75 wanted so far: none yet
        {100000, 0.025f, 4, 1000}, // the table holds 1000 and no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emission);
        // The same emitter serves every case, so firing must also empty the table and drop the old
        // remainder; otherwise the third case could not end with 0.
        fire(plain(c.emission));
        for (int i = 0; i < c.steps; ++i)
            emitter->Update(c.step);
        EXPECT_EQ(emitter->alive, c.alive);
    }
}

TEST_F(Emitter, FullTableMakesNewParticlesOnlyInThePlacesOfTheDead) {
    sParticleSettings s = plain(1000000);
    s.lifeMin = 0.05f, s.lifeMax = 10; // a few die early
    fire(s);
    // 10000 particles are wanted and the table takes 1000. They are made at the end of the step,
    // so all have age 0 here.
    emitter->Update(0.01f);
    ASSERT_EQ(emitter->alive, 1000);
    int dying = 0;
    // Counted before the step: the next one brings every age to 0.1, and a particle dies once its
    // age reaches its life. With lives drawn from 0.05 to 10, about five in a thousand qualify.
    for (int i = 0; i < emitter->alive; ++i)
        dying += emitter->Particle(i).life <= 0.1f;
    // With nobody dying the comparison at the end would hold without testing anything.
    ASSERT_GT(dying, 0);
    emitter->Update(0.1f);
    int fresh = 0;
    // Age 0 marks a particle made in this very step, since the survivors have all aged by 0.1.
    for (int i = 0; i < emitter->alive; ++i)
        fresh += emitter->Particle(i).age == 0;
    EXPECT_EQ(emitter->alive, 1000);
    EXPECT_EQ(fresh, dying);
}

TEST_F(Emitter, OneStepMovesAParticleByItsVelocityAndGravity) {
    sParticleSettings s = plain(10);
    s.direction = float(M_PI / 2); // to the right
    s.speedMin = s.speedMax = 100;
    s.gravityMin = s.gravityMax = 50;
    fire(s, 100, 100);
    // The draws of the new particle, in their order: life, u, the two jitters...
    cMersenneTwister copy;
    copy.Seed(kSeed);
    auto next = [&](float a, float b) { return a + (b - a) * float(double(copy.Next()) / 4294967295.0); };
    // The results of these two calls are thrown away, but the calls must stay: they move the copy
    // on to the outputs used for the jitter.
    next(10, 10); // life
    next(0, 1);   // u along the movement (none: fired in place)
    float jx = next(-2, 2), jy = next(-2, 2);
    emitter->Update(0.1f); // 10 per second for 0.1 s: one particle, made at the end of the step
    ASSERT_EQ(emitter->alive, 1);
    const sParticle p = emitter->Particle(0);
    EXPECT_FLOAT_EQ(p.x, 100 + jx);
    EXPECT_FLOAT_EQ(p.y, 100 + jy);
    EXPECT_NEAR(p.vx, 100, 1e-3);
    EXPECT_NEAR(p.vy, 0, 1e-3);
    emitter->Update(0.1f);
    // vy += 50 * 0.1 first, then the position moves by the new velocity.
    EXPECT_NEAR(emitter->Particle(0).x, 100 + jx + 10, 1e-3);
    EXPECT_NEAR(emitter->Particle(0).y, 100 + jy + 0.5f, 1e-3);
}

TEST_F(Emitter, SizeSpinAndColourRunFromStartToEndOverTheLife) {
    sParticleSettings s = plain(10);
    s.lifeMin = s.lifeMax = 1;
    s.sizeStart = 1, s.sizeEnd = 3;
    s.spinStart = 0, s.spinEnd = 2;
    const float start[4] = {1, 0, 0, 1}, end[4] = {0, 0, 1, 0};
    std::memcpy(s.colourStart, start, sizeof start);
    std::memcpy(s.colourEnd, end, sizeof end);
    fire(s);
    // The particle is born at the end of this step with age 0, so the 0.5 s after Stop are exactly
    // half of its life of 1 s. Size, for example, runs at (3 - 1) / 1 per second and gets from 1
    // to 2.
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->alive, 1);
    emitter->Stop();
    emitter->Update(0.5f);
    const sParticle p = emitter->Particle(0);
    EXPECT_NEAR(p.size, 2, 1e-4);
    EXPECT_NEAR(p.spin, 1, 1e-4);
    const float half[4] = {0.5f, 0, 0.5f, 0.5f};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(p.colour[c], half[c], 1e-4) << c;
}

TEST_F(Emitter, VariationsPickBetweenStartAndTheirShareOfTheWay) {
    sParticleSettings s = plain(1000);
    // The start value is drawn between start and start + (end - start) * variation, here 1 + 2 *
    // 0.5 = 2.
    s.sizeStart = 1, s.sizeEnd = 3, s.sizeVariation = 0.5f; // sizes 1..2
    s.colourStart[0] = 0, s.colourEnd[0] = 1, s.colourVariation = 0.25f;
    s.colourStart[3] = 1, s.colourEnd[3] = 0, s.alphaVariation = 1;
    fire(s);
    emitter->Update(0.5f);
    ASSERT_EQ(emitter->alive, 500);
    float lowest = 9, highest = -9;
    for (int i = 0; i < emitter->alive; ++i) {
        const sParticle p = emitter->Particle(i);
        lowest = std::fmin(lowest, p.size), highest = std::fmax(highest, p.size);
        EXPECT_GE(p.colour[0], 0);
        EXPECT_LE(p.colour[0], 0.25f);
        // The rate is taken from the drawn size, so each particle still ends at 3: one born at 1.5
        // with 10 s to live grows by 0.15 a second.
        EXPECT_NEAR(p.sizeChange, (3 - p.size) / p.life, 1e-5);
    }
    EXPECT_GE(lowest, 1);
    EXPECT_LE(highest, 2);
    // With 500 draws spread over 1 to 2, values close to both ends must turn up; this catches a
    // range that is too narrow, which the two checks above would let through.
    EXPECT_LT(lowest, 1.1f);
    EXPECT_GT(highest, 1.9f);
}

TEST_F(Emitter, AParticlePastABoundDiesWhateverItsAge) {
    sParticleSettings s = plain(10);
    s.gravityMin = s.gravityMax = 2000;
    fire(s, 100, 100);
    emitter->maxY = 110;
    // Born within 2 px of y = 100, so inside the bound of 110. In the next step gravity adds 200
    // to vy and the particle moves 20 px.
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->alive, 1);
    emitter->Stop();
    emitter->Update(0.1f); // falls 20 px: beyond the lower bound, but still alive this step
    ASSERT_EQ(emitter->alive, 1);
    EXPECT_GT(emitter->Particle(0).y, 110);
    // A step tests the position left by the step before it and moves the particle afterwards, so
    // the crossing is noticed only now.
    emitter->Update(0.01f);
    EXPECT_EQ(emitter->alive, 0);
}

TEST_F(Emitter, DeathsKeepTheLiveParticlesPacked) {
    sParticleSettings s = plain(1000);
    s.lifeMin = 0.05f, s.lifeMax = 0.5f;
    fire(s);
    emitter->Update(0.1f);
    emitter->Stop();
    int before = emitter->alive;
    emitter->Update(0.2f);
    EXPECT_LT(emitter->alive, before);
    // About a third of the lives end within the 0.2 s. A dead particle left anywhere below alive
    // would show up here with its age past its life.
    for (int i = 0; i < emitter->alive; ++i)
        EXPECT_LT(emitter->Particle(i).age, emitter->Particle(i).life);
}

TEST_F(Emitter, TimedSystemStopsItselfButItsParticlesLiveOn) {
    sParticleSettings s = plain(100);
    s.lifetime = 2;
    // Gravity gives the particles a movement that can still be seen after the system has stopped.
    // Their life of 10 s outlasts the whole test.
    s.gravityMin = s.gravityMax = 10;
    fire(s);
    int steps = 0;
    // Update returns 0 while the system runs. Steps of 0.25 add up without rounding, so the eighth
    // reaches exactly 2 s, and reaching the lifetime is enough to stop.
    while (!emitter->Update(0.25f))
        ++steps;
    EXPECT_EQ(steps, 7) << "the eighth step passes 2 s";
    int alive = emitter->alive;
    float y = emitter->Particle(0).y;
    EXPECT_EQ(emitter->Update(0.25f), 1);
    EXPECT_EQ(emitter->Update(0.25f), 1);
    EXPECT_EQ(emitter->alive, alive) << "a stopped system makes none and loses none yet";
    EXPECT_GT(emitter->Particle(0).y, y) << "its particles keep moving";
}

TEST_F(Emitter, EndlessSystemRunsUntilStopped) {
    fire(plain(10));
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(emitter->Update(0.025f), 0);
    EXPECT_EQ(emitter->age, cParticleEmitter::kEndless);
    // The age field also holds the state: kEndless and kStopped are special values in it, so
    // writing one switches the emitter directly.
    emitter->age = cParticleEmitter::kStopped;
    EXPECT_EQ(emitter->Update(0.025f), 1);
}

// --- the settings file -----------------------------------------------------------------------

class SettingsFile : public ::testing::Test {
protected:
    tt::test::ScratchFolder scratch{"fx"};
    const std::string& dir = scratch.path();
    // The length is passed on its own because the bytes contain zeros, and because some tests need
    // a file one byte too short or too long.
    std::string write(const char* name, const void* bytes, size_t n) {
        return scratch.write(name, std::string(static_cast<const char*>(bytes), n));
    }
};

TEST_F(SettingsFile, ReadsEveryFieldLittleEndian) {
    uint8_t b[129] = {};
    std::memset(b, 0xEE, 4);  // the sprite's place: ignored
    b[4] = 0x2C, b[5] = 0x01; // 300
    // Writes the lowest byte first by shifting, so the file is the same whatever the byte order of
    // the machine.
    auto put = [&](int at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(bits >> (8 * i));
    };
    // Every float gets a quarter of its own offset, so a field read from the wrong place gives a
    // wrong number: lifeMin at offset 12 must be 3. Offset 28 holds a single byte and is filled in
    // below.
    for (int at = 8; at < 128; at += 4)
        if (at != 28)
            put(at, float(at) / 4);
    b[28] = 1, b[29] = 0xAA; // relative, then padding
    put(88, -1.0f);
    std::string path = write("all.par", b, 128);
    cParticleEmitter e;
    ASSERT_TRUE(e.LoadSettings(path.c_str()));
    const sParticleSettings& s = e.settings;
    EXPECT_EQ(s.emission, 300);
    EXPECT_EQ(s.lifetime, 2);
    EXPECT_EQ(s.lifeMin, 3);
    EXPECT_EQ(s.spread, 6);
    EXPECT_EQ(s.relative, 1);
    EXPECT_EQ(s.speedMin, 8);
    EXPECT_EQ(s.tangentialMax, 15);
    EXPECT_EQ(s.sizeVariation, 18);
    EXPECT_EQ(s.spinVariation, 21);
    EXPECT_EQ(s.colourStart[0], -1);
    EXPECT_EQ(s.colourStart[3], 25);
    EXPECT_EQ(s.colourEnd[3], 29);
    EXPECT_EQ(s.colourVariation, 30);
    EXPECT_EQ(s.alphaVariation, 31);
    // The bounds are not in the file; the emitter has these after loading. Loading does not start
    // it either.
    EXPECT_EQ(e.minX, -1000);
    EXPECT_EQ(e.maxY, 1000);
    EXPECT_TRUE(e.IsStopped());

    uint8_t again[128];
    settingsToBytes(s, again);
    // The writer puts zeros in the padding and in the sprite's place, so the expected bytes are
    // cleared there before the comparison.
    b[29] = 0;
    std::memset(b, 0, 4);
    EXPECT_EQ(std::memcmp(again, b, 128), 0) << "written back byte for byte";
}

TEST_F(SettingsFile, AnyOtherLengthOrNoFileGivesAnEmitterThatNeverEmits) {
    uint8_t b[129] = {};
    b[4] = 100; // would emit 100 a second
    uint8_t life[4];
    float endless = -1;
    std::memcpy(life, &endless, 4);
    std::memcpy(b + 8, life, 4);
    for (const std::string& path :
         {write("short.par", b, 127), write("long.par", b, 129), dir + "/missing.par", std::string()}) {
        SCOPED_TRACE(path);
        cSimpleEffect effect;
        // Made with new because the effect takes it over and deletes it.
        cParticleEmitter* e = new cParticleEmitter;
        EXPECT_FALSE(e->LoadSettings(path.c_str()));
        effect.emitter = e;
        effect.Start(50, 50);
        for (int i = 0; i < 10; ++i)
            effect.Advance(0.1f);
        EXPECT_EQ(e->alive, 0);
        EXPECT_EQ(e->sprite, nullptr);
        effect.Render(); // draws nothing, and does not crash
    }
}

// A NaN or infinite value in any float field reads as that field's 0 (and is logged once):
// the particles still die and stay at finite places.
TEST_F(SettingsFile, NonFiniteValuesReadAsZeroSoParticlesDieAndStayPut) {
    const std::string log = scratch.file("gerr.log");
    logSetFile(log);
    const float kBad[] = {std::nanf(""), INFINITY, -INFINITY};
    int files = 0;
    for (int offset = 8; offset < 128; offset += 4) {
        if (offset == 28)
            continue; // the "relative" byte and its padding
        for (float bad : kBad) {
            SCOPED_TRACE("offset " + std::to_string(offset) + ", " + std::to_string(bad));
            sParticleSettings s = plain(200);
            s.lifeMin = s.lifeMax = 1;
            s.speedMin = s.speedMax = 10;
            uint8_t b[128];
            settingsToBytes(s, b);
            std::memcpy(b + offset, &bad, 4);
            const std::string path = write("bad.par", b, 128);
            ++files;
            cParticleEmitter e;
            ASSERT_TRUE(e.LoadSettings(path.c_str()));
            e.Fire(100, 100);
            for (int step = 0; step < 200; ++step) {
                if (step == 40)
                    e.age = cParticleEmitter::kStopped;
                e.Update(0.025f);
                for (int i = 0; i < e.alive; ++i)
                    ASSERT_TRUE(std::isfinite(e.Particle(i).x) && std::isfinite(e.Particle(i).y)) << "step " << step;
            }
            EXPECT_EQ(e.alive, 0) << "particles that never die";
        }
    }
    logSetFile("gerr.log");
    std::FILE* f = std::fopen(log.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string logged;
    for (int c; (c = std::fgetc(f)) != EOF;)
        logged += char(c);
    std::fclose(f);
    size_t lines = 0;
    for (size_t at = logged.find("non-finite"); at != std::string::npos; at = logged.find("non-finite", at + 1))
        ++lines;
    EXPECT_EQ(lines, size_t(files)) << "one line per file read";
}

TEST(SettingsText, RoundTripsEveryFieldAndNamesTheBadLine) {
    sParticleSettings s = plain(42);
    s.direction = 1.5f, s.relative = 1, s.colourStart[0] = -1, s.alphaVariation = 0.25f, s.tangentialMin = -3;
    sParticleSettings back;
    std::string error;
    ASSERT_TRUE(settingsFromText(settingsToText(s), &back, &error)) << error;
    uint8_t a[128], b[128];
    // Compared as file bytes, since padding inside the structs could differ between equal
    // settings.
    settingsToBytes(s, a);
    settingsToBytes(back, b);
    EXPECT_EQ(std::memcmp(a, b, 128), 0);

    // Line numbers start at 1 and count comments and blank lines, as the second entry shows. The
    // value 300 is whole, but relative has only one byte in the file.
    struct Bad {
        const char* text;
        const char* error;
    } const bad[] = {
        {"emission = 5\nspeed = 3\n", "line 2: unknown key \"speed\""},
        {"# comment\n\nlifeMin = soon\n", "line 3: \"soon\" is not a number for \"lifeMin\""},
        {"emission = 2.5\n", "line 1: \"2.5\" is not a whole number for \"emission\""},
        {"relative = 300\n", "line 1: \"300\" is not a whole number for \"relative\""},
        {"sizeEnd\n", "line 1: expected key = value"},
        {"sizeEnd = \n", "line 1: no value for \"sizeEnd\""},
    };
    for (const Bad& c : bad) {
        EXPECT_FALSE(settingsFromText(c.text, &back, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    ASSERT_TRUE(settingsFromText("emission = 7 # a few\n", &back, &error));
    EXPECT_EQ(back.emission, 7);
    // The round trip left lifeMax at 10 in this same struct, so the 0 shows that parsing clears
    // old values.
    EXPECT_EQ(back.lifeMax, 0) << "keys left out are 0";
}

// --- the effect around the emitter -------------------------------------------------------------

TEST_F(Emitter, StartBelowMinusHundredRestartsWhereTheEmitterStands) {
    cSimpleEffect effect;
    effect.emitter = emitter;
    emitter = nullptr; // the effect owns it now
    effect.emitter->SetSettings(plain(10));
    // This y is below -100, so the Start that follows ignores its own 500 and restarts at x = 30.
    effect.MoveTo(30, -150);
    effect.Start(500, -150);
    EXPECT_EQ(effect.emitter->x, 30);
    EXPECT_EQ(effect.emitter->y, -150);
    EXPECT_EQ(effect.emitter->age, cParticleEmitter::kEndless);
    effect.MoveTo(30, 40);
    effect.Stop(false);
    effect.Start(200, 300);
    EXPECT_EQ(effect.emitter->x, 200) << "a stored y above -100 fires at the new point";
    EXPECT_EQ(effect.x, 200);
}

TEST_F(Emitter, BoostsComeBackWhenTheirSharedClockRunsOut) {
    cSimpleEffect effect;
    effect.emitter = emitter;
    emitter = nullptr;
    sParticleSettings s = plain(10);
    s.lifeMax = 4, s.sizeEnd = 2;
    effect.emitter->SetSettings(s);
    effect.Start(10, 10);
    // 10 * 3 = 30, with 10 saved for later. The size boost below saves its own value but restarts
    // the clock both of them use.
    effect.BoostEmission(3, 0.5f);
    effect.BoostSize(2, 1.0f); // the clock now runs 1 s
    EXPECT_EQ(effect.GetEmission(), 30);
    EXPECT_EQ(effect.emitter->settings.sizeEnd, 4);
    effect.BoostEmission(2, 1.0f); // boosted again: the saved rate stays the first one
    EXPECT_EQ(effect.GetEmission(), 60);
    // 39 steps come to 0.975 s, just short of the 1 s on the clock; the fortieth ends both boosts
    // at once.
    for (int i = 0; i < 39; ++i)
        effect.Advance(0.025f);
    EXPECT_EQ(effect.GetEmission(), 60);
    effect.Advance(0.025f);
    EXPECT_EQ(effect.GetEmission(), 10);
    EXPECT_EQ(effect.emitter->settings.sizeEnd, 2);
    EXPECT_EQ(effect.emitter->settings.lifeMax, 4) << "never boosted: untouched";
}

TEST_F(Emitter, CopiesShareTheOriginalsSpriteButNotItsParticles) {
    cSimpleEffect original;
    original.sprite = new cEffectSprite;
    original.emitter = emitter;
    emitter = nullptr;
    original.emitter->SetSettings(plain(100));
    original.emitter->sprite = original.sprite;
    original.Start(5, 5);
    original.Advance(0.1f);
    // Declared after the original, so it is destroyed first, while the sprite its emitter borrows
    // still exists.
    std::unique_ptr<cSimpleEffect> copy(original.Clone());
    // The ten particles made so far are duplicated, and clearing one table leaves the other alone.
    EXPECT_EQ(copy->emitter->alive, original.emitter->alive);
    EXPECT_EQ(copy->emitter->sprite, original.sprite);
    EXPECT_NE(copy->sprite, original.sprite);
    EXPECT_EQ(copy->x, 0) << "a copy's position starts at 0";
    copy->Stop(true);
    EXPECT_EQ(copy->emitter->alive, 0);
    EXPECT_GT(original.emitter->alive, 0);
}

} // namespace

// The table moves four particles at a time and looks at single ones only where one ends
// or is pulled: its steps must come out exactly as particle after particle would. The
// reference below is that walk; each case puts the particles that end or are pulled at
// other places in the groups of four (positions of the table, one letter per particle:
// . plain, d its life ends, o out of the bounds, p pulled towards the emitter, n a
// position that is not a number).
TEST_F(Emitter, StepsComeOutAsParticleAfterParticle) {
    struct Reference {
        std::vector<sParticle> p;
        void Step(float dt, float ex, float ey, float minX, float maxX, float minY, float maxY) {
            for (size_t i = 0; i < p.size();) {
                sParticle& q = p[i];
                q.age += dt;
                // The lower bounds are outside and the upper ones inside: x = 0 dies, x = 1000
                // lives. Comparisons with a value that is not a number are false, so such a
                // particle stays until its life ends.
                if (q.age >= q.life || q.x <= minX || q.x > maxX || q.y <= minY || q.y > maxY) {
                    // The last particle takes the free place, and i stays where it is so that the
                    // moved one gets its own step too.
                    q = p.back();
                    p.pop_back();
                    continue;
                }
                float dx = q.x - ex, dy = q.y - ey;
                float length = std::sqrt(dx * dx + dy * dy);
                // A particle exactly at the emitter has no direction; dividing by its zero length
                // would spoil its velocity.
                if (length != 0)
                    dx /= length, dy /= length;
                // (dx, dy) points from the emitter to the particle and (-dy, dx) is at right
                // angles to it, so a positive radial value speeds the particle away. At (10, 300)
                // with radial 30 and tangential -12.5, vx changes by 0.025 * (-29.4 - 2.5), about
                // -0.8.
                q.vx += dt * (q.radial * dx - q.tangential * dy);
                q.vy += dt * (q.radial * dy + q.tangential * dx);
                q.vy += q.gravity * dt;
                q.x += q.vx * dt;
                q.y += q.vy * dt;
                q.spin += q.spinChange * dt;
                q.size += q.sizeChange * dt;
                for (int c = 0; c < 4; ++c)
                    q.colour[c] += q.colourChange[c] * dt;
                ++i;
            }
        }
    };
    // The lengths run from 0 to 13, so some tables fill their groups of four and others leave one
    // or three particles over.
    const char* cases[] = {
        "",         "....",     "...",           "d",           "dddd",        "d...",          "...d",
        "..d.d...", "p.......", "...p....p....", "oooo.dd.p.n", ".n.......dp", "dpdpdpdpdpdpd",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        sParticleSettings s = plain(0);
        emitter->SetSettings(s); // stopped: nothing new is made
        emitter->MoveTo(500, 400);
        emitter->minX = 0, emitter->maxX = 1000, emitter->minY = 0, emitter->maxY = 800;
        Reference ref;
        const int n = int(std::strlen(c));
        for (int i = 0; i < n; ++i) {
            sParticle p{};
            // Place and motion depend on i, so a particle that ends up in the wrong slot is
            // noticed.
            p.x = 10.0f + 37.0f * float(i);
            p.y = 300.0f + 3.5f * float(i);
            p.vx = 1.5f - 0.25f * float(i);
            p.vy = -2.0f + 0.5f * float(i);
            p.gravity = 9.75f;
            p.spin = 0.1f * float(i), p.spinChange = 0.3f;
            p.size = 1, p.sizeChange = -0.01f * float(i);
            for (int k = 0; k < 4; ++k)
                p.colour[k] = 0.5f, p.colourChange[k] = -0.05f * float(k + 1);
            p.age = 0.125f * float(i % 5);
            p.life = 10;
            switch (c[i]) {
            case 'd':
                // 0.01 s left is less than one step of 0.025 s, so it dies in the first round.
                p.age = p.life - 0.01f;
                break;
            case 'o':
                p.x = 1000.5f;
                break;
            case 'p':
                p.radial = 30.0f + float(i), p.tangential = -12.5f;
                break;
            case 'n':
                p.x = std::nanf("");
                break;
            }
            emitter->particles.Set(i, p);
            ref.p.push_back(p);
        }
        // The table still holds particles of earlier cases; this count decides which entries are
        // live.
        emitter->alive = n;
        // The first round reshuffles the table as particles die, and the later ones step the new
        // order.
        for (int round = 0; round < 3; ++round) {
            emitter->Update(0.025f);
            ref.Step(0.025f, 500, 400, 0, 1000, 0, 800);
            ASSERT_EQ(emitter->alive, int(ref.p.size()));
            for (int i = 0; i < n && i < emitter->alive; ++i) {
                const sParticle got = emitter->Particle(i);
                // Compared bit by bit: the results may not differ even by rounding, and a value
                // that is not a number still equals itself here.
                EXPECT_EQ(std::memcmp(&got, &ref.p[size_t(i)], sizeof got), 0)
                    << "particle " << i << ", step " << round;
            }
        }
    }
}
