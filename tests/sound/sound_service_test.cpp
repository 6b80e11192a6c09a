// The sound service on a mixer the test drives, with a fake clock: the update's gates,
// streaming refills, fades over their period, track ends and the music switch-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sound/sound_internal.h"
#include "sound_test_util.h"

using namespace sndtest;

namespace {

// A sawtooth from -15000 to 15010 that rises by one per frame, so a sample lost, doubled or
// shifted by one frame no longer matches. The loop point of the tracks shows too: with 50000
// frames the last value is 4988 and the next pass begins at -15000.
int16_t rampValue(size_t k) { return int16_t(int(k % 30011) - 15000); }

// Gives each test a fresh service on its own mixer. Sound is made only when a test calls mix() and
// time passes only when it moves the clock, so positions in `left` are exact frame counts since
// the test began or last cleared it.
class SoundService : public ::testing::Test {
protected:
    // Declaration order matters: dir is built from scratch, and all these members outlive
    // TearDown(), so sndDone() still has a live mixer and clock.
    FakeClock clock{100000};
    snd::Mixer mixer{1024};
    tt::test::ScratchFolder scratch{"snd"};
    std::string dir = scratch.path();
    std::vector<int16_t> left; // everything mixed so far, left channel

    void SetUp() override { snd::initWithMixer(&mixer, false); }
    void TearDown() override { sndDone(); }

    std::string rampWav(const char* name, size_t frames) {
        std::vector<int16_t> v(frames);
        for (size_t k = 0; k < frames; ++k)
            v[k] = rampValue(k);
        std::string p = dir + "/" + name;
        writeFile(p, wavBytes(pcm16(v)));
        return p;
    }
    std::string constWav(const char* name, size_t frames, int16_t value) {
        std::string p = dir + "/" + name;
        writeFile(p, wavBytes(pcm16(std::vector<int16_t>(frames, value))));
        return p;
    }
    // The mixer writes interleaved stereo, hence two values per frame. Only the even ones, the
    // left channel, are kept, so an index into left is a frame number.
    void mix(uint32_t frames) {
        std::vector<int16_t> out(size_t(frames) * 2);
        mixer.mix(out.data(), frames);
        for (uint32_t i = 0; i < frames; ++i)
            left.push_back(out[2 * i]);
    }
    // 50 ms of output, then the frame loop's update.
    void step() {
        // 2205 frames are 50 ms at 44100 Hz, which keeps the audio and the fake clock in step.
        mix(2205);
        clock.now += 50;
        // Fifty milliseconds just meets the frame loop's gate, so one step is one update. Passing
        // 1 here would meet the thread's 100 ms gate only on every second step.
        sndTick(0);
    }
};

// Kept outside the fixture because the callback is a plain function without context. The values
// survive from test to test, so a test that counts calls sets callbackCount to zero first.
int callbackCount = 0;
sSoundEntry* callbackEntry = nullptr;
void countCallback(sSoundEntry* e) {
    ++callbackCount;
    callbackEntry = e;
}

} // namespace

TEST_F(SoundService, TheUpdateRunsAfter50msFromTheFrameLoopAnd100msFromTheThread) {
    sSoundEntry* e = sndGet(rampWav("m.wav", 200000).c_str(), 1);
    ASSERT_NE(e, nullptr);
    sndStart(e, 1);
    // Each case: milliseconds since the last update that ran, and from where.
    struct Case {
        // Measured from the last update that ran, not from the previous case. After the refused 80
        // ms case the clock therefore goes back to 60 ms, and the 40, 99 and 100 ms cases all
        // count from the same update.
        uint32_t sinceLast;
        int fromThread;
        bool runs;
    } cases[] = {{80, 1, false}, {60, 0, true},  {40, 0, false}, {99, 1, false},
                 {100, 1, true}, {49, 0, false}, {50, 0, true}};
    sndTick(0); // the first update sets the time of the last one
    uint32_t lastRun = clock.now;
    for (const Case& c : cases) {
        // Playing some frames makes room in the ring, so that an update that passes its gate has
        // something to write and writePos shows that it ran.
        mix(1024);
        uint64_t before = e->current().writePos;
        clock.now = lastRun + c.sinceLast;
        sndTick(c.fromThread);
        EXPECT_EQ(e->current().writePos != before, c.runs) << c.sinceLast << " ms, thread " << c.fromThread;
        if (c.runs)
            lastRun = clock.now;
    }
}

TEST_F(SoundService, AStreamPlaysItsTrackSampleForSampleAcrossRingWrapsAndLoops) {
    for (size_t frames : {50000u, 150000u}) { // shorter and longer than the ring
        left.clear();
        sSoundEntry* e = sndGet(rampWav("m.wav", frames).c_str(), 1);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(snd::variantStreams(e->current()));
        // The second argument asks for looping: 1 repeats the track, 0 plays to the end of the
        // pass and stops.
        sndStart(e, 1);
        while (left.size() < 3 * frames + 5000)
            step();
        // Counts all wrong samples but prints only the first three, since one slip in position
        // would make nearly all later samples wrong.
        size_t bad = 0;
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] != rampValue(i % frames) && bad++ < 3)
                ADD_FAILURE() << "frames " << frames << " sample " << i << ": " << left[i];
        EXPECT_EQ(bad, 0u);
        EXPECT_TRUE(sndIsPlaying(e));
        // The next round writes a track of another length under the same name, so this entry is
        // stopped and released before that.
        sndStop(e);
        sndRelease(e);
    }
}

TEST_F(SoundService, ANonLoopingStreamPlaysAllItsDataThenStops) {
    const size_t frames = 150000;
    sSoundEntry* e = sndGet(rampWav("m.wav", frames).c_str(), 1);
    sndStart(e, 0);
    // Zero stands for "not stopped yet"; that is unambiguous because left is never empty after a
    // step.
    size_t stoppedAt = 0;
    while (left.size() < frames + 20000) {
        step();
        if (!stoppedAt && !sndIsPlaying(e))
            stoppedAt = left.size();
    }
    ASSERT_NE(stoppedAt, 0u);
    EXPECT_GE(stoppedAt, frames); // not before its last sample was heard
    // The stop is noticed only in an update, so up to two steps and one 1024-frame block of delay
    // are allowed. Steps 69 (152145 frames) and 70 (154350) fit under the limit of 155434, step 71
    // does not.
    EXPECT_LE(stoppedAt, frames + 2 * 2205 + 1024);
    for (size_t i = 0; i < frames; ++i)
        ASSERT_EQ(left[i], rampValue(i)) << i;
    for (size_t i = frames; i < left.size(); ++i)
        ASSERT_EQ(left[i], 0) << i;
    EXPECT_EQ(e->flags & snd::kQuant, 0u);
}

TEST_F(SoundService, StartWithLoopOffFinishesTheCurrentPassOfAPlayingLoop) {
    const size_t frames = 30000;
    sSoundEntry* e = sndGet(rampWav("m.wav", frames).c_str(), 1);
    sndStart(e, 1);
    while (left.size() < frames + 10000)
        step();
    // The loop above ends after 19 steps, at frame 41895, which is 11895 frames into the second
    // pass. Starting again with loop off must neither rewind nor cut the sound: it only makes
    // frame 60000 the end.
    sndStart(e, 0);
    EXPECT_TRUE(sndIsPlaying(e));
    while (left.size() < 4 * frames)
        step();
    EXPECT_FALSE(sndIsPlaying(e));
    // The second pass was played whole, then silence.
    for (size_t i = frames; i < 2 * frames; ++i)
        ASSERT_EQ(left[i], rampValue(i - frames)) << i;
    EXPECT_EQ(left[3 * frames], 0);
}

TEST_F(SoundService, TimedFadeOutTakesTenRefillingUpdatesOfTheFadePeriod) {
    std::string m = rampWav("m.wav", 200000);
    musicPlay(m.c_str(), 0, 1, nullptr);
    ASSERT_TRUE(musicIsPlaying());
    for (int i = 0; i < 3; ++i)
        step();
    musicStop(8);
    std::vector<int> volumes;
    sSoundEntry* music = nullptr;
    // musicPlay() hands out no entry, so the music is found as the playing entry on channel 1.
    // Slots of the library can be null, hence the first check.
    for (sSoundEntry* e : snd::library())
        if (e && e->channel() == 1 && sndIsPlaying(e))
            music = e;
    ASSERT_NE(music, nullptr);
    // Two rounds more than the fade needs, so that a fade that runs too long fails the size check
    // below and doesn't just get cut off at ten.
    for (int i = 0; i < 12 && musicIsPlaying(); ++i) {
        step();
        volumes.push_back(music->current().buffer.volume());
    }
    ASSERT_EQ(volumes.size(), 10u);
    // Each update takes off a tenth: 0.9 after the first, 0.1 after the ninth, and the tenth ends
    // the fade and stops the music.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(volumes[size_t(i)], snd::volumeToDb(float(9 - i) / 10.0f)) << i;
    EXPECT_FALSE(musicIsPlaying());
    EXPECT_EQ(volumes[9], 0); // finished: the entry's own volume again, for the next start
}

TEST_F(SoundService, FadePeriodIsRoundedToFiftyMilliseconds) {
    // The rounding goes down: 1234 holds 24 whole fifties and gives 1200, not 1250. Whatever comes
    // out below 50, such as 49, 0 or a negative value, becomes 1000.
    struct Case {
        int in, out;
    } cases[] = {{1000, 1000}, {1234, 1200}, {49, 1000}, {0, 1000}, {-300, 1000}, {50, 50}};
    for (const Case& c : cases) {
        sndSetFadePeriod(c.in);
        EXPECT_EQ(sndGetFadePeriod(), c.out) << c.in;
    }
    sndSetFadePeriod(500);
    sSoundEntry* e = sndGet(rampWav("m.wav", 200000).c_str(), 1);
    callbackCount = 0;
    // Set before the start, so that the volume is already at -10000 when the first samples are
    // mixed and no full-volume burst comes ahead of the fade.
    sndSetFade(e, snd::kFadeIn | snd::kFinishOnTime, countCallback);
    EXPECT_EQ(e->current().buffer.volume(), -10000); // silent at once
    sndStart(e, 1);
    std::vector<int> volumes;
    // A period of 500 takes five updates, 0.2 each. The three updates after the end would show a
    // second callback or a volume that moves on.
    for (int i = 0; i < 8; ++i) {
        step();
        volumes.push_back(e->current().buffer.volume());
    }
    EXPECT_EQ(volumes[0], snd::volumeToDb(0.2f));
    EXPECT_EQ(volumes[3], snd::volumeToDb(0.8f));
    EXPECT_EQ(volumes[4], 0);
    EXPECT_EQ(callbackCount, 1);
    EXPECT_EQ(callbackEntry, e);
    EXPECT_EQ(e->fadeMode(), 0);
    EXPECT_TRUE(sndIsPlaying(e));
}

TEST_F(SoundService, FadesOfEveryPassFollowTheTrackToTheSample) {
    // The level at each frame of a pass: a fade in over the first fade period, a fade out
    // over the last, full volume in between, on every pass of a loop.
    const size_t frames = 50000, window = 4410; // 100 ms
    const int16_t level = 20000;
    // With a constant signal each output sample is simply the level times the gain, so the shape
    // of the fade can be read from the samples.
    std::string m = constWav("m.wav", frames, level);
    for (int mode : {int(snd::kFadeInPass), int(snd::kFadeOutPass), snd::kFadeInPass | snd::kFadeOutPass}) {
        left.clear();
        sndSetFadePeriod(100);
        // The left channel was emptied just before, so left[0] is frame 0 of the first pass and i
        // % frames below gives the position in the track.
        musicPlay(m.c_str(), mode, 1, nullptr);
        while (left.size() < 3 * frames + 10000)
            step();
        size_t bad = 0;
        for (size_t i = 0; i < 3 * frames; ++i) {
            // Example: frame 2205 of a fade in has gain 0.5, and so has frame 47795 of a fade out,
            // 2205 before the end. The two windows never overlap, as the fade out begins at frame
            // 45590.
            const size_t f = i % frames;
            double gain = 1;
            if ((mode & snd::kFadeInPass) && f < window)
                gain = double(f) / window;
            else if ((mode & snd::kFadeOutPass) && f >= frames - window)
                gain = double(frames - f) / window;
            // The service sets volumes in decibel steps, so the ideal gain takes the same way
            // there and back before the comparison; the tolerance of 1 is left for rounding the
            // sample.
            gain = snd::gainOf(snd::volumeToDb(float(gain))); // on the game's volume scale
            if (std::abs(left[i] - level * gain) > 1 && bad++ < 3)
                ADD_FAILURE() << "mode " << mode << ", pass " << i / frames << ", frame " << f << ": " << left[i]
                              << " for a gain of " << gain;
        }
        EXPECT_EQ(bad, 0u) << "mode " << mode;
        // A request for music that is already playing doesn't restart it, so without this stop the
        // next mode would not begin at frame 0.
        musicStop(0);
        musicRelease();
    }
}

TEST_F(SoundService, FilesAtOtherRatesAreConvertedWithoutAudibleAliases) {
    // A second of a tone at the file's rate, as a static sound and as a looping stream
    // (the tone fits the second in whole cycles, so the loop is seamless too).
    struct Case {
        // The aliases follow from the rates: 44100 - 30000 = 14100 for the tone too high for the
        // output, 11025 - 4000 = 7025 and 22050 - 1000 = 21050 for the mirror images left by
        // raising the rate.
        uint32_t rate;
        double toneHz, aliasHz;
        bool toneKept; // below the output's half rate
    } cases[] = {{96000, 30000, 14100, false}, {11025, 4000, 7025, true}, {22050, 1000, 21050, true}};
    // A hundredth of the amplitude is 40 dB below it, here 160.
    const double amp = 16000, floor40dB = amp / 100;
    int n = 0;
    for (const Case& c : cases) {
        for (int channel : {0, 1}) {
            left.clear();
            WavSpec spec;
            spec.rate = c.rate;
            std::string p = dir + "/t" + std::to_string(n++) + ".wav";
            writeFile(p, wavBytes(pcm16(tone(c.toneHz, c.rate, c.rate, amp)), spec));
            sSoundEntry* e = sndGet(p.c_str(), channel);
            ASSERT_NE(e, nullptr);
            ASSERT_TRUE(e->current().buffer.valid());
            EXPECT_EQ(e->current().buffer.format().samplesPerSec, 44100u);
            EXPECT_EQ(e->current().buffer.frequency(), 44100u);
            // One second of 16-bit mono at the output rate, whatever the file's rate was. The
            // static sound holds it whole in its buffer; a stream's buffer is only the ring, so
            // its length is read from the stream.
            if (channel == 0)
                EXPECT_EQ(e->current().buffer.size(), 44100u * 2);
            else
                EXPECT_EQ(e->current().stream->dataSize, 44100u * 2);
            sndStart(e, channel == 1 ? 1 : 0);
            while (left.size() < 44100 * 5 / 2)
                step();
            // Away from the sound's edges; across the loop point for the stream.
            const size_t from = channel == 1 ? 22050 : 2000, count = channel == 1 ? 44100 : 40000;
            std::vector<int16_t> window(left.begin() + std::ptrdiff_t(from),
                                        left.begin() + std::ptrdiff_t(from + count));
            const std::string what = std::to_string(c.rate) + " Hz file, channel " + std::to_string(channel);
            EXPECT_LT(amplitudeAt(window, c.aliasHz, 44100), floor40dB) << what;
            if (c.toneKept)
                EXPECT_NEAR(amplitudeAt(window, c.toneHz, 44100), amp, amp * 0.11) << what; // within 1 dB
            else
                EXPECT_LT(amplitudeAt(window, c.toneHz, 44100), floor40dB) << what;
            sndStop(e);
            sndRelease(e);
        }
    }
}

TEST_F(SoundService, FinishAtTheEndOfTheTrackCallsBackOnceWhenThePassEnds) {
    const size_t frames = 40000;
    sSoundEntry* e = sndGet(rampWav("m.wav", frames).c_str(), 1);
    callbackCount = 0;
    sndSetFade(e, snd::kFinishOnEnd, countCallback);
    sndStart(e, 1);
    size_t calledAt = 0;
    // Three passes are mixed, so a callback made on each pass end would be counted more than once.
    while (left.size() < 3 * frames) {
        step();
        if (callbackCount && !calledAt)
            calledAt = left.size();
    }
    EXPECT_EQ(callbackCount, 1);
    EXPECT_GE(calledAt, frames);
    // A pass ends between updates: step 19 (41895 frames) or step 20 (44100) may report it, step
    // 21 (46305) is too late.
    EXPECT_LE(calledAt, frames + 2 * 2205 + 1024);
    EXPECT_TRUE(sndIsPlaying(e)); // a looping track goes on
}

TEST_F(SoundService, MusicSwitchesOverAfterTheFadeAndARepeatedRequestDoesNotRestart) {
    std::string a = constWav("a.wav", 100000, 1000);
    std::string b = constWav("b.wav", 100000, 2000);
    musicPlay(a.c_str(), 0, 1, nullptr);
    step();
    step();
    sSoundEntry* first = nullptr;
    for (sSoundEntry* e : snd::library())
        if (e && sndIsPlaying(e))
            first = e;
    ASSERT_NE(first, nullptr);
    // No update runs between this and the check, so the position can change only if the repeated
    // request itself restarts or refills the stream.
    uint64_t written = first->current().writePos;
    musicPlay(a.c_str(), 0, 1, nullptr); // the same music: goes on
    EXPECT_EQ(first->current().writePos, written);
    EXPECT_TRUE(sndIsPlaying(first));

    musicPlay(b.c_str(), snd::kFadeOut, 1, nullptr);
    // The new music waits: the old one must still sound right after the request and be gone after
    // the ten updates of its fade.
    EXPECT_TRUE(sndIsPlaying(first));
    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_FALSE(sndIsPlaying(first));
    EXPECT_TRUE(musicIsPlaying());
    left.clear();
    for (int i = 0; i < 3; ++i)
        step();
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](int16_t v) { return v > 1000; })); // b is heard
    musicStop(0);
    EXPECT_FALSE(musicIsPlaying());
    musicRelease();
}

TEST_F(SoundService, OneShotsPlayAsSimultaneousCopiesAndFreeThemselves) {
    std::string s = constWav("s.wav", 3000, 3000);
    sSoundEntry* a = sndPlay(s.c_str(), 0);
    sSoundEntry* b = sndPlay(s.c_str(), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_FALSE(snd::variantStreams(b->current())); // a short sound on channel 0 is static
    // 3000 + 3000: both copies are heard at once, from the same frame on.
    mix(100);
    EXPECT_EQ(left[50], 6000);
    size_t count = snd::library().size();
    // No sndTick() is needed for a static sound to end; the mixer reaches frame 3000 by itself.
    mix(3000);
    EXPECT_FALSE(sndIsPlaying(b));
    sSoundEntry* c = sndPlay(s.c_str(), 0); // the clean-up frees the finished ones first
    ASSERT_NE(c, nullptr);
    EXPECT_LT(snd::library().size(), count + 1);

    sndSetChannelVolume(0.005f, 0);
    EXPECT_EQ(sndPlay(s.c_str(), 0), nullptr);
    EXPECT_EQ(sndPlay("no such sound", 0), nullptr);
    sndSetChannelVolume(5.0f, 0);
    EXPECT_EQ(sndGetChannelVolume(0), 1.0f);
}

// The limit is inclusive: 1048576 bytes are still static, one more streams. For 16 bits that extra
// byte is half a sample and counts all the same. Channel 1 streams even a thousand bytes.
TEST_F(SoundService, StaticVersusStreamingAtOneMebibyte) {
    // The data chunk's size decides, whole frames or not.
    struct Case {
        uint32_t bytes;
        uint16_t bits;
        int channel;
        bool streams;
    } cases[] = {{1048576, 8, 0, false}, {1048577, 8, 0, true}, {1048576, 16, 0, false},
                 {1048577, 16, 0, true}, {1000, 8, 1, true},    {1000, 8, 0, false}};
    int n = 0;
    for (const Case& c : cases) {
        WavSpec s;
        s.bits = c.bits;
        std::string p = dir + "/t" + std::to_string(n++) + ".wav";
        writeFile(p, wavBytes(std::vector<uint8_t>(c.bytes, 128), s));
        sSoundEntry* e = sndGet(p.c_str(), c.channel);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(snd::variantStreams(e->current()), c.streams) << c.bytes << " on " << c.channel;
        EXPECT_EQ(e->current().buffer.size(), c.streams ? snd::kStreamBytes : c.bytes - c.bytes % (c.bits / 8));
    }
}

TEST_F(SoundService, SuspendPausesInPlaceAndResumeGoesOn) {
    // Each sample equals its frame number, so a value in the output tells the position in the
    // sound directly.
    std::vector<int16_t> v(5000);
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = int16_t(k);
    std::string p = dir + "/loop.wav";
    writeFile(p, wavBytes(pcm16(v)));
    sSoundEntry* e = sndGet(p.c_str(), 0);
    sndStart(e, 1);
    mix(1000);
    // The argument means "run", not "suspend": 0 pauses what is playing, 1 lets it go on.
    sndSuspendAll(0);
    EXPECT_FALSE(sndIsPlaying(e));
    EXPECT_NE(e->flags & snd::kPaused, 0u);
    mix(500);
    EXPECT_EQ(left.back(), 0);
    sndSuspendAll(1);
    EXPECT_TRUE(sndIsPlaying(e));
    // Frames 0 to 999 were played before the pause, so the next value must be 1000; the 500 silent
    // frames did not move the position.
    mix(1);
    EXPECT_EQ(left.back(), 1000);
    sndStart(e, 0); // finish the pass, then stop
    mix(5000);
    EXPECT_FALSE(sndIsPlaying(e));
}

TEST_F(SoundService, DamagedFilesGiveEntriesWithoutSound) {
    std::string trunc = dir + "/trunc.wav";
    WavSpec s;
    // The header promises a gibibyte while only 200 bytes follow. The length has to come from what
    // is there, and looping those 100 samples still gives 500 after five steps.
    s.declaredData = 1 << 30;
    writeFile(trunc, wavBytes(pcm16(std::vector<int16_t>(100, 500)), s));
    std::string junk = dir + "/junk.wav";
    writeText(junk, "RIFF....WAVEfmt nonsense");
    std::string ogg = dir + "/junk.ogg";
    writeText(ogg, std::string(5000, 'O'));
    for (int channel : {0, 1}) {
        sSoundEntry* t = sndGet(trunc.c_str(), channel);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->current().buffer.valid()); // plays the hundred samples it has
        sndStart(t, 1);
        for (int i = 0; i < 5; ++i)
            step();
        EXPECT_EQ(left.back(), 500);
        sndStop(t);
        for (const std::string& bad : {junk, ogg}) {
            sSoundEntry* e = sndGet(bad.c_str(), channel);
            ASSERT_NE(e, nullptr);
            EXPECT_FALSE(e->current().buffer.valid());
            // An entry without a valid buffer is still a real entry, so callers need no check of
            // their own: starting it or changing its volume, pan or frequency has to do nothing.
            sndStart(e, 1);
            sndSetVolume(e, 0.5f);
            sndSetPan(e, 1);
            sndSetFrequency(e, 2);
            EXPECT_FALSE(sndIsPlaying(e));
        }
    }
}

TEST_F(SoundService, WithoutADeviceEverythingReturnsQuietly) {
    // Shuts the service down under the fixture. sndDone() comes twice more at the end and once
    // again in TearDown(), so it must bear repeated calls.
    sndDone();
    EXPECT_FALSE(sndIsInited());
    std::string s = constWav("s.wav", 100, 100);
    sSoundEntry* e = sndPlay(s.c_str(), 0);
    EXPECT_FALSE(sndIsPlaying(e));
    musicPlay(s.c_str(), 0, 1, nullptr);
    EXPECT_FALSE(musicIsPlaying());
    musicStop(8);
    musicStop();
    sndSuspendAll(0);
    sndSuspendAll(1);
    // Well past both update gates, so the time check is not what keeps this update from working.
    clock.now += 1000;
    sndTick(0);
    sndDBGOut();
    musicRelease();
    sndUnloadScript("data/snd/sounds.ini");
    sndDone();
    sndDone();
}

TEST_F(SoundService, PanForAScreenPosition) {
    snd::setPanSettings(800, 1.0f);
    EXPECT_EQ(soundPanForX(400), 0.0f);
    EXPECT_EQ(soundPanForX(800), 1.0f);
    EXPECT_EQ(soundPanForX(0), -1.0f);
    // x is measured from the middle, 400, as a share of half the width: 600 is 0.5 of the way and
    // pans by its square, 0.25. With the setting at 0.5 further down, 500 is 0.25 of the way and
    // pans by just that.
    EXPECT_FLOAT_EQ(soundPanForX(600), 0.25f);
    EXPECT_EQ(soundPanForX(5000), 1.0f);
    snd::setPanSettings(800, 0.5f);
    EXPECT_FLOAT_EQ(soundPanForX(500), 0.25f);
    snd::setPanSettings(0, 1.0f); // no width known: no pan
    EXPECT_EQ(soundPanForX(100), 0.0f);
}

TEST(SoundRandom, TheLibrarysOwnGeneratorAndTheVariantChoice) {
    snd::seedRandom(125423);
    uint32_t state = 125423;
    for (int i = 0; i < 5; ++i) {
        // The state wraps at 32 bits and bits 16 to 30 are the result, so values lie between 0 and
        // 32767. From the seed 125423 the first state is 1074879734 and the first number 16401.
        state = state * 214013u + 2531011u;
        EXPECT_EQ(snd::nextRandom(), (state >> 16) & 0x7FFF);
    }
    sSoundEntry e;
    // Eight slots but a count field of 2: the choice must go by the field, so only indexes 0 and 1
    // may come up.
    e.variants.resize(8);
    e.setField(snd::kCountMask, snd::kCountShift, 2);
    int seen[8] = {};
    for (int i = 0; i < 200; ++i) {
        snd::pickRandomVariant(&e);
        ++seen[e.variantIndex()];
    }
    EXPECT_GT(seen[0], 50);
    EXPECT_GT(seen[1], 50);
    EXPECT_EQ(seen[0] + seen[1], 200);
    // The generator's state is shared by the whole program, so it is put back to a known value for
    // whatever runs next.
    snd::seedRandom(125423);
}

TEST_F(SoundService, ReleasingAFinishedOneShotLeavesItForALaterCleanUp) {
    std::string s = constWav("s.wav", 100, 100);
    sSoundEntry* a = sndPlay(s.c_str(), 0);
    mix(200); // finished: a clean-up may free it
    sndRelease(a);
    // A reference to the live library, so the size checks below see what the later sndPlay() does
    // to it.
    auto& lib = snd::library();
    EXPECT_NE(std::find(lib.begin(), lib.end(), a), lib.end());
    EXPECT_EQ(lib.size(), 1u);
    sSoundEntry* b = sndPlay(s.c_str(), 0); // its clean-up frees the finished one
    ASSERT_EQ(lib.size(), 1u);
    // Compared with b, not with a: the clean-up has freed a by now, and a new entry may get the
    // same address.
    EXPECT_EQ(lib[0], b);
}
