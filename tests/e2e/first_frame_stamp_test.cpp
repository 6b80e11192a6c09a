// PLAT_FIRST_FRAME_STAMP: the first-frame benchmark's time stamp, one line as the first frame
// is shown and only when asked for, whatever the number of frames.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using tt::test::GameFolder;

const std::string kStamp = "first frame shown at ";

int stampLines(const std::string& output) {
    int lines = 0;
    for (size_t at = output.find(kStamp); at != std::string::npos; at = output.find(kStamp, at + 1))
        ++lines;
    return lines;
}

TEST(WholeProgramFirstFrameStamp, OneLineOnlyWithTheSwitchOn) {
    const struct {
        const char* value; // nullptr: not set
        const char* frames;
        int lines;
    } cases[] = {
        {"1", "1", 1}, {"1", "5", 1}, {nullptr, "5", 0}, {"0", "5", 0}, {"", "5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("PLAT_FIRST_FRAME_STAMP=") + (c.value ? c.value : "(unset)") + ", frames " + c.frames);
        GameFolder game;
        game.writeGameIni("[main]\r\nname=Stamp Test\r\nxs=64\r\nys=64\r\n");
        if (c.value)
            setenv("PLAT_FIRST_FRAME_STAMP", c.value, 1);
        else
            unsetenv("PLAT_FIRST_FRAME_STAMP");
        long long before =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        auto result = game.run({"--frames", c.frames, "--screenshot", "0:" + game.path() + "/first.png"});
        long long after =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        unsetenv("PLAT_FIRST_FRAME_STAMP");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ASSERT_TRUE(tt::test::loadPng(game.path() + "/first.png").width > 0) << "no frame was drawn";
        ASSERT_EQ(stampLines(result.output), c.lines) << result.output;
        if (c.lines) {
            // The stamp is the wall clock in nanoseconds, taken while the game ran.
            long long stamp = std::atoll(result.output.c_str() + result.output.find(kStamp) + kStamp.size());
            EXPECT_GT(stamp, before);
            EXPECT_LT(stamp, after);
        }
    }
}

} // namespace
