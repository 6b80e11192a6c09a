// The start-up logos and the comic pages, drawn on a real OpenGL context from a scratch game
// folder of their own.
#include "files/ini.h"
#include "fx/catalogue.h"
#include "graphics/device.h"
#include "platform/fs.h"
#include "screens/comics.h"
#include "screens/loading.h"
#include "screens/logo.h"
#include "screens/main_menu.h"
#include "screens/screen_flow.h"
#include "sound/sound.h"
#include "support/gl_window.h"
#include "support/picture.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Game::UIComics;
using Game::UILogo;

// Every test writes its own logo file: the scene's fresh INI cache reads it anew.
class Screens : public tt::test::ScreenSceneTest {
protected:
    Screens() : ScreenSceneTest("screens") {}

    void SetUp() override {
        ScreenSceneTest::SetUp();
        plat::makeDirectories(game_.folder().file("data/logo"));
        plat::makeDirectories(game_.folder().file("data/comics"));
        tt::test::writeSolidTga(game_.folder().file("data/logo/red.tga"), 16, 16, 0xFFFF0000);
        for (int i = 1; i <= 10; ++i)
            tt::test::writeSolidTga(game_.folder().file("data/logo/seq" + std::to_string(i) + ".tga"), 16, 16,
                                    0xFF000000u | uint32_t(i * 20) << 8);
    }
    void logoFile(const std::string& text) { game_.folder().write("data/logo/logo.ini", text); }
    UIWnd* screen() const { return root_.Child(0); }
    UILogo* logo() const { return dynamic_cast<UILogo*>(screen()); }
    // Advances the shown screen in 25 ms steps until `ms` have passed (or it is replaced).
    void advance(int ms) {
        for (int t = 0; t < ms && screen(); t += 25) {
            if (screen()->Update(25))
                screen()->Render(); // a replacing logo is drawn at once, as the frame would
        }
    }
    int redAt(int x, int y) {
        screen()->Render();
        return int(backBuffer()[size_t(y) * W + x] >> 16 & 255);
    }
};

TEST_F(Screens, ALogoFadesInStaysAndFadesOutThenTheNextOneFollows) {
    logoFile("[First]\nname=data/logo/red.tga\nshow_time=3000\nunhide_time=500\nhide_start=2500\n");
    Game::showLogo();
    ASSERT_NE(logo(), nullptr);
    EXPECT_EQ(redAt(8, 8), 0); // black at first
    struct Step {
        int ms, red, tolerance;
    };
    // elapsed 250: 255 - 250 * 255 / 500 = 128 black over red; 2750: 127 black.
    for (Step s : {Step{250, 127, 2}, Step{250, 255, 0}, Step{2000, 255, 0}, Step{250, 128, 2}}) {
        advance(s.ms);
        EXPECT_NEAR(redAt(8, 8), s.red, s.tolerance) << "at " << logo()->Elapsed() << " ms";
    }
    advance(275); // past 3000 ms: the next logo has no section, so the logos are over
    EXPECT_NE(dynamic_cast<Game::UILoading*>(screen()), nullptr);
}

TEST_F(Screens, ASequenceShowsEachPictureForItsShareOfTheTime) {
    logoFile("[Seq]\nname=data/logo/seq%d.tga\nlenght=10\nvideo_time=1000\nshow_time=1500\n");
    Game::showLogo();
    struct Step {
        int ms;
        const char* picture;
    };
    for (Step s : {Step{0, "seq1"}, Step{100, "seq2"}, Step{800, "seq10"}, Step{300, "seq10"}}) {
        advance(s.ms);
        ASSERT_NE(logo(), nullptr);
        logo()->Render();
        EXPECT_EQ(logo()->PictureName(), std::string("data/logo/") + s.picture + ".tga") << logo()->Elapsed();
    }
}

TEST_F(Screens, FramePicturesAndFrameTimesOfSequences) {
    EXPECT_EQ(UILogo::FramePictureName("logo%d.png", 3), "logo3.png");
    // Only "%d" is a number's place: nothing else in a name from a data file is a format.
    EXPECT_EQ(UILogo::FramePictureName("a%s%n%d.png", 7), "a%s%n7.png");
    EXPECT_EQ(UILogo::FramePictureName("still.png", 7), "still.png");
    struct Case {
        int elapsed, time, frames, want;
    };
    for (Case c : {Case{0, 1000, 10, 1}, Case{99, 1000, 10, 1}, Case{100, 1000, 10, 2}, Case{999, 1000, 10, 10},
                   Case{999, 1000, 3, 3},  // 333 ms a picture: never a fourth
                   Case{500, 5, 10, 1}}) { // too short for whole milliseconds: the first picture
        EXPECT_EQ(UILogo::SequenceFrame(c.elapsed, c.time, c.frames), c.want)
            << c.elapsed << " of " << c.time << " ms, " << c.frames << " pictures";
    }
}

TEST_F(Screens, AKeyOrAMissingPictureEndsEveryLogo) {
    logoFile("[One]\nname=data/logo/red.tga\n[Two]\nname=data/logo/red.tga\n");
    Game::showLogo();
    ASSERT_NE(logo(), nullptr);
    EXPECT_EQ(logo()->OnKeyDown(1, 0), 1);
    EXPECT_NE(dynamic_cast<Game::UILoading*>(screen()), nullptr);

    iniReleaseAll();
    logoFile("[Gone]\nname=data/logo/missing.tga\n[Two]\nname=data/logo/red.tga\n");
    Game::showLogo();
    ASSERT_NE(logo(), nullptr);
    EXPECT_EQ(logo()->Render(), 1);
    EXPECT_NE(dynamic_cast<Game::UILoading*>(screen()), nullptr);
}

TEST_F(Screens, EverySectionIsReachableAndABackgroundFillsThePicture) {
    std::string text;
    for (int i = 0; i < 100; ++i) // far more names than 1024 bytes hold
        text += "[A logo with a long section name number " + std::to_string(i) + "]\nname=data/logo/none.tga\n";
    tt::test::writeSolidTga(game_.folder().file("data/logo/clear.tga"), 16, 16, 0x00000000);
    text += "[Last]\nname=data/logo/clear.tga\nbg_r=300\nbg_g=\nbg_b=0\n";
    logoFile(text);
    auto last = std::make_unique<UILogo>(100);
    ASSERT_NE(last->Picture(), nullptr);
    root_.AddChild(last.release());
    EXPECT_EQ(redAt(8, 8), 255); // bg_r limited to 255, behind a clear picture
}

TEST_F(Screens, AComicPageFadesInAndAnyKeyLeavesIt) {
    tt::test::writeSolidTga(game_.folder().file("data/comics/intro.tga"), 16, 16, 0xFFFF0000);
    tt::test::writeSolidTga(game_.folder().file("data/comics/final.tga"), 16, 16, 0xFF00FF00);
    game_.folder().write("data/menu/comics.ini", "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                                                 "[Back]\ntype=sprite\nignore=data/comics/intro.tga\n"
                                                 "[BackWin]\ntype=sprite\nignore=data/comics/final.tga\n");
    for (bool win : {false, true}) {
        Game::replaceScreen(new UIComics(win));
        auto* comics = dynamic_cast<UIComics*>(screen());
        ASSERT_NE(comics, nullptr);
        EXPECT_NE(comics->FindChild(win ? "BackWin" : "Back"), nullptr);
        EXPECT_EQ(comics->FindChild(win ? "Back" : "BackWin"), nullptr);
        EXPECT_EQ(redAt(8, 8), 0);
        advance(250);
        EXPECT_NEAR(comics->FadeAlpha(), 127.5f, 0.01f);
        advance(250);
        EXPECT_NEAR(comics->FadeAlpha(), 0.0f, 0.01f);
        uint32_t px = (comics->Render(), backBuffer()[8 * W + 8]);
        EXPECT_EQ(px & 0xFFFFFF, win ? 0x00FF00u : 0xFF0000u);
        advance(1000); // the fade holds
        EXPECT_NEAR(comics->FadeAlpha(), 0.0f, 0.01f);
        EXPECT_EQ(comics->OnKeyDown(32, 0), 1);
        // The final page leads back to the main menu, the intro page into the level.
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(dynamic_cast<UIComics*>(screen()), nullptr);
        EXPECT_EQ(dynamic_cast<Game::UIMainMenu*>(screen()) != nullptr, win);
    }
}

TEST_F(Screens, TheLoadingScreenRunsOneStepPerUpdateAndShowsItsBar) {
    game_.folder().write("data/menu/loading.ini", "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                                                  "[Bar]\ntype=progress\nx=10\ny=10\nxs=100\nys=10\n");
    const int steps = Game::loadingStepCount(); // no animations here: the four fixed steps
    ASSERT_EQ(steps, 4);
    Game::replaceScreen(new Game::UILoading(steps));
    auto* loading = dynamic_cast<Game::UILoading*>(screen());
    ASSERT_NE(loading, nullptr);
    UIWnd* bar = loading->FindChild("Bar");
    ASSERT_NE(bar, nullptr);
    loading->Update(25); // nothing before the screen has been drawn once
    EXPECT_EQ(loading->Phase(), 0);
    loading->Render();
    loading->Update(25); // drawn once: the steps begin with the next update
    EXPECT_EQ(loading->Phase(), 1);
    EXPECT_EQ(loading->NextStep(), 0);
    int updates = 0;
    while (loading->NextStep() < steps) {
        loading->Render();
        loading->Update(25);
        ++updates;
        // The bar shows the steps done before the one just run.
        EXPECT_FLOAT_EQ(bar->GetValue(), float(loading->NextStep() - 1) / float(steps));
    }
    EXPECT_EQ(updates, steps); // one step per update
    EXPECT_EQ(loading->Phase(), 2);
    int waited = 0;
    while (screen() == loading) {
        loading->Render();
        if (loading->Update(25))
            break;
        waited += 25;
    }
    EXPECT_GE(waited, 175); // the 200 ms finish delay, counted from the last step
    EXPECT_NE(dynamic_cast<Game::UIMainMenu*>(screen()), nullptr);
    // The steps started sound and read the effects, as at start-up: the shell's shut-down.
    FxManager::fxCatalogueFree();
    sndDone();
}

// "Click to go on" shows once the page has faded in, not before.
TEST_F(Screens, AComicPageSaysAClickGoesOnOnceItIsIn) {
    tt::test::writeSolidTga(game_.folder().file("data/comics/intro.tga"), 16, 16, 0xFFFF0000);
    game_.folder().write("data/menu/comics.ini", "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                                                 "[Tap]\ntype=text\nisIgnore=1\nx=0\ny=200\nxs=320\nys=30\n"
                                                 "name=Click to go on\n"
                                                 "[Back]\ntype=sprite\nignore=data/comics/intro.tga\n");
    Game::replaceScreen(new UIComics(false));
    auto* comics = dynamic_cast<UIComics*>(screen());
    ASSERT_NE(comics, nullptr);
    UIWnd* tap = comics->FindChild("Tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_TRUE(tap->IsHidden());
    advance(475);
    EXPECT_TRUE(tap->IsHidden()) << "shown while the page still fades in";
    advance(25);
    EXPECT_FALSE(tap->IsHidden());
    EXPECT_EQ(comics->Child(0), tap) << "the cue lies under the page";
}

// Each page writes its own words over its picture, above the page and under the cue: the
// intro page its title and three captions, the final page its title and two.
TEST_F(Screens, AComicPageWritesItsOwnWordsOverItsPicture) {
    std::string layout = "[Main]\nx=0\ny=0\nxs=320\nys=240\n[Tap]\ntype=text\nisIgnore=1\nxs=320\nys=30\n";
    for (const char* words : {"Title", "Caption1", "Caption2", "Caption3", "TitleWin", "CaptionWin1", "CaptionWin2"})
        layout += std::string("[") + words + "]\ntype=text\nxs=320\nys=30\nname=" + words + "\n";
    layout += "[Back]\ntype=sprite\nxs=320\nys=240\n[BackWin]\ntype=sprite\nxs=320\nys=240\n";
    game_.folder().write("data/menu/comics.ini", layout);
    struct Case {
        bool win;
        std::vector<std::string> children; // in drawing order, the cue first
    } cases[] = {{false, {"Tap", "Title", "Caption1", "Caption2", "Caption3", "Back"}},
                 {true, {"Tap", "TitleWin", "CaptionWin1", "CaptionWin2", "BackWin"}}};
    for (const Case& c : cases) {
        UIComics page(c.win);
        std::vector<std::string> children;
        for (int i = 0; i < page.ChildCount(); ++i)
            children.emplace_back(page.Child(i)->name);
        EXPECT_EQ(children, c.children) << (c.win ? "final page" : "intro page");
        EXPECT_EQ(tt::test::narrow(page.Child(1)->text), c.win ? "TitleWin" : "Title");
    }
}

} // namespace
