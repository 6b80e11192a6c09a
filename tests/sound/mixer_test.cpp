// The mixer as a pure function: buffers in, output samples out, sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "sound/mixer.h"
#include "sound/sound_internal.h"

using namespace snd;

namespace {

// Sizes passed to createBuffer and lock are in bytes, and blockAlign is the bytes of one frame:
// two channels of 16 bits make 4.
PcmFormat fmt(uint16_t channels, uint16_t bits, uint32_t rate = 44100) {
    PcmFormat f;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.samplesPerSec = rate;
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

void write16(SoundBuffer& b, const std::vector<int16_t>& s) {
    void *p1, *p2;
    uint32_t n1, n2;
    // The lock starts at 0 and so does not wrap, which is why only the first part is filled. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(b.lock(0, uint32_t(s.size() * 2), &p1, &n1, &p2, &n2));
    auto* d = static_cast<uint8_t*>(p1);
    for (size_t i = 0; i < s.size(); ++i) {
        // Samples are stored low byte first, whatever the byte order of the machine.
        d[2 * i] = uint8_t(uint16_t(s[i]));
        d[2 * i + 1] = uint8_t(uint16_t(s[i]) >> 8);
    }
    b.unlock();
}

SoundBuffer mono16(Mixer& m, const std::vector<int16_t>& s, uint32_t rate = 44100) {
    SoundBuffer b;
    // EXPECT is used because ASSERT can only return from a function without a result.
    EXPECT_TRUE(m.createBuffer(uint32_t(s.size() * 2), fmt(1, 16, rate), b));
    write16(b, s);
    return b;
}

std::vector<int16_t> run(Mixer& m, uint32_t frames) {
    // The output is filled with a value no test expects, so a zero found later was really written
    // by the mixer. Frames are interleaved: frame i has its left sample at 2 * i and its right at
    // 2 * i + 1.
    std::vector<int16_t> out(frames * 2, 12345);
    m.mix(out.data(), frames);
    return out;
}

// Gains have 16 fraction bits, so 65536 is unity. The shift rounds down, not towards zero: -1 at
// half gain stays -1. The volume test compares exactly, so the mixer has to round the same way.
int16_t scaled(int16_t s, int32_t gainQ16) { return int16_t((int64_t(s) * gainQ16) >> 16); }

} // namespace

// --- the curves -------------------------------------------------------------------------

TEST(SoundCurves, VolumeLevelToHundredthsOfDecibel) {
    // Levels above 1 count as 1. At the quiet end the curve does not run on to zero: 0.002 still
    // gives a value, while 0.0019, zero and negative levels all give -10000, which is silence.
    struct Case {
        float level;
        int db;
    } cases[] = {{1.0f, 0},      {0.75f, -208},   {0.5f, -512},      {0.25f, -1093}, {0.1f, -1973},   {0.05f, -2771},
                 {0.01f, -4881}, {0.002f, -6726}, {0.0019f, -10000}, {0.0f, -10000}, {-0.5f, -10000}, {1.5f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(snd::volumeToDb(c.level), c.db) << "level " << c.level;
}

TEST(SoundCurves, PanStrengthToPanUnits) {
    // The figures are those of the volume curve at 1 - |q| with the sign of q: a pan of 0.25
    // matches the level 0.75, so 208. Positive values lean to the right.
    struct Case {
        float q;
        int pan;
    } cases[] = {{1.0f, 10000}, {0.5f, 512}, {0.25f, 208}, {0.0f, 0}, {-0.5f, -512}, {-1.0f, -10000}};
    for (const Case& c : cases)
        EXPECT_EQ(snd::panToUnits(c.q), c.pan) << "q " << c.q;
}

TEST(SoundCurves, GainsCombineVolumeAndPanInDecibels) {
    EXPECT_DOUBLE_EQ(gainOf(0), 1.0);
    EXPECT_NEAR(gainOf(-512), 0.555, 0.001);
    EXPECT_NEAR(gainOf(-1093), 0.284, 0.001);
    // The lowest volume is a gain of exactly zero, not the tiny value that -100 dB works out to.
    EXPECT_EQ(gainOf(-10000), 0.0);
    EXPECT_EQ(gainOf(-20000), 0.0);
    int32_t l, r;
    channelGains(0, 10000, &l, &r); // full right
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 65536);
    channelGains(0, -512, &l, &r);
    EXPECT_EQ(l, 65536);
    EXPECT_NEAR(r / 65536.0, 0.555, 0.001);
    // A positive pan lowers the left channel and a negative one the right; the channel it leans to
    // keeps the plain volume. Here the left gets -512 - 512 = -1024, a gain of about 0.31.
    channelGains(-512, 512, &l, &r); // both attenuate the left channel
    EXPECT_NEAR(l / 65536.0, gainOf(-1024), 1e-4);
    EXPECT_NEAR(r / 65536.0, 0.555, 0.001);
    channelGains(-6000, 6000, &l, &r); // past -100 dB on the left is silence
    EXPECT_EQ(l, 0);
}

// --- sample formats ---------------------------------------------------------------------

TEST(Mixer, Mono16AtUnityIsBitExactOnBothChannels) {
    Mixer m;
    // Both ends of the 16-bit range are included, since a rounding or clamping slip at unity gain
    // would show there first.
    std::vector<int16_t> s = {0, 1, -1, 32767, -32768, 1234};
    SoundBuffer b = mono16(m, s);
    b.play(false);
    auto out = run(m, 8);
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(out[2 * i], s[i]) << i;
        EXPECT_EQ(out[2 * i + 1], s[i]) << i;
    }
    EXPECT_EQ(out[12], 0); // past the end: silence
}

TEST(Mixer, StereoKeepsChannelsAndEightBitIsCentredAt128) {
    Mixer m;
    SoundBuffer st;
    ASSERT_TRUE(m.createBuffer(8, fmt(2, 16), st));
    write16(st, {100, -200, 300, -400});
    SoundBuffer e8;
    ASSERT_TRUE(m.createBuffer(3, fmt(1, 8), e8));
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(e8.lock(0, 3, &p1, &n1, &p2, &n2));
    uint8_t* d = static_cast<uint8_t*>(p1);
    // An 8-bit sample becomes (value - 128) * 256, so 255 gives 32512 and 0 gives -32768; the top
    // of the 16-bit range is not reached.
    d[0] = 128;
    d[1] = 255;
    d[2] = 0;
    e8.unlock();

    st.play(false);
    auto out = run(m, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{100, -200, 300, -400}));
    st.stop();
    e8.play(false);
    out = run(m, 3);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 127 * 256, 127 * 256, -128 * 256, -128 * 256}));
}

TEST(Mixer, VolumeAndPanScaleEachChannel) {
    Mixer m;
    SoundBuffer b = mono16(m, {10000, -10000});
    b.setVolume(-512);
    b.setPan(512);
    b.play(false);
    auto out = run(m, 2);
    int32_t gl, gr;
    channelGains(-512, 512, &gl, &gr);
    // The exact checks take their gains from channelGains, so they test how the mixer applies
    // them. The two looser checks below hold the result to fixed figures, in case the gains
    // themselves change.
    EXPECT_EQ(out[0], scaled(10000, gl));
    EXPECT_EQ(out[1], scaled(10000, gr));
    EXPECT_EQ(out[3], scaled(-10000, gr));
    EXPECT_NEAR(out[1], 5550, 10);
    EXPECT_NEAR(out[0], 3080, 10);

    b.setVolume(-10000);
    b.setCurrentPosition(0);
    b.play(false);
    out = run(m, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST(Mixer, SumsVoicesAndClamps) {
    Mixer m;
    SoundBuffer a = mono16(m, {30000, -30000, 1000});
    SoundBuffer b = mono16(m, {30000, -30000, 2000});
    a.play(false);
    b.play(false);
    auto out = run(m, 3);
    // The sum of 60000 does not fit 16 bits and is held at the limit instead of wrapping round to
    // a negative sample. The third pair shows a plain sum.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[4], 3000);
}

TEST(Mixer, FrequencySetsTheStepWithLinearInterpolation) {
    Mixer m;
    SoundBuffer b = mono16(m, {0, 1000, 2000, 3000}, 22050); // half speed
    EXPECT_EQ(b.frequency(), 22050u);
    b.play(false);
    // At half speed four samples last eight output frames, and the ninth shows the silence after
    // them. Frame 7 lies halfway between 3000 and nothing, so 1500.
    auto out = run(m, 9);
    std::vector<int16_t> left;
    for (size_t i = 0; i < 9; ++i)
        left.push_back(out[2 * i]);
    // The last frame interpolates towards silence past the end.
    EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0}));

    SoundBuffer fast = mono16(m, {0, 10, 20, 30, 40, 50}, 44100);
    // A step of two source frames reads samples 0, 2 and 4 of the six, and the sound is over by
    // the fourth output frame.
    fast.setFrequency(88200); // every second frame
    fast.play(false);
    b.stop();
    out = run(m, 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 20);
    EXPECT_EQ(out[4], 40);
    EXPECT_EQ(out[6], 0); // ended
    EXPECT_EQ(fast.status(), 0u);
    // A rate below the lowest allowed is raised to it, not refused.
    fast.setFrequency(5);
    EXPECT_EQ(fast.frequency(), kFrequencyMin);
}

// --- play, stop, positions --------------------------------------------------------------

TEST(Mixer, LoopingWrapsInsideOneBlock) {
    Mixer m;
    SoundBuffer b = mono16(m, {1, 2, 3});
    b.play(true);
    // Seven frames are two passes of three and one frame more, all in a single call, so the wrap
    // must not wait for the next block.
    auto out = run(m, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[2 * i], int16_t(1 + i % 3)) << i;
    EXPECT_EQ(b.status(), kStatusPlaying | kStatusLooping);
    uint32_t play, write;
    b.getCurrentPosition(&play, &write);
    // Positions are counted in bytes, and a frame is 2 bytes here.
    EXPECT_EQ(play, 2u); // frame 1 of the next pass
}

TEST(Mixer, NaturalEndStopsAndRewinds) {
    Mixer m;
    SoundBuffer b = mono16(m, {5, 6, 7});
    b.play(false);
    auto out = run(m, 5);
    EXPECT_EQ(out[4], 7);
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(b.status(), 0u);
    uint32_t play;
    b.getCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);
    // An end that falls exactly on a block's end is seen at once too.
    b.play(false);
    // Three frames use up the three samples exactly. The voice has to be stopped by this same
    // call, without a further block to notice that nothing is left.
    run(m, 3);
    EXPECT_EQ(b.status(), 0u);
    b.play(false);
    out = run(m, 1);
    EXPECT_EQ(out[0], 5); // played again from the start
}

TEST(Mixer, StopKeepsThePositionAndPlayOnAPlayingBufferOnlyChangesTheLoopFlag) {
    Mixer m;
    SoundBuffer b = mono16(m, {1, 2, 3, 4});
    b.play(true);
    run(m, 2);
    b.stop();
    EXPECT_EQ(run(m, 1)[0], 0);
    uint32_t play;
    b.getCurrentPosition(&play, nullptr);
    // Two frames of 2 bytes were played before the stop, and the next play goes on from there.
    // Only a natural end goes back to the start.
    EXPECT_EQ(play, 4u);
    b.play(true);
    EXPECT_EQ(run(m, 1)[0], 3);
    // The buffer is already playing, so this neither rewinds nor restarts it: sample 4 still
    // follows, and the pass ends there.
    b.play(false); // finish this pass, then stop
    auto out = run(m, 3);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(b.status(), 0u);
}

TEST(Mixer, DuplicatesShareSamplesButNotState) {
    Mixer m;
    SoundBuffer a = mono16(m, {100, 200, 300});
    a.setVolume(-512);
    a.setPan(-300);
    a.setFrequency(22050);
    a.play(true);
    // One frame is played so that the original has moved on; otherwise the copy's position of 0
    // would prove nothing.
    run(m, 1);
    SoundBuffer d;
    ASSERT_TRUE(a.duplicate(d));
    // The copy is counted although it is not playing, so the count is of existing buffers, not of
    // sounding ones.
    EXPECT_EQ(m.voiceCount(), 2u);
    EXPECT_EQ(d.volume(), -512);
    EXPECT_EQ(d.pan(), -300);
    EXPECT_EQ(d.frequency(), 22050u);
    EXPECT_EQ(d.status(), 0u);
    uint32_t pos;
    d.getCurrentPosition(&pos, nullptr);
    EXPECT_EQ(pos, 0u);

    a.stop();
    a.setVolume(0);
    EXPECT_EQ(d.volume(), -512);
    d.setVolume(0);
    d.setPan(0);
    d.setFrequency(44100);
    // The copy is heard with the new samples at its own volume, pan and rate: the sample memory is
    // common to both, the settings are not.
    write16(a, {7, 8, 9}); // written through the original, heard through the copy
    d.play(false);
    auto out = run(m, 3);
    EXPECT_EQ(out, (std::vector<int16_t>{7, 7, 8, 8, 9, 9}));
    // Releasing the original takes away one voice only. The memory has to last until the last
    // buffer using it is gone.
    a.release();
    EXPECT_EQ(m.voiceCount(), 1u);
    d.play(false);
    EXPECT_EQ(run(m, 1)[0], 7); // the samples live on with the copy
}

TEST(Mixer, LockWrapsInTwoPartsAndRejectsBadRanges) {
    Mixer m;
    SoundBuffer b;
    ASSERT_TRUE(m.createBuffer(16, fmt(2, 16), b));
    void *p1, *p2;
    uint32_t n1, n2;
    // From byte 12 only 4 bytes remain before the end at 16, so the other 4 come from the start of
    // the buffer. That is why the first pointer lies 12 bytes above the second.
    ASSERT_TRUE(b.lock(12, 8, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 12);
    b.unlock();
    ASSERT_TRUE(b.lock(0, 16, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 16u);
    // Without a wrap the second part is null.
    EXPECT_EQ(p2, nullptr);
    EXPECT_FALSE(b.lock(0, 17, &p1, &n1, &p2, &n2));
    // An offset equal to the size is already outside, even for a single byte.
    EXPECT_FALSE(b.lock(16, 1, &p1, &n1, &p2, &n2));
    SoundBuffer none;
    EXPECT_FALSE(m.createBuffer(3, fmt(2, 16), none)); // less than one frame
    PcmFormat bad = fmt(6, 16);
    EXPECT_FALSE(m.createBuffer(1200, bad, none));
}

// --- many copies of one sound -----------------------------------------------------------

TEST(Mixer, OfOneSoundOnlyTheNewestCopiesAreHeardAndTheRestEndInTime) {
    struct Case {
        // Copies beyond the limit add nothing, so the output is 100 times the copies or 100 times
        // the limit, whichever is less.
        size_t copies;
        int16_t heard; // the output of a sample of 100 in every copy
    };
    for (const Case& c : {Case{1, 100}, Case{kMaxVoicesOfOneSound, int16_t(100 * kMaxVoicesOfOneSound)},
                          Case{kMaxVoicesOfOneSound + 1, int16_t(100 * kMaxVoicesOfOneSound)},
                          Case{20, int16_t(100 * kMaxVoicesOfOneSound)}}) {
        SCOPED_TRACE(c.copies);
        Mixer m;
        SoundBuffer original = mono16(m, std::vector<int16_t>(6, 100));
        std::vector<SoundBuffer> copies(c.copies);
        for (SoundBuffer& b : copies) {
            ASSERT_TRUE(original.duplicate(b));
            // The owner is the address of the vector's element, so the vector must not grow while
            // these names are in use.
            b.setOwner(&b);
            b.play(false);
        }
        auto out = run(m, 4);
        EXPECT_EQ(out[0], c.heard);
        EXPECT_EQ(out[7], c.heard);
        for (SoundBuffer& b : copies) {
            EXPECT_EQ(b.status(), kStatusPlaying); // unheard ones play on all the same
            uint32_t play;
            b.getCurrentPosition(&play, nullptr);
            // Four frames of 2 bytes: a copy left out of the sum still moves on at the same pace,
            // so that it ends at the same time as the others.
            EXPECT_EQ(play, 8u);
        }
        out = run(m, 4);
        EXPECT_EQ(out[2], c.heard);
        // Four frames were played before, so index 4 is the seventh frame of a six-frame sound.
        EXPECT_EQ(out[4], 0); // every copy ended after six frames
        std::vector<const void*> stopped;
        m.takeStopped(stopped);
        EXPECT_EQ(stopped.size(), c.copies);
        for (SoundBuffer& b : copies) {
            EXPECT_EQ(b.status(), 0u);
            EXPECT_EQ(std::count(stopped.begin(), stopped.end(), &b), 1);
        }
    }
}

TEST(Mixer, TheCopyStartedLongestAgoIsTheOneLeftUnheardAndOtherSoundsAreNotCounted) {
    Mixer m;
    SoundBuffer loud = mono16(m, {1000, 1000, 1000, 1000});
    SoundBuffer quiet;
    ASSERT_TRUE(loud.duplicate(quiet));
    // The copies made from quiet take over this volume. They add nothing to the sum but still take
    // up places, which shows that the limit goes by the start and not by loudness.
    quiet.setVolume(kVolumeSilent);
    std::vector<SoundBuffer> quietCopies(kMaxVoicesOfOneSound);
    loud.play(true); // the oldest start
    for (SoundBuffer& b : quietCopies) {
        ASSERT_TRUE(quiet.duplicate(b));
        b.play(true);
    }
    SoundBuffer other = mono16(m, {7, 7, 7, 7}); // another sound: heard besides
    other.play(true);
    // The silent copies fill every place and all started after loud, so only the other sound's 7
    // is left.
    EXPECT_EQ(run(m, 1)[0], 7);
    quietCopies.back().stop();
    // With one silent copy stopped, loud moves into its place: 1000 + 7.
    EXPECT_EQ(run(m, 1)[0], 1007); // one place free: the loud one is heard again
    // This call must not make loud the newest; if it did, one of the silent copies would be
    // dropped instead and the output would stay at 1007.
    loud.play(true);               // already playing: not a new start
    quietCopies.back().play(true); // a new start, newer than the loud one
    EXPECT_EQ(run(m, 1)[0], 7);
}

// A voice at no volume is not added in, but moves on as one heard: turned up, it goes on
// where it would have been, and it ends when it would have.
TEST(Mixer, AVoiceTurnedDownToNothingMovesOnAsOneHeard) {
    struct Case {
        const char* what;
        bool loop;
        uint32_t silentFrames;
        int16_t next; // the first sample heard once it is turned up
        uint32_t status;
    } cases[] = {
        {"half-way", false, 2, 30, kStatusPlaying},
        {"round the loop", true, 7, 40, kStatusPlaying | kStatusLooping},
        {"past its end", false, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        SoundBuffer b = mono16(m, {10, 20, 30, 40});
        b.setOwner(&b);
        b.setVolume(kVolumeSilent);
        b.play(c.loop);
        const std::vector<int16_t> silent = run(m, c.silentFrames);
        EXPECT_EQ(std::count(silent.begin(), silent.end(), 0), std::ptrdiff_t(silent.size()));
        EXPECT_EQ(b.status(), c.status);
        b.setVolume(0);
        EXPECT_EQ(run(m, 1)[0], c.next);
        std::vector<const void*> stopped;
        m.takeStopped(stopped);
        EXPECT_EQ(stopped.size(), c.status ? 0u : 1u);
    }
}

TEST(Mixer, StatusIsReadWhileAnotherThreadMixes) {
    Mixer m;
    SoundBuffer original = mono16(m, std::vector<int16_t>(64, 10));
    std::vector<SoundBuffer> copies(12);
    for (SoundBuffer& b : copies) {
        ASSERT_TRUE(original.duplicate(b));
        b.setOwner(&b);
    }
    std::atomic<bool> done{false};
    std::thread output([&] {
        std::vector<int16_t> out(2 * 16);
        while (!done.load())
            m.mix(out.data(), 16);
    });
    // Each copy in turn is started, stopped and asked: every start ends in one stop,
    // either the mixer's at the natural end or the stop that follows, and names it once.
    std::vector<const void*> stopped;
    size_t named = 0, started = 0;
    for (int round = 0; round < 2000; ++round) {
        // The same copy is used for three rounds running: started, stopped, then asked. It is
        // therefore at rest whenever it is started again, which the count of starts relies on.
        SoundBuffer& b = copies[size_t(round / 3) % copies.size()];
        if (round % 3 == 0) {
            const bool loop = round % 2 == 0;
            b.play(loop);
            ++started;
            // A copy that does not loop may have reached its end on the other thread by now, so
            // its status is not checked.
            if (loop) { // only a stop ends it
                EXPECT_EQ(b.status(), kStatusPlaying | kStatusLooping);
            }
        } else if (round % 3 == 1) {
            b.stop();
            EXPECT_EQ(b.status(), 0u);
        } else {
            const uint32_t s = b.status();
            EXPECT_TRUE(s == 0 || s == kStatusPlaying || s == (kStatusPlaying | kStatusLooping)) << s;
        }
        m.takeStopped(stopped);
        for (const void* owner : stopped)
            EXPECT_TRUE(owner >= &copies.front() && owner <= &copies.back());
        // takeStopped replaces what the vector held, so each size counts only the names new since
        // the last call.
        named += stopped.size();
    }
    // The last round, 1999, is a stop, so no copy is still playing here. A round count that ended
    // on a start could leave a loop running, and the totals would differ by one.
    done = true;
    output.join();
    m.takeStopped(stopped);
    named += stopped.size();
    EXPECT_EQ(named, started);
}

TEST(Mixer, EveryStopOfAPlayingBufferNamesItsOwnerOnce) {
    struct Case {
        const char* what;
        void (*act)(Mixer& m, SoundBuffer& b);
        size_t named;
    } cases[] = {
        {"its natural end", [](Mixer& m, SoundBuffer& b) { b.play(false), run(m, 8); }, 1},
        {"a loop goes on", [](Mixer& m, SoundBuffer& b) { b.play(true), run(m, 8); }, 0},
        {"stopped while playing", [](Mixer&, SoundBuffer& b) { b.play(true), b.stop(); }, 1},
        {"stopped again", [](Mixer&, SoundBuffer& b) { b.play(true), b.stop(), b.stop(); }, 1},
        {"stopped, never played", [](Mixer&, SoundBuffer& b) { b.stop(); }, 0},
        {"played twice", [](Mixer& m, SoundBuffer& b) { b.play(false), run(m, 8), b.play(false), b.stop(); }, 2},
        {"released while playing", [](Mixer&, SoundBuffer& b) { b.play(true), b.release(); }, 1},
        {"released after its end", [](Mixer& m, SoundBuffer& b) { b.play(false), run(m, 8), b.release(); }, 1},
        {"without an owner", [](Mixer& m, SoundBuffer& b) { b.setOwner(nullptr), b.play(false), run(m, 8); }, 0},
        {"its owner forgotten", [](Mixer& m, SoundBuffer& b) { b.play(false), run(m, 8), m.forgetOwner(&m); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        SoundBuffer other = mono16(m, {1, 2});
        // This buffer never plays, so its owner must not turn up in any case.
        other.setOwner(&other);
        SoundBuffer b = mono16(m, {1, 2, 3, 4});
        // The owner is only an address to be handed back. The mixer's own serves here because the
        // captureless functions in the table can reach it through their parameter.
        b.setOwner(&m);
        c.act(m, b);
        std::vector<const void*> stopped;
        m.takeStopped(stopped);
        // Exactly as many entries as the case names are expected, all the same owner. Played twice
        // gives two, one for the natural end and one for the stop; forgetting the owner also
        // removes a name already waiting.
        EXPECT_EQ(stopped, std::vector<const void*>(c.named, &m));
        m.takeStopped(stopped);
        EXPECT_TRUE(stopped.empty()) << "taken once";
    }
}

// A released buffer's voice is kept for the next one: whatever state the old buffer was left
// in, the new one starts as a new buffer does, stopped at 0, with no owner, and plays its
// own samples from the start at its own volume, pan and frequency.
TEST(Mixer, ABufferOnAReleasedVoiceStartsAsANewOne) {
    struct Case {
        const char* what;
        void (*leave)(Mixer& m, SoundBuffer& old);
        bool duplicate; // the new buffer is a duplicate, else a buffer of its own
    } cases[] = {
        {"looping half-way", [](Mixer& m, SoundBuffer& b) { b.play(true), run(m, 3); }, true},
        {"paused half-way", [](Mixer& m, SoundBuffer& b) { b.play(false), run(m, 3), b.stop(); }, false},
        {"turned down, panned, slowed",
         [](Mixer&, SoundBuffer& b) { b.setVolume(-3000), b.setPan(kPanLeft), b.setFrequency(22050); }, true},
        {"turned down, panned, slowed, own buffer",
         [](Mixer&, SoundBuffer& b) { b.setVolume(-3000), b.setPan(kPanLeft), b.setFrequency(22050); }, false},
        {"its owner set", [](Mixer&, SoundBuffer& b) { b.setOwner(&b); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        SoundBuffer source = mono16(m, {1000, 2000, 3000, 4000, 5000, 6000});
        source.setVolume(-600);
        SoundBuffer old;
        ASSERT_TRUE(source.duplicate(old));
        c.leave(m, old);
        old.release();
        SoundBuffer fresh;
        if (c.duplicate) {
            ASSERT_TRUE(source.duplicate(fresh));
        } else {
            fresh = mono16(m, {1000, 2000, 3000, 4000, 5000, 6000});
        }
        EXPECT_EQ(m.voiceCount(), 2u);
        EXPECT_EQ(fresh.status(), 0u);
        uint32_t play = 1, write = 0;
        fresh.getCurrentPosition(&play, &write);
        EXPECT_EQ(play, 0u);
        EXPECT_EQ(fresh.volume(), c.duplicate ? -600 : 0);
        EXPECT_EQ(fresh.pan(), 0);
        EXPECT_EQ(fresh.frequency(), 44100u);
        fresh.play(false);
        const std::vector<int16_t> out = run(m, 6);
        int32_t gl = 0, gr = 0;
        channelGains(c.duplicate ? -600 : 0, 0, &gl, &gr);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(out[size_t(2 * i)], scaled(int16_t(1000 * (i + 1)), gl)) << i;
            EXPECT_EQ(out[size_t(2 * i + 1)], scaled(int16_t(1000 * (i + 1)), gr)) << i;
        }
        std::vector<const void*> stopped;
        m.takeStopped(stopped);
        EXPECT_TRUE(stopped.empty()) << "the new buffer's end names nobody";
    }
}
