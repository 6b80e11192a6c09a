// The player screen and the name entry over the real main menu, from small layouts in a
// scratch game folder (with the game's own text font, so that typed letters have glyphs),
// driven by the events the window procedure sends.
#include "files/ini.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/dialog.h"
#include "screens/main_menu.h"
#include "screens/player_name.h"
#include "screens/players.h"
#include "screens/screen_flow.h"
#include "support/game_run.h"
#include "support/picture.h"
#include "support/scratch.h"
#include "support/screen_scene.h"
#include "ui/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::UIMainMenu;
using Game::UIPlayerName;
using Game::UIPlayersMenu;
using tt::test::advance;
using tt::test::click;
using tt::test::narrow;

// Turns each char into one UTF-16 unit, which is right for the plain ASCII names these tests use.
std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Buttons 60 x 20: the players in three rows of three from (10, 20), 30 apart; "Delete" and
// "SelectPlayer" at the bottom. The name entry at (10, 20): its edit box at (20, 70), "OK" at
// (20, 120). The main menu's "Player" button at the top left.
const std::string kButton = "type=sprite\nstage=1\nnormal=data/menu/button.tga\nactive=data/menu/button.tga\n"
                            "press=data/menu/button.tga\n";

// "Nobody" and the place of "Create" are meant to be overwritten: the screen has to put in the
// roster's names and move "Create" to the first free button. "question" and "full" are texts the
// screen shows only when they are needed.
std::string playersLayout() {
    std::string s = "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                    "[Current]\ntype=sprite\nx=0\ny=0\nignore=data/menu/mark.tga\n";
    // The column is i % 3 and the row i / 3: for i = 4, "Player5", that is x = 10 + 100 = 110 and
    // y = 20 + 30 = 50.
    for (int i = 0; i < 9; ++i)
        s += "[Player" + std::to_string(i + 1) + "]\n" + kButton + "x=" + std::to_string(10 + 100 * (i % 3)) +
             "\ny=" + std::to_string(20 + 30 * (i / 3)) + "\nname=Nobody\n";
    return s + "[Create]\n" + kButton + "x=210\ny=20\nname=New\n" + "[Delete]\n" + kButton +
           "x=10\ny=200\nquestion=Really?\n" + "[SelectPlayer]\n" + kButton + "x=110\ny=200\n" +
           "[SelectStr]\ntype=text\nx=10\ny=120\nxs=300\nys=30\nname=Who?\nfull=Full\n" +
           "[Logo]\ntype=sprite\nx=200\ny=150\nignore=data/menu/mark.tga\n" + "[Frame]\ntype=sprite\n" +
           "[Back]\ntype=sprite\n";
}

// The layout lets the box hold 20 characters: the entry's own limit of 8 must win.
const std::string kNameLayout = "[Main]\nx=10\ny=20\nxs=300\nys=160\nfont=data/fonts/text.png\n"
                                "[Str]\ntype=text\nx=10\ny=10\nxs=280\nys=30\nname=Type\nempty=Empty!\n"
                                "taken=Taken!\n"
                                "[EditPlayer]\ntype=ieEdit\nstage=1\nx=10\ny=50\nxs=280\nys=30\nstrsize=20\n"
                                "name=Holly\n"
                                "[EnterPad]\ntype=sprite\n"
                                "[EditPlayerOK]\n" +
                                kButton + "x=10\ny=100\n" + "[Back]\ntype=sprite\n";

// The tests send their events to the main menu, which has to pass them down to the player screen
// and on to the name entry or the question above it. This way each test also covers that path.
class Players : public tt::test::ScreenSceneTest {
protected:
    Players() : ScreenSceneTest("players") {}

    void SetUp() override {
        ScreenSceneTest::SetUp();
        // Letters typed into the edit box need glyphs, so the picture of the font and its
        // description are both copied from the source tree.
        for (const char* file : {"data/fonts/text.png", "data/fonts/text.fh"})
            game_.folder().write(file, tt::test::readFile(std::string(TT_SOURCE_DIR) + "/" + file));
        // The pictures are the first files to go into data/menu, so the folder is made before
        // them.
        plat::makeDirectories(game_.folder().file("data/menu"));
        // The layouts give the buttons no size, so this 60 x 20 picture decides what a click can
        // hit. The marker is 20 wide, which puts it (60 - 20) / 2 = 20 to the right of a button's
        // left edge when centred.
        tt::test::writeSolidTga(game_.folder().file("data/menu/button.tga"), 60, 20, 0xFF00FF00);
        tt::test::writeSolidTga(game_.folder().file("data/menu/mark.tga"), 20, 10, 0xFF0000FF);
        game_.folder().write("data/menu/players.ini", playersLayout());
        game_.folder().write("data/menu/playerName.ini", kNameLayout);
        // The window stands at (40, 40), so "DialogYes" covers x from 50 and "DialogNo" x from
        // 190, both from y = 120. The tests press them at x = 60 and x = 200, y = 130.
        game_.folder().write("data/menu/dialog.ini", "[Main]\nx=40\ny=40\nxs=240\nys=120\n"
                                                     "[Exit]\ntype=text\nx=10\ny=10\nxs=220\nys=30\nname=Stop?\n"
                                                     "[DialogYes]\n" +
                                                         kButton +
                                                         "x=10\ny=80\n"
                                                         "[DialogNo]\n" +
                                                         kButton +
                                                         "x=150\ny=80\n"
                                                         "[Back]\ntype=sprite\n");
        game_.folder().write("data/menu/main.ini", "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                                                   "[Player]\n" +
                                                       kButton +
                                                       "x=0\ny=0\n"
                                                       "[ScoresNum]\ntype=text\nx=200\ny=0\nxs=100\nys=20\n");
    }
    // The main menu (which adds "Player" to an empty roster) with the player screen open.
    UIMainMenu* openPlayers() {
        // A failed check here does not stop the test that called it, so a test that goes on to use
        // the player screen would meet a null pointer.
        Game::replaceScreen(new UIMainMenu());
        UIMainMenu* menu = dynamic_cast<UIMainMenu*>(root_.Child(0));
        click(menu, 30, 10);
        EXPECT_NE(players(menu), nullptr) << "the menu's Player button opened no player screen";
        return menu;
    }
    // Null when nothing is open over the menu or when the window there is not the player screen.
    static UIPlayersMenu* players(UIMainMenu* menu) { return dynamic_cast<UIPlayersMenu*>(menu->Popup()); }
    // Each added player becomes the current one, so the last name in the list is current
    // afterwards. A failed ASSERT leaves only this helper, not the test.
    static void addPlayers(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            ASSERT_TRUE(rosterAdd(widen(name).c_str())) << name;
    }
    // Copies the names in use, in roster order, so that a test can compare the whole roster with
    // one list.
    static std::vector<std::string> roster() {
        std::vector<std::string> names;
        for (int i = 0; i < playerRoster.count; ++i)
            names.push_back(narrow(playerRoster.names[i]));
        return names;
    }
    // Sends both halves of a key press, since a window may act on the press or on the release.
    static void key(UIWnd* window, int code) {
        window->OnKeyDown(code, 1);
        window->OnKeyUp(code, 1);
    }
    // Plays a typing script into `window`: '\b' is Backspace, '<' the left arrow, '\n' Enter;
    // every other character is typed (the characters of "<" itself are never typed here).
    static void type(UIWnd* window, const std::u16string& script) {
        // The three marks go in as key presses without a character event; the other characters
        // arrive as character events without a key press.
        for (char16_t c : script) {
            if (c == u'\b')
                key(window, VK_BACKSPACE);
            else if (c == u'<')
                key(window, VK_LEFT);
            else if (c == u'\n')
                key(window, VK_ENTER);
            else
                window->OnChar(c, 1);
        }
    }
};

TEST_F(Players, TheButtonsShowTheRosterAndNewPlayerTakesTheFirstFreePlace) {
    struct Case {
        int players;
        int createAt; // the button whose place "New" takes (1-based), 0 when hidden
        const char* prompt;
    };
    // The roster is full at seven players although the screen has nine buttons, so six players
    // still leave "New" the seventh place and seven hide it.
    for (Case c :
         {Case{0, 1, "Who?"}, Case{1, 2, "Who?"}, Case{3, 4, "Who?"}, Case{6, 7, "Who?"}, Case{7, 0, "Full"}}) {
        SCOPED_TRACE(testing::Message() << c.players << " players");
        rosterClear();
        std::vector<std::string> names;
        for (int i = 0; i < c.players; ++i)
            names.push_back("P" + std::to_string(i + 1));
        addPlayers(names);
        // The screen stands alone here, with no main menu that would add a default player, so the
        // case of an empty roster can be seen.
        UIPlayersMenu screen;
        screen.Update(25);
        for (int i = 0; i < 9; ++i) {
            UIWnd* button = screen.FindChild(("Player" + std::to_string(i + 1)).c_str());
            ASSERT_NE(button, nullptr);
            const bool used = i < c.players;
            // An unused button must be both hidden and disabled; the two are set apart from each
            // other, so both are checked.
            EXPECT_EQ(button->IsHidden(), !used) << button->name;
            EXPECT_EQ(button->state, used ? UI_NORMAL : UI_IGNORE) << button->name;
            if (used) {
                EXPECT_EQ(narrow(button->text), names[size_t(i)]);
            }
        }
        UIWnd* create = screen.FindChild("Create");
        EXPECT_EQ(create->IsHidden(), c.createAt == 0);
        if (c.createAt) {
            UIWnd* place = screen.FindChild(("Player" + std::to_string(c.createAt)).c_str());
            // With three players, "Create" has to leave its layout place (210, 20) for that of
            // "Player4", (10, 50).
            EXPECT_EQ(create->x, place->x);
            EXPECT_EQ(create->y, place->y);
            EXPECT_EQ(create->state, UI_NORMAL);
        }
        EXPECT_EQ(narrow(screen.FindChild("SelectStr")->text), c.prompt);
        // The marker stands centred over the current player, the last one added.
        UIWnd* marker = screen.FindChild("Current");
        EXPECT_EQ(marker->IsHidden(), c.players == 0);
        if (c.players) {
            UIWnd* current = screen.FindChild(("Player" + std::to_string(c.players)).c_str());
            // The marker is centred across the button only: it is 10 high on a button of 20, yet
            // the tops line up.
            EXPECT_EQ(marker->x, current->x + 20);
            EXPECT_EQ(marker->y, current->y);
        }
    }
}

TEST_F(Players, APlayerButtonMakesThatPlayerCurrentWithItsOwnProgress) {
    addPlayers({"Holly", "Jingle", "Ivy"});
    // Ivy was added last and is current, so the level goes into her progress, at index 2.
    progressSetLevel(5, playerRoster.progress); // Ivy's
    UIMainMenu* menu = openPlayers();
    UIPlayersMenu* screen = players(menu);
    struct Press {
        int x, y;
        int current, level; // after the press
    };
    // Holly comes first so that Ivy is left and then chosen again: her level 5 on the second press
    // shows that switching players keeps each one's progress.
    for (Press p : {Press{40, 30, 0, 1}, Press{240, 30, 2, 5}, Press{140, 30, 1, 1}}) {
        click(menu, p.x, p.y);
        EXPECT_EQ(playerRoster.current, p.current);
        EXPECT_EQ(playerRoster.progress.level, p.level);
        menu->Update(25);
        // For Ivy, index 2, that is 10 + 200 + 20 = 230.
        EXPECT_EQ(screen->FindChild("Current")->x, 10 + 100 * p.current + 20);
        EXPECT_EQ(players(menu), screen) << "selecting keeps the screen open";
    }
    click(menu, 140, 210); // "SelectPlayer": done
    menu->Update(25);
    EXPECT_EQ(menu->Popup(), nullptr);
}

TEST_F(Players, DeleteAsksFirstAndItsAnswerStaysWithThePlayerScreen) {
    struct Case {
        const char* answer;
        int x; // its button
        std::vector<std::string> left;
        int current;
    };
    // Ivy is current when the question comes. "Yes" removes her and the choice falls back to
    // Jingle, index 1; "No" changes nothing.
    for (Case c : {Case{"No", 200, {"Holly", "Jingle", "Ivy"}, 2}, Case{"Yes", 60, {"Holly", "Jingle"}, 1}}) {
        SCOPED_TRACE(c.answer);
        rosterClear();
        addPlayers({"Holly", "Jingle", "Ivy"});
        UIMainMenu* menu = openPlayers();
        UIPlayersMenu* screen = players(menu);
        click(menu, 40, 210); // "Delete"
        ASSERT_NE(screen->DeleteQuestion(), nullptr);
        EXPECT_EQ(narrow(screen->DeleteQuestion()->FindChild("Exit")->text), "Really?");
        EXPECT_EQ(roster().size(), 3u) << "deleted before the answer";
        // Gives the question time to open before its button is pressed. The same time after the
        // click lets it close before the test looks for it.
        advance(menu, 50);
        click(menu, c.x, 130);
        advance(menu, 50);
        EXPECT_EQ(screen->DeleteQuestion(), nullptr);
        EXPECT_EQ(roster(), c.left);
        EXPECT_EQ(playerRoster.current, c.current);
        // The main menu heard nothing of it: it neither closed the player screen nor quit.
        EXPECT_EQ(players(menu), screen);
        // The main menu's own exit question uses the same button names, DialogYes and DialogNo, so
        // an answer passed up to it could be taken for a wish to quit.
        EXPECT_EQ(menu->PendingAction(), UIMainMenu::NONE);
        EXPECT_EQ(screen->FindChild("Player3")->IsHidden(), c.left.size() < 3);
    }
}

TEST_F(Players, DeletingTheLastPlayerLeavesOnlyNewPlayer) {
    UIMainMenu* menu = openPlayers(); // just "Player"
    UIPlayersMenu* screen = players(menu);
    click(menu, 40, 210);
    advance(menu, 50);
    click(menu, 60, 130);
    advance(menu, 100);
    EXPECT_EQ(playerRoster.count, 0);
    // -1 stands for no current player, and the marker must then be hidden because there is no
    // button to put it on.
    EXPECT_EQ(playerRoster.current, -1);
    EXPECT_TRUE(screen->FindChild("Current")->IsHidden());
    EXPECT_TRUE(screen->FindChild("Player1")->IsHidden());
    UIWnd* create = screen->FindChild("Create");
    EXPECT_FALSE(create->IsHidden());
    // "Create" has moved from x = 210 in the layout to the place of "Player1".
    EXPECT_EQ(create->x, 10);
    // With nobody left, "Delete" asks nothing.
    click(menu, 40, 210);
    // The roster is empty, so there is nobody to ask about and no question may open.
    EXPECT_EQ(screen->DeleteQuestion(), nullptr);
}

TEST_F(Players, TheNameEntryTakesLettersUpToEightAndSaysWhyANameCannotBeTaken) {
    // The check tells what the name is now, the message what the player has been told. They can
    // differ: an emptied box is NAME_EMPTY at once, but "Str" keeps "Type" until Enter is pressed.
    struct Case {
        std::u16string typed;
        const char* text;
        UIPlayerName::NameCheck check;
        const char* message; // what "Str" says
    };
    // One Backspace for each of the five letters of "Holly", as the caret starts at the end.
    const std::u16string clear = u"\b\b\b\b\b"; // the layout's "Holly"
    // Two cases move the caret first: after "<<" it stands in "Hol|ly", so X gives "HolXly" and
    // Backspace takes the l before it, leaving "Holy". Eleven letters are cut to eight. Spaces and
    // punctuation are dropped, and the "?" in "Joe?" is only how narrow shows the accepted
    // character 255.
    for (const Case& c : {
             Case{u"", "Holly", UIPlayerName::NAME_NEW, "Type"},
             Case{clear, "", UIPlayerName::NAME_EMPTY, "Type"},
             Case{clear + u"\b\b", "", UIPlayerName::NAME_EMPTY, "Type"},
             Case{clear + u"\n", "", UIPlayerName::NAME_EMPTY, "Empty!"}, // tried to take it
             Case{clear + u"\nA\b", "", UIPlayerName::NAME_EMPTY, "Type"},
             Case{clear + u"Snowy", "Snowy", UIPlayerName::NAME_NEW, "Type"},
             Case{clear + u"Player", "Player", UIPlayerName::NAME_TAKEN, "Taken!"},
             Case{clear + u"player", "player", UIPlayerName::NAME_NEW, "Type"}, // case matters
             Case{clear + u"Player\b", "Playe", UIPlayerName::NAME_NEW, "Type"},
             Case{clear + u"ABCDEFGHIJK", "ABCDEFGH", UIPlayerName::NAME_NEW, "Type"},
             Case{clear + u"A b.C@d?e_f", "AbCdef", UIPlayerName::NAME_NEW, "Type"},
             Case{clear + u"Jo\u0416e\u00ff", "Joe?", UIPlayerName::NAME_NEW, "Type"}, // above 255: dropped
             Case{u"<<X", "HolXly", UIPlayerName::NAME_NEW, "Type"},
             Case{u"<<\b", "Holy", UIPlayerName::NAME_NEW, "Type"},
         }) {
        SCOPED_TRACE(narrow(c.typed.c_str()));
        // The menu then adds "Player" again, so exactly one name is taken and "New" stands in the
        // second place, where the click below expects it.
        rosterClear();
        UIMainMenu* menu = openPlayers();
        click(menu, 140, 30); // "New", in the second place
        UIPlayerName* entry = players(menu)->NameEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(players(menu)->FindChild("Logo")->IsHidden());
        advance(menu, 50);
        // The script goes to the main menu and has to reach the edit box through the player
        // screen.
        type(menu, c.typed);
        menu->Update(25);
        EXPECT_EQ(narrow(entry->EditBox()->text), c.text);
        EXPECT_EQ(entry->Check(), c.check);
        EXPECT_EQ(narrow(entry->FindChild("Str")->text), c.message);
        UIWnd* ok = entry->FindChild("EditPlayerOK");
        // "OK" is there only for a name that can be taken; for an empty or taken one it is both
        // hidden and disabled.
        EXPECT_EQ(ok->IsHidden(), c.check != UIPlayerName::NAME_NEW);
        EXPECT_EQ(ok->state, c.check == UIPlayerName::NAME_NEW ? UI_NORMAL : UI_IGNORE);
    }
}

// Enter and OK both add the player and close only the name entry: the player screen stays,
// listing the new player (before, Enter also closed the player screen).
TEST_F(Players, ANewNameIsAddedAndMadeCurrentAndThePlayerScreenStaysWithIt) {
    struct Case {
        const char* how;
        std::u16string typed; // after the layout's "Holly" is cleared
        bool clickOk;         // else Enter
    };
    for (const Case& c : {Case{"Enter", u"Snowy\n", false}, Case{"OK", u"Snowy", true}}) {
        SCOPED_TRACE(c.how);
        rosterClear();
        UIMainMenu* menu = openPlayers();
        click(menu, 140, 30);
        UIPlayersMenu* screen = players(menu);
        advance(menu, 50);
        type(menu, u"\b\b\b\b\b" + c.typed);
        if (c.clickOk)
            click(menu, 40, 130);
        EXPECT_EQ(roster(), (std::vector<std::string>{"Player", "Snowy"}));
        EXPECT_EQ(playerRoster.current, 1);
        EXPECT_STREQ(playerRoster.progress.name, "Snowy");
        EXPECT_EQ(players(menu), screen) << "closed before the fade";
        ASSERT_EQ(advance(menu, 25), 0);
        EXPECT_EQ(players(menu), screen);
        advance(menu, 50);
        EXPECT_EQ(players(menu), screen) << "the player screen closed with the name entry";
        EXPECT_EQ(screen->NameEntry(), nullptr);
        UIWnd* added = screen->FindChild("Player2");
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(narrow(added->text), "Snowy");
        EXPECT_FALSE(added->IsHidden());
        EXPECT_EQ(menu->PendingAction(), UIMainMenu::NONE);
    }
}

TEST_F(Players, AnEmptyOrTakenNameKeepsTheEntryOpen) {
    // One script leaves the box empty, the other types the name of the default player; both then
    // press Enter.
    for (const std::u16string& typed : {std::u16string(u"\b\b\b\b\b\n"), std::u16string(u"\b\b\b\b\bPlayer\n")}) {
        SCOPED_TRACE(narrow(typed.c_str()));
        rosterClear();
        UIMainMenu* menu = openPlayers();
        click(menu, 140, 30);
        advance(menu, 50);
        type(menu, typed);
        // "OK" is hidden for these names, so a click on its place must not accept them either.
        click(menu, 40, 130); // where "OK" would be
        // Much longer than the 75 ms in which an accepted name closes the screen, so an entry
        // still open here was really refused and is not just slow to close.
        advance(menu, 200);
        ASSERT_NE(players(menu), nullptr);
        UIPlayerName* entry = players(menu)->NameEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->CurrentPhase(), Game::UIDialog::OPEN);
        EXPECT_EQ(roster(), (std::vector<std::string>{"Player"}));
        EXPECT_NE(narrow(entry->FindChild("Str")->text), "Type") << "no reason given";
    }
}

// "New player" pressed by mistake: Escape takes the entry away without adding anyone, and the
// player screen stays open under the main menu with its players and its logo.
TEST_F(Players, EscapeLeavesTheNameEntryWithoutAddingAPlayer) {
    for (const std::u16string& typed : {std::u16string(), std::u16string(u"\b\b\b\b\bSnowy")}) {
        SCOPED_TRACE(narrow(typed.c_str()));
        rosterClear();
        UIMainMenu* menu = openPlayers();
        click(menu, 140, 30);
        UIPlayersMenu* screen = players(menu);
        advance(menu, 50);
        type(menu, typed);
        key(menu, VK_ESCAPE);
        advance(menu, 100);
        ASSERT_EQ(players(menu), screen) << "the player screen closed with the entry";
        EXPECT_EQ(screen->NameEntry(), nullptr) << "the entry is still open";
        EXPECT_FALSE(screen->FindChild("Logo")->IsHidden());
        EXPECT_EQ(roster(), (std::vector<std::string>{"Player"}));
        EXPECT_EQ(playerRoster.current, 0);
        EXPECT_EQ(menu->PendingAction(), UIMainMenu::NONE);
        click(menu, 140, 30); // "New" opens a fresh entry again
        EXPECT_NE(screen->NameEntry(), nullptr);
    }
}

// Escape on the player screen itself is its "Done", as it is the options' button.
TEST_F(Players, EscapeClosesThePlayerScreenAsDoneDoes) {
    addPlayers({"Holly", "Jingle"});
    UIMainMenu* menu = openPlayers();
    click(menu, 40, 30); // Holly
    key(menu, VK_ESCAPE);
    menu->Update(25);
    EXPECT_EQ(menu->Popup(), nullptr);
    EXPECT_EQ(menu->PendingAction(), UIMainMenu::NONE) << "Escape left the main menu too";
    EXPECT_EQ(playerRoster.current, 0);
}

TEST_F(Players, TheScoreOfTheMainMenuFollowsThePlayerChosen) {
    addPlayers({"Holly", "Jingle"});
    playerRoster.progress.levelMax = 3;
    // With a highest level of 3 the menu shows the total after level 2, which is index 1. Jingle
    // was added last, so this progress is Jingle's.
    playerRoster.progress.levelScores[1] = 777; // Jingle's total after level 2
    UIMainMenu* menu = openPlayers();
    EXPECT_EQ(narrow(menu->FindChild("ScoresNum")->text), "777");
    click(menu, 40, 30); // Holly
    // "SelectPlayer" closes the player screen, and after the next step the menu must show the
    // total of Holly, who has no points yet, instead of the 777 it was built with.
    click(menu, 140, 210);
    menu->Update(25);
    EXPECT_EQ(narrow(menu->FindChild("ScoresNum")->text), "0");
}

} // namespace
