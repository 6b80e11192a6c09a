#pragma once
// The numbers that tune play ("data/balance.ini", section "Main") and the developer
// switches ("data/test.ini", section "main"). Both are read once, at the first loading
// step, and then read by every gameplay module as plain fields.
//
// Key kinds by first letter: i an integer, f a float, t a duration written in whole
// seconds and held here in milliseconds. A key missing from the file reads as 0.
#include <cstdint>

namespace Game {

struct sBalance {
    int iPathLenMax = 150;
    int tBonusFastMovePeriod = 10000;
    int tBonusInvisiblePeriod = 10000;
    int tFirstHintDialogTimeout = 3000;
    int tBonusNoDwarfsPeriod = 10000;
    int iScoreForSecret = 100;
    int tBonusFreezePeriod = 10000;
    float fBonusFastMoveFactor = 2.0f;
    int iPathBoundYS = 40;
    int iPathBoundXS = 40;
    int iScoreForGift = 100;
    int iDwarfHitValidSoundProbability = 33;
    int tBonusSlowTimePeriod = 10000;
    float fDwarfPeriodMin = 1.0f; // seconds; the spawner works in round(value * 1000) ms
    int tBonusFreezeSinglePeriod = 10000;
    int iDwarfHitInvalidSoundProbability = 33;
    int iScoreForGrinch = 100;
    int iProximityAlarm = 100;
    int iScoreForLevel = 100;
    int iDwarfStepDelta = 30;
    int iDistanceToAddNodeMin = 15;
    int iScoreForBonus = 100;
    float fBonusSlowTimeFactor = 0.4f;
    int iDistanceFromSledgeToFinalTurn = 30;
    float fBonusSloveMoveFactor = 0.5f;
    int tBonusSlowMovePeriod = 10000;
};

extern sBalance balance;

// Bonus kinds that last a while, as numbered by the bonus manager. The random bonus (7)
// and the score bonus (8) have no duration.
enum eBonusDurationKind {
    BONUS_INVISIBLE = 0,
    BONUS_SLOW_MOVE = 1,
    BONUS_SLOW_TIME = 2,
    BONUS_FREEZE = 3,
    BONUS_NO_DWARFS = 4,
    BONUS_FREEZE_SINGLE = 5,
    BONUS_FAST_MOVE = 6,
    BONUS_DURATION_KINDS = 7
};

// Milliseconds by bonus kind; filled by balanceLoad.
extern int bonusDuration[BONUS_DURATION_KINDS];
// The duration of a bonus kind in ms; 0 for kinds without a duration.
int bonusDurationOf(int kind);

struct sTestSwitches {
    int16_t Game_Grid = 0;
    int16_t Game_Snow = 0;
    int16_t Game_Show_Bonus_Places = 0;
    int16_t Game_Show_Bound = 0;
    int16_t Game_Kill_Dwarf = 0;
    int16_t Game_Freeze_Sources = 0;
    int16_t Game_NoGameOver = 0;
    int16_t Game_Show_Path = 0;
    int16_t Game_Show_Sources = 0;
    int16_t Game_Show_Version = 0;
    int16_t Game_Tutorial_Off = 0;
    int16_t Game_DwarfDebug = 0;
    int16_t Game_Test_Level = 0; // a level number when not 0
    int16_t Game_Slow = 0;
    int16_t Game_Test_Room = 0;
};

extern sTestSwitches testSwitches;

// Reads the 26 balance keys (every one of them; missing ones become 0) and fills the
// bonus duration table.
void balanceLoad(const char* file = "data/balance.ini");
// Reads the 15 switches; missing ones become 0.
void testSwitchesLoad(const char* file = "data/test.ini");

} // namespace Game
