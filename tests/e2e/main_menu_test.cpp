// The game started with no option: the logo is clicked away, the loading runs, the main menu
// shows, and its "Quit" button asks before it ends the game.
#include "platform/fs.h"
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::differingIn;

using tt::test::GameFolder;

// The share of the pixels in a rectangle that are not the colour of its first pixel.
double busyShare(const tt::test::Picture& p, int x0, int y0, int x1, int y1) {
    size_t differ = 0, all = 0;
    uint32_t first = p.pixels[size_t(y0) * p.width + x0];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            differ += p.pixels[size_t(y) * p.width + x] != first;
    return double(differ) / double(all);
}

TEST(WholeProgramMainMenu, TheLoadingLeadsToTheMenuAndQuitEndsTheGame) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Menu Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    // Past the logo with a click; the menu's "Quit" button lies at (384, 564) to (640, 636), the
    // question's "Yes" at (248, 454) to (504, 526) and its "No" at (520, 454) to (776, 526).
    // "No" first: the menu stays; then "Quit" again and "Yes".
    game.writeFile("menu.input", "5 click left 500 400\n"
                                 "150 move 512 600\n160 click left 512 600\n"
                                 "180 move 648 490\n185 click left 648 490\n"
                                 "200 move 512 600\n205 click left 512 600\n"
                                 "220 move 376 490\n225 click left 376 490\n");
    const std::string players = game.path() + "/players";
    const std::string late = game.path() + "/late.png";
    auto result = game.run({"--frames", "1000", "--frame-ms", "25", "--player-data", players, "--input",
                            game.path() + "/menu.input", "--screenshot", "140:" + game.path() + "/menu.png",
                            "--screenshot", "175:" + game.path() + "/question.png", "--screenshot",
                            "195:" + game.path() + "/after_no.png", "--screenshot", "999:" + late});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    tt::test::Picture menu = tt::test::loadPng(game.path() + "/menu.png");
    ASSERT_EQ(menu.width, 1024) << result.output;
    ASSERT_EQ(menu.height, 768);
    // The menu's backdrop fills the screen and its buttons stand in the middle column.
    EXPECT_GT(busyShare(menu, 0, 0, 1024, 768), 0.5) << "no menu backdrop";
    EXPECT_GT(busyShare(menu, 384, 236, 640, 636), 0.3) << "no buttons";

    // The question darkens the menu around its panel; "No" takes it away again.
    tt::test::Picture question = tt::test::loadPng(game.path() + "/question.png");
    tt::test::Picture afterNo = tt::test::loadPng(game.path() + "/after_no.png");
    ASSERT_EQ(question.width, 1024);
    ASSERT_EQ(afterNo.width, 1024);
    EXPECT_GT(differingIn(menu, question, 232, 204, 792, 564), 100000u) << "no question over the menu";
    EXPECT_LT(differingIn(menu, afterNo, 232, 204, 792, 564), 20000u) << "the question stayed after No";

    EXPECT_FALSE(plat::isFile(late)) << "the game ran on to its frame limit after Yes";
    // The shell's shut-down ran: the default player the menu made was saved.
    EXPECT_NE(tt::test::readFile(players + "/profgame.ini").find("Player"), std::string::npos) << result.output;
}

TEST(WholeProgramMainMenu, TheMusicVolumeSetInTheOptionsIsThereAfterARestart) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Options Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    const std::string players = game.path() + "/players";
    // "Options" at (384, 482) to (640, 554); over the menu the music slider runs from
    // x = 460 to 780 at y = 368 to 396, "Done" at (384, 542) to (640, 614). Each run leaves
    // the music slider selected (hovered or clicked) and the pointer away from it.
    const std::string openOptions = "5 click left 500 400\n150 move 512 518\n155 click left 512 518\n";
    game.writeFile("set.input", openOptions + "170 move 560 380\n175 click left 560 380\n180 move 512 700\n"
                                              "200 move 512 578\n205 click left 512 578\n"
                                              "210 move 512 600\n215 click left 512 600\n");
    game.writeFile("look.input", openOptions + "170 move 700 380\n180 move 512 700\n");
    auto set = game.run({"--frames", "400", "--frame-ms", "25", "--player-data", players, "--input",
                         game.path() + "/set.input", "--screenshot", "190:" + game.path() + "/set.png"});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    std::string profile = tt::test::readFile(players + "/profile.ini");
    // The thumb centre runs from 482 to 758: (560 - 482) / 276.
    EXPECT_NE(profile.find("Player_music=0.28"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Player_isMusic=1"), std::string::npos) << profile;

    auto look = game.run({"--frames", "200", "--frame-ms", "25", "--player-data", players, "--input",
                          game.path() + "/look.input", "--screenshot", "190:" + game.path() + "/look.png"});
    ASSERT_EQ(look.exitCode, 0) << look.output;
    tt::test::Picture before = tt::test::loadPng(game.path() + "/set.png");
    tt::test::Picture after = tt::test::loadPng(game.path() + "/look.png");
    ASSERT_EQ(before.width, 1024) << set.output;
    ASSERT_EQ(after.width, 1024) << look.output;
    // The slider shows the stored volume, not the default 0.7, after the restart.
    EXPECT_EQ(differingIn(before, after, 430, 340, 810, 420), 0u);
}

} // namespace
