// Bonuses and the gift thief on the real level play screen: the screen runs the bonus schedule
// and scores a pick-up, a theft takes a delivered gift off its count and brings one more
// elf, and a click on the walking gift thief chases him off for points. Once the level is
// won he still walks his way but takes nothing.
#include "files/ini.h"
#include "game/balance.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/grinch.h"
#include "game/hints.h"
#include "profile/progress.h"
#include "shared/game_random.h"
#include "support/play_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Game;

const char* const kBonusElves = "[Elf]\ntype=dwarf\nlayer=10\nisCircle=1\nboundXS=13\nspeed=2\ngifts=1\n";
const char* const kBonuses = "[BonusScore]\ntype=bonus\nlayer=9\nisCircle=1\nboundXS=20\n";

// An elf every 20 seconds walks right along y = 400 over the bonus place; a bonus comes
// every second; the gift thief comes out after 2 s and walks 100 pixels to the sledge's side.
const char* const kBonusLevel = "[Goals]\ngifts=5\n"
                                "[Dwarfs]\nperiodMin=20\nperiodMax=20\nphase=1\ntype1=Elf\nprobability1=1\n"
                                "[Bonuses]\nperiodMin=1\nperiodMax=1\ntype1=BonusScore\nprobability1=1\n"
                                "[West]\ntype=source\nx=100\ny=400\ndir_x=1\ndir_y=0\n"
                                "[Spot]\ntype=bonusPlace\nx=200\ny=400\n"
                                "[Grinch]\ntype=grinch\nx=900\ny=100\nisCircle=1\nboundXS=30\nspeed=5\n"
                                "periodMin=2\nperiodMax=2\nnodes=2\nnode0x=900\nnode0y=100\nnode1x=800\nnode1y=100\n";
// Used both for the map's file name and for makeGame, so the screen loads the level written by
// SetUp.
constexpr int kLevelNumber = 7;

class BonusPlay : public tt::test::PlayScreenTest {
protected:
    BonusPlay() : PlayScreenTest("bonusplay") {}

    void SetUp() override {
        const auto& f = folder_.folder();
        f.write("data/bonus/bonuses.ini", kBonuses);
        f.write("data/maps/map" + std::to_string(kLevelNumber) + ".ini", kBonusLevel);
        writeScreens(tt::test::kPlayHud, kBonusElves);
        balance.iScoreForBonus = 50;
        balance.iScoreForGrinch = 70;
        gameRandSeed(3);
        play(kLevelNumber);
    }
    cGrinch* grinch() const {
        for (cObject* o : game_->objects.Items())
            if (auto* g = dynamic_cast<cGrinch*>(o))
                return g;
        return nullptr;
    }
};

TEST_F(BonusPlay, TheScreenRunsTheScheduleAndScoresAPickUp) {
    cGame& g = *game_;
    ASSERT_EQ(g.bonuses.table.size(), 1u);
    // 41 * 25 = 1025 ms, just past the bonus period of one second.
    steps(41);
    ASSERT_EQ(g.bonuses.occupied.size(), 1u) << "a bonus on the place after a second";
    // The first elf walks along y = 400 into it.
    int k = 0;
    // Gives up after 400 steps, or 10 s. The elves come 20 s apart, so only the first can make the
    // pick-up.
    while (g.score == 0 && k++ < 400)
        steps(1);
    EXPECT_EQ(g.score, 50);
    EXPECT_EQ(g.result.bonusScore, 50);
    // The place is freed by an update after the one that scored, hence one more step.
    steps(1);
    EXPECT_TRUE(g.bonuses.occupied.empty()) << "the pick-up freed the place";
}

TEST_F(BonusPlay, ATheftLowersTheCountsAndAClickChasesTheGrinchOff) {
    cGame& g = *game_;
    cGrinch* thief = grinch();
    ASSERT_NE(thief, nullptr);
    // Sets up delivered gifts directly, so there is something to steal without playing the level
    // that far.
    g.giftsDelivered = 2;
    int sentBefore = 0, k = 0;
    while (g.giftsDelivered == 2 && k++ < 400) {
        // Read again before every step, because elves setting out change this count as well. After
        // the loop it holds the value from just before the theft.
        sentBefore = g.giftsSentOut;
        steps(1);
    }
    EXPECT_EQ(g.giftsDelivered, 1);
    EXPECT_EQ(g.giftsSentOut, sentBefore - 1);
    // One gift fewer sent out means one more elf is due, so the spawn timer must be running again.
    EXPECT_FALSE(g.spawner.spawnTimer.flags & CAnimTimer::FINISHED);
    ASSERT_TRUE(thief->walking) << "on his way back";

    const int px = roundToInt(thief->x), py = roundToInt(thief->y);
    const int scoreBefore = g.score;
    // Packs x into the low 16 bits and y into the high 16: (850, 100) becomes 100 * 65536 + 850 =
    // 6554450. The uint16_t casts keep a negative x from spilling into y.
    g.OnKeyDown(1, int32_t(uint32_t(uint16_t(px)) | uint32_t(uint16_t(py)) << 16));
    // Pressed and released at the same point with no update in between, so he cannot walk out from
    // under the click.
    g.OnKeyUp(1, int32_t(uint32_t(uint16_t(px)) | uint32_t(uint16_t(py)) << 16));
    EXPECT_FALSE(thief->walking);
    EXPECT_TRUE(thief->Has(OBJ_HIDDEN));
    EXPECT_EQ(g.score, scoreBefore + 70);
    EXPECT_EQ(g.giftsDelivered, 1) << "the stolen gift stays stolen";
}

// Won while he waits: he comes out and walks to the sledge and back, and the count that won
// the level stays where it is.
TEST_F(BonusPlay, AfterAWinTheThiefStealsNothing) {
    cGame& g = *game_;
    cGrinch* thief = grinch();
    ASSERT_NE(thief, nullptr);
    g.giftsDelivered = g.giftGoal;
    g.gameWon();
    bool cameOut = false;
    int k = 0;
    while (!(cameOut && !thief->walking) && k++ < 200) {
        steps(1);
        cameOut = cameOut || thief->walking;
    }
    ASSERT_TRUE(cameOut) << "he came out during the win";
    EXPECT_FALSE(thief->walking) << "and went home again";
    EXPECT_EQ(g.gameState, GAME_WON);
    EXPECT_EQ(g.giftsDelivered, g.giftGoal);
}

} // namespace
