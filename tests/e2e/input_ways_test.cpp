// The game without a mouse: from the logo to the exit question and out again with keys
// only, the same with a game pad only (SDL's virtual pad, plugged in by the script) and
// with taps on a touch screen;
// and a window of another size showing the whole picture, scaled.
#include "app/joystick.h"
#include "platform/fs.h"
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;

TEST(WholeProgramWithoutMouse, KeysAlonePadAloneOrTapsReachTheExitQuestionAndLeave) {
    struct Case {
        const char* name;
        const char* script;
    };
    // Past the logo, the focus goes down the five menu buttons to "Quit", which is pressed;
    // the question's first control in reading order is "Yes", pressed too.
    const Case cases[] = {
        {"keys", "5 key Space\n150 key Tab\n152 key Tab\n154 key Tab\n156 key Tab\n158 key Tab\n160 key Return\n"
                 "180 key Tab\n185 key Space\n"},
        {"pad", "2 pad add\n60 pad button a down\n62 pad button a up\n"
                "150 pad button dpdown down\n151 pad button dpdown up\n152 pad button dpdown down\n"
                "153 pad button dpdown up\n154 pad button dpdown down\n155 pad button dpdown up\n"
                "156 pad button dpdown down\n157 pad button dpdown up\n158 pad button dpdown down\n"
                "159 pad button dpdown up\n160 pad button a down\n162 pad button a up\n"
                "180 pad button dpright down\n181 pad button dpright up\n185 pad button a down\n"
                "187 pad button a up\n"},
        // Taps on a touch screen: the logo, "Quit" at (384, 564) to (640, 636), then the
        // question's "Yes" at (248, 454) to (504, 526).
        {"touch", "5 touch down 0 500 400\n6 touch up 0 500 400\n150 touch down 0 512 600\n"
                  "152 touch up 0 512 600\n180 touch down 0 376 490\n182 touch up 0 376 490\n"},
    };
    for (const Case& c : cases) {
        GameFolder game;
        game.copyShippedData();
        game.writeGameIni("[main]\r\nname=No Mouse\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
        game.writeFile("run.input", c.script);
        const std::string players = game.path() + "/players";
        const std::string late = game.path() + "/late.png", question = game.path() + "/question.png";
        auto result =
            game.run({"--frames", "600", "--frame-ms", "25", "--player-data", players, "--input",
                      game.path() + "/run.input", "--screenshot", "175:" + question, "--screenshot", "599:" + late});
        ASSERT_EQ(result.exitCode, 0) << c.name << result.output;
        EXPECT_TRUE(plat::isFile(question)) << c.name << ": the game did not run";
        EXPECT_FALSE(plat::isFile(late)) << c.name << ": the exit question was not reached and answered";
        EXPECT_NE(tt::test::readFile(players + "/profgame.ini").find("Player"), std::string::npos) << c.name;
    }
}

// The mouse of a recorded script worked by the pad instead: the stick walks the game cursor
// to every place the mouse went, in frames of no game time (so the game sees the strokes at
// the moments the mouse made them), A is held while the mouse's left button was. The
// cursor is followed as the game moves it (padCursorStep), starting at the screen's middle.
class PadDriver {
public:
    explicit PadDriver(int firstFrame) : frame_(firstFrame) {}
    std::string take() { return std::move(out_); }
    void line(const std::string& text) { out_ += std::to_string(frame_) + " " + text + "\n"; }
    // The recorded frame is over: the frame after the pad's work carries its game time.
    void endRecordedFrame() {
        if (stopped_) {
            line("time " + frameTime_);
            stopped_ = false;
        }
        ++frame_;
    }
    void setFrameTime(const std::string& ms) {
        frameTime_ = ms;
        if (!stopped_)
            line("time " + ms);
    }
    // A press or a release in a frame of its own, the stick at rest.
    void press(bool down) {
        stop();
        line(std::string("pad button a ") + (down ? "down" : "up"));
        ++frame_;
    }
    void walkTo(int x, int y) {
        while (int(x_) != x || int(y_) != y) {
            stop();
            int vx = axisFor(float(x) + 0.5f - x_), vy = axisFor(float(y) + 0.5f - y_);
            setAxis("x", vx);
            setAxis("y", vy);
            x_ = std::clamp(x_ + step(vx), 0.0f, 1023.0f);
            y_ = std::clamp(y_ + step(vy), 0.0f, 767.0f);
            ++frame_;
        }
        setAxis("x", 0);
        setAxis("y", 0);
    }

private:
    // Game time stands still while the pad works.
    void stop() {
        if (!stopped_)
            line("time 0");
        stopped_ = true;
    }
    static float step(int scriptValue) { return padCursorStep(uint32_t(scriptValue + 32768)); }
    // The script value whose step comes nearest to `want` pixels without passing it.
    static int axisFor(float want) {
        int lo = 0, hi = want > 0 ? 32767 : -32768;
        if (std::fabs(step(hi)) <= std::fabs(want))
            return hi;
        while (std::abs(hi - lo) > 1) {
            int mid = (lo + hi) / 2;
            (std::fabs(step(mid)) <= std::fabs(want) ? lo : hi) = mid;
        }
        return step(lo) != 0 ? lo : hi; // at least a little way: a step too far is undone next
    }
    void setAxis(const char* axis, int value) {
        int& last = axis[0] == 'x' ? ax_ : ay_;
        if (last != value)
            line(std::string("pad axis ") + axis + " " + std::to_string(value));
        last = value;
    }
    int frame_;
    float x_ = 512, y_ = 384;
    int ax_ = 0, ay_ = 0;
    bool stopped_ = false;
    std::string frameTime_ = "100";
    std::string out_;
};

// Rewrites a recorded mouse script as pad events from frame `firstFrame` on.
std::string padScriptFromMouse(const std::string& mouseScript, int firstFrame) {
    PadDriver pad(firstFrame);
    std::istringstream lines(mouseScript);
    int recorded = 0; // the recorded frame the pad has reached
    for (std::string text; std::getline(lines, text);) {
        std::istringstream words(text);
        std::string first, verb, button, ms;
        words >> first >> verb;
        if (first.empty() || first[0] == '#' || first == "seed")
            continue;
        for (int at = std::stoi(first); recorded < at; ++recorded)
            pad.endRecordedFrame();
        int x = 0, y = 0;
        if (verb == "time" && words >> ms) {
            pad.setFrameTime(ms);
        } else if (verb == "move" && words >> x >> y) {
            pad.walkTo(x, y);
        } else if ((verb == "press" || verb == "release") && words >> button >> x >> y) {
            pad.walkTo(x, y);
            pad.press(verb == "press");
        }
    }
    pad.endRecordedFrame();
    return pad.take();
}

TEST(WholeProgramWindowSize, ASmallerWindowShowsTheWholePictureAndKeepsItsSize) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Small Window\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    const std::string players = game.path() + "/players";
    plat::makeDirectories(players);
    game.writeFile("players/profgame.ini", "[main]\r\nxs=800\r\nys=600\r\n");
    const std::string shot = game.path() + "/shot.png";
    auto result =
        game.run({"--frames", "20", "--frame-ms", "25", "--player-data", players, "--screenshot", "10:" + shot});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    tt::test::Picture p = tt::test::loadPng(shot);
    EXPECT_EQ(p.width, 1024) << "the picture is the game's size, whatever the window's";
    EXPECT_EQ(p.height, 768);
    std::string ini = tt::test::readFile(players + "/profgame.ini");
    EXPECT_NE(ini.find("xs=800"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ys=600"), std::string::npos) << ini;
}

} // namespace

namespace {

// A button of the pad pressed and let go at a frame.
std::string padPress(int frame, const char* button) {
    return std::to_string(frame) + " pad button " + button + " down\n" + std::to_string(frame + 1) + " pad button " +
           button + " up\n";
}

// The pad alone, from the title on: A past the logo; on the main menu the D-pad's first push
// lights "Play" and A presses it; on the map the focus goes right along the top row to its
// "Play" (the menu button, "Workshop", "Play"), A starts level 1 and passes its opening
// comic to the level's first hint.
// Then, in a run of that level (on a fixed seed, as the strokes were recorded), the stick
// and A draw every path of a winning game; on the results the D-pad goes to "Next" and A
// leads to the map, B back to the main menu, whose last control "Quit" and the question's
// "Yes" end the game.
TEST(WholeProgramPad, ThePadAloneGoesFromTheTitleIntoLevelOneWinsItAndComesBack) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Pad win\r\nxs=1024\r\nys=768\r\n");
    const std::string players = game.path() + "/players";
    plat::makeDirectories(players);

    const std::string toLevel = "0 pad add\n" + padPress(60, "a") + padPress(150, "dpdown") + padPress(155, "a") +
                                padPress(260, "dpright") + padPress(262, "dpright") + padPress(264, "dpright") +
                                padPress(266, "a") + padPress(300, "a");
    game.writeFile("to_level.input", toLevel);
    const std::string inLevel = game.path() + "/in_level.png";
    auto first = game.run({"--frame-ms", "25", "--frames", "420", "--player-data", players, "--input",
                           game.path() + "/to_level.input", "--screenshot", "419:" + inLevel},
                          120);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The same first hint over level 1 as a run that starts there shows.
    const std::string direct = game.path() + "/direct.png";
    auto reference = game.run({"--level", "1", "--frames", "120", "--frame-ms", "25", "--player-data",
                               game.path() + "/players_direct", "--screenshot", "117:" + direct},
                              120);
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    const tt::test::Picture reached = tt::test::loadPng(inLevel), started = tt::test::loadPng(direct);
    ASSERT_EQ(reached.width, 1024) << first.output;
    ASSERT_EQ(started.width, 1024) << reference.output;
    // The hint panel in the middle of the field: a few pixels of the backdrop's fade apart.
    EXPECT_LT(differingIn(reached, started, 200, 150, 824, 600), 624u * 450u / 10) << "level 1 was not reached";

    const std::string mouse = tt::test::readFile(std::string(TT_SOURCE_DIR) + "/tests/e2e/data/level1_win.input");
    game.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
    std::string script = "seed 5\n0 time 0\n0 pad add\n" + padScriptFromMouse(mouse, 1);
    const int end = std::stoi(script.substr(script.rfind('\n', script.size() - 2) + 1));
    const int results = end + 800; // the last gift is in, the reindeer are off, the scroll is open
    script += padPress(results, "dpdown") + padPress(results + 3, "dpright") + padPress(results + 6, "a") +
              padPress(results + 60, "b") + padPress(results + 100, "dpup") + padPress(results + 103, "a") +
              padPress(results + 120, "dpdown") + padPress(results + 123, "a");
    game.writeFile("pad.input", script);
    for (const char* verb : {"move", "press", "release", "click", "key"})
        EXPECT_EQ(script.find(std::string(" ") + verb + " "), std::string::npos) << "the pad alone plays: " << verb;
    const std::string late = game.path() + "/late.png";
    setenv("PLAT_GPU", "null", 1);
    auto run = game.run({"--level", "1", "--input", game.path() + "/pad.input", "--frame-ms", "100", "--frames",
                         std::to_string(results + 400), "--player-data", players, "--screenshot",
                         std::to_string(results + 400 - 1) + ":" + late},
                        300);
    unsetenv("PLAT_GPU");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string p = tt::test::readFile(players + "/profile.ini");
    EXPECT_NE(p.find("Holly_level=2"), std::string::npos) << p;
    EXPECT_NE(p.find("Holly_scores_level1=600"), std::string::npos) << "five gifts and the level" << p;
    EXPECT_FALSE(plat::isFile(late)) << "the pad did not come back through the map and the main menu to the end";
}

} // namespace
