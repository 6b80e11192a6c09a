// The main menu and the options window over it, built from small layouts in a scratch game
// folder, driven by mouse events as the window procedure sends them.
#include "files/ini.h"
#include "files/language.h"
#include "game/balance.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/main_menu.h"
#include "screens/map.h"
#include "screens/options.h"
#include "screens/room.h"
#include "screens/screen_flow.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Game::UIMainMenu;
using Game::UIOptions;
using tt::test::click;
using tt::test::narrow;
using tt::test::packed;

std::vector<std::pair<float, int>> g_volumes; // (volume, channel) as the sound system got them
void recordVolume(float volume, int channel) { g_volumes.emplace_back(volume, channel); }
int g_rootDestroyed = 0;
void countRootDestroyed() { ++g_rootDestroyed; }

// Buttons of 100 x 40 down the left side; the options' sliders are 100 pixels long with no
// thumb, so a click at x = 100 + v * 100 sets the value v.
const char* const kMainLayout = "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                                "[Start]\ntype=sprite\nstage=1\nx=0\ny=0\nxs=100\nys=40\n"
                                "[Room]\ntype=sprite\nstage=1\nx=0\ny=40\nxs=100\nys=40\n"
                                "[Options]\ntype=sprite\nstage=1\nx=0\ny=80\nxs=100\nys=40\n"
                                "[Exit]\ntype=sprite\nstage=1\nx=0\ny=120\nxs=100\nys=40\n"
                                "[Player]\ntype=sprite\nstage=1\nx=0\ny=160\nxs=100\nys=40\n"
                                "[ScoresNum]\ntype=text\nx=0\ny=200\nxs=100\nys=20\nname=0\n"
                                "[Version]\ntype=text\nisIgnore=1\nx=200\ny=200\nxs=100\nys=20\nname=old\n"
                                "[Back]\ntype=sprite\nx=0\ny=0\nxs=320\nys=240\n"
                                "[Stray]\ntype=sprite\nstage=1\nx=0\ny=0\nxs=10\nys=10\n";
const char* const kOptionsLayout = "[Main]\nx=10\ny=20\nxs=300\nys=200\n"
                                   "[Music]\ntype=progress\nstage=1\nx=90\ny=80\nxs=100\nys=10\n"
                                   "[Sound]\ntype=progress\nstage=1\nx=90\ny=120\nxs=100\nys=10\n"
                                   "[OptionsMenu]\ntype=sprite\nstage=1\nx=90\ny=160\nxs=100\nys=20\n";

class MainMenu : public tt::test::ScreenSceneTest {
protected:
    MainMenu() : ScreenSceneTest("menu") {}

    void SetUp() override {
        ScreenSceneTest::SetUp();
        g_volumes.clear();
        g_rootDestroyed = 0;
        progressSetVolumeHook(recordVolume);
        Game::testSwitches = {};
        Game::screenFlowSetRootDestroyer(countRootDestroyed);
        game_.folder().write("data/menu/main.ini", kMainLayout);
        game_.folder().write("data/menu/options.ini", kOptionsLayout);
    }
    void TearDown() override {
        Game::screenFlowSetRootDestroyer(nullptr);
        Game::testSwitches = {};
        progressSetVolumeHook(nullptr);
        ScreenSceneTest::TearDown();
    }
    UIMainMenu* showMenu() {
        Game::replaceScreen(new UIMainMenu());
        return menu();
    }
    UIMainMenu* menu() const { return dynamic_cast<UIMainMenu*>(root_.Child(0)); }
    // The last volume each channel was given; -1 when it got none.
    static float lastVolume(int channel) {
        for (auto it = g_volumes.rbegin(); it != g_volumes.rend(); ++it)
            if (it->second == channel)
                return it->first;
        return -1;
    }
};

TEST_F(MainMenu, BuildsItsNamedControlsAndShowsTheScoreAndVersion) {
    UIMainMenu* m = showMenu();
    ASSERT_NE(m, nullptr);
    for (const char* name : {"Start", "Room", "Options", "Exit", "ScoresNum", "Version", "Back"})
        EXPECT_NE(m->FindChild(name), nullptr) << name;
    EXPECT_EQ(m->FindChild("Stray"), nullptr) << "only the menu's own sections become controls";
    EXPECT_EQ(m->FindChild("Logo"), nullptr) << "a section the layout lacks is simply missing";
    // An empty roster gets the default player, who is current.
    ASSERT_EQ(playerRoster.count, 1);
    EXPECT_STREQ(playerRoster.progress.name, "Player");
    EXPECT_EQ(narrow(m->FindChild("ScoresNum")->text), "0");
    // The version keeps its section's visibility unless the test switch shows it.
    EXPECT_TRUE(m->FindChild("Version")->IsHidden());

    Game::testSwitches.Game_Show_Version = 1;
    m = showMenu(); // no data/version.ini: an empty text
    EXPECT_FALSE(m->FindChild("Version")->IsHidden());
    EXPECT_EQ(narrow(m->FindChild("Version")->text), "");
    game_.folder().write("data/version.ini", "[Main]\nversion=2.5 beta\n");
    iniReleaseAll(); // the missing file was remembered
    m = showMenu();
    EXPECT_EQ(narrow(m->FindChild("Version")->text), "2.5 beta");

    playerRoster.progress.levelMax = 5;
    playerRoster.progress.levelScores[3] = 4321; // the total after level 4
    m = showMenu();
    EXPECT_EQ(narrow(m->FindChild("ScoresNum")->text), "4321");
}

TEST_F(MainMenu, TheScoreIsTheTotalBeforeTheHighestLevelReached) {
    int32_t scores[PROGRESS_LEVELS];
    for (int i = 0; i < PROGRESS_LEVELS; ++i)
        scores[i] = (i + 1) * 100; // level n's total: n * 100
    struct Case {
        int levelMax, want;
    };
    for (Case c : {Case{1, 100}, Case{2, 100}, Case{5, 400}, Case{29, 2800}, Case{30, 3000}, Case{31, 3000},
                   Case{0, 100}, Case{-7, 100}})
        EXPECT_EQ(Game::mainMenuScore(scores, c.levelMax), c.want) << "levelMax " << c.levelMax;
}

TEST_F(MainMenu, ItsButtonsReachTheFlowAtTheNextStep) {
    // Play: the player's own level becomes the current one.
    UIMainMenu* m = showMenu();
    progressSetLevel(7, playerRoster.progress);
    Game::setCurrentLevel(0);
    click(m, 50, 20);
    EXPECT_EQ(m->PendingAction(), UIMainMenu::TO_MAP);
    EXPECT_EQ(menu(), m) << "the action waits for the menu's update";
    EXPECT_EQ(root_.Update(25), 1);
    EXPECT_EQ(Game::currentLevel(), 7);
    EXPECT_NE(dynamic_cast<Game::UIMap*>(root_.Child(0)), nullptr) << "play opens the level map";

    // Play with a test level: the player's progress is raised to it, and saved.
    Game::testSwitches.Game_Test_Level = 12;
    click(showMenu(), 50, 20);
    EXPECT_EQ(root_.Update(25), 1);
    EXPECT_EQ(Game::currentLevel(), 12);
    EXPECT_EQ(playerRoster.progress.level, 12);
    EXPECT_EQ(playerRoster.progress.levelMax, 12);
    iniReleaseAll();
    sProgress stored;
    progressLoad("Player", stored);
    EXPECT_EQ(stored.levelMax, 12);

    // The room, opened from the menu.
    m = showMenu();
    click(m, 50, 60);
    EXPECT_EQ(m->PendingAction(), UIMainMenu::TO_ROOM);
    EXPECT_EQ(root_.Update(25), 1);
    auto* room = dynamic_cast<Game::UIRoom*>(root_.Child(0));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->ReturnFlag(), 0);

    // Exit asks first: "No" keeps the menu; "Yes" removes every screen and asks the shell to
    // destroy the root, within one step.
    m = showMenu();
    UIWnd no, yes;
    no.SetName("DialogNo");
    yes.SetName("DialogYes");
    click(m, 50, 140);
    EXPECT_EQ(m->PendingAction(), UIMainMenu::NONE);
    m->OnCommand(&no);
    root_.Update(25);
    EXPECT_EQ(menu(), m);
    EXPECT_EQ(g_rootDestroyed, 0);
    click(m, 50, 140);
    m->OnCommand(&yes);
    EXPECT_EQ(g_rootDestroyed, 0);
    EXPECT_EQ(root_.Update(25), 1);
    EXPECT_EQ(root_.ChildCount(), 0);
    EXPECT_EQ(g_rootDestroyed, 1);
}

// A window opened from a button takes the pointer while it is open; once it closes, the
// button that opened it is no longer lit when the pointer is elsewhere.
TEST_F(MainMenu, TheButtonThatOpenedAWindowIsNotLitAfterItCloses) {
    const struct {
        const char* button;
        int y;
        const char* closer; // the command that closes the window
    } cases[] = {{"Player", 180, "SelectPlayer"}, {"Options", 100, "OptionsMenu"}, {"Exit", 140, "DialogNo"}};
    for (const auto& c : cases) {
        UIMainMenu* m = showMenu();
        click(m, 50, c.y);
        ASSERT_NE(m->Popup(), nullptr) << c.button;
        UIWnd closer;
        closer.SetName(c.closer);
        m->OnCommand(&closer);
        root_.Update(25);
        ASSERT_EQ(m->Popup(), nullptr) << c.button;
        m->OnMouseMove(0, packed(300, 230)); // far from every button
        EXPECT_EQ(m->FindChild(c.button)->state, UI_NORMAL) << c.button;
        // On the button again, it lights and answers.
        m->OnMouseMove(0, packed(50, c.y));
        EXPECT_EQ(m->FindChild(c.button)->state, UI_ACTIVE) << c.button;
    }
}

TEST_F(MainMenu, TheOptionsTakeAllInputAndSetAndSaveTheVolumes) {
    UIMainMenu* m = showMenu();
    playerRoster.progress.musicVolume = 0.25f;
    playerRoster.progress.soundVolume = 0.75f;
    click(m, 50, 100);
    auto* options = dynamic_cast<UIOptions*>(m->Popup());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->parent, m);
    // Placed relative to the window's corner (10, 20); the sliders show the stored volumes.
    UIWnd* music = options->FindChild("Music");
    UIWnd* sound = options->FindChild("Sound");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(music->x, 100);
    EXPECT_EQ(music->y, 100);
    EXPECT_FLOAT_EQ(music->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(sound->GetValue(), 0.75f);

    // "Start" under the window is not reached, and the menu's own steps wait.
    click(m, 50, 20);
    EXPECT_EQ(m->PendingAction(), UIMainMenu::NONE);
    EXPECT_EQ(root_.Update(25), 0);
    EXPECT_EQ(menu(), m);

    struct Case {
        const char* slider;
        int y, x;    // where the slider is clicked
        float value; // what it then holds
        int channel; // 0 sounds, 1 music
        bool on;     // the channel's switch afterwards
    };
    const Case cases[] = {
        {"Music", 105, 102, 0.0f, 1, false}, // below 3 %: off
        {"Music", 105, 150, 0.5f, 1, true},  // up again: on, at the slider's volume
        {"Music", 105, 198, 1.0f, 1, true},  // above 97 %: full
        {"Sound", 145, 101, 0.0f, 0, false}, {"Sound", 145, 130, 0.3f, 0, true},
    };
    for (const Case& c : cases) {
        click(m, c.x, c.y);
        SCOPED_TRACE(std::string(c.slider) + " clicked at " + std::to_string(c.x));
        EXPECT_NEAR(options->FindChild(c.slider)->GetValue(), c.value, 0.001f);
        EXPECT_NEAR(lastVolume(c.channel), c.value, 0.001f);
        const sProgress& p = playerRoster.progress;
        EXPECT_NEAR(c.channel == 1 ? p.musicVolume : p.soundVolume, c.value, 0.001f);
        EXPECT_EQ(c.channel == 1 ? p.musicOn : p.soundOn, c.on ? 1 : 0);
    }
    // What the player chose is in the profile file.
    iniReleaseAll();
    sProgress stored;
    progressLoad("Player", stored);
    EXPECT_NEAR(stored.musicVolume, 1.0f, 0.001f);
    EXPECT_NEAR(stored.soundVolume, 0.3f, 0.001f);
    EXPECT_EQ(stored.musicOn, 1);

    // The window's own button closes it; the menu's buttons work again.
    click(m, 150, 190);
    EXPECT_EQ(m->Popup(), nullptr);
    root_.Render();
    click(m, 50, 20);
    EXPECT_EQ(m->PendingAction(), UIMainMenu::TO_MAP);
}

TEST_F(MainMenu, EscapeClosesTheOptionsAsTheirButtonDoes) {
    UIMainMenu* m = showMenu();
    click(m, 50, 100);
    ASSERT_NE(m->Popup(), nullptr);
    m->OnKeyDown(VK_ESCAPE, 0);
    EXPECT_EQ(m->Popup(), nullptr);
    m->OnKeyUp(VK_ESCAPE, 0);
    EXPECT_EQ(m->Popup(), nullptr) << "the menu itself has no way back";
}

TEST_F(MainMenu, OptionsWithoutAProgressOnlyMoveTheirSliders) {
    auto options = std::make_unique<UIOptions>(nullptr);
    UIWnd* music = options->FindChild("Music");
    ASSERT_NE(music, nullptr);
    music->SetValue(0.99f);
    options->OnCommand(music);
    EXPECT_FLOAT_EQ(music->GetValue(), 1.0f);
    EXPECT_TRUE(g_volumes.empty());
    struct Case {
        float in, out;
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{0.029f, 0.0f}, Case{0.03f, 0.03f}, Case{0.97f, 0.97f}, Case{0.971f, 1.0f},
                   Case{0.5f, 0.5f}})
        EXPECT_FLOAT_EQ(Game::snapVolume(c.in), c.out) << c.in;
}

// A language file as a data author writes it: UTF-16 with its mark, keys before any section.
std::string languageFile(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text)
        out += char(c & 0xFF), out += char(c >> 8);
    return out;
}

// The chooser steps through the files of data/lang/ in the order of their names, wrapping
// round; each step shows at once in the options, in the menu once they close, and is kept.
TEST_F(MainMenu, TheLanguageChosenInTheOptionsShowsAtOnceAndIsKept) {
    game_.folder().write("data/lang/en.ini", languageFile(u"#LANGUAGE=English\r\n#PLAY=Play\r\n#DONE=Done\r\n"));
    game_.folder().write("data/lang/de.ini", languageFile(u"#LANGUAGE=Deutsch\r\n#PLAY=Spielen\r\n"));
    game_.folder().write("data/lang/sv.ini", languageFile(u"#LANGUAGE=Svenska\r\n#PLAY=Spela\r\n#DONE=Klar\r\n"));
    // The layouts above with their texts named: the first section of a name is the one read.
    auto named = [](std::string layout, const std::string& section, const char* name) {
        const size_t next = layout.find("\n[", layout.find("[" + section + "]") + 1);
        return layout.insert(next == std::string::npos ? layout.size() : next + 1, std::string("name=") + name + "\n");
    };
    game_.folder().write("data/menu/main.ini", named(kMainLayout, "Start", "#PLAY"));
    // The arrows of 20 x 20 either side of the name, over the sliders.
    game_.folder().write("data/menu/options.ini",
                         named(kOptionsLayout, "OptionsMenu", "#DONE") +
                             "[LanguagePrev]\ntype=sprite\nstage=1\nx=10\ny=10\nxs=20\nys=20\n"
                             "[LanguageName]\ntype=text\nx=30\ny=10\nxs=100\nys=20\n"
                             "[LanguageNext]\ntype=sprite\nstage=1\nx=130\ny=10\nxs=20\nys=20\n");
    iniReleaseAll();
    languageSelect("en");
    UIMainMenu* m = showMenu();
    EXPECT_EQ(narrow(m->FindChild("Start")->text), "Play");
    click(m, 50, 100);
    auto* options = dynamic_cast<UIOptions*>(m->Popup());
    ASSERT_NE(options, nullptr);
    auto shown = [&](const char* control) { return narrow(options->FindChild(control)->text); };
    EXPECT_EQ(shown("LanguageName"), "English");

    struct Case {
        int x; // the arrow pressed (the window's corner is at 10, 20)
        const char *code, *name, *done;
    } cases[] = {{150, "sv", "Svenska", "Klar"},
                 {150, "de", "Deutsch", "Done"}, // past the last: the first; a text it lacks in English
                 {30, "sv", "Svenska", "Klar"},
                 {30, "en", "English", "Done"},
                 {30, "de", "Deutsch", "Done"}};
    for (const Case& c : cases) {
        click(m, c.x, 40);
        advance(m, 25); // the window is built again in the next step
        EXPECT_EQ(languageCurrent(), c.code);
        EXPECT_EQ(shown("LanguageName"), c.name);
        EXPECT_EQ(shown("OptionsMenu"), c.done);
        EXPECT_STREQ(profgameGetString("main", "language", ""), c.code);
        // The focus stays on the arrow, as for the keys and the pad.
        ASSERT_NE(options->SelectedChild(), nullptr);
        EXPECT_STREQ(options->SelectedChild()->name, c.x == 150 ? "LanguageNext" : "LanguagePrev");
    }
    EXPECT_EQ(narrow(m->FindChild("Start")->text), "Play") << "the menu waits for the options to close";
    click(m, 140, 190);
    EXPECT_EQ(m->Popup(), nullptr);
    advance(m, 25);
    EXPECT_EQ(narrow(m->FindChild("Start")->text), "Spielen");
    languageSelect(LANGUAGE_SOURCE);
}

// The menu says who is playing: the current player's name stands for "%s" in the layout's
// line, and a player chosen on the player screen shows once it closes.
TEST_F(MainMenu, ItSaysWhoIsPlaying) {
    game_.folder().write("data/menu/main.ini", std::string(kMainLayout) +
                                                   "[PlayerName]\ntype=text\nx=0\ny=170\nxs=200\nys=20\n"
                                                   "name=Now playing: %s!\n");
    iniReleaseAll();
    struct Case {
        std::vector<const char16_t*> players;
        int current;
        const char* line;
    };
    for (const Case& c : {Case{{}, 0, "Now playing: Player!"}, Case{{u"Holly", u"Ivy"}, 1, "Now playing: Ivy!"},
                          Case{{u"Holly", u"Ivy"}, 0, "Now playing: Holly!"}}) {
        rosterClear();
        for (const char16_t* name : c.players)
            rosterAdd(name);
        if (!c.players.empty())
            rosterSelectByName(c.players[size_t(c.current)]);
        UIMainMenu* m = showMenu();
        ASSERT_NE(m->FindChild("PlayerName"), nullptr);
        EXPECT_EQ(narrow(m->FindChild("PlayerName")->text), c.line);
    }
    // A line without "%s" stays as it is; a menu without the section has no such control.
    game_.folder().write("data/menu/main.ini", std::string(kMainLayout) +
                                                   "[PlayerName]\ntype=text\nx=0\ny=170\nxs=200\nys=20\n"
                                                   "name=%d 100% sure\n");
    iniReleaseAll();
    EXPECT_EQ(narrow(showMenu()->FindChild("PlayerName")->text), "%d 100% sure");
}

} // namespace
