// Shipped sounds through the real executable: the kit screen's buttons play their hover and
// click sounds, SDL's disk driver records the mix, and each sound must be audible and clean.
#include "support/game_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using tt::test::GameFolder;

struct Burst {
    size_t start, end; // frames
    double rms;
    int peak;
};

// Stretches of the recording louder than the floor, with at least `gap` quiet frames between.
std::vector<Burst> bursts(const std::vector<int16_t>& stereo, size_t gap) {
    std::vector<Burst> out;
    const size_t frames = stereo.size() / 2;
    size_t quiet = gap;
    for (size_t f = 0; f < frames; ++f) {
        int l = stereo[2 * f], r = stereo[2 * f + 1];
        int a = std::max(std::abs(l), std::abs(r));
        if (a > 64) {
            if (quiet >= gap)
                out.push_back({f, f, 0, 0});
            Burst& b = out.back();
            b.end = f;
            b.peak = std::max(b.peak, a);
            b.rms += double(l) * l + double(r) * r;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    for (Burst& b : out)
        b.rms = std::sqrt(b.rms / (2.0 * double(b.end - b.start + 1)));
    return out;
}

TEST(ShippedSounds, ButtonSoundsAreAudibleAndUnclipped) {
    GameFolder game;
    game.copyShippedData();
    // A window name of its own: a copy of the game already running under the same name
    // (another test run on this machine) would make this one step aside at once.
    game.writeGameIni("[main]\r\nname=Sound Test " + std::to_string(getpid()) +
                      "\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    // Hover Play (hover sound), then press it (click sound). Every frame is drawn before the
    // next begins (a few milliseconds at the very least for this screen), so 300 frames keep
    // the sounds apart, and the run ends 300 frames after the click, when it has been heard whole.
    game.writeFile("input.txt", "10 move 320 250\n310 press left 320 250\n311 release left 320 250\n");
    const std::string raw = game.path() + "/mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    // Frames drawn in software on a busy machine can take tens of milliseconds.
    const int timeoutSeconds = 400;
    auto result =
        game.run({"--layout-preview", "data/menu/kit.ini", "--frames", "620", "--input", game.path() + "/input.txt"},
                 timeoutSeconds);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    std::string bytes = tt::test::readFile(raw);
    ASSERT_GT(bytes.size(), 44100u) << "the disk driver recorded nothing";
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);

    auto found = bursts(samples, 2205); // 50 ms of quiet separates two sounds
    ASSERT_GE(found.size(), 2u) << "expected the hover and click sounds";
    // The hover sound lasts about 0.12 s, the click about 0.26 s: both must be there whole.
    auto lasting = [&](double lo, double hi) {
        for (const Burst& b : found)
            if (double(b.end - b.start) / 44100.0 >= lo && double(b.end - b.start) / 44100.0 <= hi)
                return true;
        return false;
    };
    EXPECT_TRUE(lasting(0.09, 0.15)) << "no hover sound";
    EXPECT_TRUE(lasting(0.22, 0.30)) << "no click sound";
    for (const Burst& b : found) {
        EXPECT_GT(b.rms, 300.0) << "a sound at frame " << b.start << " is barely audible";
        EXPECT_LT(b.peak, 32767) << "a sound at frame " << b.start << " clips";
    }
}

} // namespace
