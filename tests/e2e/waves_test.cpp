// Level 1 of the shipped data tried out with its waves: the real executable, headless. The
// level's first elf comes after 2 s from its one spawning point at the left edge, and the
// hint arrow points at that point from 100 ms in until the elf is out.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

using tt::test::GameFolder;
using tt::test::Picture;

// The arrow's golden yellow, 50 pixels right of the spawning point (x -16, y 420).
bool arrowAt(const Picture& p, int x, int y) {
    const uint32_t c = p.at(x, y);
    const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
    return r > 220 && g > 170 && g < 220 && b < 100;
}

TEST(Waves, TheHintArrowAnnouncesTheFirstElfTwoSecondsAhead) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Waves " + std::to_string(getpid()) + "\r\nxs=1024\r\nys=768\r\n");
    const int frames[] = {2, 70, 90}; // 50 ms: not yet; 1750 ms: shown; 2250 ms: gone
    std::vector<std::string> args = {"--level-run", "1", "--waves", "--seed", "3", "--frames", "91"};
    for (int f : frames) {
        args.push_back("--screenshot");
        args.push_back(std::to_string(f) + ":" + game.path() + "/f" + std::to_string(f) + ".png");
    }
    auto result = game.run(args);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const bool expected[] = {false, true, false};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(frames[i]);
        Picture p = tt::test::loadPng(game.path() + "/f" + std::to_string(frames[i]) + ".png");
        ASSERT_EQ(p.width, 1024);
        ASSERT_EQ(p.height, 768);
        int yellow = 0;
        for (int x = 14; x <= 60; ++x)
            yellow += arrowAt(p, x, 420);
        EXPECT_EQ(yellow > 30, expected[i]) << yellow << " arrow pixels";
    }
}

} // namespace
