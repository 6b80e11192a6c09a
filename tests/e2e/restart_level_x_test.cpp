// "Restart level" of the in-game menu, driven as a player drives it: the real game in a real
// window on an X server of the test's own, real pointer moves and clicks (xdotool), pictures of
// the real screen (ImageMagick's import). The button lights under the pointer and when pressed,
// asks first, and "Yes" starts the level again from its beginning: at normal speed again, and
// with no hint page, since the level's hints belong to its first play.
#include "support/game_run.h"
#include "support/picture.h"
#include "support/virtual_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <signal.h>
#include <unistd.h>

namespace {

using tt::test::differingIn;
using tt::test::GameFolder;
using tt::test::Picture;

// Where the controls stand: the HUD's pause (856, 0) and speed (936, 0) buttons, 72 x 72; the
// in-game menu's "Restart level" (472, 284) to (728, 356); the question's "Yes" (284, 454) to
// (500, 526); the middle of the field, where no elf has come yet.
constexpr int kSpeed[] = {936, 0, 1008, 72};
constexpr int kRestart[] = {472, 284, 728, 356};
constexpr int kQuestion[] = {232, 204, 792, 564};
constexpr int kMiddle[] = {300, 250, 700, 450};

class OnTheDisplay {
public:
    OnTheDisplay(const std::string& display, const std::string& folder) : display_(display), folder_(folder) {}
    // An xdotool command line ("mousemove 10 20 click 1").
    bool pointer(const std::string& command) const {
        return std::system(("DISPLAY=" + display_ + " xdotool " + command).c_str()) == 0;
    }
    // The whole screen as it is now.
    Picture shot(const std::string& name) const {
        const std::string file = folder_ + "/" + name + ".png";
        if (std::system(("DISPLAY=" + display_ + " import -window root png:'" + file + "'").c_str()) != 0)
            return {};
        return tt::test::loadPng(file);
    }
    static void pause(int ms) { usleep(useconds_t(ms) * 1000); }

private:
    std::string display_, folder_;
};

TEST(RestartLevelOnARealDisplay, ItLightsAsksAndStartsTheLevelAgainWithoutItsHints) {
    if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
        GTEST_SKIP() << "xdotool or ImageMagick missing";
    tt::test::VirtualDisplay display("1024x768x24");
    if (display.name().empty())
        GTEST_SKIP() << "no X server for the test (Xvfb)";
    GameFolder game;
    game.copyShippedData();
    const std::string title = "Restart X Test " + std::to_string(getpid());
    game.writeGameIni("[main]\r\nname=" + title + "\r\nx=0\r\ny=0\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const pid_t pid = game.start({"--level", "2", "--seed", "3", "--player-data", game.path() + "/players"});
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("DISPLAY");
    ASSERT_GT(pid, 0);
    const OnTheDisplay screen(display.name(), game.path());
    ASSERT_TRUE(screen.pointer("search --sync --name '" + title + "' >/dev/null")) << "no window";

    // The hint page over the level takes a click once its two seconds are over.
    Picture hint, playing;
    for (int tries = 0; tries < 20; ++tries) {
        screen.pause(500);
        hint = screen.shot("hint");
        ASSERT_TRUE(screen.pointer("mousemove 512 700 click 1"));
        screen.pause(300);
        playing = screen.shot("playing");
        ASSERT_EQ(playing.width, 1024) << "no picture of the screen";
        if (differingIn(hint, playing, kMiddle[0], kMiddle[1], kMiddle[2], kMiddle[3]) > 50000)
            break;
    }
    ASSERT_GT(differingIn(hint, playing, kMiddle[0], kMiddle[1], kMiddle[2], kMiddle[3]), 50000) << "no hint page";

    ASSERT_TRUE(screen.pointer("mousemove 972 36 click 1")); // double speed
    screen.pause(300);
    const Picture fast = screen.shot("fast");
    EXPECT_GT(differingIn(playing, fast, kSpeed[0], kSpeed[1], kSpeed[2], kSpeed[3]), 500) << "the speed stayed";

    ASSERT_TRUE(screen.pointer("mousemove 892 36 click 1 mousemove 300 600")); // pause, the pointer off the buttons
    screen.pause(500);
    const Picture menu = screen.shot("menu");
    ASSERT_TRUE(screen.pointer("mousemove 600 320"));
    screen.pause(300);
    const Picture hover = screen.shot("hover");
    ASSERT_TRUE(screen.pointer("mousedown 1"));
    screen.pause(300);
    const Picture pressed = screen.shot("pressed");
    ASSERT_TRUE(screen.pointer("mouseup 1 mousemove 600 600"));
    screen.pause(400);
    const Picture question = screen.shot("question");
    const int hovering = differingIn(menu, hover, kRestart[0], kRestart[1], kRestart[2], kRestart[3]);
    EXPECT_GT(hovering, 2000) << "the button does not light under the pointer";
    EXPECT_GT(differingIn(hover, pressed, kRestart[0], kRestart[1], kRestart[2], kRestart[3]), 2000)
        << "the button does not show its press";
    EXPECT_GT(differingIn(menu, question, kQuestion[0], kQuestion[1], kQuestion[2], kQuestion[3]), 50000)
        << "no question";

    ASSERT_TRUE(screen.pointer("mousemove 392 490 click 1 mousemove 600 740")); // "Yes"
    screen.pause(700);
    const Picture again = screen.shot("again");
    kill(pid, SIGTERM);
    game.wait(pid, 20);
    ASSERT_EQ(again.width, 1024);
    EXPECT_GT(differingIn(fast, again, kSpeed[0], kSpeed[1], kSpeed[2], kSpeed[3]), 500) << "still at double speed";
    EXPECT_LT(differingIn(playing, again, kSpeed[0], kSpeed[1], kSpeed[2], kSpeed[3]), 500)
        << "not at normal speed as at the start";
    EXPECT_LT(differingIn(playing, again, kMiddle[0], kMiddle[1], kMiddle[2], kMiddle[3]), 4000)
        << "not the level at its start";
    EXPECT_GT(differingIn(hint, again, kMiddle[0], kMiddle[1], kMiddle[2], kMiddle[3]), 50000)
        << "the hint page came back on the retry";
}

} // namespace
