// The developer log: written into the player-data folder, a new one each run.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TT_ADDRESS_SANITIZER 1
#endif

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

// The graphics dump saves the texture pages beside the log, never in the current folder
// (the home folder when the game starts from a desktop menu).
TEST(WholeProgramLog, TheGraphicsDumpPutsItsPagesBesideTheLog) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Pages Test\r\nxs=320\r\nys=240\r\n");
    game.writeFile("dump.input", "3 text grdbgout\n");
    auto result =
        game.run({"--frames", "6", "--layout-preview", "data/menu/main.ini", "--input", game.path() + "/dump.input"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(game.readPlayerFile("Pages Test", "gerr.log").find("STATISTICS:"), std::string::npos);
    EXPECT_TRUE(game.playerFileExists("Pages Test", "000.tga")) << result.output;
    EXPECT_NE(access((game.path() + "/000.tga").c_str(), F_OK), 0) << "a page in the current folder";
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

// The debug-memory settings: the leak report runs only in the "crtdbg" mode with dbgMemoryLeaks
// set, and its verdict goes into the log. The game run here releases everything it holds.
TEST(WholeProgramLog, LeakReportFollowsTheDebugMemorySettings) {
#ifdef TT_ADDRESS_SANITIZER
    const char* kVerdict = "No memory leaks found at the end of the run";
#else
    const char* kVerdict = "The leak report needs a build with the address sanitizer";
#endif
    const struct {
        const char* settings;
        bool reported;
    } cases[] = {
        {"dbgMemoryMode=crtdbg\r\ndbgMemoryLeaks=1\r\n", true},
        {"dbgMemoryMode=crtdbg\r\ndbgMemoryLeaks=0\r\n", false},
        {"dbgMemoryMode=normal\r\ndbgMemoryLeaks=1\r\n", false}, // read only in the crtdbg mode
        {"dbgMemoryMode=CRTDBG\r\ndbgMemoryLeaks=1\r\n", false}, // the mode's name is exact
    };
    // Leak detection on for these runs (the tests' own default is off); the game still runs the
    // check itself, not at exit.
    std::string savedOptions = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", "detect_leaks=1:leak_check_at_exit=0", 1);
    for (const auto& c : cases) {
        GameFolder game;
        game.writeGameIni(std::string("[main]\r\nname=Leak Test\r\nxs=64\r\nys=64\r\n") + c.settings);
        auto result = game.run({"--frames", "6"});
        EXPECT_EQ(result.exitCode, 0) << c.settings << result.output;
        std::string log =
            game.playerFileExists("Leak Test", "gerr.log") ? game.readPlayerFile("Leak Test", "gerr.log") : "";
        EXPECT_EQ(log.find(kVerdict) != std::string::npos, c.reported) << c.settings << log << result.output;
        EXPECT_EQ(result.output.find("LeakSanitizer"), std::string::npos) << c.settings << result.output;
    }
    setenv("ASAN_OPTIONS", savedOptions.c_str(), 1);
}

} // namespace
