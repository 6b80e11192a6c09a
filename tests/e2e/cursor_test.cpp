// The game cursor follows the mouse: an input script moves it, screenshots find it.
#include "support/game_run.h"

#include <gtest/gtest.h>

namespace {

using tt::test::GameFolder;
using tt::test::Picture;

// Centre of the non-black pixels of a picture (the cursor on an empty screen).
bool litCentre(const Picture& p, int* cx, int* cy) {
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((p.at(x, y) & 0xFFFFFF) != 0)
                sx += x, sy += y, ++n;
    if (n == 0)
        return false;
    *cx = int(sx / n), *cy = int(sy / n);
    return true;
}

TEST(GameCursor, FollowsTheMouseInAScreenshot) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Cursor Test\r\nxs=640\r\nys=480\r\n");
    game.writeFile("empty.ini", "[Main]\r\n");
    game.writeFile("moves.txt", "2 move 200 150\n6 move 500 400\n");
    auto result =
        game.run({"--layout-preview", "empty.ini", "--frames", "9", "--input", game.path() + "/moves.txt",
                  "--screenshot", "4:" + game.path() + "/a.png", "--screenshot", "8:" + game.path() + "/b.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    int ax, ay, bx, by;
    ASSERT_TRUE(litCentre(tt::test::loadPng(game.path() + "/a.png"), &ax, &ay)) << "no cursor drawn";
    ASSERT_TRUE(litCentre(tt::test::loadPng(game.path() + "/b.png"), &bx, &by)) << "no cursor drawn";
    // The picture is drawn centred 7 pixels left of the mouse; its shape decides the rest.
    EXPECT_NEAR(bx - ax, 300, 2);
    EXPECT_NEAR(by - ay, 250, 2);
    EXPECT_NEAR(ax, 200 - 7, 40);
    EXPECT_NEAR(ay, 150, 40);
}

} // namespace
