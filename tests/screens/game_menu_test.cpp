// The in-game menu over a stand-in for the level play screen, drawn on a real OpenGL context
// from a scratch game folder of its own; leaving the level goes through the real screen flow
// to the real main menu.
#include "files/ini.h"
#include "game/game.h"
#include "graphics/draw.h"
#include "platform/fs.h"
#include "profile/roster.h"
#include "screens/control_name.h"
#include "screens/dialog.h"
#include "screens/game_menu.h"
#include "screens/main_menu.h"
#include "screens/screen_flow.h"
#include "support/picture.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::UIDialog;
using Game::UIGameMenu;
using tt::test::advance;
using tt::test::click;
using tt::test::narrow;

// What the level play screen does with the menu: it holds the two flags, opens the menu and
// removes it on "GameResume"; it records every command that reaches it.
class PlayScreen : public UIWnd {
public:
    PlayScreen(uint8_t sound, uint8_t music) : soundOn(sound), musicOn(music) {}
    UIGameMenu* Pause() {
        menu = new UIGameMenu(soundOn, musicOn);
        menu->Load("data/menu/game.ini", "Main");
        AddChild(menu);
        return menu;
    }
    int OnCommand(UIWnd* source) override {
        heard.push_back(source ? source->name : "(none)");
        if (Game::isNamed(source, "GameResume") && menu) {
            RemoveChild(menu);
            menu = nullptr;
        }
        return 0;
    }
    uint8_t soundOn, musicOn;
    UIGameMenu* menu = nullptr;
    std::vector<std::string> heard;
};

class GameMenu : public tt::test::ScreenSceneTest {
protected:
    GameMenu() : ScreenSceneTest("game-menu") {}

    void SetUp() override {
        ScreenSceneTest::SetUp();
        plat::makeDirectories(game_.folder().file("data/menu"));
        tt::test::writeSolidTga(game_.folder().file("data/menu/button.tga"), 60, 20, 0xFF00FF00);
        tt::test::writeSolidTga(game_.folder().file("data/menu/off.tga"), 20, 20, 0xFFFF0000);
        // The menu at (20, 20), 200 x 150; its buttons 60 x 20, the "off" slashes over the
        // round buttons.
        const std::string button = "type=sprite\nstage=1\nnormal=data/menu/button.tga\nactive=data/menu/button.tga\n"
                                   "press=data/menu/button.tga\n";
        game_.folder().write("data/menu/game.ini", "[Main]\nx=20\ny=20\nxs=200\nys=150\n"
                                                   "[Dwarf]\ntype=sprite\nx=0\ny=0\n"
                                                   "[GameResume]\n" +
                                                       button +
                                                       "x=10\ny=10\n"
                                                       "[GameExit]\n" +
                                                       button +
                                                       "x=10\ny=40\n"
                                                       "[GameRestart]\n" +
                                                       button +
                                                       "x=100\ny=10\nquestion=Again?\n"
                                                       "[MusicOff]\ntype=sprite\nx=10\ny=80\nignore=data/menu/off.tga\n"
                                                       "[SoundOff]\ntype=sprite\nisIgnore=1\nx=80\ny=80\n"
                                                       "ignore=data/menu/off.tga\n"
                                                       "[Music]\n" +
                                                       button +
                                                       "x=10\ny=80\n"
                                                       "[Sound]\n" +
                                                       button +
                                                       "x=80\ny=80\n"
                                                       "[Back]\ntype=sprite\n");
        game_.folder().write("data/menu/dialog.ini", "[Main]\nx=40\ny=40\nxs=160\nys=100\n"
                                                     "[Exit]\ntype=text\nx=10\ny=10\nxs=140\nys=30\n"
                                                     "[DialogYes]\n" +
                                                         button +
                                                         "x=10\ny=60\n"
                                                         "[DialogNo]\n" +
                                                         button +
                                                         "x=90\ny=60\n"
                                                         "[Back]\ntype=sprite\n");
        game_.folder().write("data/menu/main.ini", "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                                                   "[Start]\ntype=sprite\nstage=1\nx=0\ny=0\nxs=100\nys=40\n");
    }
    PlayScreen* play(uint8_t sound = 1, uint8_t music = 1) {
        auto* screen = new PlayScreen(sound, music);
        Game::replaceScreen(screen);
        return screen;
    }
    // Updates in 25 ms steps for `ms` ms, or until the window answers 1.
};

TEST_F(GameMenu, ItsControlsStandRelativeToItAndTheOffSlashesFollowTheFlags) {
    struct Case {
        uint8_t sound, music;
    };
    for (Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "sound " << int(c.sound) << " music " << int(c.music));
        UIGameMenu* menu = play(c.sound, c.music)->Pause();
        EXPECT_STREQ(menu->name, "GameMenu");
        for (const char* control :
             {"Dwarf", "GameResume", "GameExit", "MusicOff", "SoundOff", "Music", "Sound", "Back"})
            EXPECT_NE(menu->FindChild(control), nullptr) << control;
        EXPECT_EQ(menu->FindChild("GameExit")->x, 30);
        EXPECT_EQ(menu->FindChild("GameExit")->y, 60);
        EXPECT_EQ(menu->FindChild("SoundOff")->IsHidden(), c.sound != 0);
        EXPECT_EQ(menu->FindChild("MusicOff")->IsHidden(), c.music != 0);
    }
}

TEST_F(GameMenu, TheBackdropDarkensTo150In300MsAndStaysThere) {
    UIGameMenu* menu = play()->Pause();
    struct Step {
        int ms;    // game time to run before looking
        int alpha; // the backdrop's darkness then
    };
    for (Step s : {Step{0, 0}, Step{100, 50}, Step{200, 150}, Step{1000, 150}}) {
        advance(menu, s.ms);
        EXPECT_EQ(menu->BackdropAlpha(), s.alpha);
        // Drawn over the whole level, white under it, not only the menu's own area.
        EXPECT_NEAR(redOver(menu, 210, 171), 255 - s.alpha, 1);
        EXPECT_NEAR(redOver(menu, 250, 200), 255 - s.alpha, 1) << "the level outside the menu is not dimmed";
    }
}

TEST_F(GameMenu, TheSwitchesTurnTheirFlagsAndSlashesAndTellThePlayScreen) {
    PlayScreen* screen = play(1, 0);
    UIGameMenu* menu = screen->Pause();
    advance(menu, 300);
    struct Press {
        int x, y; // on the button
        const char* button;
        uint8_t sound, music; // the flags after the press
    };
    for (Press p : {Press{40, 110, "Music", 1, 1}, Press{110, 110, "Sound", 0, 1}, Press{110, 110, "Sound", 1, 1},
                    Press{40, 110, "Music", 1, 0}}) {
        SCOPED_TRACE(p.button);
        screen->heard.clear();
        click(menu, p.x, p.y);
        EXPECT_EQ(screen->soundOn, p.sound);
        EXPECT_EQ(screen->musicOn, p.music);
        EXPECT_EQ(menu->FindChild("SoundOff")->IsHidden(), p.sound != 0);
        EXPECT_EQ(menu->FindChild("MusicOff")->IsHidden(), p.music != 0);
        ASSERT_EQ(screen->heard.size(), 1u);
        EXPECT_EQ(screen->heard[0], p.button);
    }
    // The slash shows over the button while the music is off.
    EXPECT_EQ(redOver(menu, 40, 110), 255);
    // The button the pointer has left no longer glows.
    EXPECT_EQ(menu->FindChild("Music")->state, UI_ACTIVE);
    menu->OnMouseMove(0, plat::packPosition(300, 200));
    EXPECT_EQ(menu->FindChild("Music")->state, UI_NORMAL);
}

TEST_F(GameMenu, EscapeResumesUnlessTheExitQuestionIsOpen) {
    PlayScreen* screen = play();
    UIGameMenu* menu = screen->Pause();
    // The key that paused comes up over the menu: nothing happens.
    EXPECT_EQ(menu->OnKeyUp(VK_ESCAPE, 0), 0);
    EXPECT_EQ(screen->menu, menu);

    click(menu, 40, 70); // "GameExit"
    ASSERT_NE(menu->ExitQuestion(), nullptr);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"GameExit"}));
    menu->OnKeyDown(VK_ESCAPE, 0);
    menu->OnKeyUp(VK_ESCAPE, 0);
    EXPECT_EQ(screen->menu, menu) << "Escape went past the question";
    EXPECT_NE(menu->ExitQuestion(), nullptr);

    // "No": the question fades and goes; the menu is back.
    advance(menu, 50);
    click(menu, 150, 110);
    EXPECT_EQ(advance(menu, 25), 0);
    EXPECT_NE(menu->ExitQuestion(), nullptr) << "gone before the fade";
    advance(menu, 50);
    EXPECT_EQ(menu->ExitQuestion(), nullptr);
    EXPECT_EQ(screen->heard.back(), "DialogNo");

    EXPECT_EQ(menu->OnKeyDown(VK_ESCAPE, 0), 1);
    EXPECT_EQ(screen->heard.back(), "GameResume");
    EXPECT_EQ(screen->menu, nullptr);
    EXPECT_EQ(screen->ChildCount(), 0) << "the play screen removed the menu";
}

TEST_F(GameMenu, WhileTheQuestionIsOpenOnlyItIsDrawn) {
    UIGameMenu* menu = play()->Pause();
    advance(menu, 300);
    EXPECT_EQ(redOver(menu, 25, 25), 105); // the menu's backdrop at 150
    click(menu, 40, 70);
    advance(menu, 50);
    EXPECT_EQ(redOver(menu, 25, 25), 105) << "the menu's backdrop was drawn under the question's";
    EXPECT_EQ(redOver(menu, 45, 45), 105) << "the question darkens its own area";
    EXPECT_EQ(redOver(menu, 60, 110), 0) << "the question's green Yes button";
}

TEST_F(GameMenu, YesToTheQuestionLeavesTheLevelForTheMainMenu) {
    PlayScreen* screen = play();
    UIGameMenu* menu = screen->Pause();
    click(menu, 40, 70);
    advance(menu, 50);
    click(menu, 60, 110); // "Yes"
    EXPECT_EQ(root_.Child(0), screen) << "the level is left only after the fade";
    EXPECT_EQ(advance(&root_, 50), 1);
    ASSERT_EQ(root_.ChildCount(), 1);
    EXPECT_NE(dynamic_cast<Game::UIMainMenu*>(root_.Child(0)), nullptr);
}

// "Restart level" asks first, with its own question in the exit question's dialog: "No" keeps
// the level paused under the menu, "Yes" starts the level again on a new play screen after the
// dialog's fade.
TEST_F(GameMenu, RestartAsksItsOwnQuestionAndYesStartsTheLevelAgain) {
    game_.folder().write("data/maps/map1.ini", "[Goals]\ngifts=1\n");
    Game::setCurrentLevel(1);
    PlayScreen* screen = play();
    UIGameMenu* menu = screen->Pause();
    advance(menu, 300);
    click(menu, 130, 40); // "Restart level"
    ASSERT_NE(menu->ExitQuestion(), nullptr);
    EXPECT_EQ(narrow(menu->ExitQuestion()->FindChild("Exit")->text), "Again?");
    advance(menu, 50);
    click(menu, 140, 110); // "No"
    advance(menu, 50);
    EXPECT_EQ(menu->ExitQuestion(), nullptr);
    EXPECT_EQ(root_.Child(0), screen) << "No left the level";
    EXPECT_EQ(screen->menu, menu);

    click(menu, 40, 70); // "Leave level" keeps the dialog's own question
    ASSERT_NE(menu->ExitQuestion(), nullptr);
    EXPECT_EQ(narrow(menu->ExitQuestion()->FindChild("Exit")->text), "");
    advance(menu, 50);
    click(menu, 140, 110);
    advance(menu, 50);

    click(menu, 130, 40);
    advance(menu, 50);
    click(menu, 60, 110); // "Yes"
    EXPECT_EQ(root_.Child(0), screen) << "the level is left only after the fade";
    EXPECT_EQ(advance(&root_, 50), 1);
    ASSERT_EQ(root_.ChildCount(), 1);
    EXPECT_NE(dynamic_cast<Game::cGame*>(root_.Child(0)), nullptr) << "no new play screen";
    EXPECT_EQ(dynamic_cast<Game::cGame*>(root_.Child(0))->level, 1);
}

} // namespace
