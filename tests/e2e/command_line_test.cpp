// The command line of the real executable: mistakes stop the run at once with status 2 and
// a message that names them; a file the command line asked for that cannot be written ends
// the run with status 3; another user's process on the single-copy name is no copy.
#include "support/game_run.h"
#include "support/other_user.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using tt::test::GameFolder;

TEST(CommandLine, MistakesStopWithStatusTwoAndSayWhatIsWrong) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Options Test\r\nxs=64\r\nys=64\r\n");
    game.writeFile("layout.ini", "[Main]\r\n[Other]\r\n");
    game.writeFile("a file", "");
    const std::string folder = game.path();
    const struct {
        std::vector<std::string> args;
        std::string told;
    } cases[] = {
        {{"--level", "31"}, "--level 31: there is no level file data/maps/map31.ini"},
        {{"--level-preview", "99"}, "--level-preview 99: there is no level file data/maps/map99.ini"},
        {{"--level-run", "31"}, "--level-run 31: there is no level file"},
        {{"--level", "1000"}, "'1000' is not a whole number from 1 to 999"},
        {{"--level", "1", "--level", "2"}, "--level is given more than once"},
        {{"--effect-preview", "NoSuchEffect"}, "'NoSuchEffect' is no effect of the catalogue"},
        {{"--layout-preview", "missing.ini"}, "there is no layout file missing.ini"},
        {{"--layout-preview", "layout.ini:Nowhere"}, "has no section [Nowhere]"},
        {{"--input", folder}, "is a folder, not an input script"},
        {{"--player-data", folder + "/a file"}, "is a file, not a folder"},
        {{"--pack", folder + "/a file"}, "bad option '--pack': '" + folder + "/a file' is not a folder"},
        {{"--pack", folder + "/nowhere"}, "is not a folder"},
        {{"--waves"}, "--waves means something only with --level-run N"},
        {{"--bounds", "--level", "2"}, "--bounds means something only with --level-preview N"},
        {{"--autoplay-limit", "5"}, "--autoplay-limit means something only with --autoplay"},
        {{"--frames"}, "bad option '--frames': it needs its value N"},
        {{"--screenshot", "x.png"}, "is not a frame number (or last), a ':' and a file name"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "2"});
        if (c.args == std::vector<std::string>{"--frames"})
            args = c.args;
        auto result = game.run(args, 60);
        EXPECT_EQ(result.exitCode, 2) << c.told << "\n" << result.output;
        EXPECT_NE(result.output.find(c.told), std::string::npos) << result.output;
    }
    EXPECT_FALSE(game.playerFolderExists("Options Test")) << "a refused command line started the game";
}

TEST(CommandLine, AFileThatCannotBeWrittenEndsTheRunWithStatusThree) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Output Test\r\nxs=64\r\nys=64\r\n");
    game.writeFile("data/maps/map1.ini", "[Goals]\r\ngifts=1\r\n"); // no elf comes: lost when the time is up
    const std::string nowhere = game.path() + "/no such folder/shot.png";
    const struct {
        std::vector<std::string> args;
        const char* told;
    } cases[] = {
        {{"--screenshot", "1:" + nowhere}, "could not be saved"},
        {{"--record", "/dev/full"}, "recording: cannot be written in full"},
        {{"--autoplay", "--level", "1", "--autoplay-limit", "1", "--steps-per-frame", "50", "--autoplay-report",
          "/dev/full"},
         "autoplay: the report cannot be written to /dev/full"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "6"});
        auto result = game.run(args, 60);
        EXPECT_EQ(result.exitCode, 3) << c.told << "\n" << result.output;
        EXPECT_NE(result.output.find(c.told), std::string::npos) << result.output;
    }
    EXPECT_TRUE(game.playerFileExists("Output Test", "profgame.ini")) << "the runs did not play";
}

// Abstract socket names have no permissions: a process of user nobody that holds the game's
// single-copy name must not keep the game from starting.
TEST(CommandLine, AnotherUsersProcessOnTheSingleCopyNameDoesNotStopTheGame) {
    using tt::test::OtherUser;
    if (std::string why = OtherUser::whyUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    GameFolder game;
    const std::string name = "Other User Test " + std::to_string(getpid());
    game.writeGameIni("[main]\r\nname=" + name + "\r\nxs=64\r\nys=64\r\n");
    const std::string players = game.dataHome() + "/Other User Test " + std::to_string(getpid());
    game.writeFile("home/.local/share/Other User Test " + std::to_string(getpid()) + "/profgame.ini", "");
    OtherUser holder;
    ASSERT_TRUE(holder.start(OtherUser::Act::Hold, name, players));
    auto result = game.run({"--frames", "3", "--screenshot", "2:" + game.path() + "/shot.png"}, 60);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(tt::test::loadPng(game.path() + "/shot.png").width, 64) << "the game did not run";
    const std::string log = tt::test::readFile(players + "/gerr.log");
    EXPECT_NE(log.find("held by a process of user"), std::string::npos) << log;
}

} // namespace
