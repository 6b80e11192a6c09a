// Snow, footprints and the named-effect catalogue, the last read from the shipped data.
#include "files/ini.h"
#include "fx/catalogue.h"
#include "fx/snow.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace FxManager;

// Drives falling snow from a small settings file and ini text, fades marks and one-shot effects
// step by step, and loads the effect catalogue from the shipped data. The snow tests write their
// ini text, load the snow and then its manager, call Reset and feed it milliseconds; the manager
// alternates pauses with snowfalls and sets the emission rate of the flakes. The catalogue is
// shared by the whole program, so tests that change or build it must put it back or free it.
class SnowFolder : public ::testing::Test {
protected:
    tt::test::ScratchFolder scratch{"fx"};
    const std::string& dir = scratch.path();
    std::string ini = scratch.file("effects.ini");
    void SetUp() override {
        // Flakes falling at 100 px/s.
        uint8_t b[128] = {};
        // A direction of pi points down the screen. The floats are copied to fixed offsets of the
        // 128-byte settings file: life at 12 and 16, speed at 32 and 36.
        float lifetime = -1, life = 5, direction = 3.14159265f, speed = 100, one = 1;
        b[4] = 10;
        std::memcpy(b + 8, &lifetime, 4);
        std::memcpy(b + 12, &life, 4);
        std::memcpy(b + 16, &life, 4);
        std::memcpy(b + 20, &direction, 4);
        std::memcpy(b + 32, &speed, 4);
        std::memcpy(b + 36, &speed, 4);
        // Eight floats, the start colour and then the end colour, all 1.
        for (int at = 88; at < 120; at += 4)
            std::memcpy(b + at, &one, 4);
        scratch.write("flake.par", std::string(reinterpret_cast<const char*>(b), 128));
    }
    void TearDown() override { iniReleaseAll(); }
    void write(const std::string& text) {
        scratch.write("effects.ini", text);
        // Drops ini data already read, so that the next load sees the new text.
        iniReleaseAll();
    }
    std::string snowSection() const {
        // The main section gives the number of parts, and each part has a section of its own named
        // after it, here snowFx0.
        return "[snow]\nfxCount=1\n[snowFx0]\ntype=spread\npath=" + dir + "/flake.par\nx=500\ny=-120\nspreadX=0\n";
    }
};

TEST_F(SnowFolder, SnowForcesLongLivedSlowFlakesThatDieBelowTheScreen) {
    write(snowSection());
    cSnow snow;
    snow.Load(ini.c_str(), "snow");
    ASSERT_EQ(snow.Count(), 1);
    const cParticleEmitter& e = *snow.Effect(0)->emitter;
    // The file asks for a life of 5 s and 10 flakes a second, so these numbers can only come from
    // the snow overriding it.
    EXPECT_EQ(e.settings.lifeMin, 100);
    EXPECT_EQ(e.settings.lifeMax, 100);
    EXPECT_EQ(e.settings.emission, 3);
    EXPECT_EQ(e.settings.lifetime, 100000);
    EXPECT_EQ(e.maxY, 768);
    snow.SetEmission(25);
    snow.SetBounds(-5, 5, -6, 6);
    EXPECT_EQ(e.settings.emission, 25);
    EXPECT_EQ(e.minX, -5);
    EXPECT_EQ(e.maxY, 6);
}

TEST_F(SnowFolder, ZeroSettingsReadAsTheirDefaults) {
    write("[snowManager]\nperiod=10\nmaxRate=0\nfadePeriod=0\ndarkOpacity=0\n");
    cSnowManager m(new cSnow);
    m.LoadSettings(ini.c_str());
    EXPECT_EQ(m.maxRate, 150);
    EXPECT_FLOAT_EQ(m.fadePeriod, 0.33f);
    EXPECT_EQ(m.darkOpacity, 30);
    // Seconds in the file, milliseconds in the manager. It also proves the section was read, so
    // the defaults above stand for the zeros and not for a missing file.
    EXPECT_EQ(m.period, 10000);
}

TEST_F(SnowFolder, ASnowfallBuildsUpStopsEmittingThenPauses) {
    write(snowSection() + "[snowManager]\nperiod=10\nfadePeriod=0.2\nstartPeriodMin=1\nstartPeriodMax=1\n"
                          "maxRate=100\ndarkOpacity=50\n");
    cSnow snow;
    snow.Load(ini.c_str(), "snow");
    cSnowManager m(&snow);
    m.LoadSettings(ini.c_str());
    // Starts with a pause, whose length is drawn between startPeriodMin and startPeriodMax; equal
    // ends make it exactly 1 s.
    m.Reset();
    EXPECT_FALSE(m.Snowing());
    auto run = [&](int ms) {
        for (int t = 0; t < ms; t += 25)
            m.Update(25);
    };
    run(1000); // the first pause of 1 s
    ASSERT_TRUE(m.Snowing());
    cParticleEmitter& e = *snow.Effect(0)->emitter;
    // Build-up: the first 2 s (a fifth of 10 s) the ramp rises from 0 to the full rate.
    float last = m.ramp;
    int lastDark = m.Darkness();
    // 80 steps of 25 ms are the 2 s of build-up.
    for (int i = 0; i < 80; ++i) {
        m.Update(25);
        EXPECT_GE(m.ramp, last);
        EXPECT_GE(m.Darkness(), lastDark);
        last = m.ramp, lastDark = m.Darkness();
    }
    // The ramp climbs by 100 / 80 = 1.25 a step, so the tolerance of 1.5 allows it to be one step
    // behind.
    EXPECT_NEAR(m.ramp, 100, 1.5);
    EXPECT_NEAR(e.settings.emission, 100, 1.5) << "the ramp is the rate of flakes";
    EXPECT_EQ(m.Darkness(), 50) << "the heaviest snow darkens the level by darkOpacity";
    run(5975); // to 7.975 s of the snowfall
    EXPECT_FALSE(e.IsStopped());
    run(50); // 8 s: the last fifth begins, the snow stops emitting and the ramp falls
    EXPECT_TRUE(e.IsStopped());
    last = m.ramp;
    run(1000);
    EXPECT_LT(m.ramp, last);
    EXPECT_GT(e.alive, 0) << "flakes already falling keep falling";
    run(1000); // 10 s: the pause begins
    EXPECT_FALSE(m.Snowing());
    EXPECT_EQ(m.Darkness(), 0);
    float y = e.Particle(0).y;
    m.Update(25);
    EXPECT_GT(e.Particle(0).y, y) << "the snow advances during the pause";
    // This covers the pause of 1 s and about 8 s of the next snowfall, which lasts 10 s and so is
    // still on at the end.
    run(9000);
    // Flakes fall at 100 px/s, which is 2.5 px in a step of 25 ms. The bound is tested before the
    // move, so a live flake can be that far below it.
    for (int i = 0; i < e.alive; ++i)
        ASSERT_LE(e.Particle(i).y, 768 + 2.5f) << "dead once below 768 (moved by one step at most)";
    EXPECT_TRUE(m.Snowing()) << "the next snowfall after the 1 s pause";
}

TEST_F(SnowFolder, AlwaysSnowStartsALongSnowfallAtOnce) {
    write(snowSection() + "[snowManager]\nperiod=10\nstartPeriodMin=50\nstartPeriodMax=60\n");
    cSnow snow;
    snow.Load(ini.c_str(), "snow");
    cSnowManager m(&snow);
    m.LoadSettings(ini.c_str());
    // Set before Reset, which picks the first phase. The file asks for a pause of at least 50 s,
    // so snow right after Reset must come from this flag.
    m.SetAlwaysSnow(true);
    m.Reset();
    EXPECT_TRUE(m.Snowing());
    // Far longer than the 10000 ms that the period in the file would give.
    EXPECT_EQ(m.phaseClock.period, 100000);
}

// --- the fading-marks manager ------------------------------------------------------------------

TEST(FadingMarks, AMarkFadesByItsSpeedPerCallAndIsRemoved) {
    cFadingObjectsManager marks;
    marks.startOpacity = 1, marks.fadingSpeed = 0.01f;
    marks.AddMark(10, 20, 1, 0.5f);
    marks.AddMark(30, 40, -1, 0);
    ASSERT_EQ(marks.MarkCount(), 2);
    EXPECT_EQ(marks.marks[1].mirror, -1);
    // 99 calls take away 0.99 and leave 0.01 for the call after the loop. The steps add up to
    // about 151 s, so fading by time would have removed the marks long before.
    for (int i = 0; i < 99; ++i)
        marks.Update(i % 2 ? 0.025f : 3.0f); // the length of the step does not matter
    EXPECT_EQ(marks.MarkCount(), 2);
    EXPECT_NEAR(marks.marks[0].opacity, 0.01f, 1e-4);
    marks.Update(0.025f);
    EXPECT_EQ(marks.MarkCount(), 0);
}

TEST(FadingMarks, LaterMarksMoveDownWhenAnEarlierOneGoes) {
    cFadingObjectsManager marks;
    marks.fadingSpeed = 0.1f;
    // Each mark takes the start opacity in force when it is added. This one goes 0.15, 0.05 and is
    // gone on the second call, while the other is still at 0.8.
    marks.startOpacity = 0.15f;
    marks.AddMark(1, 1, 1, 0);
    marks.startOpacity = 1;
    marks.AddMark(2, 2, 1, 0);
    marks.Update(0.025f);
    marks.Update(0.025f);
    ASSERT_EQ(marks.MarkCount(), 1);
    EXPECT_EQ(marks.marks[0].x, 2);
}

TEST(FadingMarks, OneShotEffectsAreDeletedOnTheStepTheyFinish) {
    cWaveEffect& gift = *fxCatalogue().gift;
    // Set before AddGift so that the new gifts use these values. Growing from 1 to 2 at 10 a
    // second takes four steps of 0.025 s, hence three steps that leave both in place.
    gift.minScale = 1, gift.maxScale = 2, gift.scaleSpeed = 10; // 0.1 s to the maximum
    cFadingObjectsManager marks;
    CAnimState picture;
    marks.AddGift(100, 100, picture);
    marks.AddGift(200, 100, picture);
    ASSERT_EQ(marks.OneShotCount(), 2);
    EXPECT_EQ(marks.oneShots[0]->x, 100);
    for (int i = 0; i < 3; ++i)
        marks.Update(0.025f);
    EXPECT_EQ(marks.OneShotCount(), 2);
    marks.Update(0.025f);
    EXPECT_EQ(marks.OneShotCount(), 0);
    // The prototype outlives this test, so its values go back to 0.
    gift.minScale = gift.maxScale = gift.scaleSpeed = 0;

    cSimpleEffect kept;
    marks.AddKept(&kept, 5, 6);
    marks.AddStar(7, 8); // an unloaded star: nothing to travel, gone at once
    marks.Update(0.025f);
    EXPECT_EQ(marks.KeptCount(), 1);
    EXPECT_EQ(marks.OneShotCount(), 0);
    EXPECT_EQ(kept.x, 5);
    // Kept effects belong to the caller. This one is destroyed before marks, so it is taken out
    // first.
    marks.RemoveKept(&kept);
    EXPECT_EQ(marks.KeptCount(), 0);
}

// --- the catalogue of the shipped data ---------------------------------------------------------

class ShippedCatalogue : public ::testing::Test {
protected:
    // As a member it is set up before SetUp runs, so the build already finds the relative file
    // names.
    tt::test::CurrentFolder inSource{TT_SOURCE_DIR}; // the data names its files from there
    void SetUp() override { fxCatalogueBuild(); }
    void TearDown() override {
        fxCatalogueFree();
        iniReleaseAll();
    }
};

TEST_F(ShippedCatalogue, EveryEmitterReadsItsSettingsAndEveryWaveItsPicture) {
    ASSERT_TRUE(fxCatalogueBuilt());
    const char* emitters[] = {"BonusAppear", "Path", "SecretFound", "SledgeFly", "HouseAppear"};
    for (const char* name : emitters) {
        SCOPED_TRACE(name);
        cSimpleEffect* e = fxPrototype(name);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->emitter, nullptr);
        EXPECT_GT(e->emitter->settings.emission, 0);
        EXPECT_EQ(e->emitter->sprite, e->sprite) << "settings file read";
    }
    for (const char* name : {"SledgeDisappear", "RoomItemAppear", "snow", "RocketDeer"}) {
        SCOPED_TRACE(name);
        // The cast gives null for an unknown name as well as for an effect of another kind, so the
        // one check covers both.
        auto* multi = dynamic_cast<cMultiEffect*>(fxPrototype(name));
        ASSERT_NE(multi, nullptr);
        ASSERT_GT(multi->Count(), 0);
        // An emitter whose settings file was refused keeps a null sprite, so this checks the file
        // of each part.
        for (cSimpleEffect* part : multi->effects)
            EXPECT_NE(part->emitter->sprite, nullptr);
    }
    for (const char* name : {"Danger", "Confusion", "Gift", "SecretFoundStar", "LoseWave"}) {
        SCOPED_TRACE(name);
        auto* wave = dynamic_cast<cWaveEffect*>(fxPrototype(name));
        ASSERT_NE(wave, nullptr);
        EXPECT_NE(wave->anim.sprite, nullptr);
        EXPECT_LT(wave->minScale, wave->maxScale);
        EXPECT_GT(wave->scaleSpeed, 0);
    }
    EXPECT_NE(fxCatalogue().secretFoundStar->trail.emitter->sprite, nullptr);
    EXPECT_GE(fxCatalogue().secretFoundStar->jumpCount, 2);
    const sEffectCatalogue& c = fxCatalogue();
    const CAnimState* records[] = {&c.heel, &c.destPoint, &c.cross, &c.fadingMarks->markPicture};
    for (const CAnimState* record : records)
        EXPECT_NE(record->sprite, nullptr);
    EXPECT_GT(c.fadingMarks->fadingSpeed, 0);
    EXPECT_EQ(fxPrototype("heel"), nullptr) << "a picture record, not an effect";
    EXPECT_EQ(fxPrototype("bonusappear"), c.bonusAppear) << "names in any case";
}

TEST_F(ShippedCatalogue, CopiesRunOnTheirOwnAndFinish) {
    // The secret sparkle: a copy bursts, stops and lets its particles fade out.
    cSimpleEffect* copy = fxCopy(fxCatalogue().secretFound);
    copy->Start(300, 300);
    int step = 0;
    // Advance reports the end of emission while particles are still fading, so both conditions are
    // needed. The limit of 400 steps, 10 s, turns an effect that never ends into a failure instead
    // of a hang.
    while (step < 400 && (copy->Advance(0.025f) == 0 || copy->IsAlive()))
        ++step;
    EXPECT_LT(step, 400);
    EXPECT_FALSE(copy->emitter->IsStopped() && copy->IsAlive());
    EXPECT_FALSE(fxCatalogue().secretFound->IsAlive()) << "the prototype never ran";
    // The copy belongs to the caller, unlike the prototype, which the catalogue frees.
    delete copy;
}

} // namespace
