// End to end on SDL's "disk" audio driver, which writes the mixed output to a file: the
// real device, the sound thread and the frame loop's update together.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "files/ini.h"
#include "platform/clock.h"
#include "sound/sound_internal.h"
#include "sound_test_util.h"

using namespace sndtest;

namespace {

class DiskAudio : public ::testing::Test {
protected:
    tt::test::ScratchFolder scratch{"snd"};
    std::string dir = scratch.path(), out;

    // delayMs paces the driver: each 1024-frame block (23 ms of sound) takes that long.
    void open(int delayMs) {
        out = dir + "/out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
        iniReleaseAll();
        ASSERT_TRUE(sndInit(nullptr));
        ASSERT_TRUE(sndIsInited());
    }
    void TearDown() override {
        sndDone();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    size_t framesWritten() {
        struct stat st {};
        return stat(out.c_str(), &st) == 0 ? size_t(st.st_size) / 4 : 0;
    }
    // Runs the frame loop's update until the output holds that many frames.
    void runUntil(size_t frames) {
        for (int i = 0; i < 3000 && framesWritten() < frames; ++i) {
            sndTick(0);
            plat::sleepMs(5);
        }
        ASSERT_GE(framesWritten(), frames);
    }
    std::vector<int16_t> output() {
        sndDone(); // closes the file
        auto bytes = readFile(out);
        std::vector<int16_t> s(bytes.size() / 2);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
        return s;
    }
    static size_t firstSound(const std::vector<int16_t>& s) {
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i])
                return i / 2;
        return s.size() / 2;
    }
};

std::vector<int16_t> decodeAll(const std::string& path) {
    CFileOGG o;
    EXPECT_EQ(o.open(path.c_str()), 0);
    std::vector<int16_t> s(o.dataSize / 2);
    o.read(s.data(), o.dataSize, false);
    return s;
}

} // namespace

TEST_F(DiskAudio, AScriptPlaysAWavAtTheExpectedLevelAndPan) {
    open(1);
    const size_t frames = 4410;
    std::string wav = dir + "/beep.wav";
    writeFile(wav, wavBytes(pcm16(std::vector<int16_t>(frames, 16000))));
    std::string script = dir + "/sounds.ini";
    writeText(script, "[main]\npan=1\n[beep]\nname=" + wav + "\nmaxvolume=0.5\n");
    sndLoadScript(script.c_str());
    snd::setPanSettings(800, 1.0f);
    runUntil(2048);
    playSoundAt(600, "beep"); // pan 0.25 to the right
    runUntil(framesWritten() + frames + 4096);
    auto s = output();
    size_t start = firstSound(s);
    ASSERT_LT(start + frames, s.size() / 2);
    int32_t gl, gr;
    snd::channelGains(snd::volumeToDb(0.5f), snd::panToUnits(0.25f), &gl, &gr);
    const int16_t wantL = int16_t((16000 * int64_t(gl)) >> 16), wantR = int16_t((16000 * int64_t(gr)) >> 16);
    EXPECT_NEAR(wantR, 16000 * 0.555, 20);         // -5.12 dB
    EXPECT_NEAR(wantL, 16000 * 0.555 * 0.787, 20); // and -2.08 dB more on the left
    for (size_t i = start; i < start + frames; ++i) {
        ASSERT_EQ(s[2 * i], wantL) << i - start;
        ASSERT_EQ(s[2 * i + 1], wantR) << i - start;
    }
    EXPECT_EQ(s[2 * (start + frames)], 0);
    EXPECT_EQ(s[2 * (start + frames) + 1], 0);
}

TEST_F(DiskAudio, OggMusicStreamsAndLoopsWithoutAGapOrAClick) {
    open(10);
    std::string ogg = fixture("tone441.ogg");
    auto track = decodeAll(ogg);
    const size_t n = track.size() / 2; // stereo frames
    ASSERT_EQ(n, 44100u);
    musicPlay(ogg.c_str(), 0, 1, nullptr);
    ASSERT_TRUE(musicIsPlaying());
    runUntil(framesWritten() + size_t(2.5 * n) + 10000);
    auto s = output();
    size_t first = firstSound(s);
    size_t lead = firstSound(track);
    ASSERT_GE(first, lead);
    size_t start = first - lead;
    ASSERT_LT(start + 2 * n + 100, s.size() / 2);
    // Sample for sample the decoded track, pass after pass.
    for (size_t i = 0; i < 2 * n + 100; ++i) {
        ASSERT_EQ(s[2 * (start + i)], track[2 * (i % n)]) << "frame " << i;
        ASSERT_EQ(s[2 * (start + i) + 1], track[2 * (i % n) + 1]) << "frame " << i;
    }
    // The step across the loop point is of the tone's own size (the lossy codec leaves
    // a little at the track's edges; a gap or a click would jump by thousands).
    int maxStep = 0;
    for (size_t i = start + 1000; i < start + n - 1000; ++i)
        maxStep = std::max(maxStep, std::abs(s[2 * i] - s[2 * (i - 1)]));
    int loopStep = std::abs(s[2 * (start + n)] - s[2 * (start + n - 1)]);
    EXPECT_LE(loopStep, 2 * maxStep);
    EXPECT_EQ(loopStep, std::abs(track[0] - track[2 * (n - 1)]));
}

TEST_F(DiskAudio, AMusicFadeEndsInSilence) {
    open(10);
    std::string ogg = fixture("tone441.ogg");
    musicPlay(ogg.c_str(), 0, 1, nullptr);
    runUntil(framesWritten() + 20000); // counted from the start of the music, on a slow machine too
    musicStop(8);
    size_t fadeFrom = framesWritten();
    for (int i = 0; i < 3000 && musicIsPlaying(); ++i) {
        sndTick(0);
        plat::sleepMs(5);
    }
    EXPECT_FALSE(musicIsPlaying());
    runUntil(framesWritten() + 20000);
    auto s = output();
    size_t frames = s.size() / 2;
    ASSERT_GT(frames, fadeFrom + 20000);
    auto peak = [&](size_t from, size_t count) {
        int p = 0;
        for (size_t i = from; i < std::min(frames, from + count); ++i)
            p = std::max(p, std::abs(int(s[2 * i])));
        return p;
    };
    int before = peak(fadeFrom - 4410, 4410);
    EXPECT_GT(before, 8000);
    // The fade lowers the level step by step and ends in digital silence.
    size_t end = frames;
    while (end > 0 && s[2 * (end - 1)] == 0 && s[2 * (end - 1) + 1] == 0)
        --end;
    EXPECT_GT(frames - end, 10000u);
    EXPECT_LT(peak(end - 2205, 2205), before / 3);
    EXPECT_GT(end, fadeFrom + 44100 / 2); // it took about the fade period, not an instant
}

TEST_F(DiskAudio, TheShippedMenuMusicLoopsWithoutAClick) {
    open(10);
    // The shipped script names its files from the game folder; the music's stream keeps
    // its file open once it plays.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(TT_SOURCE_DIR), 0);
    sndLoadScript(snd::kMusicScript);
    auto track = decodeAll("data/music/menu.ogg");
    musicPlay("menu", 0, 1, nullptr);
    ASSERT_EQ(chdir(here), 0);
    ASSERT_TRUE(musicIsPlaying());
    const size_t n = track.size() / 2;
    ASSERT_GT(n, 44100u * 10);
    runUntil(framesWritten() + n + 44100);
    auto s = output();
    const size_t start = firstSound(s) - firstSound(track);
    ASSERT_LT(start + n + 22050, s.size() / 2);
    // As the player hears it: the track sample for sample, through the loop point.
    for (size_t i = 0; i < n + 22050; ++i) {
        ASSERT_EQ(s[2 * (start + i)], track[2 * (i % n)]) << "frame " << i;
        ASSERT_EQ(s[2 * (start + i) + 1], track[2 * (i % n) + 1]) << "frame " << i;
    }
    // And the track's own end joins its start no harder than the music moves anyway.
    int maxStep = 0;
    for (size_t i = 1; i < n; ++i)
        maxStep = std::max(maxStep, std::abs(track[2 * i] - track[2 * (i - 1)]));
    EXPECT_LE(std::abs(track[0] - track[2 * (n - 1)]), maxStep);
    musicRelease();
}
