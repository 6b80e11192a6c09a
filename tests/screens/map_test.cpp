// The level map, built from a small layout in a scratch game folder: which points are open,
// choosing and refusing levels, the snowflake on the chosen level and its turn, the buttons,
// Escape, and the developers' point editor.
#include "files/ini.h"
#include "game/replay.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/comics.h"
#include "screens/main_menu.h"
#include "screens/map.h"
#include "screens/room.h"
#include "screens/screen_flow.h"
#include "support/game_run.h"
#include "support/picture.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using Game::UIMap;
using tt::test::click;
using tt::test::narrow;
using tt::test::packed;

// Level i's point (10 x 10) stands at pointX(i), pointY(i); level 30 has no place of its own.
int pointX(int level) { return 10 + (level - 1) % 10 * 30; }
// Ten points stand in each row, so level 12 has index 11 and lands at x = 10 + 1 * 30 = 40, y = 40
// + 1 * 60 = 100. The first row starts at 40, clear of the buttons that end at y = 20, so a click
// on a point cannot hit a button.
int pointY(int level) { return 40 + (level - 1) / 10 * 60; }

std::string mapLayout() {
    std::string text = "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                       "[Menu]\ntype=sprite\nstage=1\nx=0\ny=0\nxs=40\nys=20\n"
                       "[Room]\ntype=sprite\nstage=1\nx=100\ny=0\nxs=40\nys=20\n"
                       "[Play]\ntype=sprite\nstage=1\nx=280\ny=0\nxs=40\nys=20\n"
                       "[Watch]\ntype=sprite\nstage=1\nx=240\ny=0\nxs=30\nys=20\n"
                       "[Level]\ntype=text\nx=150\ny=0\nxs=40\nys=20\nname=Level\n"
                       "[LevelNum]\ntype=sprite\nx=200\ny=0\nxs=40\nys=20\nname=0\n"
                       "[SnowFlake]\ntype=sprite\nx=0\ny=200\nignore=data/bar.tga\nnormal=data/bar.tga\n"
                       "[BluePoint]\ntype=sprite\nstage=1\nignore=data/blue.tga\nnormal=data/blue.tga\n"
                       "active=data/blue.tga\npress=data/blue.tga\n"
                       "[GoldenPoint]\ntype=sprite\nstage=1\nignore=data/gold.tga\nnormal=data/gold.tga\n"
                       "active=data/gold.tga\npress=data/gold.tga\n";
    for (int i = 1; i < 30; ++i)
        text += "[Point" + std::to_string(i) + "]\nx=" + std::to_string(pointX(i)) +
                "\ny=" + std::to_string(pointY(i)) + "\n";
    return text + "[Back]\ntype=sprite\nx=0\ny=0\nxs=320\nys=240\n";
}

class LevelMap : public tt::test::ScreenSceneTest {
protected:
    LevelMap() : ScreenSceneTest("map") {}

    // The map reads the current player's progress, so a default player must be in the roster
    // before a test shows the map.
    void SetUp() override {
        ScreenSceneTest::SetUp();
        rosterAddDefault();
        game_.folder().write("data/menu/map.ini", mapLayout());
        // The bar is much longer than it is high, so a quarter turn moves red to pixels that were
        // empty before.
        tt::test::writeSolidTga(game_.folder().file("data/bar.tga"), 20, 4, 0xFFFF0000);
        tt::test::writeSolidTga(game_.folder().file("data/blue.tga"), 10, 10, 0xFF0000FF);
        tt::test::writeSolidTga(game_.folder().file("data/gold.tga"), 10, 10, 0xFFFFFF00);
    }
    // A reference into the roster: writing through it changes the current player in memory only,
    // not the profile file.
    sProgress& progress() { return playerRoster.progress; }
    // The progress is set before the map is built, because the map takes its current and best
    // level from it. Each call replaces the screen before, so use the newest pointer.
    UIMap* showMap(int level, int levelMax) {
        progress().level = level;
        progress().levelMax = levelMax;
        Game::showMap();
        return map();
    }
    // Null when the root's first child is another kind of screen, which is how the tests see that
    // the map has gone.
    UIMap* map() const { return dynamic_cast<UIMap*>(root_.Child(0)); }
    static void clickPoint(UIWnd* screen, int level) { click(screen, pointX(level) + 5, pointY(level) + 5); }
    // The snowflake's centre stands on the centre of the level's point.
    static void expectSnowflakeOn(const UIMap* m, int level) {
        // Centres are compared because the sizes differ: the flake is 20 x 4 and a point 10 x 10.
        // On level 1 the point's centre is x = 10 + 5 = 15, so the flake's left edge must be at 5.
        const UIWnd* flake = m->Snowflake();
        const UIWnd* point = m->Point(level);
        EXPECT_EQ(flake->x + flake->xs / 2, point->x + 5) << "level " << level;
        EXPECT_EQ(flake->y + flake->ys / 2, point->y + 5) << "level " << level;
    }
};

TEST_F(LevelMap, PointsUpToTheBestLevelAreOpenAndTheCurrentOneHidesUnderTheSnowflake) {
    struct Case {
        int level, levelMax;
    };
    // A new player, a level below the best one, the best one itself, and the last level. For level
    // 30 the point is at (0, 0), so the flake's left edge goes to -5.
    for (Case c : {Case{1, 1}, Case{3, 7}, Case{7, 7}, Case{30, 30}}) {
        UIMap* m = showMap(c.level, c.levelMax);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->CurrentLevel(), c.level);
        EXPECT_EQ(m->BestLevel(), c.levelMax);
        EXPECT_EQ(narrow(m->FindChild("LevelNum")->text), std::to_string(c.level));
        for (int i = 1; i <= Game::MAP_LEVELS; ++i) {
            UIWnd* point = m->Point(i);
            ASSERT_NE(point, nullptr) << i;
            // Open and hidden are separate: the current level's point is hidden under the flake
            // but keeps its normal state like the other open ones.
            EXPECT_EQ(point->state, i <= c.levelMax ? UI_NORMAL : UI_IGNORE) << "level " << i << " of " << c.levelMax;
            EXPECT_EQ(point->IsHidden(), i == c.level) << "level " << i;
        }
        EXPECT_EQ(m->CurrentPoint(), m->Point(c.level));
        expectSnowflakeOn(m, c.level);
    }
    // A level without a place of its own stands at the map's corner.
    UIMap* m = showMap(1, 1);
    EXPECT_EQ(m->Point(30)->x, 0);
    EXPECT_EQ(m->Point(30)->y, 0);
}

TEST_F(LevelMap, ALevelWithEverySecretFoundIsGolden) {
    // The array counts from 0, so index 4 is level 5. Its neighbours 4 and 6 are checked as well,
    // to catch a shift by one either way.
    progress().allSecretsFound[4] = 1; // level 5
    UIMap* m = showMap(1, 10);
    for (int level : {4, 5, 6}) {
        const char* picture = GetName(m->Point(level)->pictures[UI_NORMAL]);
        EXPECT_NE(std::string(picture).find(level == 5 ? "gold" : "blue"), std::string::npos)
            << level << ": " << picture;
    }
}

TEST_F(LevelMap, ChoosingAnOpenLevelMakesItCurrentAndALockedOneIsRefused) {
    UIMap* m = showMap(7, 7);
    clickPoint(m, 4);
    EXPECT_EQ(m->CurrentLevel(), 4);
    EXPECT_EQ(narrow(m->FindChild("LevelNum")->text), "4");
    EXPECT_TRUE(m->Point(4)->IsHidden());
    EXPECT_FALSE(m->Point(7)->IsHidden()) << "the point chosen before shows again";
    expectSnowflakeOn(m, 4);
    EXPECT_EQ(progress().level, 4);
    EXPECT_EQ(progress().levelMax, 7) << "choosing an earlier level keeps the best one";
    // Drops the layouts and profiles held in memory, so that progressLoad reads what was really
    // written to the file.
    iniReleaseAll();
    sProgress stored;
    progressLoad("Player", stored);
    EXPECT_EQ(stored.level, 4) << "the choice is written at once";
    EXPECT_EQ(stored.levelMax, 7);

    // Level 9 is locked: neither a click nor its command reaches it.
    clickPoint(m, 9);
    // Sends the command straight to the map, past the point's own locked state, so the map has to
    // refuse the level by itself.
    m->OnCommand(m->Point(9));
    EXPECT_EQ(m->CurrentLevel(), 4);
    EXPECT_FALSE(m->Point(9)->IsHidden());
    EXPECT_EQ(progress().level, 4);
    expectSnowflakeOn(m, 4);
    EXPECT_EQ(m->PendingAction(), UIMap::NONE);
}

// "Watch" shows for a level with a kept run: the player's own, or a file of that level
// dropped into the replays folder; it is refused on its update when it cannot be watched
// (here: recorded on another version), and the map stays.
TEST_F(LevelMap, WatchIsThereForALevelWithAKeptRun) {
    const std::string replays = std::string(iniPlayerDataFolder()) + "/replays";
    plat::makeDirectories(replays);
    Game::sReplay shared;
    shared.version = "0.0.0-other";
    shared.data = "0123456789abcdef";
    shared.level = 5;
    shared.steps = 10;
    const std::string text = Game::replayFormat(shared);
    ASSERT_TRUE(plat::writeFileAtomic(replays + "/Player-level3.txt", text.data(), text.size()));
    ASSERT_TRUE(plat::writeFileAtomic(replays + "/from a friend.txt", text.data(), text.size()));
    UIMap* m = showMap(7, 7);
    struct Case {
        int level;
        bool shown;
    };
    for (Case c : {Case{7, false}, Case{3, true}, Case{4, false}, Case{5, true}}) {
        clickPoint(m, c.level);
        EXPECT_EQ(!m->FindChild("Watch")->IsHidden(), c.shown) << "level " << c.level;
    }
    click(m, 250, 10);
    EXPECT_EQ(m->PendingAction(), UIMap::WATCH);
    EXPECT_EQ(root_.Update(25), 0);
    EXPECT_EQ(map(), m) << "a replay of another version is not watched";
    EXPECT_EQ(m->PendingAction(), UIMap::NONE);
}

TEST_F(LevelMap, PlayStartsTheChosenLevelAtTheNextStep) {
    // A new player's first level begins with the intro comic.
    UIMap* m = showMap(1, 1);
    click(m, 290, 10);
    EXPECT_EQ(m->PendingAction(), UIMap::PLAY);
    EXPECT_EQ(map(), m) << "the map stays until its update";
    // A result of 1 marks the step in which the screen was replaced; from here on the test asks
    // the root for its child and no longer uses m.
    EXPECT_EQ(root_.Update(25), 1);
    EXPECT_NE(dynamic_cast<Game::UIComics*>(root_.Child(0)), nullptr);
    EXPECT_EQ(Game::currentLevel(), 1);

    // A chosen level is the one played.
    m = showMap(2, 5);
    // The map opened on level 2, so a current level of 5 after the step can only come from this
    // click.
    clickPoint(m, 5);
    click(m, 290, 10);
    root_.Update(25);
    EXPECT_EQ(Game::currentLevel(), 5);
}

TEST_F(LevelMap, MenuAndEscapeGoBackAndRoomOpensTheRoom) {
    // A case with a key is played by keyboard and its x and y are unused; a key of 0 means a mouse
    // click at (x, y).
    struct Case {
        const char* how;
        int x, y, key;
        int action;
    };
    for (Case c : {Case{"Menu", 20, 10, 0, UIMap::TO_MENU}, Case{"Escape", -1, -1, VK_ESCAPE, UIMap::TO_MENU},
                   Case{"Room", 120, 10, 0, UIMap::TO_ROOM}}) {
        UIMap* m = showMap(3, 3);
        if (c.key)
            EXPECT_EQ(m->OnKeyDown(c.key, 0), 1);
        else
            click(m, c.x, c.y);
        // This has to be read before the root's step, which carries the action out and puts
        // another screen in the map's place.
        EXPECT_EQ(m->PendingAction(), c.action) << c.how;
        EXPECT_EQ(root_.Update(25), 1) << c.how;
        EXPECT_EQ(map(), nullptr) << c.how;
        if (c.action == UIMap::TO_MENU) {
            EXPECT_NE(dynamic_cast<Game::UIMainMenu*>(root_.Child(0)), nullptr) << c.how;
        } else {
            auto* room = dynamic_cast<Game::UIRoom*>(root_.Child(0));
            ASSERT_NE(room, nullptr) << c.how;
            EXPECT_EQ(room->ReturnFlag(), 1) << "the room opened from the map";
        }
    }
}

// A whole turn is 6.28 over 2000 ms, so one step of 25 ms adds 6.28 / 80 = 0.0785 and 500 ms give
// 1.57.
TEST_F(LevelMap, TheSnowflakeTurnsOnceEveryTwoSecondsAndIsDrawnTurned) {
    UIMap* m = showMap(12, 12);
    const UIWnd* flake = m->Snowflake();
    const int cx = flake->x + 10, cy = flake->y + 2;
    // Draws one frame on black and returns the red part of one pixel. Without the fill, a bar
    // drawn by an earlier call could still be there and be taken for the new one.
    auto redAt = [&](int x, int y) {
        FillRect(0, 0, W, H, 0xFF000000); // what the frame before left
        m->Render();
        return tt::test::rgbOf(backBuffer()[size_t(y) * W + x]).r;
    };
    // The bar lies flat at first...
    EXPECT_FLOAT_EQ(m->Snowflake()->Angle(), 0);
    // The flat bar reaches 10 pixels to each side of its centre but only 2 up and down, so 8 to
    // the right is red and 8 below is black.
    EXPECT_GT(redAt(cx + 8, cy), 200);
    EXPECT_LT(redAt(cx, cy + 8), 50);
    for (int t = 0; t < 500; t += 25)
        m->Update(25);
    // ...stands upright after a quarter turn...
    EXPECT_NEAR(m->Snowflake()->Angle(), 1.57f, 1e-4);
    EXPECT_GT(redAt(cx, cy + 8), 200);
    EXPECT_LT(redAt(cx + 8, cy + 1), 50) << "the flat bar was drawn again";
    // ...and starts over after a whole one.
    for (int t = 500; t < 1975; t += 25)
        m->Update(25);
    // 20 steps before and 59 in this loop make 79 * 0.0785 = 6.2015, one step short of the whole
    // turn. The next step reaches 2000 ms and the angle goes back to 0 instead of growing on.
    EXPECT_NEAR(m->Snowflake()->Angle(), 6.28f - 0.0785f, 1e-3);
    m->Update(25);
    EXPECT_FLOAT_EQ(m->Snowflake()->Angle(), 0);
}

TEST_F(LevelMap, ThePointEditorMovesTheCurrentPointAndWritesThePlacesBack) {
    UIMap* m = showMap(2, 5);
    // The map must answer 1 to each character, also while the editor is off and the character
    // moves nothing.
    auto type = [&](const char* text) {
        for (const char* p = text; *p; ++p)
            EXPECT_EQ(m->OnChar(*p, 0), 1);
    };
    // The same word switches the editor on and off, in capitals or small letters.
    type("HKQUhwbjyvqf"); // the word on its own, as the first characters the map gets
    ASSERT_TRUE(m->Editing());
    type("hkquhwbjyvqf");
    ASSERT_FALSE(m->Editing());
    type("ddd"); // not editing: nothing moves
    EXPECT_EQ(m->Point(2)->x, pointX(2));
    type("hkquhwbjyvqf");
    ASSERT_TRUE(m->Editing());
    m->OnCommand(m->Point(3)); // while editing a point only becomes the current one
    EXPECT_EQ(m->CurrentLevel(), 2);
    // Each letter moves the point by one pixel: two to the right, one down and one back to the
    // left, which leaves +1 in x and +1 in y.
    type("ddsa");
    EXPECT_EQ(m->Point(3)->x, pointX(3) + 1);
    EXPECT_EQ(m->Point(3)->y, pointY(3) + 1);
    type("x");
    // Makes the reads below come from the file that "x" wrote and not from the copy in memory.
    iniReleaseAll();
    EXPECT_EQ(iniGetInt("data/menu/map.ini", "Point3", "x", 0), pointX(3) + 1);
    EXPECT_EQ(iniGetInt("data/menu/map.ini", "Point3", "y", 0), pointY(3) + 1);
    // The default of -1 differs from the expected 0, so this passes only if a place for level 30
    // was written, although the layout began without one.
    EXPECT_EQ(iniGetInt("data/menu/map.ini", "Point30", "x", -1), 0);
    type("hkquhwbjyvqf");
    EXPECT_FALSE(m->Editing());
}

// What the point editor writes back changes only the places that moved: the file's line ends,
// its comments and the blank lines between its sections stay as they were.
TEST_F(LevelMap, ThePointEditorKeepsTheFormOfTheLayoutFile) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CRLF");
        std::string layout = "; the map\n\n";
        for (char c : mapLayout()) {
            if (c == '[' && layout.back() == '\n')
                layout += "\n"; // a blank line before every section
            layout += c;
        }
        layout = std::regex_replace(layout, std::regex("\n"), eol);
        game_.folder().write("data/menu/map.ini", layout);
        iniReleaseAll();
        UIMap* m = showMap(3, 5);
        for (const char* p = "hkquhwbjyvqfdsx"; *p; ++p) // editing on, one right, one down, write
            m->OnChar(*p, 0);
        iniReleaseAll();
        const std::string after = tt::test::readFile(game_.folder().file("data/menu/map.ini"));
        const std::string point3 = "[Point3]" + eol + "x=" + std::to_string(pointX(3));
        std::string expected = layout;
        expected.replace(expected.find(point3), point3.size() + eol.size() + 2 + std::to_string(pointY(3)).size(),
                         "[Point3]" + eol + "x=" + std::to_string(pointX(3) + 1) + eol +
                             "y=" + std::to_string(pointY(3) + 1));
        ASSERT_GE(after.size(), expected.size());
        EXPECT_EQ(after.substr(0, expected.size()), expected);
        // Then the one point without a place of its own, in the file's line ends.
        const std::string rest = after.substr(expected.size());
        EXPECT_NE(rest.find("[Point30]"), std::string::npos) << rest;
        EXPECT_EQ(std::regex_replace(rest, std::regex(eol), ""), std::regex_replace(rest, std::regex("\r?\n"), ""));
        EXPECT_EQ(rest.find(eol == "\n" ? "\r" : "\n\n"), std::string::npos) << rest;
    }
}

// 0 means that the name is no level. Letter case does not matter, but the number must be plain
// digits from 1 to 30 with no sign, space, leading zero or trailing letter.
TEST(MapPointNames, OnlyPoint1ToPoint30AreLevels) {
    struct Case {
        const char* name;
        int level;
    };
    for (Case c : {Case{"Point1", 1}, Case{"point30", 30}, Case{"POINT12", 12}, Case{"Point0", 0}, Case{"Point31", 0},
                   Case{"Point", 0}, Case{"Point3x", 0}, Case{"Point-3", 0}, Case{"Point+3", 0}, Case{"Play", 0},
                   Case{"Point 3", 0}, Case{"Point03", 0}})
        EXPECT_EQ(Game::mapPointLevel(c.name), c.level) << c.name;
}

// Every point carries its level's number; under every open point its best result shows as
// three stars, the earned ones filled, from the player's progress; locked levels show none.
TEST_F(LevelMap, PointsShowTheirNumbersAndOpenLevelsTheirStars) {
    game_.folder().write("data/menu/map.ini", mapLayout() + "[Stars]\ntype=sprite\nx=0\ny=10\nxs=4\nys=4\n"
                                                            "ignore=data/empty.tga\nnormal=data/full.tga\n");
    tt::test::writeSolidTga(game_.folder().file("data/empty.tga"), 3, 3, 0xFF00FF00);
    tt::test::writeSolidTga(game_.folder().file("data/full.tga"), 3, 3, 0xFFFF0000);
    iniReleaseAll();
    progress().stars[0] = 3;
    progress().stars[1] = 1;
    progress().stars[3] = 2; // level 4 is locked: its stars stay unseen
    UIMap* m = showMap(1, 3);
    for (int level : {1, 2, 17, 30})
        EXPECT_EQ(narrow(m->Point(level)->text), std::to_string(level));
    m->Render();
    const std::vector<uint32_t> picture = backBuffer();
    auto star = [&](int level, int i) { return picture[size_t(pointY(level) + 11) * W + pointX(level) + 4 * i + 1]; };
    struct Case {
        int level;
        uint32_t stars[3];
    };
    for (const Case& c : {Case{1, {0xFF0000, 0xFF0000, 0xFF0000}}, Case{2, {0xFF0000, 0x00FF00, 0x00FF00}},
                          Case{3, {0x00FF00, 0x00FF00, 0x00FF00}}}) {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(star(c.level, i) & 0xFFFFFF, c.stars[i]) << "level " << c.level << " star " << i;
    }
    for (int i = 0; i < 3; ++i) {
        const uint32_t locked = star(4, i) & 0xFFFFFF;
        EXPECT_NE(locked, 0xFF0000u) << "a locked level shows its stars";
        EXPECT_NE(locked, 0x00FF00u) << "a locked level shows star slots";
    }
}

} // namespace
