// The whole loop of the game in the real executable: a new player goes from the main menu to
// the map, into level 1 through the intro comic, wins it, sees the results, and "Next" leads
// back to the map with level 2 reached and saved; a lost level is played again from its
// results.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

TEST(WholeProgramLoop, ANewPlayerWinsLevel1AndNextLeadsToLevel2OnTheMap) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Loop Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    // "Play" on the menu (512, 270) and on the map (808, 44); the intro comic and the level's
    // two hint pages are clicked away, "win" is typed, and once the results' buttons are there
    // "Next" (610, 660 to 866, 732) is pressed.
    game.writeFile("loop.input", "5 click left 500 400\n150 move 512 270\n155 click left 512 270\n"
                                 "175 move 808 44\n176 click left 808 44\n200 click left 512 400\n"
                                 "290 click left 512 400\n380 click left 512 400\n400 text win\n"
                                 "890 move 738 696\n900 click left 738 696\n910 move 300 300\n");
    const std::string players = game.path() + "/players";
    auto shot = [&](int frame, const char* name) {
        return std::vector<std::string>{"--screenshot", std::to_string(frame) + ":" + game.path() + "/" + name};
    };
    std::vector<std::string> args = {"--frames", "940",           "--frame-ms", "25",      "--seed",
                                     "1",        "--player-data", players,      "--input", game.path() + "/loop.input"};
    for (const auto& s :
         {shot(170, "map1.png"), shot(395, "level.png"), shot(880, "results.png"), shot(930, "map2.png")})
        args.insert(args.end(), s.begin(), s.end());
    auto result = game.run(args);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    Picture map1 = tt::test::loadPng(game.path() + "/map1.png"), level = tt::test::loadPng(game.path() + "/level.png");
    Picture results = tt::test::loadPng(game.path() + "/results.png");
    Picture map2 = tt::test::loadPng(game.path() + "/map2.png");
    for (const Picture* p : {&map1, &level, &results, &map2})
        ASSERT_EQ(p->width, 1024) << result.output;
    // The results' paper and stamp stand over the level.
    EXPECT_GT(differingIn(level, results, 222, 160, 802, 560), 200000u) << "no results over the level";
    // Back on the map, the level number is another one and the snowflake has moved on.
    EXPECT_GT(differingIn(map1, map2, 492, 18, 652, 70), 100u) << "the map still shows level 1";
    EXPECT_GT(differingIn(map1, map2, 24, 676, 160, 750), 1000u) << "the snowflake stayed on level 1";
    std::string profile = tt::test::readFile(players + "/profile.ini");
    for (const char* line : {"Player_level=2", "Player_levelMax=2", "Player_scores_level1=100"})
        EXPECT_NE(profile.find(line), std::string::npos) << line << " missing from\n" << profile;
}

TEST(WholeProgramLoop, ALostLevelIsPlayedAgainWithPlayAgain) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Loss Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    // Level 1 at sixteen steps a frame (few frames: the run stays short in the sanitizer builds): the hint pages are
    // clicked away and nobody draws a path, so two elves run into each other; on the results "Play again" stands on the
    // right (610, 660 to 866, 732) after a loss.
    game.writeFile("data/hints.ini", ""); // no random hint page over the level when it starts again
    game.writeFile("loss.input", "8 click left 512 400\n15 click left 512 400\n23 click left 512 400\n"
                                 "306 move 738 696\n309 click left 738 696\n310 move 960 300\n");
    std::vector<std::string> args = {"--level",
                                     "1",
                                     "--seed",
                                     "1",
                                     "--steps-per-frame",
                                     "16",
                                     "--frames",
                                     "313",
                                     "--player-data",
                                     game.path() + "/players",
                                     "--input",
                                     game.path() + "/loss.input"};
    for (int frame : {5, 25, 308, 311})
        for (const std::string& a : {std::string("--screenshot"),
                                     std::to_string(frame) + ":" + game.path() + "/f" + std::to_string(frame) + ".png"})
            args.push_back(a);
    auto result = game.run(args);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    Picture start = tt::test::loadPng(game.path() + "/f5.png");
    Picture results = tt::test::loadPng(game.path() + "/f308.png");
    Picture playing = tt::test::loadPng(game.path() + "/f25.png");
    Picture again = tt::test::loadPng(game.path() + "/f311.png");
    for (const Picture* p : {&start, &playing, &results, &again})
        ASSERT_EQ(p->width, 1024) << result.output;
    // The lost stamp on the paper; then the level from its start again, straight into play:
    // as it was just after its hint pages were clicked away, with no page over it.
    EXPECT_GT(differingIn(start, results, 600, 250, 820, 470), 30000u) << "no results after the loss";
    EXPECT_LT(differingIn(playing, again, 200, 160, 820, 600), 20000u) << "the level did not start again";
    EXPECT_GT(differingIn(start, again, 200, 160, 820, 600), 50000u) << "the retry showed the hint pages again";
}

} // namespace
