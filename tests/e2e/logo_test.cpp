// The game started with no option opens on its logo; a click skips it.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::GameFolder;

// How many pixels differ from the first one: a plain fill gives 0.
size_t differing(const tt::test::Picture& p) {
    size_t n = 0;
    for (uint32_t px : p.pixels)
        n += px != p.pixels[0];
    return n;
}

// How many pixels of two pictures of one size differ.
size_t differing(const tt::test::Picture& a, const tt::test::Picture& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        n += a.pixels[i] != b.pixels[i];
    return n;
}

TEST(WholeProgramLogo, TheGameOpensOnItsLogoAndAClickSkipsIt) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Logo Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    // The shipped title card, shown without a fade and for as long as the test may take.
    game.writeFile("data/logo/logo.ini", "[Title]\nname=data/logo/title.png\nshow_time=600000\n");
    game.writeFile("skip.input", "90 click left 500 400\n");
    auto result = game.run({"--frames", "100", "--input", game.path() + "/skip.input", "--screenshot",
                            "80:" + game.path() + "/logo.png", "--screenshot", "99:" + game.path() + "/after.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    tt::test::Picture logo = tt::test::loadPng(game.path() + "/logo.png");
    ASSERT_EQ(logo.width, 1024) << result.output;
    EXPECT_GT(differing(logo), logo.pixels.size() / 2) << "the title card is not on the screen";
    tt::test::Picture after = tt::test::loadPng(game.path() + "/after.png");
    ASSERT_EQ(after.width, 1024);
    // The click leads on to the loading screen (and the menu behind it), whose pictures are
    // not the title card's.
    EXPECT_GT(differing(after, logo), after.pixels.size() / 10) << "the logo is still shown after the click";
}

} // namespace
