// Level 1 won through the mouse alone: a script of strokes from the elves to the sledge's
// door (tests/e2e/data/level1_win.input, the autoplayer's own strokes recorded once) is
// played into the real executable without the autoplayer, and the player goes on to level 2
// with the score of five gifts and the level. And a recorded autoplay run, replayed, gives
// the autoplayed run's frames to the pixel: the recording holds everything the run did.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

const std::string kWinScript = std::string(TT_SOURCE_DIR) + "/tests/e2e/data/level1_win.input";

// The shipped data, a 1024 x 768 window and the one player Holly, as the script was made.
void prepare(GameFolder& game) {
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Script win " + std::to_string(getpid()) + "\r\nxs=1024\r\nys=768\r\n");
    game.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
}

std::vector<std::string> withShots(std::vector<std::string> args, const GameFolder& game,
                                   const std::vector<int>& frames) {
    args.insert(args.end(), {"--player-data", game.path() + "/players"});
    for (int f : frames)
        args.insert(args.end(),
                    {"--screenshot", std::to_string(f) + ":" + game.path() + "/f" + std::to_string(f) + ".png"});
    return args;
}

Picture shot(const GameFolder& game, int frame) {
    return tt::test::loadPng(game.path() + "/f" + std::to_string(frame) + ".png");
}

std::string profile(const GameFolder& game) { return tt::test::readFile(game.path() + "/players/profile.ini"); }

TEST(ScriptedWin, StrokesToTheSledgeWinLevelOne) {
    // Only the mouse plays: no typed word, no key.
    std::istringstream lines(tt::test::readFile(kWinScript));
    int strokes = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string frame, verb;
        words >> frame >> verb;
        if (frame.empty() || frame[0] == '#' || frame == "seed")
            continue;
        EXPECT_TRUE(verb == "move" || verb == "press" || verb == "release" || verb == "time") << line;
        strokes += verb == "press";
    }
    EXPECT_GT(strokes, 5);

    GameFolder game;
    prepare(game);
    // The script plays four 25 ms steps a frame. Frame 700: four gifts are in; the fifth
    // comes at about frame 720, and by 815 the results scroll is unrolled over the field.
    const auto run =
        game.run(withShots({"--level", "1", "--input", kWinScript, "--frames", "820"}, game, {700, 815}), 300);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Picture playing = shot(game, 700), results = shot(game, 815);
    ASSERT_EQ(playing.width, 1024) << run.output;
    ASSERT_EQ(results.width, 1024) << run.output;
    // The scroll covers the middle of the screen.
    EXPECT_GT(differingIn(playing, results, 240, 160, 780, 540), 150000) << "no results scroll";
    const std::string p = profile(game);
    EXPECT_NE(p.find("Holly_level=2"), std::string::npos) << p;
    EXPECT_NE(p.find("Holly_levelMax=2"), std::string::npos) << p;
    // Five gifts of 100 and 100 for the level.
    EXPECT_NE(p.find("Holly_scores_level1=600"), std::string::npos) << p;
}

TEST(ScriptedWin, ARecordedAutoplayRunReplaysFrameForFrame) {
    GameFolder autoplayed, replayed;
    prepare(autoplayed);
    prepare(replayed);
    // Four steps a frame. Frame 325: paths drawn and sparkling, elves on their way; 600: the
    // level won, the sledge gone; at 601 the autoplayer closes the window, and so does its
    // recording.
    const std::vector<int> frames = {325, 600};
    const std::string recording = autoplayed.path() + "/autoplay.input";
    const auto first = autoplayed.run(
        withShots({"--autoplay", "--level", "1", "--seed", "5", "--frame-ms", "100", "--record", recording}, autoplayed,
                  frames),
        300);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_NE(first.output.find("autoplay: level 1 won"), std::string::npos) << first.output;
    const auto second = replayed.run(withShots({"--level", "1", "--input", recording}, replayed, frames), 300);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (int f : frames) {
        const Picture a = shot(autoplayed, f), b = shot(replayed, f);
        ASSERT_EQ(a.width, 1024) << "no picture of frame " << f;
        ASSERT_EQ(b.width, 1024) << "no picture of frame " << f;
        EXPECT_EQ(differingIn(a, b, 0, 0, a.width, a.height), 0) << "frame " << f;
    }
    EXPECT_EQ(profile(autoplayed), profile(replayed));
}

} // namespace
