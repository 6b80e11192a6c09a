// Where the game cursor is before the mouse first moves: where the pointer rests, when the
// game can ask the system (a real X display), and nowhere when it cannot (an offscreen
// window has no pointer, a script's pointer is where its first move puts it), never in the
// top-left corner.
#include "support/game_run.h"
#include "support/virtual_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using tt::test::GameFolder;
using tt::test::Picture;
using tt::test::VirtualDisplay;

int litPixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((p.at(x, y) & 0xFFFFFF) != 0)
                ++n;
    return n;
}

// On an empty screen every lit pixel is the cursor's.
TEST(GameCursorAtStart, DrawnOnlyOnceTheMouseHasMoved) {
    struct Case {
        const char* label;
        const char* script;
        bool cursorDrawn;
    };
    const Case cases[] = {
        {"no input", "", false},
        // Presses and keys say nothing of where the pointer rests: only a move does.
        {"clicks and keys", "1 click left 300 200\n2 key a\n", false},
        {"a move", "2 move 300 200\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameFolder game;
        game.copyShippedData();
        game.writeGameIni("[main]\r\nname=Cursor Start Test\r\nxs=640\r\nys=480\r\n");
        game.writeFile("empty.ini", "[Main]\r\n");
        game.writeFile("input.txt", c.script);
        auto result = game.run({"--layout-preview", "empty.ini", "--frames", "6", "--input", game.path() + "/input.txt",
                                "--screenshot", "4:" + game.path() + "/shot.png"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        Picture shot = tt::test::loadPng(game.path() + "/shot.png");
        ASSERT_EQ(shot.width, 640) << "no screenshot";
        EXPECT_EQ(litPixels(shot) > 0, c.cursorDrawn);
    }
}

// The game started in a window that opens under a pointer that does not move: once the
// main menu is up, the cursor shows at the pointer, and the corner is as in an offscreen run,
// which has no pointer. The window stands at (100, 60) of the screen, so the pointer rests
// at (540, 452) of the window.
TEST(GameCursorAtStart, ShowsWhereThePointerRestsOnARealDisplay) {
    VirtualDisplay display;
    if (display.name().empty())
        GTEST_SKIP() << "no X server for the test (Xvfb)";
    auto menuOn = [](const char* display) {
        GameFolder game;
        game.copyShippedData();
        game.writeGameIni("[main]\r\nname=Cursor Display Test\r\nx=100\r\ny=60\r\nxs=1024\r\nys=768\r\n");
        if (display) {
            setenv("DISPLAY", display, 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        auto result = game.run({"--seed", "1", "--frame-ms", "25", "--frames", "202", "--player-data",
                                game.path() + "/players", "--screenshot", "200:" + game.path() + "/shot.png"});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        unsetenv("DISPLAY");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return tt::test::loadPng(game.path() + "/shot.png");
    };
    Picture real = menuOn(display.name().c_str());
    Picture offscreen = menuOn(nullptr);
    ASSERT_EQ(real.width, 1024) << "no screenshot on the X display";
    ASSERT_EQ(offscreen.width, 1024) << "no offscreen screenshot";
    auto differing = [&](int left, int top, int size) {
        int n = 0;
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                n += real.at(x, y) != offscreen.at(x, y);
        return n;
    };
    EXPECT_EQ(differing(0, 0, 48), 0) << "something is drawn in the corner";
    // The picture hangs from its hot spot, 7 pixels left of the pointer.
    EXPECT_GT(differing(540 - 7, 452, 24), 100) << "no cursor at the pointer";
}

// The game as started, the logo clicked away: once the main menu is up, its top-left corner
// is the same as when the pointer was moved far from it.
TEST(GameCursorAtStart, NotInTheCornerOfTheFirstMainMenu) {
    auto cornerOf = [](const char* script) {
        GameFolder game;
        game.copyShippedData();
        game.writeGameIni("[main]\r\nname=Cursor Start Menu Test\r\nxs=1024\r\nys=768\r\n");
        game.writeFile("input.txt", script);
        auto result =
            game.run({"--seed", "1", "--frame-ms", "25", "--frames", "142", "--player-data", game.path() + "/players",
                      "--input", game.path() + "/input.txt", "--screenshot", "140:" + game.path() + "/shot.png"});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        Picture shot = tt::test::loadPng(game.path() + "/shot.png");
        std::vector<uint32_t> corner;
        for (int y = 0; y < 48 && y < shot.height; ++y)
            for (int x = 0; x < 48 && x < shot.width; ++x)
                corner.push_back(shot.at(x, y));
        return corner;
    };
    std::vector<uint32_t> untouched = cornerOf("5 click left 500 400\n");
    std::vector<uint32_t> movedAway = cornerOf("5 click left 500 400\n138 move 1000 740\n");
    ASSERT_EQ(untouched.size(), 48u * 48u) << "no screenshot";
    EXPECT_EQ(untouched, movedAway) << "something is drawn in the corner before the mouse moves";
}

} // namespace
