// The volume sliders taken hold of by the thumb's top edge, the part of the thumb that stands
// above the track, and dragged: on the kit's preview and on the real options screen.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::GameFolder;

TEST(WholeProgramSlider, TheKitsMusicThumbFollowsADragByItsTopEdge) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Slider Kit Test\r\nxs=1024\r\nys=768\r\n");
    // The kit's music slider: x 500 to 820, y 262 to 290; its thumb stands 44 high, from y 254,
    // and at 0 covers x 500 to 544. The thumb's centre runs from 522 over 276 pixels. Each run
    // leaves the pointer away from the slider for its screenshot.
    game.writeFile("drag.txt", "5 move 520 280\n8 move 520 257\n10 press left 520 257\n12 move 560 257\n"
                               "14 move 620 257\n16 move 700 257\n18 release left 700 257\n20 move 300 700\n");
    game.writeFile("click.txt", "5 move 700 276\n10 click left 700 276\n20 move 300 700\n");
    auto drag =
        game.run({"--layout-preview", "data/menu/kit.ini", "--frames", "26", "--player-data", game.path() + "/pd",
                  "--input", game.path() + "/drag.txt", "--screenshot", "25:" + game.path() + "/drag.png"});
    ASSERT_EQ(drag.exitCode, 0) << drag.output;
    EXPECT_NE(drag.output.find("command Music value=0.64\n"), std::string::npos) << drag.output;

    // The thumb is drawn where a click on the track at x 700 puts it.
    auto click =
        game.run({"--layout-preview", "data/menu/kit.ini", "--frames", "26", "--player-data", game.path() + "/pd",
                  "--input", game.path() + "/click.txt", "--screenshot", "25:" + game.path() + "/click.png"});
    ASSERT_EQ(click.exitCode, 0) << click.output;
    tt::test::Picture dragged = tt::test::loadPng(game.path() + "/drag.png");
    tt::test::Picture clicked = tt::test::loadPng(game.path() + "/click.png");
    ASSERT_EQ(dragged.width, 1024);
    ASSERT_EQ(clicked.width, 1024);
    EXPECT_EQ(tt::test::differingIn(dragged, clicked, 480, 240, 840, 310), 0u);
}

TEST(WholeProgramSlider, TheOptionsMusicThumbFollowsADragByItsTopEdge) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Slider Options Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    const std::string players = game.path() + "/players";
    // "Options" at (384, 482) to (640, 554). Over the menu the music slider runs from x 460 to
    // 780 at y 368 to 396; its thumb stands from y 360, centred at 482 + 276 x 0.7 = 675 for
    // the new player's volume. "Done" at (384, 542) to (640, 614), then the menu's "Exit".
    game.writeFile("drag.input", "5 click left 500 400\n150 move 512 518\n155 click left 512 518\n"
                                 "170 move 675 362\n172 press left 675 362\n174 move 640 362\n"
                                 "176 move 600 362\n178 move 560 362\n180 release left 560 362\n"
                                 "182 move 512 700\n200 move 512 578\n205 click left 512 578\n"
                                 "210 move 512 600\n215 click left 512 600\n");
    auto run = game.run({"--frames", "400", "--frame-ms", "25", "--player-data", players, "--input",
                         game.path() + "/drag.input", "--screenshot", "190:" + game.path() + "/drag.png"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(tt::test::loadPng(game.path() + "/drag.png").width, 1024) << run.output;
    std::string profile = tt::test::readFile(players + "/profile.ini");
    // (560 - 482) / 276.
    EXPECT_NE(profile.find("Player_music=0.28"), std::string::npos) << profile;
    EXPECT_NE(profile.find("Player_isMusic=1"), std::string::npos) << profile;
}

} // namespace
