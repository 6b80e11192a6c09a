// Sound scripts: section "main" as defaults, the two warnings, variants, "once", and the
// one-shot rule; on a hand-driven mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "files/ini.h"
#include "platform/fs.h"
#include "sound/sound_internal.h"
#include "sound_test_util.h"

using namespace sndtest;

namespace {

class SoundScript : public ::testing::Test {
protected:
    FakeClock clock{5000};
    snd::Mixer mixer{1024};
    // Also the current folder: the dump for the log goes to "gerr.log" beside the game.
    tt::test::ScratchCurrentFolder scratch{"snd"};
    std::string dir = scratch.path(), script, boxes;

    void SetUp() override {
        script = dir + "/sounds.ini";
        boxes = dir + "/boxes.txt";
        setenv("PLAT_MSGBOX", ("capture:" + boxes).c_str(), 1);
        iniReleaseAll();
        snd::initWithMixer(&mixer, false);
        snd::seedRandom(125423);
    }
    void TearDown() override {
        sndDone();
        iniReleaseAll();
        setenv("PLAT_MSGBOX", "stderr", 1);
    }
    std::string wav(const char* name, int16_t value, size_t frames = 2000) {
        std::string p = dir + "/" + name;
        writeFile(p, wavBytes(pcm16(std::vector<int16_t>(frames, value))));
        return p;
    }
    sSoundEntry* scriptEntry(const char* name) {
        for (sSoundEntry* e : snd::library())
            if (e && plat::equalsNoCase(e->name, name))
                return e;
        return nullptr;
    }
    int16_t mixOne() {
        int16_t out[2];
        mixer.mix(out, 1);
        return out[0];
    }
};

} // namespace

TEST_F(SoundScript, MainGivesDefaultsAndValuesAboveOneAreCutWithAWarning) {
    std::string a = wav("a.wav", 100);
    writeText(script, "[main]\nmaxvolume=0.5\nloop=1\npan=0.25\npan_factor=2\n"
                      "[Plain]\nname=" +
                          a +
                          "\n"
                          "[Own]\nname=" +
                          a +
                          "\nmaxvolume=0.8\nminvolume=0.1\nloop=0\nminfrq=0.5\nmaxfrq=2\nr=7\nonce=1\n"
                          "[Loud]\nname=" +
                          a + "\nmaxvolume=1.5\npan=3\nmode=1\n");
    sndLoadScript(script.c_str());
    ASSERT_EQ(snd::library().size(), 3u);

    sSoundEntry* plain = scriptEntry("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->variantCount(), 1);
    EXPECT_TRUE(plain->loops());
    EXPECT_FALSE(plain->once());
    EXPECT_EQ(plain->channel(), 0);
    const sSoundVariant& pv = plain->variants[0];
    EXPECT_FLOAT_EQ(pv.maxvolume, 0.5f);
    EXPECT_FLOAT_EQ(pv.minvolume, 0.0f);
    EXPECT_FLOAT_EQ(pv.pan, 0.25f);
    EXPECT_FLOAT_EQ(pv.minfrq, 1.0f); // maxfrq 0: both become 1
    EXPECT_FLOAT_EQ(pv.maxfrq, 1.0f);
    EXPECT_TRUE(pv.buffer.valid());

    sSoundEntry* own = scriptEntry("OWN");
    const sSoundVariant& ov = own->variants[0];
    EXPECT_FLOAT_EQ(ov.maxvolume, 0.8f);
    EXPECT_FLOAT_EQ(ov.minvolume, 0.1f);
    EXPECT_FLOAT_EQ(ov.minfrq, 0.5f);
    EXPECT_FLOAT_EQ(ov.maxfrq, 2.0f);
    EXPECT_EQ(ov.r, 49);
    EXPECT_FALSE(own->loops());
    EXPECT_TRUE(own->once());

    sSoundEntry* loud = scriptEntry("Loud");
    EXPECT_FLOAT_EQ(loud->variants[0].maxvolume, 1.0f);
    EXPECT_FLOAT_EQ(loud->variants[0].pan, 1.0f);
    EXPECT_EQ(loud->channel(), 1);
    EXPECT_TRUE(snd::variantStreams(loud->variants[0]));

    auto text = readFile(boxes);
    std::string shown(text.begin(), text.end());
    EXPECT_EQ(shown, "Warning\tSounds script: pan>1\nWarning\tSounds script: maxVolume>1\n");

    sndUnloadScript(script.c_str());
    EXPECT_EQ(snd::library().size(), 0u);
}

TEST_F(SoundScript, VolumeMapsOntoTheScriptRangeTimesTheChannel) {
    writeText(script, "[s]\nname=" + wav("a.wav", 10000) + "\nminvolume=0.2\nmaxvolume=0.6\n");
    sndLoadScript(script.c_str());
    sSoundEntry* e = sndGet("S", 0);
    ASSERT_NE(e, nullptr);
    sndSetVolume(e, 0.5f); // level 0.2 + 0.4 * 0.5 = 0.4
    EXPECT_EQ(e->current().buffer.volume(), snd::volumeToDb(0.4f));
    sndSetChannelVolume(0.5f, 0); // 0.2
    EXPECT_EQ(e->current().buffer.volume(), snd::volumeToDb(0.2f));
    sndSetChannelVolume(1.0f, 0);
    sndSetFrequency(e, 0.5f);
    EXPECT_EQ(e->current().buffer.frequency(), 22050u);
    sndSetFrequency(e, 100.0f);
    EXPECT_EQ(e->current().buffer.frequency(), 200000u);
}

// Varied plays (footsteps): each copy's volume and rate lie inside the jitter and differ
// from play to play; no jitter plays every copy at the entry's own volume and rate.
TEST_F(SoundScript, VariedPlaysStayInsideTheirJitterAndDiffer) {
    writeText(script, "[s]\nname=" + wav("a.wav", 10000) + "\n");
    sndLoadScript(script.c_str());
    struct Case {
        float volumeJitter, pitchJitter;
    };
    for (Case c : {Case{0, 0}, Case{0.4f, 0}, Case{0, 0.1f}, Case{0.4f, 0.1f}}) {
        float lowVolume = 2, highVolume = -1;
        uint32_t lowRate = ~0u, highRate = 0;
        for (int i = 0; i < 40; ++i) {
            sSoundEntry* e = playSoundAtVaried(512, "s", c.volumeJitter, c.pitchJitter);
            ASSERT_NE(e, nullptr);
            lowVolume = std::min(lowVolume, sndGetVolume(e));
            highVolume = std::max(highVolume, sndGetVolume(e));
            lowRate = std::min(lowRate, e->current().buffer.frequency());
            highRate = std::max(highRate, e->current().buffer.frequency());
            sndStop(e);
        }
        SCOPED_TRACE(testing::Message() << "jitter " << c.volumeJitter << ", " << c.pitchJitter);
        EXPECT_GE(lowVolume, 1 - c.volumeJitter - 1e-6f);
        EXPECT_LE(highVolume, 1.0f);
        EXPECT_EQ(highVolume - lowVolume > 0.2f * c.volumeJitter, c.volumeJitter > 0);
        EXPECT_GE(lowRate, uint32_t(44100 * (1 - c.pitchJitter)) - 1);
        EXPECT_LE(highRate, uint32_t(44100 * (1 + c.pitchJitter)) + 1);
        EXPECT_EQ(highRate - lowRate > uint32_t(44100 * c.pitchJitter * 0.2f), c.pitchJitter > 0);
    }
}

TEST_F(SoundScript, VariantsComeFromTheirOwnSectionsAndEachCopyPicksOne) {
    std::string a = wav("a.wav", 111), b = wav("b.wav", 222);
    writeText(script, "[main]\nmaxvolume=1\n[Two]\nname0=VA\nname1=VB\nname3=VA\n"
                      "[VA]\nname=" +
                          a + "\n[VB]\nname=" + b + "\n");
    sndLoadScript(script.c_str());
    sSoundEntry* two = scriptEntry("two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->variantCount(), 2); // stops at the first missing key
    EXPECT_EQ(two->variants.size(), 8u);
    int heard111 = 0, heard222 = 0;
    for (int i = 0; i < 20; ++i) {
        sSoundEntry* e = sndPlay("Two", 0);
        ASSERT_NE(e, nullptr);
        int16_t v = mixOne();
        heard111 += v == 111;
        heard222 += v == 222;
        sndStop(e);
    }
    EXPECT_EQ(heard111 + heard222, 20);
    EXPECT_GT(heard111, 0);
    EXPECT_GT(heard222, 0);
}

// Footsteps at many times the level's speed: hundreds of copies of an entry of sounds held
// whole play at once, and each must cost the mixer the one voice it plays, while every copy
// is still heard with the variant it picked.
TEST_F(SoundScript, ACopyOfHeldVariantsHasAVoiceForThePlayedOneAlone) {
    std::string a = wav("a.wav", 111), b = wav("b.wav", 222), c = wav("c.wav", 333);
    writeText(script, "[main]\nmaxvolume=1\n[Three]\nname0=VA\nname1=VB\nname2=VC\n"
                      "[VA]\nname=" +
                          a + "\n[VB]\nname=" + b + "\n[VC]\nname=" + c + "\n");
    sndLoadScript(script.c_str());
    const size_t voicesOfTheScript = mixer.voiceCount();
    std::vector<sSoundEntry*> copies;
    for (int i = 0; i < 30; ++i) {
        sSoundEntry* e = sndPlay("Three", 0);
        ASSERT_NE(e, nullptr);
        copies.push_back(e);
        EXPECT_EQ(mixer.voiceCount(), voicesOfTheScript + copies.size());
        EXPECT_TRUE(sndIsPlaying(e));
    }
    const int16_t values[3] = {111, 222, 333};
    int picked[3] = {};
    for (sSoundEntry* e : copies)
        sndStop(e);
    for (sSoundEntry* e : copies) {
        const int v = e->variantIndex();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++picked[v];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(e->variants[size_t(k)].buffer.valid(), k == v);
        sndStart(e, 0); // alone: what is heard is its own variant
        EXPECT_EQ(mixOne(), values[v]);
        sndStop(e);
    }
    EXPECT_GT(picked[0], 0);
    EXPECT_GT(picked[1], 0);
    EXPECT_GT(picked[2], 0);
}

TEST_F(SoundScript, OnceAllowsOneInstanceAndOneShotsClearTheLoopFlag) {
    writeText(script, "[one]\nname=" + wav("a.wav", 50, 500) +
                          "\nonce=1\nloop=1\nmaxvolume=1\n"
                          "[many]\nname=" +
                          wav("b.wav", 60, 500) + "\nloop=1\nmaxvolume=1\n");
    sndLoadScript(script.c_str());
    sSoundEntry* first = sndPlay("one", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, scriptEntry("one")); // the script entry itself
    EXPECT_EQ(sndPlay("one", 0), nullptr);
    EXPECT_EQ(sndGet("one", 0), nullptr);
    sSoundEntry* m1 = sndPlay("many", 0);
    sSoundEntry* m2 = sndPlay("many", 0);
    EXPECT_NE(m1, m2);
    EXPECT_FALSE(m1->loops());
    EXPECT_EQ(mixOne(), 50 + 60 + 60);
    std::vector<int16_t> out(2 * 600);
    mixer.mix(out.data(), 600);
    EXPECT_EQ(out[2 * 599], 0); // played once, not looped
    EXPECT_FALSE(sndIsPlaying(first));
    EXPECT_EQ(sndGet("one", 0), first); // finished: available again
    // Looping through sndGet and sndStart(entry, 1) is the caller's choice.
    sSoundEntry* loop = sndGet("many", 0);
    sndStart(loop, 1);
    mixer.mix(out.data(), 600);
    EXPECT_EQ(out[2 * 599], 60);
    sndRelease(loop);
    EXPECT_FALSE(sndIsPlaying(loop));
}

TEST_F(SoundScript, MusicByScriptNameAndTheDumpForTheLog) {
    std::string music = dir + "/music.ini";
    writeText(music, "[main]\nmaxvolume=0.9\n[menu]\nname=" + wav("m.wav", 700, 50000) + "\nmode=1\nloop=1\n");
    sndLoadScript(music.c_str());
    musicPlay("Menu", 0, 1, nullptr);
    EXPECT_TRUE(musicIsPlaying());
    sndDBGOut();
    auto log = readFile("gerr.log");
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("--------------- sndDBGOut() - START -------------\n"
                        "SoundLib[0]: MUSIC name=menu bQuant=0 bAuto=0 IsPlay=0\n"
                        "SoundLib[1]: MUSIC name=menu bQuant=1 bAuto=0 IsPlay=1\n"
                        "--------------- sndDBGOut() - FINISH -------------\n"),
              std::string::npos)
        << text;
    musicStop(0);
    musicRelease();
    sndUnloadScript(music.c_str());
}

TEST_F(SoundScript, TheMusicOfAPlacePlaysOnlyWhereTheScriptHasIt) {
    std::string music = dir + "/music.ini";
    writeText(music, "[main]\nmaxvolume=1\nmode=1\nloop=1\n[menu]\nname=" + wav("m.wav", 700, 50000) +
                         "\n[map]\nname0=A\nname1=B\n[A]\nname=" + wav("a.wav", 1000, 50000) + "\n[B]\nname=" +
                         wav("b.wav", 1000, 50000) + "\n[jingle]\nname=" + wav("j.wav", 1500, 50000) + "\n");
    sndLoadScript(music.c_str());
    musicPlay("menu", 0, 1, nullptr);
    EXPECT_EQ(mixOne(), 700);
    EXPECT_FALSE(musicPlayIfKnown("workshop", 1)) << "no such section";
    EXPECT_EQ(mixOne(), 700) << "the menu music plays on";
    EXPECT_TRUE(musicPlayIfKnown("map", 1)) << "a place of variants";
    EXPECT_EQ(mixOne(), 1000);
    EXPECT_TRUE(musicPlayIfKnown("jingle", 0)) << "a place of one file";
    EXPECT_EQ(mixOne(), 1500);
    musicStop(0);
    musicRelease();
    sndUnloadScript(music.c_str());
}

// A level reads its music while it loads and starts it when its hint closes: reading ahead
// leaves the music playing alone, and the play of that name starts the copy read ahead.
TEST_F(SoundScript, MusicReadAheadStartsOnTheNextPlayOfItsName) {
    std::string music = dir + "/music.ini";
    writeText(music, "[main]\nmaxvolume=1\nmode=1\nloop=1\n[menu]\nname=" + wav("m.wav", 700, 50000) +
                         "\n[map]\nname=" + wav("a.wav", 1000, 50000) +
                         "\n[jingle]\nname=" + wav("j.wav", 1500, 50000) + "\n");
    sndLoadScript(music.c_str());
    auto copies = [](const char* name) {
        return std::count_if(snd::library().begin(), snd::library().end(),
                             [name](sSoundEntry* e) { return e && plat::equalsNoCase(e->name, name); });
    };
    musicPlay("menu", 0, 1, nullptr);
    musicPrepare("jingle");
    EXPECT_EQ(copies("jingle"), 2) << "the script's entry and the copy read ahead";
    EXPECT_EQ(mixOne(), 700) << "the menu music plays on alone";
    musicPlay("jingle", 0, 1, nullptr);
    EXPECT_EQ(copies("jingle"), 2) << "the copy read ahead plays, no other is made";
    EXPECT_EQ(mixOne(), 1500);
    musicPrepare("map");
    EXPECT_EQ(copies("map"), 2);
    musicPrepare(""); // the copy is dropped, freed by the next clean-up
    musicPlay("map", 0, 1, nullptr);
    EXPECT_EQ(copies("map"), 2) << "the script's entry and the one playing";
    EXPECT_EQ(mixOne(), 1000);
    musicStop(0);
    musicRelease();
    sndUnloadScript(music.c_str());
}

TEST_F(SoundScript, LoopingMusicWithVariantsPicksOneAtTheEndOfEveryPass) {
    FakeClock& c = clock;
    std::string music = dir + "/music.ini";
    writeText(music, "[main]\nmaxvolume=1\n[m]\nname0=A\nname1=B\nmode=1\nloop=1\n[A]\nname=" +
                         wav("a.wav", 1000, 30000) + "\n[B]\nname=" + wav("b.wav", 2000, 30000) + "\n");
    sndLoadScript(music.c_str());
    musicPlay("m", 0, 1, nullptr);
    std::vector<int16_t> left;
    std::vector<int16_t> out(2 * 2205);
    while (left.size() < 12 * 30000) {
        mixer.mix(out.data(), 2205);
        for (size_t i = 0; i < 2205; ++i)
            left.push_back(out[2 * i]);
        c.now += 50;
        sndTick(0);
    }
    size_t a = std::count(left.begin(), left.end(), int16_t(1000));
    size_t b = std::count(left.begin(), left.end(), int16_t(2000));
    EXPECT_EQ(a + b, left.size()); // no gap between the passes
    EXPECT_GT(a, 30000u);
    EXPECT_GT(b, 30000u);
    size_t switches = 0;
    for (size_t i = 1; i < left.size(); ++i)
        switches += left[i] != left[i - 1];
    EXPECT_GE(switches, 3u);
    musicStop(0);
    musicRelease();
}

TEST_F(SoundScript, LoopingMusicWithVariantsPlaysWholeTracksBackToBack) {
    // One track shorter than the stream's ring, one longer; every sample tells which
    // track it comes from (the sign) and where in it (the value).
    auto track = [](size_t frames, int sign) {
        std::vector<int16_t> v(frames);
        for (size_t k = 0; k < frames; ++k)
            v[k] = int16_t(sign * int(1 + k % 30000));
        return v;
    };
    const std::vector<int16_t> a = track(20000, 1), b = track(50000, -1);
    writeFile(dir + "/a.wav", wavBytes(pcm16(a)));
    writeFile(dir + "/b.wav", wavBytes(pcm16(b)));
    std::string music = dir + "/music.ini";
    writeText(music, "[main]\nmaxvolume=1\n[m]\nname0=A\nname1=B\nmode=1\nloop=1\n[A]\nname=" + dir +
                         "/a.wav\n[B]\nname=" + dir + "/b.wav\n");
    sndLoadScript(music.c_str());
    musicPlay("m", 0, 1, nullptr);
    std::vector<int16_t> left, out(2 * 2205);
    while (left.size() < 30 * 20000) {
        mixer.mix(out.data(), 2205);
        for (size_t i = 0; i < 2205; ++i)
            left.push_back(out[2 * i]);
        clock.now += 50;
        sndTick(0);
    }
    // Walk the output pass by pass: each starts at its track's first sample and runs to
    // its last, with nothing of another pass in between.
    size_t passes[2] = {0, 0}, i = 0;
    while (i + 50000 < left.size()) {
        const std::vector<int16_t>& t = left[i] > 0 ? a : b;
        for (size_t k = 0; k < t.size(); ++k)
            ASSERT_EQ(left[i + k], t[k]) << "pass " << passes[0] + passes[1] << " of " << (left[i] > 0 ? "A" : "B")
                                         << ", frame " << k << " of the track, output frame " << i + k;
        ++passes[left[i] > 0 ? 0 : 1];
        i += t.size();
    }
    EXPECT_GE(passes[0], 3u);
    EXPECT_GE(passes[1], 3u);
    musicStop(0);
    musicRelease();
}

TEST_F(SoundScript, LoopingVariantsOfDifferentFormatsStillTakeTurns) {
    // A mono and a stereo track cannot share one ring: the switch waits for the pass end.
    WavSpec stereo;
    stereo.channels = 2;
    writeFile(dir + "/a.wav", wavBytes(pcm16(std::vector<int16_t>(40000, 1000))));
    writeFile(dir + "/b.wav", wavBytes(pcm16(std::vector<int16_t>(2 * 40000, 2000)), stereo));
    std::string music = dir + "/music.ini";
    writeText(music, "[main]\nmaxvolume=1\n[m]\nname0=A\nname1=B\nmode=1\nloop=1\n[A]\nname=" + dir +
                         "/a.wav\n[B]\nname=" + dir + "/b.wav\n");
    sndLoadScript(music.c_str());
    musicPlay("m", 0, 1, nullptr);
    std::vector<int16_t> left, out(2 * 2205);
    while (left.size() < 20 * 40000) {
        mixer.mix(out.data(), 2205);
        for (size_t i = 0; i < 2205; ++i)
            left.push_back(out[2 * i]);
        clock.now += 50;
        sndTick(0);
    }
    EXPECT_GT(std::count(left.begin(), left.end(), int16_t(1000)), 2 * 40000);
    EXPECT_GT(std::count(left.begin(), left.end(), int16_t(2000)), 2 * 40000);
    EXPECT_TRUE(musicIsPlaying());
    musicStop(0);
    musicRelease();
}

TEST_F(SoundScript, AStopWhileTheRingHoldsTheNextVariantStartsAgainOnTheCurrentOne) {
    auto track = [](size_t frames, int sign) {
        std::vector<int16_t> v(frames);
        for (size_t k = 0; k < frames; ++k)
            v[k] = int16_t(sign * int(1 + k % 30000));
        return v;
    };
    const std::vector<int16_t> a = track(40000, 1), b = track(40000, -1);
    writeFile(dir + "/a.wav", wavBytes(pcm16(a)));
    writeFile(dir + "/b.wav", wavBytes(pcm16(b)));
    std::string music = dir + "/music.ini";
    writeText(music, "[main]\nmaxvolume=1\n[m]\nname0=A\nname1=B\nmode=1\nloop=1\n[A]\nname=" + dir +
                         "/a.wav\n[B]\nname=" + dir + "/b.wav\n");
    sndLoadScript(music.c_str());
    sSoundEntry* e = sndGet("m", 1);
    ASSERT_NE(e, nullptr);
    sndStart(e, 1);
    std::vector<int16_t> out(2 * 2205);
    // Until the ring has gone on with the other track, the play cursor not there yet.
    for (int i = 0; i < 400 && e->nextVariant < 0; ++i) {
        mixer.mix(out.data(), 2205);
        clock.now += 50;
        sndTick(0);
    }
    ASSERT_GE(e->nextVariant, 0);
    const std::vector<int16_t>& current = e->variantIndex() == 0 ? a : b;
    sndStop(e);
    EXPECT_LT(e->nextVariant, 0);
    sndStart(e, 1);
    std::vector<int16_t> left;
    while (left.size() < current.size()) {
        mixer.mix(out.data(), 2205);
        for (size_t i = 0; i < 2205; ++i)
            left.push_back(out[2 * i]);
        clock.now += 50;
        sndTick(0);
    }
    for (size_t k = 0; k < current.size(); ++k)
        ASSERT_EQ(left[k], current[k]) << k;
    sndStop(e);
    sndRelease(e);
}

// The clean-up at the start of every play: each case is a run of steps, then the sounds
// still in the library in their order. Steps: s plays a short sound (100 frames), v a
// short one through a script entry of two variants, l a long one (100,000 frames), m a
// file that is not there (an entry without sound), k gets the long one and starts it
// looping (kept by the caller), r releases the kept one, x mixes 200 frames (the short
// ones end).
TEST_F(SoundScript, EachPlayFreesEveryFinishedCopyAndOnlyThose) {
    const std::string shortWav = wav("short.wav", 10, 100), longWav = wav("long.wav", 20, 100000);
    writeText(script, "[Step]\nname0=StepA\nname1=StepB\n[StepA]\nname=" + shortWav +
                          "\n[StepB]\nname=" + wav("other.wav", 30, 100) + "\n");
    struct Case {
        const char* steps;
        const char* left;
    } cases[] = {
        {"ss", "ss"},       // both still play
        {"ssxs", "s"},      // the next play frees the two that ended
        {"lsxs", "ls"},     // a long one plays on beside them
        {"vvxv", "v"},      // copies of a script entry, whatever variant they took
        {"m", "m"},         // nothing looks at it before the next play...
        {"ms", "s"},        // ...which frees it, though no sound has stopped
        {"smxms", "s"},     // the first one ended, the second had no sound
        {"ksxs", "ks"},     // a kept sound is the caller's
        {"ksxsrs", "ss"},   // until it is released: stopped, then freed by the next play
        {"kslrs", "sls"},   // the released one goes, the others still play
        {"sxsxsxsxs", "s"}, // one after another, each frees the one before
        {"ssssssssss", "ssssssssss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        sndDone();
        snd::initWithMixer(&mixer, false);
        sndLoadScript(script.c_str());
        std::vector<std::pair<sSoundEntry*, char>> played;
        sSoundEntry* kept = nullptr;
        std::vector<int16_t> out(400);
        for (const char* p = c.steps; *p; ++p) {
            switch (*p) {
            case 's':
                played.push_back({sndPlay(shortWav.c_str(), 0), 's'});
                break;
            case 'v':
                played.push_back({sndPlay("Step", 0), 'v'});
                break;
            case 'l':
                played.push_back({sndPlay(longWav.c_str(), 0), 'l'});
                break;
            case 'm':
                played.push_back({sndPlay((dir + "/missing.wav").c_str(), 0), 'm'});
                break;
            case 'k':
                kept = sndGet(longWav.c_str(), 0);
                sndStart(kept, 1);
                played.push_back({kept, 'k'});
                break;
            case 'r':
                sndRelease(kept);
                break;
            case 'x':
                mixer.mix(out.data(), 200);
                break;
            }
            ASSERT_NE(played.empty() ? kept : played.back().first, nullptr);
        }
        std::string left;
        for (sSoundEntry* e : snd::library()) { // a freed entry's memory may come back for a later one
            auto newest = std::find_if(played.rbegin(), played.rend(), [e](const auto& p) { return p.first == e; });
            if (newest != played.rend())
                left += newest->second;
        }
        EXPECT_EQ(left, c.left);
    }
}

// At a level's full speed a thousand footsteps come and go: the entries and voices of the
// finished copies come back for later plays. However the earlier copies were left (paused
// half-way, turned, panned, sped up), the same plays sound the same as on entries made
// new, and the copies and voices number what plays at once.
TEST_F(SoundScript, CopiesMadeFromFinishedOnesSoundAsNewOnesAndStayAsManyAsPlay) {
    std::string a = wav("a.wav", 3000, 1000), b = wav("b.wav", -2000, 1000), c = wav("c.wav", 1500, 1000);
    writeText(script, "[main]\nmaxvolume=1\n[Steps]\nname0=SA\nname1=SB\n[SA]\nname=" + a +
                          "\nminvolume=0.2\npan=0.5\n[SB]\nname=" + b + "\npan=1\n[Bump]\nname=" + c + "\n");
    sndLoadScript(script.c_str());
    constexpr int kPlays = 30; // more of one sound than are heard at once
    std::vector<int16_t> out(2 * 16);
    // The plays of one round, a few frames apart; none ends before the round's last.
    auto round = [&](bool leaveThemInAnyState) {
        snd::seedRandom(125423);
        std::vector<int16_t> heard;
        std::vector<sSoundEntry*> played;
        for (int i = 0; i < kPlays; ++i) {
            const float volumes[] = {-1.0f, 0.3f, 1.0f, 0.7f};
            sSoundEntry* e = sndPlayEx(i % 3 == 2 ? "Bump" : "Steps", 0, volumes[i % 4], float(i % 5 - 2) / 2,
                                       i % 3 == 0 ? -1.0f : 0.6f + 0.1f * float(i % 5));
            EXPECT_NE(e, nullptr);
            if (leaveThemInAnyState) {
                sndSetFrequency(e, 1.7f);
                sndSetPan(e, -1);
                sndSetVolume(e, 0.1f);
            }
            mixer.mix(out.data(), 16);
            heard.insert(heard.end(), out.begin(), out.end());
            played.push_back(e);
        }
        // Some left half-way: the next round's first play frees them.
        if (leaveThemInAnyState)
            for (size_t i = 0; i < played.size(); i += 3)
                sndPause(played[i]);
        for (int k = 0; k < 200; ++k) { // 3,200 frames: all have ended
            mixer.mix(out.data(), 16);
            heard.insert(heard.end(), out.begin(), out.end());
        }
        return heard;
    };
    const std::vector<int16_t> asNew = round(false);
    EXPECT_NE(std::count(asNew.begin(), asNew.end(), 0), std::ptrdiff_t(asNew.size())) << "something was heard";
    sndPlay("Bump", 0); // the clean-up: only the script's entries and this one are left
    const size_t entries = snd::library().size(), voices = mixer.voiceCount();
    for (int r = 0; r < 1000 / kPlays; ++r) {
        SCOPED_TRACE(r);
        round(true);
        EXPECT_EQ(round(false), asNew);
        sndPlay("Bump", 0);
        EXPECT_EQ(snd::library().size(), entries);
        EXPECT_EQ(mixer.voiceCount(), voices);
    }
}
