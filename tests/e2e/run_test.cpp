// Whole-program runs: the real executable, headless, in a scratch game folder.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

using tt::test::GameFolder;

TEST(WholeProgram, RunsFramesExitsAndSavesWindowSettings) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Run Test\r\nxs=320\r\nys=240\r\nx=-1\r\ny=-1\r\n");
    auto result = game.run({"--frames", "20"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string profgame = game.readPlayerFile("Run Test", "profgame.ini");
    for (const char* key : {"FullScreen=", "x=", "y=", "xs=320", "ys=240"})
        EXPECT_NE(profgame.find(key), std::string::npos) << key << " missing from:\n" << profgame;
}

TEST(WholeProgram, RelativePlayerDataIsTakenFromTheStartFolderAndABadSavedSizeFallsBack) {
    // No game.ini where the run starts: the game moves into its own folder beside the
    // executable, but the player data goes where the user pointed from here.
    GameFolder game;
    game.writeFile("relative/pd/profgame.ini", "[main]\r\nxs=-2147483648\r\nys=0\r\nx=-2147483648\r\n");
    auto result = game.run({"--player-data", "relative/pd", "--frames", "2"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string profgame = tt::test::readFile(game.path() + "/relative/pd/profgame.ini");
    EXPECT_NE(profgame.find("xs=1024\r\n"), std::string::npos) << "the shipped game.ini's size:\n" << profgame;
    EXPECT_NE(profgame.find("ys=768\r\n"), std::string::npos) << profgame;
    std::string log = tt::test::readFile(game.path() + "/relative/pd/gerr.log");
    EXPECT_NE(log.find("Window size -2147483648x0 cannot be made; using 1024x768"), std::string::npos) << log;
}

TEST(WholeProgram, PlayerFolderNameKeepsOnlyLettersAndDigits) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Ti-nsel.T 2\r\nxs=64\r\nys=64\r\n");
    auto result = game.run({"--frames", "2"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The folder is made before the single-copy check; its saved window settings show that
    // this run got past it and really ran.
    EXPECT_TRUE(game.playerFileExists("Ti nsel T 2", "profgame.ini"));
}

TEST(WholeProgram, SecondCopyEndsAtOnceWithoutWritingAnything) {
    GameFolder game;
    // A name of its own, so that test runs side by side never meet.
    const std::string name = "Twice Test " + std::to_string(getpid());
    game.writeGameIni("[main]\r\nname=" + name + "\r\nxs=64\r\nys=64\r\nAlwaysActive=1\r\n");
    pid_t first = game.start({});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(game.waitForRunningCopy(name, std::chrono::seconds(30)));

    auto second = game.run({"--frames", "1"});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_FALSE(game.playerFileExists(name, "profgame.ini")) << "the second copy wrote settings";

    kill(first, SIGTERM); // SDL turns it into a quit: the first copy shuts down in order
    EXPECT_EQ(game.wait(first), 0);
    EXPECT_TRUE(game.playerFileExists(name, "profgame.ini"));
}

TEST(WholeProgram, EmptyNameMakesNoWindowAndSaysSo) {
    GameFolder game;
    game.writeGameIni("[main]\r\nxs=64\r\nys=64\r\n");
    auto result = game.run({"--frames", "2"});
    EXPECT_NE(result.output.find("Window not created"), std::string::npos) << result.output;
}

// A copy of the executable alone in a folder, started from a folder without game.ini: the
// message says which folders were searched.
TEST(WholeProgram, WithoutGameIniTheMessageNamesTheFoldersSearched) {
    GameFolder game;
    game.writeFile("bin/.keep", "");
    const std::string exe = game.path() + "/bin/tinsel-trails";
    ASSERT_EQ(std::system(("cp '" + tt::test::gameExecutablePath() + "' '" + exe + "'").c_str()), 0);
    setenv("TT_GAME", exe.c_str(), 1);
    auto result = game.run({"--frames", "2"});
    unsetenv("TT_GAME");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Window not created"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("No game.ini was found in:"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(game.path() + "/bin/"), std::string::npos) << result.output;
}

// The player-data folder cannot be made (its parent is a file, as a read-only home would
// make it): the log goes to the temporary folder, and a failed save's box says so.
TEST(WholeProgram, APlayerDataFolderThatCannotBeMadeSendsTheLogToTheTemporaryFolder) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Blocked Test\r\nxs=64\r\nys=64\r\n");
    game.writeFile("blocked", "a file, not a folder");
    game.writeFile("tmp/.keep", "");
    const std::string oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (game.path() + "/tmp").c_str(), 1);
    auto result = game.run({"--frames", "3", "--player-data", game.path() + "/blocked/players"});
    if (oldTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", oldTmp.c_str(), 1);
    const std::string log = tt::test::readFile(game.path() + "/tmp/players-gerr.log");
    EXPECT_NE(log.find("------------------- Run data: "), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("in the player-data folder says why"), std::string::npos) << result.output;
}

TEST(WholeProgram, BadOptionIsRefusedWithUsage) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Opt Test\r\n");
    auto result = game.run({"--frames", "zero"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("Usage"), std::string::npos);
}

TEST(WholeProgram, ScreenshotOfAnEmptyTreeIsOpaqueBlackAtTheBackBufferSize) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Shot Test\r\nxs=200\r\nys=120\r\n");
    auto result = game.run({"--frames", "3", "--screenshot", "1:" + game.path() + "/shot.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    tt::test::Picture pic = tt::test::loadPng(game.path() + "/shot.png");
    ASSERT_EQ(pic.width, 200);
    ASSERT_EQ(pic.height, 120);
    for (uint32_t px : pic.pixels)
        ASSERT_EQ(px, 0xFF000000u);
}

TEST(WholeProgram, AltEnterSwitchesToFullScreenAtTheEndOfTheFrameAndIsRemembered) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Full Test\r\nxs=160\r\nys=100\r\n");
    game.writeFile("input.txt", "2 key Return alt\n");
    auto result = game.run(
        {"--frames", "6", "--input", game.path() + "/input.txt", "--screenshot", "5:" + game.path() + "/after.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(game.readPlayerFile("Full Test", "profgame.ini").find("FullScreen=1"), std::string::npos);
    tt::test::Picture pic = tt::test::loadPng(game.path() + "/after.png");
    EXPECT_EQ(pic.width, 160) << "the back buffer keeps its size in full screen";

    // The next run starts in full screen; Alt+Enter brings the window back.
    game.writeFile("input.txt", "1 key Return alt\n");
    result = game.run({"--frames", "3", "--input", game.path() + "/input.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(game.readPlayerFile("Full Test", "profgame.ini").find("FullScreen=0"), std::string::npos);
}

TEST(WholeProgram, PlayersOfOneRunAreThereInTheNext) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Roster Test\r\nxs=64\r\nys=64\r\n");
    // What an earlier run saved: two players, the second one current.
    game.writeFile("home/.local/share/Roster Test/profgame.ini",
                   "[Players]\r\namount=2\r\nplayer1=Holly\r\nplayer2=Jack\r\ncurrent=1\r\n");
    // A run closed before the loading brought the players back leaves them as they were...
    auto result = game.run({"--frames", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(game.readPlayerFile("Roster Test", "profgame.ini").find("player2=Jack"), std::string::npos);
    // ...and one that played saves them again, with the current player's progress.
    result = game.run({"--level", "1", "--frames", "120"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string profgame = game.readPlayerFile("Roster Test", "profgame.ini");
    for (const char* line : {"amount=2", "player1=Holly", "player2=Jack", "current=1"})
        EXPECT_NE(profgame.find(line), std::string::npos) << line << " missing from:\n" << profgame;
    EXPECT_NE(game.readPlayerFile("Roster Test", "profile.ini").find("[Jack]"), std::string::npos)
        << "the current player's progress is kept under its name";
}

} // namespace
