// Balance numbers and test switches read from small settings files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files/ini.h"
#include "game/balance.h"
#include "platform/fs.h"
#include "support/scratch.h"

namespace {

using Game::balance;
using Game::testSwitches;

class BalanceFiles : public ::testing::Test {
protected:
    // Released before and after each test, since the tests reuse the same file names with
    // different text and parsed files must not carry over.
    void SetUp() override { iniReleaseAll(); }
    void TearDown() override { iniReleaseAll(); }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = folder_ + "/" + name;
        // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(plat::writeFileAtomic(path, text.data(), text.size()));
        // Without this a second write to the same name could be answered from the text read
        // earlier.
        iniReleaseAll();
        return path;
    }
    // Has to be declared before folder_, which is initialised from its path.
    tt::test::ScratchFolder scratch_;
    std::string folder_ = scratch_.path();
};

// Every key gets a different value, so a key read into the wrong field shows.
const char* kFullBalance = "[Main]\r\n"
                           "iPathLenMax=151\r\n"
                           "tBonusFastMovePeriod=2\r\n"
                           "tBonusInvisiblePeriod=3\r\n"
                           "tFirstHintDialogTimeout=4\r\n"
                           "tBonusNoDwarfsPeriod=5\r\n"
                           "iScoreForSecret=106\r\n"
                           "tBonusFreezePeriod=7\r\n"
                           "fBonusFastMoveFactor=2.5\r\n"
                           "iPathBoundYS=41\r\n"
                           "iPathBoundXS=42\r\n"
                           "iScoreForGift=111\r\n"
                           "iDwarfHitValidSoundProbability=12\r\n"
                           "tBonusSlowTimePeriod=13\r\n"
                           "fDwarfPeriodMin=0.75\r\n"
                           "tBonusFreezeSinglePeriod=15\r\n"
                           "iDwarfHitInvalidSoundProbability=16\r\n"
                           "iScoreForGrinch=117\r\n"
                           "iProximityAlarm=118\r\n"
                           "iScoreForLevel=119\r\n"
                           "iDwarfStepDelta=20\r\n"
                           "iDistanceToAddNodeMin=21\r\n"
                           "iScoreForBonus=122\r\n"
                           "fBonusSlowTimeFactor=0.25\r\n"
                           "iDistanceFromSledgeToFinalTurn=24\r\n"
                           "fBonusSloveMoveFactor=0.125\r\n"
                           "tBonusSlowMovePeriod=26\r\n";

TEST_F(BalanceFiles, EveryKeyIsReadIntoItsField) {
    Game::balanceLoad(write("balance.ini", kFullBalance).c_str());
    EXPECT_EQ(balance.iPathLenMax, 151);
    // Keys starting with t are written in seconds and stored in milliseconds: 2 becomes 2000.
    // Counts, scores and factors are stored unscaled.
    EXPECT_EQ(balance.tBonusFastMovePeriod, 2000);
    EXPECT_EQ(balance.tBonusInvisiblePeriod, 3000);
    EXPECT_EQ(balance.tFirstHintDialogTimeout, 4000);
    EXPECT_EQ(balance.tBonusNoDwarfsPeriod, 5000);
    EXPECT_EQ(balance.iScoreForSecret, 106);
    EXPECT_EQ(balance.tBonusFreezePeriod, 7000);
    EXPECT_FLOAT_EQ(balance.fBonusFastMoveFactor, 2.5f);
    EXPECT_EQ(balance.iPathBoundYS, 41);
    EXPECT_EQ(balance.iPathBoundXS, 42);
    EXPECT_EQ(balance.iScoreForGift, 111);
    EXPECT_EQ(balance.iDwarfHitValidSoundProbability, 12);
    EXPECT_EQ(balance.tBonusSlowTimePeriod, 13000);
    EXPECT_FLOAT_EQ(balance.fDwarfPeriodMin, 0.75f); // seconds, as written
    EXPECT_EQ(balance.tBonusFreezeSinglePeriod, 15000);
    EXPECT_EQ(balance.iDwarfHitInvalidSoundProbability, 16);
    EXPECT_EQ(balance.iScoreForGrinch, 117);
    EXPECT_EQ(balance.iProximityAlarm, 118);
    EXPECT_EQ(balance.iScoreForLevel, 119);
    EXPECT_EQ(balance.iDwarfStepDelta, 20);
    EXPECT_EQ(balance.iDistanceToAddNodeMin, 21);
    EXPECT_EQ(balance.iScoreForBonus, 122);
    EXPECT_FLOAT_EQ(balance.fBonusSlowTimeFactor, 0.25f);
    EXPECT_EQ(balance.iDistanceFromSledgeToFinalTurn, 24);
    EXPECT_FLOAT_EQ(balance.fBonusSloveMoveFactor, 0.125f);
    EXPECT_EQ(balance.tBonusSlowMovePeriod, 26000);
}

TEST_F(BalanceFiles, BonusDurationsAreLaidOutByKind) {
    Game::balanceLoad(write("balance.ini", kFullBalance).c_str());
    // In order of kind: invisible, slow move, slow time, freeze, no dwarfs, single freeze, fast
    // move. This is neither the order of the keys in the file nor that of the fields, and since
    // each value differs, a swapped pair shows.
    const int expected[] = {3000, 26000, 13000, 7000, 5000, 15000, 2000};
    for (int kind = 0; kind < Game::BONUS_DURATION_KINDS; ++kind) {
        // The table and the accessor are checked separately, as the accessor also has to handle
        // kinds outside the table.
        EXPECT_EQ(Game::bonusDuration[kind], expected[kind]) << "kind " << kind;
        EXPECT_EQ(Game::bonusDurationOf(kind), expected[kind]) << "kind " << kind;
    }
    // Kinds without a duration, and negative ones, give 0 instead of reading beyond the table.
    EXPECT_EQ(Game::bonusDurationOf(7), 0); // random bonus
    EXPECT_EQ(Game::bonusDurationOf(8), 0); // score bonus
    EXPECT_EQ(Game::bonusDurationOf(-1), 0);
}

TEST_F(BalanceFiles, AMissingKeyReadsZeroNotTheReferenceValue) {
    // Only two keys are present. The values tested below are either these or zero; no built-in
    // default fills the gaps.
    Game::balanceLoad(write("balance.ini", "[Main]\r\ntBonusFreezePeriod=7\r\nfBonusSlowTimeFactor=0.25\r\n").c_str());
    EXPECT_EQ(balance.tBonusFreezePeriod, 7000);
    // balanceLoad also refills the duration table, so it agrees with the field just read: 7 s is
    // 7000 in both.
    EXPECT_EQ(Game::bonusDurationOf(Game::BONUS_FREEZE), 7000);
    EXPECT_FLOAT_EQ(balance.fBonusSlowTimeFactor, 0.25f);
    EXPECT_EQ(balance.iScoreForGift, 0);
    EXPECT_EQ(balance.iPathLenMax, 0);
    EXPECT_FLOAT_EQ(balance.fBonusFastMoveFactor, 0.0f);
    EXPECT_EQ(Game::bonusDurationOf(Game::BONUS_FAST_MOVE), 0);
}

TEST_F(BalanceFiles, AMissingFileZeroesEverything) {
    // Loading a full file first makes the zeros below meaningful: they must come from the second
    // load and not from the globals' initial state.
    Game::balanceLoad(write("balance.ini", kFullBalance).c_str());
    Game::balanceLoad((folder_ + "/absent.ini").c_str());
    EXPECT_EQ(balance.iScoreForGift, 0);
    EXPECT_EQ(balance.iProximityAlarm, 0);
    EXPECT_FLOAT_EQ(balance.fDwarfPeriodMin, 0.0f);
    // The derived table has to be cleared along with the fields, or old durations would outlive
    // the settings they came from.
    for (int kind = 0; kind < Game::BONUS_DURATION_KINDS; ++kind)
        EXPECT_EQ(Game::bonusDurationOf(kind), 0) << "kind " << kind;
}

// Seconds become milliseconds without leaving the int range, whichever key holds them.
TEST_F(BalanceFiles, SecondsBeyondTheIntRangeOfMillisecondsAreClamped) {
    const struct {
        const char* seconds;
        int ms;
    } cases[] = {{"2147483", 2147483000},   {"2147484", 2147483647},       {"2147483647", 2147483647},
                 {"-2147483", -2147483000}, {"-2147484", -2147483647 - 1}, {"-2147483648", -2147483647 - 1}};
    for (const auto& c : cases) {
        Game::balanceLoad(write("balance.ini", std::string("[Main]\r\ntBonusFreezePeriod=") + c.seconds +
                                                   "\r\ntFirstHintDialogTimeout=" + c.seconds + "\r\n")
                              .c_str());
        EXPECT_EQ(balance.tBonusFreezePeriod, c.ms) << c.seconds;
        EXPECT_EQ(balance.tFirstHintDialogTimeout, c.ms) << c.seconds;
        EXPECT_EQ(Game::bonusDurationOf(Game::BONUS_FREEZE), c.ms) << c.seconds;
    }
}

TEST_F(BalanceFiles, ValuesInAnotherSectionAreNotRead) {
    // The gift key sits under a foreign section and must be ignored, while the level key is found
    // although its section is written in lower case.
    Game::balanceLoad(write("balance.ini", "[Other]\r\niScoreForGift=5\r\n[main]\r\niScoreForLevel=9\r\n").c_str());
    EXPECT_EQ(balance.iScoreForGift, 0);
    EXPECT_EQ(balance.iScoreForLevel, 9); // section names ignore case
}

TEST_F(BalanceFiles, EverySwitchIsReadIntoItsField) {
    // The switches are numbered 1 to 15 in file order, so each value tells which key it came from.
    std::string file =
        write("test.ini", "[main]\r\n"
                          "Game_Grid=1\r\nGame_Snow=2\r\nGame_Show_Bonus_Places=3\r\nGame_Show_Bound=4\r\n"
                          "Game_Kill_Dwarf=5\r\nGame_Freeze_Sources=6\r\nGame_NoGameOver=7\r\n"
                          "Game_Show_Path=8\r\nGame_Show_Sources=9\r\nGame_Show_Version=10\r\n"
                          "Game_Tutorial_Off=11\r\nGame_DwarfDebug=12\r\nGame_Test_Level=13\r\n"
                          "Game_Slow=14\r\nGame_Test_Room=15\r\n");
    Game::testSwitchesLoad(file.c_str());
    // Must list the fields in the same order as the text above, because the loop expects entry i
    // to hold i + 1. A new switch needs a line in both places and a higher loop limit.
    const int16_t got[] = {
        testSwitches.Game_Grid,         testSwitches.Game_Snow,         testSwitches.Game_Show_Bonus_Places,
        testSwitches.Game_Show_Bound,   testSwitches.Game_Kill_Dwarf,   testSwitches.Game_Freeze_Sources,
        testSwitches.Game_NoGameOver,   testSwitches.Game_Show_Path,    testSwitches.Game_Show_Sources,
        testSwitches.Game_Show_Version, testSwitches.Game_Tutorial_Off, testSwitches.Game_DwarfDebug,
        testSwitches.Game_Test_Level,   testSwitches.Game_Slow,         testSwitches.Game_Test_Room};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(got[i], i + 1) << "switch " << i;
}

TEST_F(BalanceFiles, SwitchesFoundUnderACapitalisedSectionAndMissingOnesAreOff) {
    // Sets two switches that the second file leaves out, so the zeros below prove that a load
    // resets what it does not find.
    Game::testSwitchesLoad(write("test.ini", "[main]\r\nGame_Slow=1\r\nGame_Grid=1\r\n").c_str());
    Game::testSwitchesLoad(write("test2.ini", "[Main]\r\nGame_Test_Level=5\r\n").c_str());
    EXPECT_EQ(testSwitches.Game_Test_Level, 5);
    EXPECT_EQ(testSwitches.Game_Slow, 0);
    EXPECT_EQ(testSwitches.Game_Grid, 0);
    // A file that does not exist switches everything off too, including the 5 just loaded.
    Game::testSwitchesLoad((folder_ + "/absent.ini").c_str());
    EXPECT_EQ(testSwitches.Game_Test_Level, 0);
}

} // namespace
