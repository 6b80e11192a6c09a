// The developer log: written into the player-data folder, a new one each run.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using tt::test::GameFolder;

TEST(WholeProgramLog, EachRunStartsANewLogInThePlayerDataFolder) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Log Test\r\nxs=64\r\nys=64\r\n");
    game.writeFile("first.input", "3 text grdbgout\n");
    game.writeFile("second.input", "3 text snddbgout\n");
    for (const char* script : {"first.input", "second.input"}) {
        auto result = game.run({"--frames", "6", "--input", game.path() + "/" + script});
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    std::string log = game.readPlayerFile("Log Test", "gerr.log");
    EXPECT_EQ(log.rfind("------------------- Compilation data: ", 0), 0u) << log;
    EXPECT_NE(log.find("------------------- Run data: "), std::string::npos);
    EXPECT_EQ(log.find("STATISTICS:"), std::string::npos) << "the first run's graphics dump is still there";
    EXPECT_NE(log.find("sndDBGOut() - START"), std::string::npos) << log;
    EXPECT_NE(access((game.path() + "/gerr.log").c_str(), F_OK), 0) << "a log in the game folder";
}

TEST(WholeProgramLog, LogZeroTurnsItOff) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Log Off Test\r\nxs=64\r\nys=64\r\nlog=0\r\n");
    game.writeFile("dump.input", "3 text grdbgout\n");
    auto result = game.run({"--frames", "6", "--input", game.path() + "/dump.input"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(game.playerFolderExists("Log Off Test"));
    EXPECT_FALSE(game.playerFileExists("Log Off Test", "gerr.log"));
}

} // namespace
