// The order of the screens: every way from one screen to the next, as a table, run on a
// scratch game folder with small layouts and a scratch player-data folder; and the players of
// the last run coming back during the loading.
#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/game.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/comics.h"
#include "screens/main_menu.h"
#include "screens/map.h"
#include "screens/room.h"
#include "screens/screen_flow.h"
#include "sound/sound.h"
#include "support/game_run.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Each test puts the game in a known state, fires one flow call and then asks which screen the
// fixture's root window holds. These values name that screen, so a table row can state its
// expected destination and a failure can print it. The flow works on state shared between tests,
// namely the player roster, the current level and the test switches, so that state has to be set
// before the event is fired. The last test drives the loading steps instead, in order, and checks
// what each has changed.
enum Shown { NOTHING, MENU, MAP, INTRO, FINAL, LEVEL, ROOM, OTHER };

// The enum value is the index into the array, so the names must stay in the order of Shown; a new
// value needs its name at the same position.
const char* nameOf(Shown s) {
    const char* names[] = {"nothing",      "main menu", "level map", "intro comics",
                           "final comics", "level",     "room",      "other"};
    return names[s];
}

class ScreenFlow : public tt::test::ScreenSceneTest {
protected:
    ScreenFlow() : ScreenSceneTest("flow") {}

    void SetUp() override {
        ScreenSceneTest::SetUp();
        rosterAddDefault();
        // The switches are global: without the reset here and in TearDown, a test level of 12 set
        // by one test would still be in force in the next.
        Game::testSwitches = {};
        game_.folder().write("data/menu/map.ini", "[Main]\nxs=320\nys=240\n[Point1]\nx=10\ny=10\n");
        game_.folder().write("data/menu/comics.ini", "[Main]\nxs=320\nys=240\n[Back]\ntype=sprite\n"
                                                     "[BackWin]\ntype=sprite\n");
    }
    void TearDown() override {
        Game::testSwitches = {};
        ScreenSceneTest::TearDown();
    }
    // Works out the screen from the type of the root's only child. Two children at once count as
    // OTHER, so a screen left behind by a replacement fails the row even if the right one was
    // opened.
    Shown shown() const {
        UIWnd* screen = root_.Child(0);
        if (!screen)
            return NOTHING;
        if (root_.ChildCount() != 1)
            return OTHER;
        if (dynamic_cast<Game::UIMainMenu*>(screen))
            return MENU;
        // Both comics share one class and one layout, and are told apart by whether the window
        // BackWin exists in the opened screen.
        if (auto* comics = dynamic_cast<Game::UIComics*>(screen))
            return comics->FindChild("BackWin") ? FINAL : INTRO;
        if (dynamic_cast<Game::UIMap*>(screen))
            return MAP;
        if (dynamic_cast<Game::UIRoom*>(screen))
            return ROOM;
        return dynamic_cast<Game::cGame*>(screen) ? LEVEL : OTHER;
    }
};

TEST_F(ScreenFlow, EachEventLeadsToItsScreen) {
    struct Row {
        const char* from;
        const char* event;
        // levelMax fills both the player's level and levelMax; currentBefore is the flow's current
        // level just before the event. "Play" from the main menu starts with 0 and must end on 6,
        // taken from the progress.
        int levelMax, currentBefore;
        std::function<void()> event_;
        Shown to;
        int currentAfter;
        // Stays -1 in rows that expect no room, a value that none of the rows opening a room uses.
        int roomMode = -1; // for the room: the mode it was opened in
        bool roomAfterLevel = false;
    };
    // Finishing level 4 moves the current level to 5, and finishing level 30 moves it to 31, with
    // or without the room in between. Leaving the room in mode 2 sets it to 30, whether it was 31
    // or 5 before.
    const Row rows[] = {
        {"main menu", "play", 6, 0, [] { Game::playFromMainMenu(); }, MAP, 6},
        {"main menu", "room", 6, 3, [] { Game::showRoomFromMainMenu(); }, ROOM, 3, 0, false},
        {"level map", "menu", 6, 3, [] { Game::showMainMenu(); }, MENU, 3},
        {"level map", "room", 6, 3, [] { Game::showRoomFromMap(); }, ROOM, 3, 1, false},
        {"level map", "play level 1, the only one reached", 1, 0, [] { Game::playLevel(1); }, INTRO, 1},
        {"level map", "play level 1 with level 2 reached", 2, 0, [] { Game::playLevel(1); }, LEVEL, 1},
        {"level map", "play level 5", 6, 0, [] { Game::playLevel(5); }, LEVEL, 5},
        {"intro comics", "ends", 1, 1, [] { Game::afterComics(false); }, LEVEL, 1},
        {"level", "\"Restart\"", 6, 4, [] { Game::startLevel(); }, LEVEL, 4},
        {"level", "\"Menu\"", 6, 4, [] { Game::showMainMenu(); }, MENU, 4},
        {"level", "\"Next\"", 6, 4, [] { Game::afterLevel(false); }, MAP, 5},
        {"level", "\"Next\" after level 30", 30, 30, [] { Game::afterLevel(false); }, FINAL, 31},
        {"level", "\"Next\", all secrets first time", 6, 4, [] { Game::afterLevel(true); }, ROOM, 5, 0, true},
        {"level", "\"Next\" after level 30, all secrets first time", 30, 30, [] { Game::afterLevel(true); }, ROOM, 31,
         2, true},
        {"room", "leave after a level, mode 0", 6, 5, [] { Game::leaveRoom(0, true); }, MAP, 5},
        {"room", "leave after a level, mode 2", 30, 31, [] { Game::leaveRoom(2, true); }, FINAL, 30},
        {"room", "leave, mode 0", 6, 5, [] { Game::leaveRoom(0, false); }, MENU, 5},
        {"room", "leave, mode 1", 6, 5, [] { Game::leaveRoom(1, false); }, MAP, 5},
        {"room", "leave, mode 2", 30, 5, [] { Game::leaveRoom(2, false); }, FINAL, 30},
        {"final comics", "ends", 30, 30, [] { Game::afterComics(true); }, MENU, 30},
    };
    for (const Row& row : rows) {
        // Every row starts from a map, whatever its "from" says; that text only labels failures.
        Game::replaceScreen(new Game::UIMap(playerRoster.progress)); // whatever was shown before goes
        playerRoster.progress.level = row.levelMax;
        playerRoster.progress.levelMax = row.levelMax;
        Game::setCurrentLevel(row.currentBefore);
        row.event_();
        // One side is made a std::string so that the texts are compared, not the pointers.
        EXPECT_EQ(nameOf(shown()), std::string(nameOf(row.to))) << row.from << " | " << row.event;
        EXPECT_EQ(Game::currentLevel(), row.currentAfter) << row.from << " | " << row.event;
        if (auto* room = dynamic_cast<Game::UIRoom*>(root_.Child(0))) {
            EXPECT_EQ(room->ReturnFlag(), row.roomMode) << row.from << " | " << row.event;
            EXPECT_EQ(room->NewItem(), row.roomAfterLevel) << row.from << " | " << row.event;
        }
        // A level that opens must have been built for the current level: "Restart" with 4 gives a
        // game whose level is 4.
        if (auto* level = dynamic_cast<Game::cGame*>(root_.Child(0))) {
            EXPECT_EQ(level->level, row.currentAfter) << row.from << " | " << row.event;
        }
    }
}

TEST_F(ScreenFlow, PlayWithATestLevelRaisesThePlayersProgress) {
    Game::testSwitches.Game_Test_Level = 12;
    // The best level starts below the test level, so the 12 read from the map below can only come
    // from the switch.
    playerRoster.progress.levelMax = 3;
    Game::playFromMainMenu();
    auto* map = dynamic_cast<Game::UIMap*>(root_.Child(0));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Game::currentLevel(), 12);
    EXPECT_EQ(map->CurrentLevel(), 12);
    EXPECT_EQ(map->BestLevel(), 12);
}

TEST_F(ScreenFlow, TheEndOfALevelSavesTheRosterAndTheProgress) {
    playerRoster.progress.level = 5;
    playerRoster.progress.levelMax = 5;
    playerRoster.progress.levelScores[3] = 777;
    Game::setCurrentLevel(4);
    Game::afterLevel(false);
    // Drops the ini files held in memory, so that progressLoad below reads what was stored on
    // disk.
    iniReleaseAll();
    std::string players = tt::test::readFile(game_.folder().file("player/profgame.ini"));
    EXPECT_NE(players.find("player1=Player"), std::string::npos) << players;
    // A fresh record, separate from the roster's own progress: the 777 can reach it only through
    // the saved file.
    sProgress stored;
    progressLoad("Player", stored);
    EXPECT_EQ(stored.levelScores[3], 777);
    EXPECT_EQ(stored.levelMax, 5);
}

TEST_F(ScreenFlow, TheLoadingStepsTakeTheTestLevelAndBringThePlayersBackWithTheSound) {
    // SetUp has added a default player, who would spoil the check that the roster is still empty
    // after step 1.
    rosterClear();
    // current counts from 0, so 1 selects player2, Snowy.
    game_.folder().write("player/profgame.ini", "[Players]\namount=2\nplayer1=Holly\nplayer2=Snowy\ncurrent=1\n");
    game_.folder().write("player/profile.ini", "[Snowy]\nSnowy_level=5\nSnowy_levelMax=6\n");
    iniReleaseAll(); // the files were read before they were written here
    game_.folder().write("data/test.ini", "[main]\nGame_Test_Level=7\n");
    const int steps = Game::loadingStepCount(); // no animations: N = 0
    ASSERT_EQ(steps, 4);
    // Differs from the test level 7 and from Snowy's level 5, which shows at which step the value
    // changes and where it comes from.
    Game::setCurrentLevel(1);
    Game::loadingStep(0);
    EXPECT_EQ(Game::testSwitches.Game_Test_Level, 7) << "the test switches are read first";
    Game::loadingStep(1);
    EXPECT_EQ(Game::currentLevel(), 1);
    EXPECT_EQ(playerRoster.count, 0) << "not before sound has started";
    Game::loadingStep(2);
    EXPECT_EQ(Game::currentLevel(), 7) << "the test level becomes the current one with the sound step";
    ASSERT_EQ(playerRoster.count, 2);
    EXPECT_EQ(playerRoster.current, 1);
    EXPECT_STREQ(playerRoster.progress.name, "Snowy");
    // Level and levelMax differ in the file, 5 and 6, so mixing up the two would show.
    EXPECT_EQ(playerRoster.progress.level, 5);
    EXPECT_EQ(playerRoster.progress.levelMax, 6);
    // The steps started sound and read the effects, as at start-up: the shell's shut-down.
    Game::loadingStep(3);
    FxManager::fxCatalogueFree();
    sndDone();
}

} // namespace
