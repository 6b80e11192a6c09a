// The autoplayer on small levels played by the real try-out screen: its strokes go through
// the window's message queue shaped as the platform layer shapes a real mouse's (the same
// messages an input script makes), the screen draws paths from them around obstacles and
// into the sledge's door wherever it faces, two elves heading for the door together are
// kept apart, and an elf that cannot reach the door is given no stroke at all.
#include "app/app_state.h"
#include "app/autoplay.h"
#include "app/wndproc.h"
#include "files/ini.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/level_run.h"
#include "game/names.h"
#include "game/sledge.h"
#include "platform/input_script.h"
#include "platform/window.h"
#include "shared/game_random.h"
#include "support/scratch.h"
#include "ui/UIWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Game;
using autoplay::cAutoPlayer;
using plat::Msg;

// The shipped elf's shape, at twice its speed so that the levels play quickly.
const char* const kElves = "[Elf]\ntype=dwarf\nlayer=10\nisCircle=1\nboundY=12\nboundXS=13\nboundYS=13\n"
                           "mouseBoundXS=22\nmouseBoundYS=30\nspeed=2\ngifts=1\n";

// One spawning point on the left (unless a case places its elves itself), the sledge on the right with its door towards
// the elf (boundAngle 0) unless a case turns it; each case adds its own sections.
std::string levelText(int gifts, const std::string& sledgeAngle, const std::string& extra, bool source = true) {
    return "[Goals]\ngifts=" + std::to_string(gifts) + "\n[Dwarfs]\ntype1=Elf\nprobability1=1\n" +
           (source ? "[Source]\ntype=source\nx=40\ny=420\ndir_x=1\ndir_y=0\n" : "") +
           "[Sledge]\ntype=sledge\nx=800\ny=420\nlayer=10\nboundX=4\nboundY=14\nboundXS=78\nboundYS=34\n"
           "boundAngle=" +
           sledgeAngle + "\ndwarf1=Elf\n" + extra;
}

class Autoplay : public ::testing::Test {
protected:
    void SetUp() override {
        balance = sBalance{};
        balance.iPathLenMax = 1500; // as the shipped balance has it
        testSwitches = sTestSwitches{};
        gameRandSeed(7);
        iniReleaseAll();
        folder_.folder().write("data/dwarfs/dwarfs.ini", kElves);
        root_ = new UIWnd;
        app().root = root_;
        app().inputReady = true;
        Msg m;
        while (plat::peekMessage(m)) {
        }
    }
    void TearDown() override {
        delete app().root;
        app() = AppState{};
        iniReleaseAll();
        balance = sBalance{};
    }

    // The try-out screen on level 99 of the scratch folder, as the only screen.
    UILevelRun* play(const std::string& level) {
        folder_.folder().write("data/maps/map99.ini", level);
        iniReleaseAll();
        run_ = new UILevelRun(99, false, false);
        root_->AddChild(run_);
        return run_;
    }

    std::vector<cDwarf*> elves() {
        std::vector<cDwarf*> out;
        for (cObject* o : run_->Objects().Items())
            if (sameNoCase(o->type, "dwarf"))
                out.push_back(static_cast<cDwarf*>(o));
        return out;
    }
    cSledge* sledge() {
        for (cObject* o : run_->Objects().Items())
            if (sameNoCase(o->type, "sledge"))
                return static_cast<cSledge*>(o);
        return nullptr;
    }
    cDwarf* addElf(float x, float y, float dx, float dy) {
        auto* elf = new cDwarf;
        elf->Load("data/dwarfs/dwarfs.ini", "Elf");
        elf->elfStart(x, y, dx, dy);
        run_->Objects().Add(elf);
        return elf;
    }

    // The messages the autoplayer posts at this step, taken from the queue.
    std::vector<Msg> think(long step) {
        for (const Msg& m : player_.Think(run_->Objects(), run_->ClientWidth(), run_->ClientHeight(), step))
            plat::postMessage(m);
        std::vector<Msg> taken;
        Msg m;
        while (plat::peekMessage(m))
            taken.push_back(m);
        return taken;
    }
    // Plays until the level is decided: each step the screen's update, then the
    // autoplayer's look and its messages through the window procedure. Answers the steps.
    long playOut(long limit) {
        long step = 0;
        for (; step < limit && player_.Outcome() == autoplay::PLAYING; ++step) {
            root_->Update(25);
            for (const Msg& m : think(step)) {
                strokes_ += m.id == plat::MSG_LBUTTONDOWN;
                appWndProc(m);
            }
        }
        return step;
    }

    tt::test::ScratchCurrentFolder folder_{"autoplay"};
    UIWnd* root_ = nullptr;
    UILevelRun* run_ = nullptr;
    cAutoPlayer player_;
    int strokes_ = 0;
};

TEST_F(Autoplay, AStrokeIsTheQueuedMessagesOfAMouseAndTheScreenDrawsItsPath) {
    play(levelText(1, "0", ""));
    std::vector<Msg> stroke;
    long step = 0;
    for (; step < 200 && stroke.empty(); ++step) {
        root_->Update(25);
        stroke = think(step);
    }
    ASSERT_FALSE(stroke.empty()) << "no stroke for the elf as it walks in";
    cDwarf* elf = elves().at(0);
    auto x = [](const Msg& m) { return int(int16_t(uint32_t(m.lParam) & 0xFFFF)); };
    auto y = [](const Msg& m) { return int(int16_t(uint32_t(m.lParam) >> 16)); };

    // A hand's stroke: to the elf, press on it, moves with the button held, release.
    ASSERT_GE(stroke.size(), 5u);
    EXPECT_EQ(stroke[0].id, uint32_t(plat::MSG_MOUSEMOVE));
    EXPECT_EQ(stroke[0].wParam, 0u);
    EXPECT_EQ(stroke[1].id, uint32_t(plat::MSG_LBUTTONDOWN));
    EXPECT_EQ(stroke[1].wParam, plat::MK_LBUTTON);
    EXPECT_LE(std::abs(x(stroke[1]) - int(elf->x)), 1);
    EXPECT_LE(std::abs(y(stroke[1]) - int(elf->y)), 1);
    EXPECT_EQ(stroke.back().id, uint32_t(plat::MSG_LBUTTONUP));
    for (size_t i = 2; i + 1 < stroke.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stroke[i].id, uint32_t(plat::MSG_MOUSEMOVE));
        EXPECT_EQ(stroke[i].wParam, plat::MK_LBUTTON);
        EXPECT_GT(intDistance(x(stroke[i - 1]), y(stroke[i - 1]), x(stroke[i]), y(stroke[i])),
                  balance.iDistanceToAddNodeMin)
            << "a move the game would not take";
        EXPECT_TRUE(x(stroke[i]) >= 0 && x(stroke[i]) < 1024 && y(stroke[i]) >= 0 && y(stroke[i]) < 768);
    }

    // The same stroke written as an input script comes out of SDL as the same messages.
    // (Only the press's button flags differ: SDL reads them from the real mouse, which a
    // script does not move; the game does not read them.)
    ASSERT_TRUE(plat::videoInit());
    plat::setPresentedArea(0, 0, 1024, 768, 1024, 768);
    std::string script;
    for (const Msg& m : stroke) {
        const char* what = m.id == plat::MSG_LBUTTONDOWN ? "press left"
                           : m.id == plat::MSG_LBUTTONUP ? "release left"
                                                         : "move";
        script += "0 " + std::string(what) + " " + std::to_string(x(m)) + " " + std::to_string(y(m)) + "\n";
    }
    ASSERT_TRUE(plat::inputScriptLoad(folder_.folder().write("stroke.input", script)));
    plat::inputScriptFeed(0);
    std::vector<Msg> scripted;
    Msg m;
    while (plat::peekMessage(m))
        scripted.push_back(m);
    plat::setPresentedArea(0, 0, 0, 0, 0, 0);
    plat::videoDone();
    ASSERT_EQ(scripted.size(), stroke.size());
    for (size_t i = 0; i < stroke.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scripted[i].id, stroke[i].id);
        EXPECT_EQ(scripted[i].lParam, stroke[i].lParam);
        if (stroke[i].id != plat::MSG_LBUTTONDOWN) {
            EXPECT_EQ(scripted[i].wParam, stroke[i].wParam);
        }
    }

    // Through the window procedure the screen hands the stroke to the elf: a path into the
    // sledge, which it walks to hand its gift over.
    for (const Msg& msg : stroke)
        appWndProc(msg);
    EXPECT_TRUE(elf->intoSledge);
    EXPECT_FALSE(elf->drawing);
    EXPECT_GE(elf->path.Count(), 3);
    for (; step < 2000 && run_->GiftsDelivered() == 0; ++step)
        root_->Update(25);
    EXPECT_EQ(run_->GiftsDelivered(), 1);
}

TEST_F(Autoplay, LeadsTheElfAroundObstaclesToTheDoorWhereverItFaces) {
    struct Case {
        const char* name;
        const char* sledgeAngle;
        std::string extra;
    };
    const Case cases[] = {
        {"open field", "0", ""},
        {"a wall across the way", "0", "[Wall]\ntype=barrier\nx=420\ny=400\nboundXS=20\nboundYS=240\n"},
        {"the door on the far side", "3.14", ""},
        {"trees and a wall before a door facing up", "1.57",
         "[Wall]\ntype=barrier\nx=560\ny=300\nboundXS=20\nboundYS=200\n"
         "[Tree1]\ntype=tree\nx=300\ny=380\nisCircle=1\nboundXS=30\n"
         "[Tree2]\ntype=tree\nx=300\ny=470\nisCircle=1\nboundXS=30\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete app().root;
        root_ = new UIWnd;
        app().root = root_;
        player_ = cAutoPlayer{};
        play(levelText(1, c.sledgeAngle, c.extra));
        playOut(4000);
        EXPECT_EQ(player_.Outcome(), autoplay::WON);
        EXPECT_EQ(run_->GiftsDelivered(), 1);
        EXPECT_EQ(sledge()->shakeTimer.flags & CAnimTimer::FINISHED, CAnimTimer::FINISHED) << "bumped the sledge";
        EXPECT_EQ(player_.Tally().corrections, 0) << "a way that needed mending";
    }
}

TEST_F(Autoplay, TwoElvesHeadingForTheDoorTogetherAreKeptApart) {
    play(levelText(2, "0", "", false));
    // Two elves as far above the door's line as below it: led the shortest way, both reach
    // the door at the same moment.
    cDwarf* upper = addElf(100, 264, 1, 0);
    cDwarf* lower = addElf(100, 604, 1, 0);
    autoplay::cRouteMap map;
    map.Build(run_->Objects(), *upper, 1024, 768);
    const autoplay::sDoorWay door = autoplay::doorWay(*sledge(), map);
    ASSERT_TRUE(door.valid);
    const std::vector<float> toDoor = map.DistancesTo(door.stage);
    auto shortest = [&](const cDwarf* elf) {
        std::vector<sPoint> way = map.WayDown(toDoor, {int(elf->x), int(elf->y)});
        way.push_back(door.approach);
        way.push_back(door.entry);
        return autoplay::forecastWay(way, elf->speed);
    };
    ASSERT_LT(autoplay::closestApproach(shortest(upper), shortest(lower), 26).closest, 26.0f)
        << "the case does not bring the elves together";

    playOut(4000);
    EXPECT_EQ(player_.Outcome(), autoplay::WON);
    EXPECT_EQ(run_->GiftsDelivered(), 2);
    EXPECT_GE(player_.Tally().closest, cAutoPlayer::kConflict) << "the elves came too near";
}

TEST_F(Autoplay, AnElfThatCannotReachTheDoorIsGivenNoStroke) {
    // The sledge walled in on every side, with gaps narrower than an elf.
    play(levelText(1, "0",
                   "[North]\ntype=barrier\nx=800\ny=330\nboundXS=150\nboundYS=10\n"
                   "[South]\ntype=barrier\nx=800\ny=520\nboundXS=150\nboundYS=10\n"
                   "[West]\ntype=barrier\nx=640\ny=425\nboundXS=10\nboundYS=105\n"
                   "[East]\ntype=barrier\nx=960\ny=425\nboundXS=10\nboundYS=105\n"));
    playOut(1500);
    EXPECT_EQ(player_.Outcome(), autoplay::PLAYING);
    EXPECT_EQ(strokes_, 0);
    EXPECT_EQ(run_->GiftsDelivered(), 0);
}

// The novice reacts to an elf about 1.2 s (48 steps) after it comes and keeps at most two
// elves on its paths; the expert leads every elf at once.
TEST_F(Autoplay, TheNoviceReactsLateAndLeadsAtMostTwoElves) {
    struct Case {
        autoplay::eSkill skill;
        long firstPressAtLeast, firstPressBefore;
        int mostOnPaths;
    };
    const Case cases[] = {{autoplay::EXPERT, 0, 8, 3}, {autoplay::NOVICE, 48, 60, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill == autoplay::NOVICE ? "novice" : "expert");
        delete app().root;
        root_ = new UIWnd;
        app().root = root_;
        player_ = cAutoPlayer{};
        player_.SetSkill(c.skill);
        play(levelText(3, "0", "", false));
        for (float y : {200.0f, 420.0f, 640.0f})
            addElf(60, y, 1, 0);
        long firstPress = -1;
        int mostOnPaths = 0;
        for (long step = 0; step < 160; ++step) {
            root_->Update(25);
            for (const Msg& m : think(step)) {
                if (m.id == plat::MSG_LBUTTONDOWN && firstPress < 0)
                    firstPress = step;
                appWndProc(m);
            }
            int onPaths = 0;
            for (const cDwarf* elf : elves())
                onPaths += !elf->path.finished && elf->path.Count() > 1;
            mostOnPaths = std::max(mostOnPaths, onPaths);
        }
        EXPECT_GE(firstPress, c.firstPressAtLeast);
        EXPECT_LT(firstPress, c.firstPressBefore);
        EXPECT_EQ(mostOnPaths, c.mostOnPaths);
    }
}

// The report counts the frames in which an elf's bound lies under a panel of the level display.
TEST_F(Autoplay, CountsTheFramesAnElfSpendsUnderAPanel) {
    play(levelText(1, "0", "", false));
    const std::vector<autoplay::sRect> panels = {{200, 0, 160, 60}};
    struct Case {
        const char* name;
        float x, y; // the elf's position; its bound lies 12 pixels below it, 13 round
        int counted;
    };
    const Case cases[] = {{"under the panel", 280, 30, 1},
                          {"its bound's edge just under the panel", 280, 60, 1},
                          {"below the panel", 280, 62, 0},
                          {"beside it", 390, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDwarf* elf = addElf(c.x, c.y, 1, 0);
        player_ = cAutoPlayer{};
        player_.CountHidden(run_->Objects(), panels);
        EXPECT_EQ(player_.Tally().hudFrames, c.counted);
        auto& items = run_->Objects().Items();
        run_->Objects().RemoveAt(int(std::find(items.begin(), items.end(), elf) - items.begin()));
    }
}

} // namespace
