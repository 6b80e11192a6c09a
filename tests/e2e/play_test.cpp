// A level played by the real executable, headless, started with --level: won with the
// developers' word "win" on the shipped level 1, lost on a level of two spawning points that
// face each other so that their elves walk into each other. The player "Holly" is in the
// roster; what her profile holds afterwards shows which way the level ended. And a run at
// full speed gives the same frames twice.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

// Two points 624 pixels apart on one line, an elf every second from each in turn.
const char* const kMeetingLevel = "[Goals]\r\ngifts=5\r\nsecrets=0\r\n"
                                  "[Dwarfs]\r\nperiodMin=1\r\nperiodMax=1\r\nphase=1\r\ntype1=Elf\r\nprobability1=1\r\n"
                                  "[Back]\r\ntype=back\r\nx=512\r\ny=384\r\nlayer=-10\r\nanim0=Map1_Back\r\n"
                                  "[West]\r\ntype=source\r\nx=200\r\ny=420\r\ndir_x=1\r\ndir_y=0\r\n"
                                  "[East]\r\ntype=source\r\nx=824\r\ny=420\r\ndir_x=-1\r\ndir_y=0\r\n";

// The round pause button of the HUD, at the top right.
int pauseButtonChange(const Picture& before, const Picture& after) {
    return differingIn(before, after, 866, 10, 926, 60);
}

class WholeProgramPlay : public ::testing::Test {
protected:
    void SetUp() override {
        game_.copyShippedData();
        game_.writeGameIni("[main]\r\nname=Play " + std::to_string(getpid()) + "\r\nxs=1024\r\nys=768\r\n");
        game_.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
    }
    // Runs level n with the script, saving the frames given; answers the game's output.
    std::string play(int level, const std::string& script, int frames, const std::vector<int>& shots,
                     const std::string& tag = "", int stepsPerFrame = 1) {
        game_.writeFile(tag + "play.input", script);
        std::vector<std::string> args = {
            "--level",           std::to_string(level),         "--seed",   "5",
            "--steps-per-frame", std::to_string(stepsPerFrame), "--frames", std::to_string(frames),
            "--player-data",     game_.path() + "/players",     "--input",  game_.path() + "/" + tag + "play.input"};
        for (int f : shots) {
            args.push_back("--screenshot");
            args.push_back(std::to_string(f) + ":" + shot(f, tag));
        }
        auto result = game_.run(args);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.output;
    }
    std::string shot(int frame, const std::string& tag = "") const {
        return game_.path() + "/" + tag + "f" + std::to_string(frame) + ".png";
    }
    Picture picture(int frame, const std::string& tag = "") const {
        Picture p = tt::test::loadPng(shot(frame, tag));
        EXPECT_EQ(p.width, 1024) << "no picture of frame " << frame;
        return p;
    }
    std::string profile() const { return tt::test::readFile(game_.path() + "/players/profile.ini"); }

    GameFolder game_;
};

// Level 1 opens with the tutorial page and a hint page, each closed by a click after its two
// seconds; then "win" is typed. 5.5 s later the results are up and the player has reached
// level 2 with the level's 100 points.
TEST_F(WholeProgramPlay, TheTypedWordWinsLevelOneAndThePlayerGoesOn) {
    play(1, "85 click left 512 384\n170 click left 512 384\n200 text win\n", 440, {190, 430});
    const Picture playing = picture(190), won = picture(430);
    ASSERT_EQ(won.width, 1024);
    EXPECT_GT(pauseButtonChange(playing, won), 500) << "the pause button is still there";
    const std::string p = profile();
    EXPECT_NE(p.find("Holly_level=2"), std::string::npos) << p;
    EXPECT_NE(p.find("Holly_levelMax=2"), std::string::npos) << p;
    EXPECT_NE(p.find("Holly_scores_level1=100"), std::string::npos) << p;
}

TEST_F(WholeProgramPlay, TwoElvesThatMeetLoseTheLevel) {
    game_.writeFile("data/maps/map2.ini", kMeetingLevel);
    play(2, "85 click left 512 384\n", 500, {150, 499});
    const Picture playing = picture(150), lost = picture(499);
    ASSERT_EQ(lost.width, 1024);
    EXPECT_GT(pauseButtonChange(playing, lost), 500) << "the pause button is still there";
    // The elves stand where they met, in the middle of the field.
    EXPECT_GT(differingIn(playing, lost, 450, 380, 580, 460), 1000);
    const std::string p = profile();
    EXPECT_NE(p.find("Holly_level=1"), std::string::npos) << p;
    EXPECT_NE(p.find("Holly_levelMax=1"), std::string::npos) << p;
}

// The HUD's buttons: double speed and back (the one round button at the top right changes its
// picture), then pause (its button goes, the in-game menu comes).
TEST_F(WholeProgramPlay, TheSpeedAndPauseButtonsDoWhatTheyShow) {
    play(1,
         "85 click left 512 384\n170 click left 512 384\n"
         "200 move 976 35\n202 click left 976 35\n210 move 976 35\n212 click left 976 35\n"
         "220 move 896 35\n222 click left 896 35\n",
         232, {199, 205, 215, 230});
    const Picture before = picture(199), fast = picture(205), normal = picture(215), paused = picture(230);
    ASSERT_EQ(paused.width, 1024);
    EXPECT_GT(differingIn(before, fast, 946, 10, 1006, 60), 500) << "the play picture replaces the fast one";
    EXPECT_GT(differingIn(fast, normal, 946, 10, 1006, 60), 500) << "and the fast one comes back";
    EXPECT_GT(pauseButtonChange(normal, paused), 500) << "the pause button is still there";
}

// Four steps per drawn frame, as fast as the machine goes: the same script and seed give the
// same pictures.
TEST_F(WholeProgramPlay, AFullSpeedRunIsRepeatable) {
    game_.writeFile("data/maps/map2.ini", kMeetingLevel);
    game_.writeFile("data/hints.ini", ""); // a once-only hint seen in the first run would change the second
    const std::string script = "22 click left 512 384\n60 text win\n";
    play(2, script, 80, {50, 79}, "first-", 4);
    play(2, script, 80, {50, 79}, "second-", 4);
    for (int f : {50, 79}) {
        SCOPED_TRACE(f);
        const Picture a = picture(f, "first-"), b = picture(f, "second-");
        ASSERT_EQ(a.width, 1024);
        ASSERT_EQ(b.width, 1024);
        EXPECT_EQ(differingIn(a, b, 0, 0, 1024, 768), 0);
    }
    // Frame 50 is 204 steps in (5.1 s): the hint is gone and elves are out.
    EXPECT_GT(differingIn(picture(50, "first-"), picture(79, "first-"), 866, 10, 926, 60), 500)
        << "the win hid the pause button";
}

} // namespace
