// The game's language, whole: a first start speaks the locale's language, the options'
// chooser changes it, and the choice is what the next start speaks, whatever its locale.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using tt::test::GameFolder;
using tt::test::Picture;

// The menu past the logo, its buttons' column at frame 140.
constexpr int kMenuFrame = 140;
constexpr int kButtons[4] = {384, 236, 640, 636};

class WholeProgramLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        game_.copyShippedData();
        game_.writeGameIni("[main]\r\nname=Language Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
        game_.writeFile("menu.input", "5 click left 500 400\n");
    }
    void TearDown() override { setenv("LANG", "C", 1); }

    // A run under the locale `lang` with the player data in `players`; answers the menu's picture.
    Picture menuUnder(const char* lang, const std::string& players, const std::string& input = "menu.input",
                      int frames = kMenuFrame + 1) {
        setenv("LANG", lang, 1);
        const std::string shot = players + "-menu.png";
        auto result =
            game_.run({"--frames", std::to_string(frames), "--frame-ms", "25", "--seed", "7", "--player-data", players,
                       "--input", game_.path() + "/" + input, "--screenshot", std::to_string(kMenuFrame) + ":" + shot});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        Picture picture = tt::test::loadPng(shot);
        EXPECT_EQ(picture.width, 1024) << "no picture of the menu under " << lang;
        return picture;
    }
    static size_t buttonsDiffer(const Picture& a, const Picture& b) {
        return tt::test::differingIn(a, b, kButtons[0], kButtons[1], kButtons[2], kButtons[3]);
    }

    GameFolder game_;
};

TEST_F(WholeProgramLanguage, TheLocaleSpeaksFirstAndTheOptionsChoiceIsKeptForTheNextStart) {
    const std::string path = game_.path();
    const Picture spanish = menuUnder("es_ES.UTF-8", path + "/p-es");
    const Picture french = menuUnder("fr_FR.UTF-8", path + "/p-fr");
    const Picture english = menuUnder("C", path + "/p-c");
    EXPECT_GT(buttonsDiffer(spanish, french), 2000u) << "the locale chose no language";
    EXPECT_GT(buttonsDiffer(english, french), 2000u);
    EXPECT_EQ(tt::test::readFile(path + "/p-fr/profgame.ini").find("language"), std::string::npos)
        << "a guess from the locale is not a choice";

    // Under a German locale: "Options" at (384, 482) to (640, 554); the chooser's right arrow
    // at (748, 264) to (804, 320) steps to the next language by name: English, then Spanish;
    // "Done" at (296, 542) to (552, 614).
    game_.writeFile("choose.input", "5 click left 500 400\n150 move 512 518\n155 click left 512 518\n"
                                    "170 move 776 292\n175 click left 776 292\n180 click left 776 292\n"
                                    "190 move 424 578\n195 click left 424 578\n");
    menuUnder("de_DE.UTF-8", path + "/p-de", "choose.input", 220);
    EXPECT_NE(tt::test::readFile(path + "/p-de/profgame.ini").find("language=es"), std::string::npos)
        << tt::test::readFile(path + "/p-de/profgame.ini");

    // The next start, under a French locale, speaks the Spanish chosen.
    const Picture next = menuUnder("fr_FR.UTF-8", path + "/p-de");
    EXPECT_EQ(buttonsDiffer(next, spanish), 0u);
}

} // namespace
