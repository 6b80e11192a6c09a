// The level play screen on a small level in a scratch game folder: two spawning points that
// face each other across an open field, so that the elves they send walk into each other.
// Scoring and winning, losing with the shake, double speed, the level-wide bonuses, pause,
// the first-time secrets, the sound that announces a snowfall and the hint page choice.
#include "files/ini.h"
#include "game/balance.h"
#include "game/bonus.h"
#include "game/dwarf.h"
#include "game/game.h"
#include "game/hints.h"
#include "profile/progress.h"
#include "screens/screen_flow.h"
#include "shared/game_random.h"
#include "sound/mixer.h"
#include "sound/sound_internal.h"
#include "sound/sound_test_util.h"
#include "support/play_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Game;

const std::string kInterface = std::string(tt::test::kPlayHud) +
                               "[GiftsNum]\ntype=text\nx=36\ny=9\nxs=160\nys=52\n"
                               "[ScoresNum]\ntype=text\nx=236\ny=9\nxs=160\nys=52\n"
                               "[SecretsNum]\ntype=text\nx=436\ny=9\nxs=160\nys=52\n"
                               "[LevelNum]\ntype=text\nx=636\ny=9\nxs=160\nys=52\n"
                               "[Deer]\nperiod=5000\nstartX=1160\nstartY=150\nfinishX=-240\nfinishY=70\n";
const char* const kWholeScreen = tt::test::kPlayWholeScreen;
const char* const kElves = "[Elf]\ntype=dwarf\nlayer=10\nisCircle=1\nboundXS=13\nmouseBoundXS=22\nmouseBoundYS=30\n"
                           "speed=2\ngifts=1\n";
// Elves every second, from alternating points 400 pixels apart, heading at each other.
const char* const kLevel = "[Goals]\ngifts=3\nsecrets=2\n"
                           "[Dwarfs]\nperiodMin=1\nperiodMax=1\nphase=1\ntype1=Elf\nprobability1=1\n"
                           "[West]\ntype=source\nx=300\ny=400\ndir_x=1\ndir_y=0\n"
                           "[East]\ntype=source\nx=700\ny=400\ndir_x=-1\ndir_y=0\n";
const char* const kNoGifts = "[Goals]\ngifts=0\nsecrets=0\n"
                             "[Dwarfs]\nperiodMin=1\nperiodMax=1\nphase=1\ntype1=Elf\nprobability1=1\n"
                             "[West]\ntype=source\nx=300\ny=400\ndir_x=1\ndir_y=0\n";

// Per-level arrays in the progress start at level 1, so this level sits at index 4.
constexpr int kFixtureLevel = 5;
// One step is 25 ms, and 40 * 25 = 1000 ms.
constexpr int kStepsPerSecond = 40;

class GameTest : public tt::test::PlayScreenTest {
protected:
    GameTest() : PlayScreenTest("game") {}

    void SetUp() override {
        const auto& f = folder_.folder();
        for (int level : {1, kFixtureLevel, 31})
            f.write("data/maps/map" + std::to_string(level) + ".ini", kLevel);
        f.write("data/maps/map6.ini", kNoGifts);
        writeScreens(kInterface, kElves);
        balance.iScoreForGift = 10;
        balance.iScoreForLevel = 1000;
        balance.iScoreForSecret = 300;
        balance.iScoreForBonus = 50;
        testSwitches = sTestSwitches{};
        hintForgetPlayedLevels(); // every test a first play of its levels
        gameRandSeed(7);
    }

    cGame& play(int level = kFixtureLevel) { return PlayScreenTest::play(level); }
    std::vector<cDwarf*> elves() const {
        std::vector<cDwarf*> found;
        for (cObject* o : game_->objects.Items())
            if (std::string(o->type) == "dwarf")
                found.push_back(static_cast<cDwarf*>(o));
        return found;
    }
    // An elf with gifts that is not on the level (what the sledge reports).
    std::unique_ptr<cDwarf> carrier(int gifts) {
        auto elf = std::make_unique<cDwarf>();
        elf->gifts = gifts;
        return elf;
    }
    void command(const char* child) { game_->OnCommand(game_->FindChild(child)); }
};

TEST_F(GameTest, ALevelFileThatNamesItsLookHasItWhateverItsNumber) {
    const struct {
        int level;
        const char* play; // section "Play" of the level file
        int stage;
    } cases[] = {{7, "", 0},
                 {15, "", 1},
                 {25, "", 2},
                 {7, "[Play]\nlook=northpole\n", 2},
                 {25, "[Play]\nlook=Village\n", 0},
                 {3, "[Play]\nlook=forest\n", 1},
                 {15, "[Play]\nlook=moon\n", 1}};
    for (const auto& c : cases) {
        folder_.folder().write("data/maps/map" + std::to_string(c.level) + ".ini", std::string(kLevel) + c.play);
        iniReleaseAll();
        play(c.level);
        EXPECT_EQ(gameStage, c.stage) << "level " << c.level << " " << c.play;
        game_.reset();
    }
}

TEST_F(GameTest, LoadReadsTheGoalsBuildsTheHudAndOpensTheHint) {
    game_.reset(makeGame(kFixtureLevel));
    cGame& g = *game_;
    EXPECT_EQ(g.giftGoal, 3);
    EXPECT_EQ(g.secretGoal, 2);
    EXPECT_TRUE(g.hintOpen);
    ASSERT_NE(g.FindChild("Hint"), nullptr);
    // The HUD buttons exist under the hint but take no input until it closes, when Pause goes back
    // to UI_NORMAL below.
    for (const char* button : {"Pause", "SpeedX2", "SpeedNormal"})
        EXPECT_EQ(g.FindChild(button)->state, UI_IGNORE) << button;
    EXPECT_TRUE(g.FindChild("SpeedNormal")->IsHidden());
    EXPECT_FALSE(g.FindChild("SpeedX2")->IsHidden());
    EXPECT_EQ(playHost(), &g);
    EXPECT_EQ(gameStage, 0);
    // While the hint is up nothing moves.
    steps(3 * kStepsPerSecond);
    // Three seconds would have been enough for elves at one per second, yet the spawner's clock
    // has not started.
    EXPECT_EQ(g.spawner.elapsed, 0);
    command("Hint");
    EXPECT_FALSE(g.hintOpen);
    EXPECT_EQ(g.hintsShown, 1);
    EXPECT_EQ(g.FindChild("Hint"), nullptr);
    EXPECT_EQ(g.FindChild("Pause")->state, UI_NORMAL);
}

// A snowfall is announced by its sound as it begins, on a hand-driven mixer: the first pause
// of the level is two seconds.
TEST_F(GameTest, ASnowfallIsAnnouncedAsItBegins) {
    const auto& f = folder_.folder();
    f.write("data/fx/effects.ini", "[snowManager]\nperiod=10\nstartPeriodMin=2\nstartPeriodMax=2\n");
    const std::vector<uint8_t> gust = sndtest::wavBytes(sndtest::pcm16(std::vector<int16_t>(4000, 1000)));
    f.write("data/snd/gust.wav", std::string(gust.begin(), gust.end()));
    f.write("data/snd/sounds.ini", "[snow_start]\nname=data/snd/gust.wav\nmaxvolume=1\n");
    iniReleaseAll();
    snd::Mixer mixer{1024};
    snd::initWithMixer(&mixer, false);
    sndLoadScript("data/snd/sounds.ini");
    auto announced = [] {
        return std::count_if(snd::library().begin(), snd::library().end(), [](const sSoundEntry* e) {
            return e && std::string(e->name) == "snow_start" && (e->flags & snd::kIsPlay);
        });
    };
    cGame& g = play();
    ASSERT_NE(g.snow, nullptr);
    steps(2 * kStepsPerSecond - 2);
    EXPECT_FALSE(g.snow->Snowing());
    EXPECT_EQ(announced(), 0);
    steps(3);
    EXPECT_TRUE(g.snow->Snowing());
    EXPECT_EQ(announced(), 1) << "one gust as the snowfall begins";
    steps(kStepsPerSecond);
    EXPECT_EQ(announced(), 1) << "and none while it lasts";
    game_.reset();
    sndDone();
}

TEST_F(GameTest, LevelOneShowsTheTutorialPageThenASecondHint) {
    // Made without play, which would close both hints before they could be checked.
    game_.reset(makeGame(1));
    EXPECT_TRUE(game_->hintOpen);
    command("Hint");
    EXPECT_TRUE(game_->hintOpen) << "the second hint opens at once";
    EXPECT_EQ(game_->hintsShown, 1);
    command("Hint");
    EXPECT_FALSE(game_->hintOpen);
    EXPECT_EQ(game_->hintsShown, 2);
    const std::vector<int32_t>& shown = currentProgress().shownHints;
    // The tutorial page is entered in the player's list of shown hints like any other page.
    EXPECT_NE(std::find(shown.begin(), shown.end(), kTutorialHintPage), shown.end());
}

// A level file may name the page that opens it (after the tutorial on level 1) and keep its
// snow off; without the keys the page is drawn from the hint list (pages 2 and 3 here) and
// the snow falls.
TEST_F(GameTest, TheLevelFileNamesItsFirstHintPageAndItsSnow) {
    folder_.folder().write("data/hints.ini", "[1]\nhint=2\n[2]\nhint=3\n");
    hintsLoad("data/hints.ini");
    struct Case {
        const char* name;
        int level;
        std::string play; // the section "Play" of the level file
        std::vector<int32_t> pages;
        bool snow;
    };
    const Case cases[] = {
        {"a named page", kFixtureLevel, "[Play]\nfirstHint=7\nsnow=0\n", {7}, false},
        {"the tutorial, then the named page", 1, "[Play]\nfirstHint=9\n", {kTutorialHintPage, 9}, true},
        {"no keys: a page drawn from the list", kFixtureLevel, "", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.folder().write("data/maps/map" + std::to_string(c.level) + ".ini", std::string(kLevel) + c.play);
        iniReleaseAll();
        currentProgress() = sProgress{};
        hintForgetPlayedLevels(); // each case a first play, as in a run of its own
        play(c.level);
        const std::vector<int32_t>& shown = currentProgress().shownHints;
        if (c.pages.empty()) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0] == 2 || shown[0] == 3) << shown[0];
        } else {
            EXPECT_EQ(shown, c.pages);
        }
        EXPECT_EQ(game_->snow != nullptr, c.snow);
    }
}

TEST_F(GameTest, GiftsScoreAndTheGoalWinsThenTheResultsAndProgressFollow) {
    cGame& g = play();
    currentProgress().levelScores[kFixtureLevel - 2] = 4000; // the total up to level 4
    auto two = carrier(2), one = carrier(1);
    g.gameGiftDelivered(two.get());
    EXPECT_EQ(g.giftsDelivered, 2);
    EXPECT_EQ(g.score, 20);
    EXPECT_EQ(g.gameState, GAME_PLAYING);
    g.gameGiftDelivered(one.get());
    EXPECT_EQ(g.gameState, GAME_WON);
    EXPECT_EQ(g.score, 30 + 1000);
    EXPECT_TRUE(g.FindChild("Pause")->IsHidden());
    // A win is celebrated for 5.5 s at any speed; the reindeer fly after 3.5 s.
    steps(kWonDeerDelay / 25 - 1);
    EXPECT_FALSE(!(g.deer.timer.flags & CAnimTimer::FINISHED));
    steps(1);
    EXPECT_TRUE(!(g.deer.timer.flags & CAnimTimer::FINISHED));
    steps((kWonResultsDelay - kWonDeerDelay) / 25 - 1);
    EXPECT_EQ(g.gameState, GAME_WON);
    steps(1);
    EXPECT_EQ(g.gameState, GAME_WON_RESULTS);
    EXPECT_EQ(g.result.levelScore, 1030);
    EXPECT_EQ(g.result.total, 5030);
    EXPECT_EQ(g.result.secretGoal, 2);
    EXPECT_EQ(currentProgress().levelScores[kFixtureLevel - 1], 5030);
    EXPECT_EQ(currentProgress().level, kFixtureLevel + 1);
    EXPECT_EQ(currentProgress().levelMax, kFixtureLevel + 1);
    // More deliveries after the win count no second win.
    g.gameGiftDelivered(one.get());
    EXPECT_EQ(g.gameState, GAME_WON_RESULTS);
    EXPECT_EQ(g.score, 1040);
}

// The gift thief carries a delivered gift off: one more gift to deliver and to send out, and the
// spawner, which had stopped at the goal, sends again.
TEST_F(GameTest, AStolenGiftIsOneMoreToDeliverAndChasingTheThiefScores) {
    cGame& g = play();
    steps(4 * kStepsPerSecond); // three elves, one gift each: the goal's gifts are out
    // The rest depends on this state: with all three gifts out the spawner has nothing more to
    // send, so a wake-up can be seen.
    ASSERT_EQ(g.giftsSentOut, 3);
    ASSERT_EQ(g.GiftsStillNeeded(), 0);
    auto one = carrier(1);
    g.gameGiftDelivered(one.get());
    g.gameGiftStolen();
    // One delivered minus one stolen gives zero, while the goal itself stays at three.
    EXPECT_EQ(g.giftsDelivered, 0);
    EXPECT_EQ(g.GiftsStillNeeded(), 1);
    EXPECT_FALSE(g.spawner.spawnTimer.flags & CAnimTimer::FINISHED) << "the spawner is awake";
    g.gameAddScore(70);
    // The theft takes back no points: the 10 for the delivery remain and the 70 are added.
    EXPECT_EQ(g.score, 10 + 70);
}

TEST_F(GameTest, TheTypedWordWinsAtOnce) {
    cGame& g = play();
    for (char c : std::string("xWiN"))
        g.OnChar(c, 0);
    EXPECT_EQ(g.gameState, GAME_WON);
    EXPECT_EQ(g.score, 1000);
}

TEST_F(GameTest, TwoElvesThatMeetLoseTheLevelAndTheScreenShakes) {
    cGame& g = play();
    int step = 0;
    while (g.gameState == GAME_PLAYING && step < 20 * kStepsPerSecond) {
        steps(1);
        ++step;
    }
    ASSERT_EQ(g.gameState, GAME_LOST) << "after " << step << " steps";
    ASSERT_NE(g.result.lostBecause, nullptr);
    EXPECT_STREQ(g.result.lostBecause, "LostBump") << "the results will say that two elves bumped";
    EXPECT_FALSE(g.AlarmOn()) << "the alarm stops with the loss";
    ASSERT_GE(elves().size(), 2u);
    EXPECT_TRUE(g.collisionWave != nullptr);
    EXPECT_EQ(g.spawner.spawnTimer.period, 100000);
    EXPECT_TRUE(g.FindChild("Pause")->IsHidden());
    cDwarf* elf = elves().front();
    const float savedX = elf->savedX, savedY = elf->savedY;
    int shaken = 0;
    for (int i = 0; i < kShakeTime / 25 - 1; ++i) {
        steps(1);
        const float dx = elf->x - savedX, dy = elf->y - savedY;
        EXPECT_LE(std::abs(dx), 3.0f);
        EXPECT_LE(std::abs(dy), 3.0f);
        shaken += dx != 0 && dy != 0;
    }
    EXPECT_GT(shaken, 10);
    steps(1);
    EXPECT_EQ(elf->x, savedX);
    EXPECT_EQ(elf->y, savedY);
    steps((kLostResultsDelay - kShakeTime) / 25 - 1);
    EXPECT_EQ(g.gameState, GAME_LOST);
    steps(1);
    EXPECT_EQ(g.gameState, GAME_LOST_RESULTS);
    EXPECT_EQ(currentProgress().level, 1) << "a loss moves the player on to nothing";
}

// With Game_NoGameOver the elves bounce off each other: a near miss that raises the alarm
// while they are close and lets it go again once they are apart; a pause silences it.
TEST_F(GameTest, NoGameOverLetsElvesPassAndTheAlarmComesAndGoes) {
    testSwitches.Game_NoGameOver = 1;
    balance.iProximityAlarm = 100;
    cGame& g = play();
    bool wasOn = false, offAgain = false;
    for (int i = 0; i < 20 * kStepsPerSecond && !offAgain; ++i) {
        steps(1);
        wasOn |= g.AlarmOn();
        offAgain = wasOn && !g.AlarmOn();
    }
    EXPECT_TRUE(wasOn);
    EXPECT_TRUE(offAgain);
    EXPECT_EQ(g.gameState, GAME_PLAYING);
    while (!g.AlarmOn())
        steps(1);
    g.Pause();
    EXPECT_FALSE(g.AlarmOn());
}

TEST_F(GameTest, TheLastDeliveryAndACollisionInOneStepEndInALoss) {
    cGame& g = play();
    auto three = carrier(3);
    g.gameGiftDelivered(three.get());
    g.gameElvesCollided(three.get(), three.get());
    EXPECT_EQ(g.gameState, GAME_LOST);
    steps(kLostResultsDelay / 25);
    EXPECT_EQ(g.gameState, GAME_LOST_RESULTS);
    EXPECT_EQ(currentProgress().level, 1);
}

TEST_F(GameTest, DoubleSpeedDoublesTheSpawnerAndTheElvesButNotTheHintArrow) {
    cGame& g = play();
    // The first elf is due after 40 steps; one more makes sure that it is on the level.
    steps(kStepsPerSecond + 1); // the first elf is out
    ASSERT_EQ(elves().size(), 1u);
    cDwarf* elf = elves().front();
    const float x0 = elf->x;
    const int elapsed0 = g.spawner.elapsed;
    steps(4);
    const float normalWalk = elf->x - x0;
    command("SpeedX2");
    EXPECT_FLOAT_EQ(g.speedFactor, 2.0f);
    EXPECT_TRUE(g.FindChild("SpeedX2")->IsHidden());
    EXPECT_FALSE(g.FindChild("SpeedNormal")->IsHidden());
    // The button that takes over the place also takes the selection and the active state.
    EXPECT_EQ(g.SelectedChild(), g.FindChild("SpeedNormal"));
    EXPECT_EQ(g.FindChild("SpeedNormal")->state, UI_ACTIVE);
    const float x1 = elf->x;
    const int elapsed1 = g.spawner.elapsed;
    // Four normal steps are 100 ms. Reading the clock after the command also shows that the
    // command does not advance it.
    EXPECT_EQ(elapsed1 - elapsed0, 4 * 25);
    g.gameShowHintArrow({10, 10}, 0);
    steps(4);
    // The same number of steps before and after the switch, so the distances compare directly.
    EXPECT_FLOAT_EQ(elf->x - x1, 2 * normalWalk);
    // At double speed each 25 ms step counts as 50 for the spawner, 200 in all, while the arrow
    // below gets 100.
    EXPECT_EQ(g.spawner.elapsed - elapsed1, 4 * 50);
    EXPECT_EQ(g.hintArrow.timer.value, 4 * 25) << "the arrow keeps real time";
    command("SpeedNormal");
    EXPECT_FLOAT_EQ(g.speedFactor, 1.0f);
    EXPECT_FALSE(g.FindChild("SpeedX2")->IsHidden());
}

TEST_F(GameTest, AWinAtDoubleSpeedResetsTheSpeedAndKeepsTheEndTimerAtRealTime) {
    cGame& g = play();
    command("SpeedX2");
    g.gameWon();
    EXPECT_FLOAT_EQ(g.speedFactor, 1.0f);
    EXPECT_TRUE(g.FindChild("SpeedX2")->IsHidden());
    EXPECT_TRUE(g.FindChild("SpeedNormal")->IsHidden());
    steps(kWonResultsDelay / 25 - 1);
    EXPECT_EQ(g.gameState, GAME_WON);
    steps(1);
    EXPECT_EQ(g.gameState, GAME_WON_RESULTS);
}

// Level-wide bonuses: which kind stops spawning, how long, and which kinds reach the other elves.
struct BonusCase {
    // One of the BONUS_ values, or a plain number that has no level-wide effect.
    int kind;
    // Judged by whether the spawner's elapsed time stands still for a second after the bonus is
    // taken.
    bool stopsSpawning;
    // Judged by the bonus on the second elf. For BONUS_SLOW_TIME this field is not read, because
    // the clock factor is checked instead.
    bool reachesOthers;
    bool lasts; // a level-wide bonus with a time of its own
};

class LevelBonus : public GameTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(LevelBonus, StopsSpawningForItsTimeAndReachesTheOtherElves) {
    const BonusCase& c = GetParam();
    // The periods are 2000 ms, or 80 steps, and are checked in two halves: still on after 40
    // steps, over after 80.
    balance.tBonusFreezePeriod = 2000;
    balance.tBonusNoDwarfsPeriod = 2000;
    balance.tBonusSlowTimePeriod = 2000;
    testSwitches.Game_NoGameOver = 1; // the elves walk on through each other
    cGame& g = play();
    // Elves come at one and two seconds, so 81 steps leave two out: one to take the bonus and one
    // to watch.
    steps(2 * kStepsPerSecond + 1); // two elves are out
    std::vector<cDwarf*> two = elves();
    ASSERT_EQ(two.size(), 2u);
    cBonus bonus;
    bonus.kind = c.kind;
    g.gameBonusTaken(two[0], &bonus);
    EXPECT_EQ(g.score, 50);
    EXPECT_EQ(g.result.bonusScore, 50);
    // The slow time is the level's own clock; the others show on the elves.
    if (c.kind == BONUS_SLOW_TIME) {
        EXPECT_FLOAT_EQ(gameTimeFactor, balance.fBonusSlowTimeFactor);
    } else {
        EXPECT_EQ(two[1]->bonus, c.reachesOthers ? c.kind : int(DWARF_BONUS_NONE));
    }
    EXPECT_EQ(two[0]->bonus, int(DWARF_BONUS_NONE)) << "the taker applies its bonus itself";
    const int elapsed = g.spawner.elapsed;
    const float walked = two[1]->x;
    steps(kStepsPerSecond);
    // Slow time makes the clock run slower but not stop, so it counts as not stopping the spawner.
    EXPECT_EQ(g.spawner.elapsed == elapsed, c.stopsSpawning);
    if (c.kind == BONUS_NO_DWARFS) {
        EXPECT_NE(two[1]->x, walked) << "elves on the level keep walking";
    }
    if (c.lasts) {
        EXPECT_EQ(g.levelBonus.state, c.kind);
        steps(kStepsPerSecond);
        // The bonus time is real time even for slow time; measured on the slowed clock it would
        // not be over yet.
        EXPECT_EQ(g.levelBonus.state, BONUS_KIND_NONE);
        EXPECT_FLOAT_EQ(gameTimeFactor, 1.0f);
        const int after = g.spawner.elapsed;
        steps(1);
        // One step is enough to show that the spawner runs again once the bonus ends.
        EXPECT_GT(g.spawner.elapsed, after);
    } else {
        EXPECT_EQ(g.levelBonus.state, BONUS_KIND_NONE);
    }
}

// The last case, kind 8, does nothing to the level or the second elf, yet it earns the 50 points
// like the others.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LevelBonus,
    ::testing::Values(BonusCase{BONUS_INVISIBLE, false, true, false}, BonusCase{BONUS_SLOW_MOVE, false, false, false},
                      BonusCase{BONUS_SLOW_TIME, false, true, true}, BonusCase{BONUS_FREEZE, true, true, true},
                      BonusCase{BONUS_NO_DWARFS, true, false, true}, BonusCase{BONUS_FAST_MOVE, false, true, false},
                      BonusCase{8, false, false, false}));

TEST_F(GameTest, AGiftGoalOfNothingSendsNoElf) {
    cGame& g = play(6);
    steps(10 * kStepsPerSecond);
    EXPECT_TRUE(elves().empty());
    EXPECT_EQ(g.gameState, GAME_PLAYING);
}

TEST_F(GameTest, PauseAndAnOpenHintFreezeThePass) {
    cGame& g = play();
    steps(kStepsPerSecond + 1);
    ASSERT_EQ(elves().size(), 1u);
    cDwarf* elf = elves().front();
    g.OnKeyDown(VK_ESCAPE, 0);
    ASSERT_TRUE(g.paused);
    ASSERT_NE(g.FindChild("GameMenu"), nullptr);
    EXPECT_TRUE(g.FindChild("Pause")->IsHidden());
    const float x = elf->x;
    const int elapsed = g.spawner.elapsed;
    steps(kStepsPerSecond);
    EXPECT_EQ(elf->x, x);
    EXPECT_EQ(g.spawner.elapsed, elapsed);
    g.soundOn = 0; // the menu's sound switch
    // A bare window with the right name is enough, since the command is told apart by the name of
    // its source.
    UIWnd resume;
    resume.SetName("GameResume");
    g.OnCommand(&resume);
    EXPECT_FALSE(g.paused);
    EXPECT_EQ(g.FindChild("GameMenu"), nullptr);
    EXPECT_FALSE(g.FindChild("Pause")->IsHidden());
    // The level was at normal speed when paused, so SpeedX2 is the one of the pair that returns.
    EXPECT_FALSE(g.FindChild("SpeedX2")->IsHidden());
    EXPECT_EQ(currentProgress().soundOn, 0) << "the menu's switch is kept";
    // A single step moves the elf again, so the freeze ends with the resume and not after a delay.
    steps(1);
    EXPECT_NE(elf->x, x);
}

TEST_F(GameTest, EscapePausesOnlyWhilePlaying) {
    cGame& g = play();
    g.gameWon();
    g.OnKeyDown(VK_ESCAPE, 0);
    EXPECT_FALSE(g.paused);
    steps(kWonResultsDelay / 25);
    ASSERT_EQ(g.gameState, GAME_WON_RESULTS);
    g.OnKeyDown(VK_ESCAPE, 0);
    EXPECT_FALSE(g.paused);
    EXPECT_EQ(g.FindChild("GameMenu"), nullptr);
}

// After a resume the pointer may still rest on the Pause button: the next press there
// pauses again, whether it moved within the button or not.
TEST_F(GameTest, ThePauseButtonAnswersEveryPressAfterAResume) {
    const int32_t onPause = plat::packPosition(890, 30);
    const struct {
        const char* how;
        bool escape; // resumed with Escape, else with the menu's Resume
        bool moved;  // the pointer moved within the button before the press
    } cases[] = {
        {"Resume, still", false, false},
        {"Escape, still", true, false},
        {"Resume, moved within", false, true},
    };
    // A menu with its Resume button, which Escape presses.
    folder_.folder().write("data/menu/game.ini",
                           std::string(kWholeScreen) + "[GameResume]\ntype=sprite\nx=400\ny=300\nxs=200\nys=60\n");
    iniReleaseAll();
    for (const auto& c : cases) {
        cGame& g = play();
        g.OnMouseMove(0, onPause);
        for (int round = 0; round < 2; ++round) {
            g.OnKeyDown(VK_LBUTTON, onPause);
            g.OnKeyUp(VK_LBUTTON, onPause);
            ASSERT_TRUE(g.paused) << c.how << ", round " << round;
            if (c.escape) {
                g.OnKeyDown(VK_ESCAPE, onPause);
            } else {
                UIWnd resume;
                resume.SetName("GameResume");
                g.OnCommand(&resume);
            }
            ASSERT_FALSE(g.paused) << c.how;
            EXPECT_EQ(g.FindChild("Pause")->state, UI_NORMAL) << c.how;
            if (c.moved)
                g.OnMouseMove(0, plat::packPosition(892, 32));
        }
    }
}

TEST_F(GameTest, TheResultsButtonsChooseTheLeaveAction) {
    const std::pair<const char*, int> cases[] = {
        {"Next", LEAVE_GO_ON}, {"Restart", LEAVE_RESTART}, {"Menu", LEAVE_MAIN_MENU}};
    for (const auto& [button, action] : cases) {
        SCOPED_TRACE(button);
        cGame& g = play();
        UIWnd source;
        source.SetName(button);
        g.OnCommand(&source);
        EXPECT_EQ(g.gameState, GAME_LEAVING);
        EXPECT_EQ(g.leaveAction, action);
    }
}

// Secrets found in a play, by level, how many the level has, and whether the player had
// already found them all once.
struct SecretCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    int level;
    int found;
    // Written over the goal of two from the map file, which lets one map serve each case.
    int goal;
    bool flagBefore;
    bool firstTime;
};

class FirstTimeSecrets : public GameTest, public ::testing::WithParamInterface<SecretCase> {};

TEST_P(FirstTimeSecrets, AreSetOnlyTheFirstTimeExceptOnLevel31) {
    const SecretCase& c = GetParam();
    cGame& g = play(c.level);
    g.secretGoal = c.goal;
    // Levels above PROGRESS_LEVELS have no slot in this array, so the index must be guarded here
    // and in the check at the end.
    if (c.level <= PROGRESS_LEVELS)
        currentProgress().allSecretsFound[c.level - 1] = c.flagBefore;
    // Keeps the objects alive until the test ends, as the level receives plain pointers to them.
    std::vector<std::unique_ptr<cObject>> secrets;
    for (int i = 0; i < c.found; ++i) {
        secrets.push_back(std::make_unique<cObject>());
        // Each secret needs a name of its own, because the progress knows a secret by section name
        // and level.
        std::snprintf(secrets.back()->sectionName, sizeof secrets.back()->sectionName, "Secret%d", i);
        g.gameSecretFound(secrets.back().get());
    }
    // Secrets count in full both in the score and in the bonus part of the result: two give 600 in
    // each.
    EXPECT_EQ(g.score, c.found * 300);
    EXPECT_EQ(g.result.bonusScore, c.found * 300);
    g.gameWon();
    EXPECT_EQ(g.allSecretsFirstTime, c.firstTime);
    EXPECT_EQ(int(currentProgress().knownSecrets.size()), c.found);
    for (int i = 0; i < c.found; ++i)
        EXPECT_TRUE(progressKnowsSecret(("Secret" + std::to_string(i)).c_str(), currentProgress(), c.level));
    if (c.level <= PROGRESS_LEVELS) {
        // A flag once set stays set. The check for a nonzero count matters for 0 of 0, which
        // matches the goal but is not a find.
        EXPECT_EQ(currentProgress().allSecretsFound[c.level - 1] != 0, c.flagBefore || (c.found && c.found == c.goal));
    }
}

// Level 31 reports a first time whenever all its secrets are found, as no flag is kept for it.
INSTANTIATE_TEST_SUITE_P(Levels, FirstTimeSecrets,
                         ::testing::Values(SecretCase{"AllFirstTime", kFixtureLevel, 2, 2, false, true},
                                           SecretCase{"AllAgain", kFixtureLevel, 2, 2, true, false},
                                           SecretCase{"NotAll", kFixtureLevel, 1, 2, false, false},
                                           SecretCase{"LevelWithoutSecrets", kFixtureLevel, 0, 0, false, false},
                                           SecretCase{"Level31EveryTime", 31, 2, 2, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hint page a level opens with.
class HintChoice : public GameTest {
protected:
    void SetUp() override {
        // The base must run first: it writes the common files and loads the empty hint list that
        // the list below replaces.
        GameTest::SetUp();
        folder_.folder().write("data/hints.ini", "[1]\nhint=4\nisOnlyOnce=1\n[2]\nhint=0\n[3]\nhint=-1\n"
                                                 "[4]\nhint=7\n[5]\nhint=9\n");
        hintsLoad("data/hints.ini");
    }
};

TEST_F(HintChoice, AShuffleOfTheLevelPagesPicksOne) {
    std::vector<int> seen(10);
    // Three usable pages share 300 draws, about 100 each, so the floor of 50 leaves ample room for
    // chance.
    for (int i = 0; i < 300; ++i)
        ++seen[size_t(hintChoosePage(std::vector<int32_t>{}))];
    EXPECT_EQ(seen[0], 0);
    for (int page : {4, 7, 9})
        EXPECT_GT(seen[size_t(page)], 50) << page;
    // The three counts add up to every draw, so no other page number came up.
    EXPECT_EQ(seen[4] + seen[7] + seen[9], 300);
}

TEST_F(HintChoice, AOnceOnlyPageIsNotShownTwice) {
    sProgress player;
    hintRecordShown(4, player);
    hintRecordShown(4, player);
    // The braces make a list holding the one value 4, not four elements: the second record added
    // nothing.
    EXPECT_EQ(player.shownHints, std::vector<int32_t>{4});
    // Unfiltered, page 4 would come up in about one draw of three, so 100 draws without it are no
    // accident.
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(hintChoosePage(player), 4);
    // A page that may come again does.
    hintRecordShown(7, player);
    bool sevenAgain = false;
    for (int i = 0; i < 100; ++i)
        sevenAgain |= hintChoosePage(player) == 7;
    EXPECT_TRUE(sevenAgain);
}

TEST_F(HintChoice, NoPagesGiveNone) {
    hintsLoad("data/none.ini");
    // Page 0 means no page, which is also why the entry with hint=0 is never drawn above.
    EXPECT_EQ(hintChoosePage(std::vector<int32_t>{}), 0);
}

// A level's hints belong to its first play in a run: played again (a retry, or later from the
// map) it starts straight into play; another level still opens with its own.
TEST_F(GameTest, ALevelShowsItsHintsOnlyOnItsFirstPlayOfARun) {
    struct Case {
        int level;
        bool hint;
    };
    for (const Case& c : {Case{kFixtureLevel, true}, Case{kFixtureLevel, false}, Case{1, true}, Case{1, false},
                          Case{kFixtureLevel, false}}) {
        SCOPED_TRACE(c.level);
        game_.reset(makeGame(c.level));
        EXPECT_EQ(game_->hintOpen, c.hint);
        EXPECT_EQ(game_->FindChild("Hint") != nullptr, c.hint);
        if (c.hint)
            continue;
        EXPECT_EQ(game_->FindChild("Pause")->state, UI_NORMAL) << "the HUD waits for a hint that is not there";
        steps(kStepsPerSecond + 1);
        EXPECT_FALSE(elves().empty()) << "the retry does not play";
    }
    hintForgetPlayedLevels(); // a new run
    game_.reset(makeGame(kFixtureLevel));
    EXPECT_TRUE(game_->hintOpen);
}

// A won level earns a star, two or three as its score goes beyond a plain win (the goal's
// gifts and the level's points) by the level's thresholds; the best result is kept.
TEST_F(GameTest, AWinEarnsStarsByItsPointsBeyondAPlainWinAndTheBestIsKept) {
    folder_.folder().write("data/stars.ini", "[" + std::to_string(kFixtureLevel) + "]\ntwo=100\nthree=300\n");
    iniReleaseAll();
    struct Case {
        int extra; // points beyond the plain win of 3 gifts (30) and the level (1000)
        int stars, best;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{99, 1, 1}, Case{100, 2, 2}, Case{299, 2, 2}, Case{300, 3, 3},
                          Case{1000, 3, 3}, Case{0, 1, 3}}) {
        SCOPED_TRACE(c.extra);
        cGame& g = play();
        g.gameAddScore(c.extra);
        auto gifts = carrier(3);
        g.gameGiftDelivered(gifts.get());
        steps(kWonResultsDelay / 25);
        ASSERT_EQ(g.gameState, GAME_WON_RESULTS);
        EXPECT_EQ(g.result.stars, c.stars);
        EXPECT_EQ(currentProgress().stars[kFixtureLevel - 1], c.best);
    }
    // A level without thresholds earns one star for a win, a lost level none.
    for (int level : {1, kFixtureLevel}) {
        cGame& g = play(level);
        g.gameAddScore(5000);
        if (level == 1) {
            auto gifts = carrier(3);
            g.gameGiftDelivered(gifts.get());
            steps(kWonResultsDelay / 25);
            EXPECT_EQ(g.result.stars, 1);
        } else {
            g.gameLost(nullptr, nullptr);
            steps(kLostResultsDelay / 25);
            ASSERT_EQ(g.gameState, GAME_LOST_RESULTS);
            EXPECT_EQ(g.result.stars, 0);
            EXPECT_EQ(currentProgress().stars[kFixtureLevel - 1], 3) << "a loss took the best away";
        }
    }
}

} // namespace
