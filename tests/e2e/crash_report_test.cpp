// The real game writes crash reports into its player-data folder.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using tt::test::GameFolder;

// The test binaries switch crash reports off for everything they start; these runs want them.
class CrashReportsOn {
public:
    CrashReportsOn() { unsetenv("PLAT_CRASH"); }
    ~CrashReportsOn() { setenv("PLAT_CRASH", "off", 1); }
};

TEST(WholeProgramCrashReport, TheDebugWordWritesAReportAndTheGameGoesOn) {
    CrashReportsOn on;
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Crash Report Test\r\nxs=64\r\nys=64\r\n");
    game.writeFile("word.input", "3 text exception\n5 text exception\n");
    auto result = game.run({"--frames", "10", "--input", game.path() + "/word.input"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* name : {"dump0.0.0.dmp", "dump0.0.1.dmp"}) {
        std::string report = game.readPlayerFile("Crash Report Test", name);
        EXPECT_NE(report.find("written on request"), std::string::npos) << name << "\n" << result.output;
        EXPECT_NE(report.find("memory map:"), std::string::npos) << name;
    }
    EXPECT_FALSE(game.playerFileExists("Crash Report Test", "dump0.0.2.dmp"));
}

} // namespace
