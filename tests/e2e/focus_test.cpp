// The window losing the focus during a level, in the real executable, headless: the level
// pauses with the in-game menu over it and stands still until the player goes on; with
// AlwaysActive set it plays on.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

struct FocusCase {
    const char* label;
    const char* gameIniExtra;
    bool pauses;
};

class FocusLoss : public ::testing::TestWithParam<FocusCase> {};

// Level 1's two opening pages are clicked away; at frame 220 the window loses the focus and
// gets it back at once. Frames 215 (playing), 235 (the menu's backdrop as dark as it gets)
// and 299 are compared: the round pause
// button at the top right, the middle where the menu opens, and the left edge where the
// first elf walks in.
TEST_P(FocusLoss, DuringALevel) {
    const FocusCase& c = GetParam();
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Focus " + std::string(c.label) + " " + std::to_string(getpid()) +
                      "\r\nxs=1024\r\nys=768\r\n" + c.gameIniExtra);
    game.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
    game.writeFile("focus.input", "85 click left 512 384\n170 click left 512 384\n220 focus lost\n220 focus gained\n");
    auto shot = [&](int frame) { return game.path() + "/f" + std::to_string(frame) + ".png"; };
    auto result =
        game.run({"--level", "1", "--seed", "5", "--steps-per-frame", "1", "--frames", "300", "--player-data",
                  game.path() + "/players", "--input", game.path() + "/focus.input", "--screenshot", "215:" + shot(215),
                  "--screenshot", "235:" + shot(235), "--screenshot", "299:" + shot(299)});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const Picture playing = tt::test::loadPng(shot(215)), after = tt::test::loadPng(shot(235)),
                  later = tt::test::loadPng(shot(299));
    ASSERT_EQ(playing.width, 1024);
    ASSERT_EQ(after.width, 1024);
    ASSERT_EQ(later.width, 1024);
    const int pauseButton = differingIn(playing, after, 866, 10, 926, 60);
    const int menu = differingIn(playing, after, 240, 205, 790, 565);
    const int leftEdge = differingIn(after, later, 0, 0, 230, 768);
    if (c.pauses) {
        EXPECT_GT(pauseButton, 500) << "the pause button still shows";
        EXPECT_GT(menu, 50000) << "no in-game menu";
        EXPECT_EQ(leftEdge, 0) << "the level went on under the menu";
    } else {
        EXPECT_EQ(pauseButton, 0);
        EXPECT_LT(menu, 20000) << "a menu opened";
        EXPECT_GT(leftEdge, 1000) << "the level stood still";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, FocusLoss,
                         ::testing::Values(FocusCase{"pauses", "", true},
                                           FocusCase{"always_active", "AlwaysActive=1\r\n", false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
