// The layout preview in the real game: a small layout with a button, a switch, a slider and
// an edit box, driven by an input script (hover, press, release, drag, type). Screenshots
// show each state; the commands arrive on standard output in order.
//
// Needs the game's "--layout-preview FILE[:SECTION]" option; until the game lists it in
// its --help text the test is skipped.
#include "controls_fixture.h"

#include <sstream>

#include "support/game_run.h"

namespace {

using tt::test::GameFolder;
using tt::test::Picture;

// The commands printed, each repeated line kept once (a pointer move may repeat a value).
std::vector<std::string> commandLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("command ", 0) == 0 && (lines.empty() || lines.back() != line))
            lines.push_back(line);
    }
    return lines;
}

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFF; }

TEST(PreviewRun, ControlsReactToMouseAndKeys) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Preview Run\r\nxs=320\r\nys=320\r\nx=-1\r\ny=-1\r\nAlwaysActive=1\r\n");
    game.writeFile("data/menu/preview.ini", ctl::previewLayout());
    ctl::writePreviewPictures(game.path());
    game.writeFile("input.txt", "# the button: hover, press, release\n"
                                "5 move 45 45\n"
                                "10 press left 45 45\n"
                                "14 release left 45 45\n"
                                "15 move 310 310\n"
                                "# the switch: a click steps from its last item to the first\n"
                                "20 move 60 135\n"
                                "22 click left 60 135\n"
                                "23 move 310 310\n"
                                "# the slider: press in the middle, drag to three quarters, release\n"
                                "30 move 148 210\n"
                                "32 press left 148 210\n"
                                "34 move 198 210\n"
                                "36 release left 198 210\n"
                                "37 move 310 310\n"
                                "# the edit box: hover, type, confirm\n"
                                "44 move 60 275\n"
                                "46 text Ab1\n"
                                "50 key Return\n"
                                "52 move 310 310\n");
    const std::string dir = game.path() + "/";
    auto result = game.run({"--layout-preview", "data/menu/preview.ini:Main",
                            "--frames",         "60",
                            "--input",          dir + "input.txt",
                            "--screenshot",     "3:" + dir + "start.png",
                            "--screenshot",     "8:" + dir + "hover.png",
                            "--screenshot",     "12:" + dir + "press.png",
                            "--screenshot",     "17:" + dir + "released.png",
                            "--screenshot",     "26:" + dir + "after.png",
                            "--screenshot",     "40:" + dir + "slider.png",
                            "--screenshot",     "55:" + dir + "typed.png"});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    EXPECT_EQ(commandLines(result.output), (std::vector<std::string>{
                                               "command Play",
                                               "command Sound item=0",
                                               "command Volume value=0.50",
                                               "command Volume value=0.75",
                                               "command Name text=Ab1",
                                           }))
        << result.output;

    Picture start = tt::test::loadPng(dir + "start.png");
    Picture hover = tt::test::loadPng(dir + "hover.png");
    Picture press = tt::test::loadPng(dir + "press.png");
    Picture released = tt::test::loadPng(dir + "released.png");
    Picture after = tt::test::loadPng(dir + "after.png");
    Picture slider = tt::test::loadPng(dir + "slider.png");
    Picture typed = tt::test::loadPng(dir + "typed.png");
    for (const Picture* p : {&start, &hover, &press, &released, &after, &slider, &typed})
        ASSERT_EQ(p->width, 320);

    // The button (40..160, 40..80): normal, active while hovered, pressed, active again once
    // released (it keeps the selection when the mouse leaves), normal when the mouse
    // selects the switch.
    EXPECT_EQ(rgb(start.at(150, 75)), rgb(ctl::kBlue));
    EXPECT_EQ(rgb(hover.at(150, 75)), rgb(ctl::kGreen));
    EXPECT_EQ(rgb(press.at(150, 75)), rgb(ctl::kRed));
    EXPECT_EQ(rgb(released.at(150, 75)), rgb(ctl::kGreen));
    EXPECT_EQ(rgb(after.at(150, 75)), rgb(ctl::kBlue));
    // The switch (40..100, 120..160) starts on its last item and steps to the first.
    EXPECT_EQ(rgb(start.at(45, 125)), rgb(ctl::kYellow));
    EXPECT_EQ(rgb(after.at(45, 125)), rgb(ctl::kGrey));
    // The slider at 0: the thumb at the track's start, the track empty.
    EXPECT_EQ(rgb(start.at(44, 203)), rgb(ctl::kThumb));
    EXPECT_EQ(rgb(start.at(100, 210)), rgb(ctl::kTrackEmpty));
    // At 0.75: filled up to the thumb at 198, empty after it.
    EXPECT_EQ(rgb(slider.at(100, 210)), rgb(ctl::kTrackFull));
    EXPECT_EQ(rgb(slider.at(198, 203)), rgb(ctl::kThumb));
    EXPECT_EQ(rgb(slider.at(240, 210)), rgb(ctl::kTrackEmpty));
    // The edit box (40..280, 260..290): empty, then three glyphs from its left edge.
    EXPECT_EQ(rgb(slider.at(45, 275)), rgb(ctl::kEditBack));
    EXPECT_EQ(rgb(typed.at(45, 275)), rgb(ctl::kGlyph));
    EXPECT_EQ(rgb(typed.at(65, 275)), rgb(ctl::kGlyph));
    EXPECT_EQ(rgb(typed.at(90, 275)), rgb(ctl::kEditBack));
}

// Layout edit mode driven by a script as a data author would: mark the button, hold Shift
// for the 10-pixel step (Alt resizes), let go for single pixels, F2 writes it back. The
// screen stands at (100, 50) and the file's positions are relative to it, so the written
// numbers are too, and a second run shows the button where the first left it.
TEST(PreviewRun, LayoutEditModeTakesShiftStepsFromAScriptAndWritesThemBack) {
    GameFolder game;
    game.writeGameIni("[main]\r\nname=Preview Edit\r\nxs=320\r\nys=320\r\nx=-1\r\ny=-1\r\nAlwaysActive=1\r\n");
    std::string layout = ctl::previewLayout();
    layout.replace(layout.find("x=0\ny=0"), 7, "x=100\ny=50");
    game.writeFile("data/menu/preview.ini", layout);
    ctl::writePreviewPictures(game.path());
    game.writeFile("input.txt", "2 text uiedit\n"
                                "4 click left 150 100\n"
                                "6 keydown shift\n"
                                "8 key Right\n"
                                "9 key Down\n"
                                "10 key Left alt\n"
                                "12 keyup shift\n"
                                "14 key Right\n"
                                "16 key F2\n");
    const std::string dir = game.path() + "/";
    auto edit = game.run({"--layout-preview", "data/menu/preview.ini", "--frames", "20", "--input", dir + "input.txt"});
    ASSERT_EQ(edit.exitCode, 0) << edit.output;
    const std::string file = dir + "data/menu/preview.ini";
    iniReleaseAll();
    EXPECT_EQ(iniGetInt(file.c_str(), "Play", "x", 0), 51) << "40 + 10 + 1, relative to the screen";
    EXPECT_EQ(iniGetInt(file.c_str(), "Play", "y", 0), 50) << "40 + 10";
    EXPECT_EQ(iniGetInt(file.c_str(), "Play", "xs", 0), 110) << "120 - 10 with Alt";
    EXPECT_EQ(iniGetInt(file.c_str(), "Play", "ys", 0), 40);
    iniReleaseAll();

    // The written file puts the button back where the edit left it: (251, 100) on screen.
    auto again = game.run(
        {"--layout-preview", "data/menu/preview.ini", "--frames", "4", "--screenshot", "2:" + dir + "again.png"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    Picture shot = tt::test::loadPng(dir + "again.png");
    ASSERT_EQ(shot.width, 320) << again.output;
    EXPECT_EQ(rgb(shot.at(100 + 51 + 5, 50 + 50 + 5)), rgb(ctl::kBlue)) << "inside the moved button";
    EXPECT_NE(rgb(shot.at(100 + 40 + 5, 50 + 40 + 5)), rgb(ctl::kBlue)) << "where it stood before";
}

} // namespace
