// The audio output's shut-down: once closeOutput returns, the fill function is never called
// again (the sound system frees its mixer right after), while the device ends in the
// background; a new output can be opened at once, and finishClosingOutput waits for the end.
#include "platform/audio/audio_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

struct Fills {
    std::atomic<int> calls{0};
    std::atomic<bool> freed{false}; // set by the test once it may free what fill uses
    std::atomic<bool> calledAfterFree{false};
};

void countingFill(void* user, int16_t* out, uint32_t frames) {
    auto* fills = static_cast<Fills*>(user);
    if (fills->freed)
        fills->calledAfterFree = true;
    std::memset(out, 0, size_t(frames) * 4);
    ++fills->calls;
}

bool waitForCalls(const Fills& fills, int calls) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fills.calls < calls && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return fills.calls >= calls;
}

TEST(AudioOutput, NoFillAfterCloseAndReopenAtOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Fills fills;
        ASSERT_TRUE(plat::audio::openOutput(countingFill, &fills, 44100, 1024, "Audio Output Test"));
        EXPECT_TRUE(plat::audio::outputIsOpen());
        ASSERT_TRUE(waitForCalls(fills, 2)) << "the output never asked for sound";
        plat::audio::closeOutput();
        fills.freed = true;
        EXPECT_FALSE(plat::audio::outputIsOpen());
        // Longer than the device takes to end (its block and two more, 70 ms).
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_FALSE(fills.calledAfterFree) << "fill was called after closeOutput returned";
    }
    plat::audio::finishClosingOutput();
    plat::audio::finishClosingOutput(); // twice is harmless
    EXPECT_FALSE(plat::audio::outputIsOpen());
}

} // namespace
