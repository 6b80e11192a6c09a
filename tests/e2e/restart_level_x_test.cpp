// "Restart level" of the in-game menu, driven as a player drives it: the real game in a real
// window on an X server of the test's own, real pointer moves and clicks (xdotool), pictures of
// the real screen (ImageMagick's import). The button lights under the pointer and when pressed,
// asks first, and "Yes" starts the level again from its beginning: at normal speed again, and
// with no hint page, since the level's hints belong to its first play.
#include "platform/sanitizer_build.h"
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
// in-game menu's panel, and its "Restart level" (472, 284) to (728, 356); the question's "Yes"
// (284, 454) to (500, 526); the middle of the field, where no elf has come yet.
constexpr int kSpeed[] = {936, 0, 1008, 72};
constexpr int kPanel[] = {152, 114, 872, 654};
constexpr int kRestart[] = {472, 284, 728, 356};
constexpr int kQuestion[] = {232, 204, 792, 564};
constexpr int kMiddle[] = {300, 250, 700, 450};

// The bottom-left corner of the level, outside the menu's panel, is dark while the menu is up.
bool darkened(const Picture& p) {
    long sum = 0, n = 0;
    for (int y = 680; y < 760; ++y)
        for (int x = 10; x < 140; ++x, ++n)
            sum += (p.at(x, y) >> 16 & 255) + (p.at(x, y) >> 8 & 255) + (p.at(x, y) & 255);
    return n > 0 && sum / (3 * n) < 120;
}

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
    // A click, given again until the screen answers it: on a busy machine the window may take
    // a click before it has drawn the control that the picture shows.
    Picture clickUntilChanged(const std::string& command, const std::string& name, const Picture& before,
                              const int (&area)[4], size_t pixels) const {
        Picture now;
        for (int tries = 0; tries < 5; ++tries) {
            if (!pointer(command))
                break;
            now = changed(name, before, area, pixels, 6000);
            if (now.width == before.width && differingIn(before, now, area[0], area[1], area[2], area[3]) > pixels)
                break;
        }
        return now;
    }
    // The screen once the area (x0, y0, x1, y1) differs from `before` in more than `pixels`
    // pixels, looked at every 100 ms for up to `limitMs` (a sanitizer build draws slowly).
    Picture changed(const std::string& name, const Picture& before, const int (&area)[4], size_t pixels,
                    int limitMs = 30000) const {
        Picture now;
        for (int waited = 0; waited < limitMs; waited += 100) {
            pause(100);
            now = shot(name);
            if (now.width == before.width && differingIn(before, now, area[0], area[1], area[2], area[3]) > pixels)
                break;
        }
        return now;
    }

private:
    std::string display_, folder_;
};

TEST(RestartLevelOnARealDisplay, ItLightsAsksAndStartsTheLevelAgainWithoutItsHints) {
#if defined(TT_ADDRESS_SANITIZER) || defined(TT_THREAD_SANITIZER)
    // The clicks come in real time while the game runs many times slower under a sanitizer:
    // the pictures it compares would show the clicks' screens late. The g++ build drives it.
    GTEST_SKIP() << "a real-time drive of the game, too slow under a sanitizer";
#endif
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

    const Picture fast = screen.clickUntilChanged("mousemove 972 36 click 1", "fast", playing, kSpeed, 500); // x2
    // The pause, the pointer then off the buttons: the level darkens under the menu (the level
    // itself goes on moving until the click is taken, so only the darkening tells).
    Picture menu;
    for (int tries = 0; tries < 5 && !(menu.width == 1024 && darkened(menu)); ++tries) {
        ASSERT_TRUE(screen.pointer("mousemove 892 36 click 1 mousemove 300 600"));
        for (int waited = 0; waited < 6000 && !(menu.width == 1024 && darkened(menu)); waited += 100) {
            OnTheDisplay::pause(100);
            menu = screen.shot("menu");
        }
    }
    ASSERT_TRUE(darkened(menu)) << "no in-game menu";
    screen.pause(500); // the level's darkening ends
    menu = screen.shot("menu");
    ASSERT_TRUE(screen.pointer("mousemove 600 320"));
    const Picture hover = screen.changed("hover", menu, kRestart, 2000);
    screen.pause(200);
    ASSERT_TRUE(screen.pointer("mousedown 1"));
    const Picture pressed = screen.changed("pressed", hover, kRestart, 2000);
    screen.pause(200);
    ASSERT_TRUE(screen.pointer("mouseup 1"));
    screen.pause(200);
    ASSERT_TRUE(screen.pointer("mousemove 600 600"));
    const Picture question = screen.changed("question", menu, kQuestion, 50000);
    EXPECT_GT(differingIn(menu, hover, kRestart[0], kRestart[1], kRestart[2], kRestart[3]), 2000)
        << "the button does not light under the pointer";
    EXPECT_GT(differingIn(hover, pressed, kRestart[0], kRestart[1], kRestart[2], kRestart[3]), 2000)
        << "the button does not show its press";
    EXPECT_GT(differingIn(menu, question, kQuestion[0], kQuestion[1], kQuestion[2], kQuestion[3]), 50000)
        << "no question";

    screen.pause(500); // the question has opened: its buttons take clicks
    Picture again = screen.clickUntilChanged("mousemove 392 480 mousemove 392 490 click 1 mousemove 600 740", "again",
                                             question, kQuestion, 50000);
    // The new play screen comes without the menu's darkening.
    for (int waited = 0; waited < 10000 && again.width == 1024 && darkened(again); waited += 100) {
        OnTheDisplay::pause(100);
        again = screen.shot("again");
    } // "Yes"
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
