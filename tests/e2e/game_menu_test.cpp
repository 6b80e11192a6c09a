// The in-game menu in a real run of level 1: Escape pauses into it, its sound switch is kept in
// the player's progress and is still off after a restart, and leaving the level asks first
// ("No" keeps the menu, "Yes" goes to the main menu).
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

// Over the level the menu's panel stands at (152, 114) to (872, 654): "Leave level" at
// (472, 374) to (728, 446), the sound button at (632, 494) to (704, 566). The question's "Yes"
// is at (248, 454) to (504, 526), its "No" at (520, 454) to (776, 526).
constexpr int kSound[] = {632, 494, 704, 566};
constexpr int kPanel[] = {152, 114, 872, 654};
// Level 1 opens with two hint pages, each closed by a click after its two seconds.
const std::string kPastTheHints = "90 click left 512 384\n180 click left 512 384\n";

class WholeProgramGameMenu : public ::testing::Test {
protected:
    void SetUp() override {
        game_.copyShippedData();
        game_.writeGameIni("[main]\r\nname=Game Menu " + std::to_string(getpid()) + "\r\nxs=1024\r\nys=768\r\n");
        game_.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
    }
    // Plays level 1 with the script; the frames given are kept as "<tag>f<frame>.png".
    void play(const std::string& tag, const std::string& script, int frames, const std::vector<int>& shots) {
        game_.writeFile(tag + ".input", script);
        std::vector<std::string> args = {"--level",       "1",
                                         "--seed",        "5",
                                         "--frame-ms",    "25",
                                         "--frames",      std::to_string(frames),
                                         "--player-data", game_.path() + "/players",
                                         "--input",       game_.path() + "/" + tag + ".input"};
        for (int f : shots) {
            args.push_back("--screenshot");
            args.push_back(shot(tag, f));
        }
        auto result = game_.run(args);
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
    std::string shot(const std::string& tag, int frame) const {
        return std::to_string(frame) + ":" + game_.path() + "/" + tag + "f" + std::to_string(frame) + ".png";
    }
    Picture picture(const std::string& tag, int frame) const {
        Picture p = tt::test::loadPng(game_.path() + "/" + tag + "f" + std::to_string(frame) + ".png");
        EXPECT_EQ(p.width, 1024) << "no picture of frame " << frame << " of " << tag;
        return p;
    }
    std::string profile() const { return tt::test::readFile(game_.path() + "/players/profile.ini"); }

    GameFolder game_;
};

TEST_F(WholeProgramGameMenu, EscapePausesTheSoundSwitchIsKeptAndLeavingAsksFirst) {
    // Escape; the sound off; Escape resumes; Escape again; "Leave level", "No", then "Leave
    // level" and "Yes".
    play("first",
         kPastTheHints + "200 key Escape\n225 move 668 530\n230 click left 668 530\n235 move 900 700\n250 key Escape\n"
                         "270 key Escape\n285 move 600 410\n290 click left 600 410\n"
                         "305 move 648 490\n310 click left 648 490\n315 move 900 700\n"
                         "330 move 600 410\n335 click left 600 410\n350 move 376 490\n355 click left 376 490\n",
         420, {195, 220, 240, 260, 300, 325, 410});
    const Picture playing = picture("first", 195), paused = picture("first", 220), soundOff = picture("first", 240),
                  resumed = picture("first", 260), question = picture("first", 300), afterNo = picture("first", 325),
                  menu = picture("first", 410);
    ASSERT_EQ(menu.width, 1024);
    EXPECT_GT(differingIn(playing, paused, kPanel[0], kPanel[1], kPanel[2], kPanel[3]), 100000) << "no menu";
    EXPECT_GT(differingIn(paused, soundOff, kSound[0], kSound[1], kSound[2], kSound[3]), 500) << "no slash";
    // The middle of the field, where no elf has come yet.
    EXPECT_GT(differingIn(paused, resumed, 300, 250, 700, 450), 50000) << "the menu stayed after Escape";
    EXPECT_LT(differingIn(playing, resumed, 300, 250, 700, 450), 2000) << "the level is not as it was";
    EXPECT_GT(differingIn(afterNo, question, kPanel[0], kPanel[1], kPanel[2], kPanel[3]), 20000) << "no question";
    EXPECT_LT(differingIn(soundOff, afterNo, kSound[0], kSound[1], kSound[2], kSound[3]), 500)
        << "the menu is not back as it was after No";
    // "Yes" leaves for the main menu: its buttons stand in the middle, no level behind them.
    EXPECT_GT(differingIn(playing, menu, 0, 0, 1024, 768), 500000) << "still in the level";
    std::string p = profile();
    EXPECT_NE(p.find("Holly_isSound=0"), std::string::npos) << p;
    EXPECT_NE(p.find("Holly_isMusic=1"), std::string::npos) << p;

    // After a restart the switch shows the sound still off.
    play("second", kPastTheHints + "200 key Escape\n", 230, {220});
    EXPECT_LT(differingIn(soundOff, picture("second", 220), kSound[0], kSound[1], kSound[2], kSound[3]), 100);
    EXPECT_NE(profile().find("Holly_isSound=0"), std::string::npos);
}

} // namespace
