// The game started with no option: past the logo, the main menu's "Workshop" opens the room,
// whose "Menu" button leads back to the menu; a player who found every secret of ten levels
// sees the first ten decorations there, and no others. Opened from the level map, the room's
// "Back" leads back to the map.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

// The pixels of a rectangle that are strongly red (the exit button's glaze).
size_t redIn(const Picture& p, int x0, int y0, int x1, int y1) {
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t c = p.pixels[size_t(y) * p.width + x];
            n += (c >> 16 & 255) > 150 && (c >> 8 & 255) < 90 && (c & 255) < 90;
        }
    return n;
}

// "Workshop" lies at (384, 400) to (640, 472) on the menu; the room's "Menu" at (752, 680) to
// (1008, 752). The pointer is kept off both screens' buttons and items for the pictures.
const char* const kToTheRoomAndBack = "5 click left 500 400\n140 move 20 20\n"
                                      "150 move 512 436\n155 click left 512 436\n165 move 20 20\n"
                                      "185 move 880 716\n190 click left 880 716\n200 move 20 20\n";

struct Screens {
    Picture menu, room, back;
    std::string output;
};

Screens toTheRoomAndBack(const GameFolder& game, const std::string& players) {
    game.writeFile("room.input", kToTheRoomAndBack);
    auto result =
        game.run({"--frames", "230", "--frame-ms", "25", "--seed", "1", "--player-data", players, "--input",
                  game.path() + "/room.input", "--screenshot", "145:" + game.path() + "/menu.png", "--screenshot",
                  "180:" + game.path() + "/room.png", "--screenshot", "220:" + game.path() + "/back.png"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return {tt::test::loadPng(game.path() + "/menu.png"), tt::test::loadPng(game.path() + "/room.png"),
            tt::test::loadPng(game.path() + "/back.png"), result.output};
}

TEST(WholeProgramRoom, TheWorkshopOpensTheRoomAndItsMenuButtonLeadsBack) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Room Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    Screens fresh = toTheRoomAndBack(game, game.path() + "/players");
    ASSERT_EQ(fresh.menu.width, 1024) << fresh.output;
    ASSERT_EQ(fresh.room.width, 1024) << fresh.output;
    ASSERT_EQ(fresh.back.width, 1024) << fresh.output;

    // The room replaced the menu: its own backdrop, and its red "Menu" button at the bottom
    // right, where the menu has none.
    EXPECT_GT(differingIn(fresh.menu, fresh.room, 0, 0, 1024, 768), 300000u) << "the room did not open";
    EXPECT_GT(redIn(fresh.room, 752, 680, 1008, 752), 1500u) << "no exit button";
    EXPECT_LT(redIn(fresh.menu, 752, 680, 1008, 752), 500u);
    // "Menu" led back to the main menu: its buttons are there as before.
    EXPECT_LT(differingIn(fresh.menu, fresh.back, 384, 236, 640, 636), 2000u) << "not back on the main menu";

    // Ten levels with every secret found: the first ten decorations, among them the second
    // stage of the sledge (Item9, at (400, 420)) and the big tree (Item8, (14, 316)); the
    // garland (Item10, (212, 40)) comes with the eleventh.
    GameFolder perfect;
    perfect.copyShippedData();
    perfect.writeGameIni("[main]\r\nname=Room Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    std::string profile = "[Player]\r\nPlayer_version=0\r\nPlayer_level=11\r\nPlayer_levelMax=11\r\n";
    for (int level = 0; level < 10; ++level)
        profile += "Player_secretsFound" + std::to_string(level) + "=1\r\n";
    perfect.writeFile("players/profile.ini", profile);
    Screens ten = toTheRoomAndBack(perfect, perfect.path() + "/players");
    ASSERT_EQ(ten.room.width, 1024) << ten.output;
    EXPECT_GT(differingIn(fresh.room, ten.room, 400, 420, 592, 548), 10000u) << "no sledge";
    EXPECT_GT(differingIn(fresh.room, ten.room, 14, 316, 142, 500), 8000u) << "no tree";
    EXPECT_EQ(differingIn(fresh.room, ten.room, 212, 40, 812, 136), 0u) << "the garland came too early";
}

// From the level map: its "Workshop" at (100, 12) to (345, 70) opens the room, whose exit is
// "Back" (the layout's "Return"), and that leads back to the map.
TEST(WholeProgramRoom, FromTheMapTheRoomLeadsBackToTheMap) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Room Map Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    // "Play" on the menu at (384, 236) to (640, 308) opens the map.
    game.writeFile("map.input", "5 click left 500 400\n150 move 512 272\n155 click left 512 272\n165 move 600 500\n"
                                "175 move 222 40\n180 click left 222 40\n190 move 600 500\n"
                                "205 move 880 716\n210 click left 880 716\n220 move 600 500\n");
    auto result = game.run({"--frames", "240", "--frame-ms", "25", "--seed", "1", "--player-data",
                            game.path() + "/players", "--input", game.path() + "/map.input", "--screenshot",
                            "170:" + game.path() + "/map.png", "--screenshot", "200:" + game.path() + "/room.png",
                            "--screenshot", "235:" + game.path() + "/back.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Picture map = tt::test::loadPng(game.path() + "/map.png");
    Picture room = tt::test::loadPng(game.path() + "/room.png");
    Picture back = tt::test::loadPng(game.path() + "/back.png");
    ASSERT_EQ(map.width, 1024) << result.output;
    ASSERT_EQ(room.width, 1024) << result.output;
    ASSERT_EQ(back.width, 1024) << result.output;
    EXPECT_GT(differingIn(map, room, 0, 0, 1024, 768), 300000u) << "the room did not open";
    EXPECT_GT(redIn(room, 752, 680, 1008, 752), 1500u) << "no Back button";
    // The map again, as it was (its turning snowflake at the bottom left aside).
    EXPECT_LT(differingIn(map, back, 200, 0, 1024, 768), 2000u) << "not back on the map";
}

} // namespace
