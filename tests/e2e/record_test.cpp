// Recording a run (--record) and playing it back (--input), and pads plugged in and pulled
// out by an input script while the game runs: the real executable, headless.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using tt::test::GameFolder;

struct Replayed {
    const char* label;
    std::vector<std::string> screen;
    const char* script; // what the "player" does while the run is recorded
    int frames;
};

// The last picture of a run of `screen` with the given extra options.
tt::test::Picture lastPicture(const GameFolder& game, const Replayed& r, std::vector<std::string> extra,
                              const std::string& shot) {
    std::vector<std::string> args = r.screen;
    for (const std::string& more : {std::string("--frames"), std::to_string(r.frames), std::string("--screenshot"),
                                    std::to_string(r.frames - 1) + ":" + shot})
        extra.push_back(more);
    args.insert(args.end(), extra.begin(), extra.end());
    auto result = game.run(args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return tt::test::loadPng(shot);
}

class RecordedRun : public ::testing::TestWithParam<Replayed> {};

// A run recorded at the machine's own speed (real frame times, a seed of its own) replays
// to the very same picture, though the replay runs at another speed: the recording holds
// the seed, every frame's time and the input. Without it the run ends elsewhere.
TEST_P(RecordedRun, ReplaysToTheSamePicture) {
    const Replayed& r = GetParam();
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Record " + std::string(r.label) + " " + std::to_string(getpid()) +
                      "\r\nxs=1024\r\nys=768\r\n");
    game.writeFile("played.txt", r.script);
    const std::string recording = game.path() + "/recorded.txt";

    tt::test::Picture recorded = lastPicture(game, r, {"--input", game.path() + "/played.txt", "--record", recording},
                                             game.path() + "/recorded.png");
    ASSERT_GT(recorded.width, 0);
    std::string text = tt::test::readFile(recording);
    EXPECT_EQ(text.rfind("seed ", 0), 0u) << "the seed comes first:\n" << text.substr(0, 200);
    EXPECT_NE(text.find(" time "), std::string::npos) << "the frame times are written";

    tt::test::Picture replayed = lastPicture(game, r, {"--input", recording}, game.path() + "/replayed.png");
    ASSERT_EQ(replayed.width, recorded.width);
    ASSERT_EQ(replayed.height, recorded.height);
    EXPECT_TRUE(replayed.pixels == recorded.pixels) << "the replay ends on another picture";

    tt::test::Picture unplayed = lastPicture(game, r, {"--frame-ms", "25"}, game.path() + "/unplayed.png");
    EXPECT_FALSE(unplayed.pixels == recorded.pixels) << "the input made no difference: the test proves nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, RecordedRun,
                         ::testing::Values(
                             // The kit: a name typed into the edit box with a correction, the music slider
                             // dragged, the sound switch clicked, a button hovered.
                             Replayed{"kit",
                                      {"--layout-preview", "data/menu/kit.ini"},
                                      "2 click left 600 458\n"
                                      "4 text Hollx\n"
                                      "5 key Backspace\n"
                                      "6 keydown shift\n"
                                      "7 text Y\n"
                                      "8 keyup shift\n"
                                      "9 press left 520 276\n"
                                      "11 move 600 276\n"
                                      "13 move 700 276\n"
                                      "14 release left 700 276\n"
                                      "16 click left 790 342\n"
                                      "18 move 300 240\n",
                                      24},
                             // A level's waves (random elves, timed steps) with a path drawn for the first elf.
                             Replayed{"level_waves",
                                      {"--level-run", "1", "--waves"},
                                      "60 press left 45 420\n"
                                      "70 move 100 440\n"
                                      "80 move 190 490\n"
                                      "100 move 250 496\n"
                                      "120 move 310 490\n"
                                      "140 move 370 470\n"
                                      "150 release left 370 470\n",
                                      220}),
                         [](const auto& info) { return std::string(info.param.label); });

// A pad plugged in during a run is taken up, pulled out it is dropped, and one plugged in
// again is taken up again, all without a fault; its buttons and stick move meanwhile.
TEST(ScriptedPad, PluggedInAndPulledOutDuringARun) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Pad Test " + std::to_string(getpid()) + "\r\nxs=640\r\nys=480\r\n");
    game.writeFile("pad.txt", "5 pad add\n"
                              "50 pad button 0 down\n"
                              "52 pad button 0 up\n"
                              "55 pad axis x 32767\n"
                              "58 pad axis y -32768\n"
                              "60 pad axis x 0\n"
                              "70 pad remove\n"
                              "75 pad add\n"
                              "130 pad remove\n");
    const std::string shot = game.path() + "/last.png";
    auto result =
        game.run({"--layout-preview", "data/menu/kit.ini", "--player-data", game.path() + "/pd", "--input",
                  game.path() + "/pad.txt", "--frame-ms", "25", "--frames", "140", "--screenshot", "139:" + shot});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_GT(tt::test::loadPng(shot).width, 0) << "the run did not reach its last frame";
    std::string log = tt::test::readFile(game.path() + "/pd/gerr.log");
    const std::string twice = "Game pad taken up\nGame pad pulled out\nGame pad taken up\nGame pad pulled out\n";
    EXPECT_NE(log.find(twice), std::string::npos) << log;
}

} // namespace
