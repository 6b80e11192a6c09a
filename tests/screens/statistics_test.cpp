// The results window, built from a small layout in a scratch game folder: the stages of its
// show at chosen times, the numbers on the paper, the won and lost stamps and buttons, the
// sounds, and the commands its buttons send to the level play screen under it.
#include "files/ini.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "screens/statistics.h"
#include "shared/game_random.h"
#include "support/gl_window.h"
#include "support/picture.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::UIStatistics;
using tt::test::click;
using tt::test::narrow;
using tt::test::packed;

// The sound hook is a plain function with no object behind it, so what it hears is gathered here
// as name@channel. SetUp empties the list, so each test compares only its own sounds.
std::vector<std::string> g_sounds;
void recordSound(const char* name, int channel) {
    g_sounds.push_back(std::string(name) + "@" + std::to_string(channel));
}

// The level play screen under the results: it hears the buttons' commands.
class PlayScreen : public UIWnd {
public:
    int OnCommand(UIWnd* source) override {
        commands.push_back(source->name);
        return 1;
    }
    std::vector<std::string> commands;
};

// A 100 x 50 paper at (100, 60): it unrolls in five steps. The buttons are 40 x 20.
const char* const kLayout = "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                            "[TopRoll]\ntype=sprite\nx=90\ny=50\nignore=data/roll.tga\n"
                            "[BottomRoll]\ntype=sprite\nx=90\ny=110\nignore=data/roll.tga\n"
                            "[Stamp]\ntype=sprite\nx=150\ny=110\nignore=data/roll.tga\n"
                            "[Back]\ntype=sprite\nx=100\ny=60\nignore=data/paper.tga\n"
                            "[Santa]\ntype=sprite\nx=0\ny=200\nignore=data/santa.tga\n"
                            "[PrintWin]\ntype=sprite\nx=170\ny=70\nignore=data/won.tga\n"
                            "[PrintLose]\ntype=sprite\nisIgnore=1\nx=170\ny=70\nignore=data/lost.tga\n"
                            "[Restart]\ntype=sprite\nstage=1\nx=60\ny=200\nxs=40\nys=20\n"
                            "[Next]\ntype=sprite\nstage=1\nx=220\ny=200\nxs=40\nys=20\n"
                            "[Menu]\ntype=sprite\nstage=1\nisIgnore=1\nx=220\ny=200\nxs=40\nys=20\n"
                            "[Watch]\ntype=sprite\nstage=1\nx=270\ny=200\nxs=40\nys=20\n"
                            "[Statistics]\ntype=text\nx=110\ny=62\nxs=80\nys=8\nname=Results\n"
                            "[LevelScoresNum]\ntype=text\nx=110\ny=70\nxs=80\nys=8\nname=x\n"
                            "[BonusScoresNum]\ntype=text\nx=110\ny=80\nxs=80\nys=8\nname=x\n"
                            "[SecretsNum]\ntype=text\nx=110\ny=90\nxs=80\nys=8\nname=x\n"
                            "[TotalScoresNum]\ntype=text\nx=110\ny=100\nxs=80\nys=8\nname=x\n"
                            "[LostBump]\ntype=text\nx=110\ny=102\nxs=80\nys=8\nname=Two elves bumped\n";

// Each test opens the results window as a child of play_, moves its time on by hand with stepTo,
// and then reads its state or its pixels.
class Results : public tt::test::GlSceneTest {
protected:
    tt::test::ScratchCurrentFolder game_{"results"};
    PlayScreen play_;

    void SetUp() override {
        GlSceneTest::SetUp();
        // Loaded layouts are dropped before and after each test, because tests write different
        // text under the same file name.
        iniReleaseAll();
        g_sounds.clear();
        uiSetSoundPlayer(recordSound);
        game_.folder().write("data/menu/statistics.ini", kLayout);
        // The pictures are solid colours, written as alpha, red, green, blue, so one pixel tells
        // which of them was drawn there: the roll has a red of 0x80, Santa is pure red, the won
        // stamp pure green.
        tt::test::writeSolidTga(game_.folder().file("data/roll.tga"), 120, 10, 0xFF804000);
        tt::test::writeSolidTga(game_.folder().file("data/paper.tga"), 100, 50, 0xFFFFFFFF);
        tt::test::writeSolidTga(game_.folder().file("data/santa.tga"), 30, 20, 0xFFFF0000);
        tt::test::writeSolidTga(game_.folder().file("data/won.tga"), 20, 20, 0xFF00FF00);
        tt::test::writeSolidTga(game_.folder().file("data/lost.tga"), 20, 20, 0xFF0000FF);
    }
    void TearDown() override {
        // The first child is removed until none is left, while the set-up of the base class still
        // stands.
        while (UIWnd* child = play_.Child(0))
            play_.RemoveChild(child);
        uiSetSoundPlayer(nullptr);
        iniReleaseAll();
        GlSceneTest::TearDown();
    }
    UIStatistics* open(bool won, const Game::sLevelResult& result = {}) {
        // The window is handed to play_, so a test that opens one after another takes the first
        // off with RemoveChild.
        auto* results = new UIStatistics(result, won);
        play_.AddChild(results);
        return results;
    }
    // Runs 25 ms steps up to and including step `step` (counted from 1 since opening).
    static void stepTo(UIStatistics* s, int& done, int step) {
        // The caller keeps the count, so each call goes on from the last one: after 13, a call for
        // 25 runs twelve updates, and a call for a step already reached runs none.
        for (; done < step; ++done)
            s->Update(25);
    }
    // Every call draws the window again over what the back buffer already holds, without clearing
    // it, so the dim is laid on once more each time.
    uint32_t pixel(UIStatistics* s, int x, int y) {
        s->Render();
        return backBuffer()[size_t(y) * W + x];
    }
    static std::vector<std::string> names(const std::vector<UIWnd*>& windows) {
        std::vector<std::string> out;
        for (const UIWnd* w : windows)
            out.push_back(w->name);
        return out;
    }
};

TEST_F(Results, TheNumbersAreWrittenOnThePaper) {
    struct Case {
        Game::sLevelResult result;
        const char *total, *level, *bonus, *secrets;
    };
    // The result holds the total, the level score, the bonus and the two halves of the secrets. A
    // negative total keeps its sign, and a level without secrets still shows both zeros.
    for (const Case& c : {Case{{12345, 2400, 300, 2, 3}, "12345", "2400", "300", "2 / 3"},
                          Case{{-5, 0, 0, 0, 0}, "-5", "0", "0", "0 / 0"}}) {
        UIStatistics* s = open(true, c.result);
        UIWnd* paper = s->Paper();
        ASSERT_NE(paper, nullptr);
        // The layout gives the number windows the text x, so a number that was not written would
        // show up here.
        EXPECT_EQ(narrow(paper->FindChild("TotalScoresNum")->text), c.total);
        EXPECT_EQ(narrow(paper->FindChild("LevelScoresNum")->text), c.level);
        EXPECT_EQ(narrow(paper->FindChild("BonusScoresNum")->text), c.bonus);
        EXPECT_EQ(narrow(paper->FindChild("SecretsNum")->text), c.secrets);
        EXPECT_EQ(narrow(paper->FindChild("Statistics")->text), "Results");
        play_.RemoveChild(s);
    }
}

TEST_F(Results, AWinRunsThroughItsStagesAtTheirTimes) {
    UIStatistics* s = open(true);
    EXPECT_EQ(names(s->Buttons()), (std::vector<std::string>{"Restart", "Next", "Watch"}));
    EXPECT_EQ(s->FindChild("Menu"), nullptr);
    EXPECT_NE(std::string(GetName(s->Print()->pictures[0])).find("won"), std::string::npos);
    EXPECT_EQ(s->Print()->parent, nullptr) << "the screen draws the print itself";
    for (UIWnd* b : s->Buttons())
        EXPECT_TRUE(b->IsHidden());

    int done = 0;
    // The scroll fades in over 26 steps of 10.
    stepTo(s, done, 13);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::APPEAR);
    EXPECT_EQ(s->Counter(), 130);
    EXPECT_EQ(s->BottomRoll()->colour, 0x82828282u);
    EXPECT_EQ(s->Santa()->colour, 0u);
    EXPECT_FLOAT_EQ(s->DimAlpha(), 0.15f * 325);
    stepTo(s, done, 25);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::APPEAR);
    stepTo(s, done, 26);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::UNROLL);
    EXPECT_EQ(g_sounds, (std::vector<std::string>{"scroll_open@0"}));
    // The paper unrolls 10 pixels a step.
    stepTo(s, done, 28);
    EXPECT_EQ(s->UnrolledHeight(), 20);
    EXPECT_TRUE(s->Print()->IsHidden());
    stepTo(s, done, 31);
    EXPECT_EQ(s->UnrolledHeight(), 50);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::STAMP);
    EXPECT_FALSE(s->Print()->IsHidden());
    EXPECT_EQ(s->MusicClock().period, 50);
    EXPECT_FALSE(s->MusicClock().flags & CAnimTimer::FINISHED) << "the menu music is on its way";
    // The dim stops rising after a second.
    stepTo(s, done, 40);
    EXPECT_FLOAT_EQ(s->DimAlpha(), 150);
    // The stamp falls from 15 times its size and lands 26 steps after the unrolling ended.
    EXPECT_NEAR(s->StampScale(), (1 - 90.0f / 255) * 14 + 1, 1e-4);
    EXPECT_EQ(s->Print()->colour, 0x5A5A5A5Au);
    stepTo(s, done, 56);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::STAMP);
    stepTo(s, done, 57);
    EXPECT_FLOAT_EQ(s->StampScale(), 1);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::SHAKE);
    EXPECT_EQ(g_sounds,
              (std::vector<std::string>{"scroll_open@0", "stamp_start@0", "stamp_stop@0", "stamp_stop_win@0"}));
    EXPECT_FLOAT_EQ(s->DimAlpha(), 150);
    // Half a second of shaking by -1 to 2 pixels, each offset drawn in turn.
    gameRandSeed(77);
    uint32_t state = gameRandState();
    for (int step = 58; step < 77; ++step) {
        stepTo(s, done, step);
        ASSERT_EQ(s->CurrentStage(), UIStatistics::SHAKE) << step;
        gameRandSeed(state);
        int a = 4 * gameRand() / 32768, b = 4 * gameRand() / 32768;
        state = gameRandState();
        EXPECT_EQ(s->ShakeX(), float(2 - a)) << step;
        EXPECT_EQ(s->ShakeY(), float(2 - b)) << step;
    }
    stepTo(s, done, 77);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::BUTTONS);
    EXPECT_EQ(s->ShakeX(), 0);
    for (UIWnd* b : s->Buttons())
        EXPECT_FALSE(b->IsHidden());
    // The buttons fade in by the step's milliseconds.
    stepTo(s, done, 78);
    EXPECT_EQ(s->Buttons()[0]->colour, 0x19191919u);
    stepTo(s, done, 100);
    for (UIWnd* b : s->Buttons())
        EXPECT_EQ(b->colour, 0xFFFFFFFFu);
    EXPECT_EQ(s->CurrentStage(), UIStatistics::BUTTONS);
}

TEST_F(Results, ALossShowsTheLostStampSwapsTheButtonsAndItsJingleClock) {
    UIStatistics* s = open(false);
    EXPECT_EQ(names(s->Buttons()), (std::vector<std::string>{"Restart", "Menu"}));
    EXPECT_EQ(s->FindChild("Next"), nullptr);
    EXPECT_NE(std::string(GetName(s->Print()->pictures[0])).find("lost"), std::string::npos);
    EXPECT_EQ(s->Buttons()[0]->x, 220) << "Restart takes the place on the right";
    EXPECT_EQ(s->Buttons()[1]->x, 60);
    int done = 0;
    stepTo(s, done, 100);
    EXPECT_EQ(g_sounds, (std::vector<std::string>{"scroll_open@0", "stamp_start@0", "stamp_stop@0"}));
    EXPECT_EQ(s->MusicClock().period, 50) << "the lost jingle starts as the paper is unrolled";
}

// What ended a lost level is written on the paper, from the layout section the play screen
// names; a won level, a loss that names none and a name the layout lacks add nothing.
TEST_F(Results, ALostLevelSaysWhatEndedIt) {
    struct Case {
        bool won;
        const char* because;
        bool shown;
    };
    for (const Case& c : {Case{false, "LostBump", true}, Case{true, "LostBump", false}, Case{false, nullptr, false},
                          Case{false, "LostNothing", false}}) {
        Game::sLevelResult result;
        result.lostBecause = c.because;
        UIStatistics* s = open(c.won, result);
        ASSERT_NE(s->Paper(), nullptr);
        UIWnd* why = s->Paper()->FindChild("LostBump");
        SCOPED_TRACE(testing::Message() << "won " << c.won << ", " << (c.because ? c.because : "none"));
        EXPECT_EQ(why != nullptr, c.shown);
        if (why) {
            EXPECT_EQ(narrow(why->text), "Two elves bumped");
        }
        EXPECT_EQ(s->Paper()->FindChild("LostNothing"), nullptr);
        play_.RemoveChild(s);
    }
}

TEST_F(Results, ALayoutWithoutNextLeavesOnlyRestart) {
    std::string layout = kLayout;
    layout.replace(layout.find("[Next]"), 6, "[Gone]");
    layout.replace(layout.find("[Watch]"), 7, "[Gone2]");
    game_.folder().write("data/menu/statistics.ini", layout);
    UIStatistics* s = open(true);
    EXPECT_EQ(names(s->Buttons()), (std::vector<std::string>{"Restart"}));
}

TEST_F(Results, TheButtonsReportToThePlayScreenAndEscapeAfterALossIsMenu) {
    for (bool won : {true, false}) {
        play_.commands.clear();
        UIStatistics* s = open(won);
        int done = 0;
        EXPECT_EQ(s->OnKeyDown(VK_ESCAPE, 0), 0) << "nothing to go back with yet";
        stepTo(s, done, 100);
        click(s, 240, 210); // the right-hand button
        click(s, 80, 210);  // the left-hand one
        click(s, 290, 210); // "Watch", after a win only
        s->OnKeyDown(VK_ESCAPE, 0);
        if (won)
            EXPECT_EQ(play_.commands, (std::vector<std::string>{"Next", "Restart", "Watch"}));
        else
            EXPECT_EQ(play_.commands, (std::vector<std::string>{"Restart", "Menu", "Menu"}));
        play_.RemoveChild(s);
    }
}

TEST_F(Results, TheLevelDimsAndThePaperShowsAsFarAsItIsUnrolled) {
    UIStatistics* s = open(true);
    int done = 0;
    stepTo(s, done, 28); // 20 of the paper's 50 rows, the bottom roll just below them
    // The paper starts at y 60, so its 20 shown rows end at 80. Row 75 is white paper, row 84 lies
    // in the 10 rows of the bottom roll, and row 100 is paper still rolled up.
    uint32_t shown = pixel(s, 150, 75), rolled = pixel(s, 150, 100), roll = pixel(s, 150, 84);
    EXPECT_EQ(tt::test::rgbOf(shown).g, 255) << std::hex << shown;
    EXPECT_EQ(tt::test::rgbOf(rolled).g, 0) << std::hex << rolled;
    EXPECT_EQ(tt::test::rgbOf(roll).r, 0x80) << std::hex << roll;
    stepTo(s, done, 100);
    // Everything in place.
    EXPECT_EQ(tt::test::rgbOf(pixel(s, 150, 100)).g, 255);
    EXPECT_EQ(tt::test::rgbOf(pixel(s, 180, 80)).g, 255) << "the won stamp";
    // White paper has full green as well, so only the missing red proves that the stamp lies here.
    EXPECT_EQ(tt::test::rgbOf(pixel(s, 180, 80)).r, 0);
    EXPECT_EQ(tt::test::rgbOf(pixel(s, 10, 210)).r, 255) << "Santa";
    // Outside the scroll the level is dimmed by 150 of 255, once: a hidden window draws nothing.
    FillRect(0, 0, W, H, 0xFFFFFFFF);
    s->Render();
    s->SetHidden(true);
    // If the hidden window drew, the dim would fall on the same pixels twice and leave about 43
    // instead of 105. The white fill before it makes that difference visible.
    s->Render();
    EXPECT_NEAR(tt::test::rgbOf(backBuffer()[size_t(230) * W + 300]).g, 255 - 150, 2);
}

} // namespace

namespace {

// The stars a win earned land in their slots once the buttons appear, one every 350 ms, each
// shrinking from 2.5 times its size onto its slot in 250 ms with a chime; the slots of stars
// not earned stay empty. A loss shows no stars, whatever it was given.
TEST_F(Results, TheStarsEarnedLandOneAfterAnotherWithAChime) {
    game_.folder().write("data/menu/statistics.ini", std::string(kLayout) +
                                                         "[Star1]\ntype=sprite\nx=20\ny=20\nignore=data/slot.tga\n"
                                                         "normal=data/star.tga\n"
                                                         "[Star2]\ntype=sprite\nx=40\ny=20\nignore=data/slot.tga\n"
                                                         "normal=data/star.tga\n"
                                                         "[Star3]\ntype=sprite\nx=60\ny=20\nignore=data/slot.tga\n"
                                                         "normal=data/star.tga\n");
    tt::test::writeSolidTga(game_.folder().file("data/slot.tga"), 10, 10, 0xFF808080);
    tt::test::writeSolidTga(game_.folder().file("data/star.tga"), 10, 10, 0xFFFFFF00);
    iniReleaseAll();
    struct Case {
        bool won;
        int stars;
        // Landed stars after the steps 78 (the first step with the buttons), 90, 91, 104, 105, 140.
        std::vector<int> landed;
    };
    const int steps[] = {78, 90, 91, 104, 105, 140};
    for (const Case& c :
         {Case{true, 3, {1, 1, 2, 2, 3, 3}}, Case{true, 1, {1, 1, 1, 1, 1, 1}}, Case{true, 0, {0, 0, 0, 0, 0, 0}},
          Case{true, 7, {1, 1, 2, 2, 3, 3}}, Case{false, 2, {0, 0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(std::to_string(c.stars) + (c.won ? " won" : " lost"));
        g_sounds.clear();
        Game::sLevelResult result;
        result.stars = c.stars;
        UIStatistics* s = open(c.won, result);
        int done = 0;
        stepTo(s, done, 77);
        ASSERT_EQ(s->CurrentStage(), UIStatistics::BUTTONS);
        EXPECT_EQ(s->StarsLanded(), 0);
        const uint32_t slot = pixel(s, 25, 25);
        if (c.won) {
            EXPECT_EQ(slot & 0xFF, 0x80u) << "no empty slot";
        }
        for (size_t i = 0; i < std::size(steps); ++i) {
            stepTo(s, done, steps[i]);
            EXPECT_EQ(s->StarsLanded(), c.landed[i]) << "step " << steps[i];
        }
        int chimes = 0;
        for (const std::string& sound : g_sounds)
            chimes += sound == "result_star@0";
        EXPECT_EQ(chimes, c.landed.back());
        if (c.landed.back() > 0) {
            EXPECT_EQ(pixel(s, 25, 25) & 0xFF, 0x00u) << "the first slot shows no star";
            EXPECT_FLOAT_EQ(s->StarScale(0), 1.0f);
        }
        play_.RemoveChild(s);
    }
    // The first star's fall: 2.5 times its size on landing, 1 after 250 ms.
    Game::sLevelResult result;
    result.stars = 1;
    UIStatistics* s = open(true, result);
    int done = 0;
    stepTo(s, done, 78);
    EXPECT_FLOAT_EQ(s->StarScale(0), 2.5f - 1.5f * 0.1f);
    stepTo(s, done, 83);
    EXPECT_FLOAT_EQ(s->StarScale(0), 2.5f - 1.5f * 0.6f);
    stepTo(s, done, 87);
    EXPECT_FLOAT_EQ(s->StarScale(0), 1.0f);
    EXPECT_FLOAT_EQ(s->StarScale(1), 1.0f) << "a slot without its star is drawn at its size";
}

} // namespace
