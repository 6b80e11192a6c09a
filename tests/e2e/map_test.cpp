// The level map in the real game: from the main menu to the map and back with Escape, a locked
// level refused, and an open one chosen and kept in the player's progress.
#include "platform/fs.h"
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

// Where the shipped map shows things: the level number's pad, and the centres of points 2 and 3.
constexpr int kNumberX0 = 492, kNumberY0 = 18, kNumberX1 = 652, kNumberY1 = 70;
// Both scripts begin with this and add their own actions from frame 175 on. At the 25 ms a frame
// both tests use, the move at frame 150 comes after 3750 ms, which leaves the loading time to
// finish.
const char* const kPastTheLogoToTheMap = "5 click left 500 400\n150 move 512 270\n155 click left 512 270\n";

Picture shot(const GameFolder& game, const std::string& name) { return tt::test::loadPng(game.path() + "/" + name); }

TEST(WholeProgramMap, ANewPlayerGoesToTheMapIsRefusedALockedLevelAndEscapeGoesBack) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Map Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    // A new player has only level 1 open, so the click on point 2 must be refused. The pointer
    // then leaves the point before the picture at frame 195, so that hovering cannot show up as a
    // difference.
    game.writeFile("map.input", std::string(kPastTheLogoToTheMap) +
                                    "175 move 124 706\n176 click left 124 706\n190 move 300 300\n"
                                    "200 key Escape\n");
    const std::string players = game.path() + "/players";
    auto result = game.run({"--frames", "230", "--frame-ms", "25", "--player-data", players, "--input",
                            game.path() + "/map.input", "--screenshot", "140:" + game.path() + "/menu.png",
                            "--screenshot", "170:" + game.path() + "/map.png", "--screenshot",
                            "195:" + game.path() + "/refused.png", "--screenshot", "225:" + game.path() + "/back.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Picture menu = shot(game, "menu.png"), map = shot(game, "map.png");
    Picture refused = shot(game, "refused.png"), back = shot(game, "back.png");
    // A picture that failed to load must stop the test here, before its pixels are compared.
    ASSERT_EQ(menu.width, 1024) << result.output;
    ASSERT_EQ(map.width, 1024);
    ASSERT_EQ(refused.width, 1024);
    ASSERT_EQ(back.width, 1024);
    EXPECT_GT(differingIn(menu, map, 0, 0, 1024, 768), 1024u * 768 / 2) << "the map did not open";
    // Nothing may change on the pad, so not one differing pixel is allowed.
    EXPECT_EQ(differingIn(map, refused, kNumberX0, kNumberY0, kNumberX1, kNumberY1), 0u) << "the level number changed";
    // The rectangle reaches 24 pixels to each side of point 2's centre: 124 - 24 = 100 and 706 +
    // 24 = 730.
    EXPECT_EQ(differingIn(map, refused, 100, 682, 148, 730), 0u) << "the locked point was chosen";
    // The two menu pictures are 85 frames apart, so up to a fiftieth of the screen, 15728 pixels,
    // may differ.
    EXPECT_LT(differingIn(menu, back, 0, 0, 1024, 768), 1024u * 768 / 50) << "Escape did not lead to the menu";
    std::string profile = tt::test::readFile(players + "/profile.ini");
    EXPECT_NE(profile.find("Player_level=1"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Player_levelMax=1"), std::string::npos) << profile;
}

TEST(WholeProgramMap, AnOpenLevelChosenOnTheMapIsKeptWhenTheWindowIsClosedThere) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Map Choice Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    const std::string players = game.path() + "/players";
    // The files must be in place before the game starts. The list's keys count from 1 but
    // "current" counts from 0, so 0 selects player1.
    game.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
    // Level 3, clicked below, lies under the highest level reached and is therefore open; starting
    // on 5 makes the choice a visible change.
    game.writeFile("players/profile.ini", "[Holly]\r\nHolly_level=5\r\nHolly_levelMax=5\r\n");
    // The window is closed on the map: the game ends there and keeps what was chosen.
    game.writeFile("map.input", std::string(kPastTheLogoToTheMap) + "175 move 189 701\n176 click left 189 701\n"
                                                                    "180 move 300 300\n195 close\n");
    // The pictures stand around the events: 170 before the click at 176, 190 after it, and 199
    // after the close at 195, so the last must never be written.
    auto result =
        game.run({"--frames", "200", "--frame-ms", "25", "--player-data", players, "--input",
                  game.path() + "/map.input", "--screenshot", "170:" + game.path() + "/before.png", "--screenshot",
                  "190:" + game.path() + "/after.png", "--screenshot", "199:" + game.path() + "/late.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Picture before = shot(game, "before.png"), after = shot(game, "after.png");
    ASSERT_EQ(before.width, 1024) << result.output;
    ASSERT_EQ(after.width, 1024);
    // Only the digit changes, from 5 to 3, so a small part of the pad's 160 by 52 pixels is
    // enough.
    EXPECT_GT(differingIn(before, after, kNumberX0, kNumberY0, kNumberX1, kNumberY1), 100u) << "the number stayed";
    EXPECT_FALSE(plat::isFile(game.path() + "/late.png")) << "the game ran on after its window was closed";
    EXPECT_NE(tt::test::readFile(players + "/profgame.ini").find("player1=Holly"), std::string::npos);
    std::string profile = tt::test::readFile(players + "/profile.ini");
    // Choosing an earlier level moves the current one from 5 to 3 but must leave the highest
    // reached at 5, or levels 4 and 5 would be locked again.
    EXPECT_NE(profile.find("Holly_level=3"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Holly_levelMax=5"), std::string::npos) << profile;
}

} // namespace
