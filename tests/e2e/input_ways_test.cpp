// The game without a mouse: from the logo to the exit question and out again with keys
// only, the same with a game pad only (SDL's virtual pad, plugged in by the script) and
// with taps on a touch screen;
// and a window of another size showing the whole picture, scaled.
#include "platform/fs.h"
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::GameFolder;

TEST(WholeProgramWithoutMouse, KeysAlonePadAloneOrTapsReachTheExitQuestionAndLeave) {
    struct Case {
        const char* name;
        const char* script;
    };
    // Past the logo, the focus goes down the five menu buttons to "Quit", which is pressed;
    // the question's first control in reading order is "Yes", pressed too.
    const Case cases[] = {
        {"keys", "5 key Space\n150 key Tab\n152 key Tab\n154 key Tab\n156 key Tab\n158 key Tab\n160 key Return\n"
                 "180 key Tab\n185 key Space\n"},
        {"pad", "2 pad add\n60 pad button a down\n62 pad button a up\n"
                "150 pad button dpdown down\n151 pad button dpdown up\n152 pad button dpdown down\n"
                "153 pad button dpdown up\n154 pad button dpdown down\n155 pad button dpdown up\n"
                "156 pad button dpdown down\n157 pad button dpdown up\n158 pad button dpdown down\n"
                "159 pad button dpdown up\n160 pad button a down\n162 pad button a up\n"
                "180 pad button dpright down\n181 pad button dpright up\n185 pad button a down\n"
                "187 pad button a up\n"},
        // Taps on a touch screen: the logo, "Quit" at (384, 564) to (640, 636), then the
        // question's "Yes" at (248, 454) to (504, 526).
        {"touch", "5 touch down 0 500 400\n6 touch up 0 500 400\n150 touch down 0 512 600\n"
                  "152 touch up 0 512 600\n180 touch down 0 376 490\n182 touch up 0 376 490\n"},
    };
    for (const Case& c : cases) {
        GameFolder game;
        game.copyShippedData();
        game.writeGameIni("[main]\r\nname=No Mouse\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
        game.writeFile("run.input", c.script);
        const std::string players = game.path() + "/players";
        const std::string late = game.path() + "/late.png", question = game.path() + "/question.png";
        auto result =
            game.run({"--frames", "600", "--frame-ms", "25", "--player-data", players, "--input",
                      game.path() + "/run.input", "--screenshot", "175:" + question, "--screenshot", "599:" + late});
        ASSERT_EQ(result.exitCode, 0) << c.name << result.output;
        EXPECT_TRUE(plat::isFile(question)) << c.name << ": the game did not run";
        EXPECT_FALSE(plat::isFile(late)) << c.name << ": the exit question was not reached and answered";
        EXPECT_NE(tt::test::readFile(players + "/profgame.ini").find("Player"), std::string::npos) << c.name;
    }
}

TEST(WholeProgramWindowSize, ASmallerWindowShowsTheWholePictureAndKeepsItsSize) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Small Window\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    const std::string players = game.path() + "/players";
    plat::makeDirectories(players);
    game.writeFile("players/profgame.ini", "[main]\r\nxs=800\r\nys=600\r\n");
    const std::string shot = game.path() + "/shot.png";
    auto result =
        game.run({"--frames", "20", "--frame-ms", "25", "--player-data", players, "--screenshot", "10:" + shot});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    tt::test::Picture p = tt::test::loadPng(shot);
    EXPECT_EQ(p.width, 1024) << "the picture is the game's size, whatever the window's";
    EXPECT_EQ(p.height, 768);
    std::string ini = tt::test::readFile(players + "/profgame.ini");
    EXPECT_NE(ini.find("xs=800"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ys=600"), std::string::npos) << ini;
}

} // namespace
