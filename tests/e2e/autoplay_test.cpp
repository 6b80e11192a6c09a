// The autoplayer plays the real executable on the level play screen, headless, without
// drawing and at full speed: from the main menu it plays on from level to level with the
// player's progress saved as usual; every shipped level
// is won with a fixed seed (one test per level, so that a failure names its level), and a
// level whose sledge is walled in is reported lost once its time is up instead of running
// on for ever.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using tt::test::GameFolder;

// The levels of the shipped data set, by number.
std::vector<int> shippedLevels() {
    std::vector<int> levels;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TT_SOURCE_DIR) + "/data/maps")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("map", 0) == 0 && name.size() > 7 && name.substr(name.size() - 4) == ".ini") {
            const std::string digits = name.substr(3, name.size() - 7);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                levels.push_back(std::stoi(digits));
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Plays a level with the autoplayer (level 0: the game from the main menu for that many
// frames); answers the run and the report lines it wrote.
struct Played {
    tt::test::RunResult run;
    std::string report;
};
Played autoplay(GameFolder& game, int level, int frames = 0, const std::vector<std::string>& more = {}) {
    game.writeGameIni("[main]\r\nname=Autoplay " + std::to_string(getpid()) + "\r\nxs=1024\r\nys=768\r\n");
    const std::string report = game.path() + "/report.txt";
    // Nothing is drawn, and eight steps run per frame: the level is played as fast as the
    // machine goes.
    setenv("PLAT_GPU", "null", 1);
    Played played;
    std::vector<std::string> args = {"--autoplay",        "--seed", "1", "--steps-per-frame", "8",
                                     "--autoplay-report", report};
    if (level > 0)
        args.insert(args.end(), {"--level", std::to_string(level)});
    else
        args.insert(args.end(), {"--frames", std::to_string(frames)});
    args.insert(args.end(), more.begin(), more.end());
    played.run = game.run(args, 600);
    unsetenv("PLAT_GPU");
    played.report = tt::test::readFile(report);
    return played;
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, IsWonByTheAutoplayer) {
    GameFolder game;
    game.copyShippedData();
    const Played played = autoplay(game, GetParam());
    EXPECT_EQ(played.run.exitCode, 0) << played.run.output;
    EXPECT_EQ(played.report.rfind("autoplay: level " + std::to_string(GetParam()) + " won after ", 0), 0u)
        << played.report;
}

INSTANTIATE_TEST_SUITE_P(Autoplay, ShippedLevel, ::testing::ValuesIn(shippedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "level" + std::to_string(info.param);
                         });

TEST(Autoplay, PlaysTheGameFromTheMainMenuOnFromLevelToLevel) {
    GameFolder game;
    game.copyShippedData();
    // 1500 frames of 8 steps: five minutes of game time, enough for the first three levels.
    const Played played = autoplay(game, 0, 1500);
    EXPECT_EQ(played.run.exitCode, 0) << played.run.output;
    for (int level = 1; level <= 3; ++level)
        EXPECT_NE(played.report.find("autoplay: level " + std::to_string(level) + " won after "), std::string::npos)
            << played.report;
    EXPECT_EQ(played.report.find(" lost"), std::string::npos) << played.report;
    // The progress is the player's, saved as after any level: the fourth level is open.
    const std::string profile = game.readPlayerFile("Autoplay " + std::to_string(getpid()), "profile.ini");
    EXPECT_NE(profile.find("Player_scores_level3="), std::string::npos) << profile;
    const size_t reached = profile.find("Player_levelMax=");
    ASSERT_NE(reached, std::string::npos) << profile;
    EXPECT_GE(std::atoi(profile.c_str() + reached + 16), 4) << profile;
}

// The novice (a slower, less steady hand) wins the first level too, and no elf of it ever
// walks under the level display; a skill the game does not know is refused.
TEST(Autoplay, TheNoviceWinsTheFirstLevelWithEveryElfInView) {
    GameFolder game;
    game.copyShippedData();
    const Played played = autoplay(game, 1, 0, {"--autoplay-skill", "novice"});
    EXPECT_EQ(played.run.exitCode, 0) << played.run.output;
    EXPECT_EQ(played.report.rfind("autoplay: level 1 won after ", 0), 0u) << played.report;
    EXPECT_NE(played.report.find("; under the level display 0 frames"), std::string::npos) << played.report;

    const Played refused = autoplay(game, 1, 0, {"--autoplay-skill", "master"});
    EXPECT_NE(refused.run.exitCode, 0);
    EXPECT_NE(refused.run.output.find("bad option '--autoplay-skill'"), std::string::npos) << refused.run.output;
}

TEST(Autoplay, AWalledInSledgeIsLostWhenTheTimeIsUp) {
    GameFolder game;
    game.copyShippedData();
    // Level 1's elves and sledge, with the sledge closed in by four barriers.
    game.writeFile("data/maps/map99.ini", "[Goals]\r\ngifts=1\r\n"
                                          "[Dwarfs]\r\nperiodMin=3\r\nperiodMax=4\r\ntype1=Elf\r\nprobability1=1\r\n"
                                          "[Source]\r\ntype=source\r\nx=-16\r\ny=420\r\ndir_x=1\r\ndir_y=0\r\n"
                                          "[Sledge]\r\ntype=sledge\r\nx=800\r\ny=420\r\nlayer=10\r\nboundX=4\r\n"
                                          "boundY=14\r\nboundXS=78\r\nboundYS=34\r\nanim0=Sledge_0\r\ndwarf1=Elf\r\n"
                                          "[North]\r\ntype=barrier\r\nx=800\r\ny=330\r\nboundXS=150\r\nboundYS=10\r\n"
                                          "[South]\r\ntype=barrier\r\nx=800\r\ny=520\r\nboundXS=150\r\nboundYS=10\r\n"
                                          "[West]\r\ntype=barrier\r\nx=640\r\ny=425\r\nboundXS=10\r\nboundYS=105\r\n"
                                          "[East]\r\ntype=barrier\r\nx=960\r\ny=425\r\nboundXS=10\r\nboundYS=105\r\n");
    const Played played = autoplay(game, 99);
    EXPECT_EQ(played.run.exitCode, 1) << played.run.output;
    // A minute, and half a minute for its one gift.
    EXPECT_EQ(played.report.rfind("autoplay: level 99 lost (time is up) after 90.0 s", 0), 0u) << played.report;
}

} // namespace
