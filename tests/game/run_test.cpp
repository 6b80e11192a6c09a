// Whole-program runs: the real executable, headless, in a scratch game folder.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace {

using tt::test::GameFolder;

TEST(WholeProgram, RunsFramesExitsAndSavesWindowSettings) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Run Test\r\nxs=320\r\nys=240\r\nx=-1\r\ny=-1\r\n");
    auto result = game.run({"--frames", "20"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string profgame = game.readPlayerFile("Run Test", "profgame.ini");
    // Only the size is checked by value. For the position and the full-screen setting it is enough
    // that the keys were written.
    for (const char* key : {"FullScreen=", "x=", "y=", "xs=320", "ys=240"})
        EXPECT_NE(profgame.find(key), std::string::npos) << key << " missing from:\n" << profgame;
}

TEST(WholeProgram, PlayerFolderNameKeepsOnlyLettersAndDigits) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Ti-nsel.T 2\r\nxs=64\r\nys=64\r\n");
    auto result = game.run({"--frames", "2"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The hyphen and the dot each become a space instead of being dropped, and the space already
    // in the name stays.
    EXPECT_TRUE(game.playerFolderExists("Ti nsel T 2"));
}

TEST(WholeProgram, SecondCopyEndsAtOnceWithoutWritingAnything) {
    GameFolder game;
    // A name of its own, so that test runs side by side never meet.
    const std::string name = "Twice Test " + std::to_string(getpid());
    game.writeGameIni("[main]\r\nname=" + name + "\r\nxs=64\r\nys=64\r\nAlwaysActive=1\r\n");
    // No frame limit, so the first copy keeps running until it is told to quit.
    pid_t first = game.start({});
    ASSERT_GT(first, 0);
    // Without this wait the second copy might start before the first can be noticed, and would
    // then run normally.
    ASSERT_TRUE(GameFolder::waitForRunningCopy(name, std::chrono::seconds(30)));

    auto second = game.run({"--frames", "1"});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    // Must be checked while the first copy still runs, because that one writes the same file when
    // it shuts down.
    EXPECT_FALSE(game.playerFileExists(name, "profgame.ini")) << "the second copy wrote settings";

    kill(first, SIGTERM); // SDL turns it into a quit: the first copy shuts down in order
    // An exit code of 0 shows an orderly end, not a death by the signal.
    EXPECT_EQ(game.wait(first), 0);
    EXPECT_TRUE(game.playerFileExists(name, "profgame.ini"));
}

TEST(WholeProgram, BadOptionIsRefusedWithUsage) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Opt Test\r\n");
    auto result = game.run({"--frames", "zero"});
    // Code 2 tells a refused command line apart from a normal end, which gives 0.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("Usage"), std::string::npos);
}

} // namespace
