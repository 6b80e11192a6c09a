// A level pack in the real game: a pack folder in the player-data folder's levels/ and one
// given with --pack are offered on the map's "Level packs"; the pack chosen there with real
// clicks is kept as the player's choice, and the autoplayer, starting from the main menu,
// wins its level. The win is written under the pack's own keys and replay folder; the game's
// own levels' progress stays as it was.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

// Past the logo to the map, then "Level packs" (bottom right), then the third row of the
// packs screen: the game's own levels, "Alpine" (--pack), "Snowy Hills" (levels/snow).
const char* const kChooseThePack = "5 click left 500 400\n150 move 512 270\n155 click left 512 270\n"
                                   "175 move 890 728\n176 click left 890 728\n"
                                   "195 move 342 446\n196 click left 342 446\n"
                                   "210 move 300 300\n225 close\n";

std::string levelWithGoal(int gifts) {
    std::string level = tt::test::readFile(TT_SOURCE_DIR "/data/maps/map1.ini");
    return std::regex_replace(level, std::regex("gifts=5"), "gifts=" + std::to_string(gifts),
                              std::regex_constants::format_first_only);
}

TEST(WholeProgramPack, APackChosenOnTheMapIsWonAndKeepsItsOwnProgress) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Pack Test " + std::to_string(getpid()) +
                      "\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    const std::string players = game.path() + "/players";
    const std::string shipped = "[Holly]\r\nHolly_version=0\r\nHolly_level=5\r\nHolly_levelMax=5\r\n"
                                "Holly_stars_level1=2\r\nHolly_scores_level1=777\r\n";
    game.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
    game.writeFile("players/profile.ini", shipped);
    game.writeFile("players/levels/snow/pack.ini", "[Pack]\nname=Snowy Hills\nauthor=Anna\nlevels=one.ini\n");
    game.writeFile("players/levels/snow/one.ini", levelWithGoal(2));
    game.writeFile("elsewhere/alpine/pack.ini", "[Pack]\nname=Alpine\n");
    game.writeFile("elsewhere/alpine/a.ini", levelWithGoal(3));
    game.writeFile("choose.input", kChooseThePack);

    // The choice, with real clicks.
    auto chose = game.run({"--frames", "240", "--frame-ms", "25", "--player-data", players, "--pack",
                           game.path() + "/elsewhere/alpine", "--input", game.path() + "/choose.input", "--screenshot",
                           "170:" + game.path() + "/map.png", "--screenshot", "190:" + game.path() + "/packs.png",
                           "--screenshot", "220:" + game.path() + "/pack.png"});
    ASSERT_EQ(chose.exitCode, 0) << chose.output;
    const Picture map = tt::test::loadPng(game.path() + "/map.png");
    const Picture packs = tt::test::loadPng(game.path() + "/packs.png");
    const Picture pack = tt::test::loadPng(game.path() + "/pack.png");
    ASSERT_EQ(map.width, 1024) << chose.output;
    ASSERT_EQ(packs.width, 1024);
    ASSERT_EQ(pack.width, 1024);
    EXPECT_GT(differingIn(map, packs, 152, 114, 872, 654), 720u * 540 / 2) << "the packs screen did not open";
    // The pack's map: its name under the level number, and points 6 to 30 gone.
    EXPECT_GT(differingIn(map, pack, 212, 78, 812, 118), 500u) << "no pack name";
    EXPECT_GT(differingIn(map, pack, 776, 226, 816, 266), 200u) << "point 30 is still there";
    std::string profile = tt::test::readFile(players + "/profile.ini");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(profile, found, std::regex("Holly_pack=(snow-[0-9a-f]{8})"))) << profile;
    const std::string id = found[1].str(); // the match points into the text read again below
    const std::string key = "Holly_pack." + id + ".";

    // The autoplayer from the main menu: the map opens on the chosen pack, and it wins.
    setenv("PLAT_GPU", "null", 1);
    const std::string report = game.path() + "/report.txt";
    auto played = game.run({"--autoplay", "--seed", "1", "--steps-per-frame", "8", "--frames", "700", "--player-data",
                            players, "--autoplay-report", report},
                           300);
    unsetenv("PLAT_GPU");
    EXPECT_EQ(played.exitCode, 0) << played.output;
    const std::string lines = tt::test::readFile(report);
    EXPECT_EQ(lines.rfind("autoplay: level 1 won after ", 0), 0u) << lines << played.output;

    profile = tt::test::readFile(players + "/profile.ini");
    EXPECT_NE(profile.find(key + "levelMax=2\r\n"), std::string::npos) << profile;
    EXPECT_NE(profile.find(key + "scores_level1="), std::string::npos) << profile;
    const size_t stars = profile.find(key + "stars_level1=");
    ASSERT_NE(stars, std::string::npos) << profile;
    EXPECT_GE(std::atoi(profile.c_str() + stars + key.size() + 13), 1) << profile;
    // The game's own levels: every stored key as it was.
    for (const char* kept :
         {"Holly_level=5\r\n", "Holly_levelMax=5\r\n", "Holly_stars_level1=2\r\n", "Holly_scores_level1=777\r\n"})
        EXPECT_NE(profile.find(std::string("\n") + kept), std::string::npos) << kept << profile;
    EXPECT_TRUE(tt::test::readFile(players + "/replays/Holly-level1.txt").empty()) << "the game's own replay";
    EXPECT_FALSE(tt::test::readFile(players + "/replays/pack-" + id + "/Holly-level1.txt").empty());
}

} // namespace
