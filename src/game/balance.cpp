#include "game/balance.h"

#include "files/ini.h"
#include "game/geometry.h"

namespace Game {

sBalance balance;
// 10 s per kind until balanceLoad fills the table.
int bonusDuration[BONUS_DURATION_KINDS] = {10000, 10000, 10000, 10000, 10000, 10000, 10000};
sTestSwitches testSwitches;

namespace {

constexpr const char* kBalanceSection = "Main";
constexpr const char* kTestSection = "main";

int readInt(const char* file, const char* key) { return iniGetInt(file, kBalanceSection, key, 0); }
int readSeconds(const char* file, const char* key) { return secondsToMs(readInt(file, key)); }
float readFloat(const char* file, const char* key) { return iniGetFloat(file, kBalanceSection, key, 0.0f); }

} // namespace

void balanceLoad(const char* file) {
    sBalance& b = balance;
    b.iPathLenMax = readInt(file, "iPathLenMax");
    b.tBonusFastMovePeriod = readSeconds(file, "tBonusFastMovePeriod");
    b.tBonusInvisiblePeriod = readSeconds(file, "tBonusInvisiblePeriod");
    b.tFirstHintDialogTimeout = readSeconds(file, "tFirstHintDialogTimeout");
    b.tBonusNoDwarfsPeriod = readSeconds(file, "tBonusNoDwarfsPeriod");
    b.iScoreForSecret = readInt(file, "iScoreForSecret");
    b.tBonusFreezePeriod = readSeconds(file, "tBonusFreezePeriod");
    b.fBonusFastMoveFactor = readFloat(file, "fBonusFastMoveFactor");
    b.iPathBoundYS = readInt(file, "iPathBoundYS");
    b.iPathBoundXS = readInt(file, "iPathBoundXS");
    b.iScoreForGift = readInt(file, "iScoreForGift");
    b.iDwarfHitValidSoundProbability = readInt(file, "iDwarfHitValidSoundProbability");
    b.tBonusSlowTimePeriod = readSeconds(file, "tBonusSlowTimePeriod");
    b.fDwarfPeriodMin = readFloat(file, "fDwarfPeriodMin");
    b.tBonusFreezeSinglePeriod = readSeconds(file, "tBonusFreezeSinglePeriod");
    b.iDwarfHitInvalidSoundProbability = readInt(file, "iDwarfHitInvalidSoundProbability");
    b.iScoreForGrinch = readInt(file, "iScoreForGrinch");
    b.iProximityAlarm = readInt(file, "iProximityAlarm");
    b.iScoreForLevel = readInt(file, "iScoreForLevel");
    b.iDwarfStepDelta = readInt(file, "iDwarfStepDelta");
    b.iDistanceToAddNodeMin = readInt(file, "iDistanceToAddNodeMin");
    b.iScoreForBonus = readInt(file, "iScoreForBonus");
    b.fBonusSlowTimeFactor = readFloat(file, "fBonusSlowTimeFactor");
    b.iDistanceFromSledgeToFinalTurn = readInt(file, "iDistanceFromSledgeToFinalTurn");
    // The string has to match the key in the file, odd spelling included, or the factor reads as
    // 0.
    b.fBonusSloveMoveFactor = readFloat(file, "fBonusSloveMoveFactor");
    b.tBonusSlowMovePeriod = readSeconds(file, "tBonusSlowMovePeriod");

    // These are copies: a later change to a field of balance doesn't reach the table until
    // balanceLoad runs again. They follow the reads because they take the converted values, so a
    // tBonusFreezePeriod of 8 in the file gives 8000 in both places.
    bonusDuration[BONUS_INVISIBLE] = b.tBonusInvisiblePeriod;
    bonusDuration[BONUS_SLOW_MOVE] = b.tBonusSlowMovePeriod;
    bonusDuration[BONUS_SLOW_TIME] = b.tBonusSlowTimePeriod;
    bonusDuration[BONUS_FREEZE] = b.tBonusFreezePeriod;
    bonusDuration[BONUS_NO_DWARFS] = b.tBonusNoDwarfsPeriod;
    bonusDuration[BONUS_FREEZE_SINGLE] = b.tBonusFreezeSinglePeriod;
    bonusDuration[BONUS_FAST_MOVE] = b.tBonusFastMovePeriod;
}

// The range check answers 0 for kinds 7 and 8, which have no duration, and for negative numbers,
// instead of reading outside the table.
int bonusDurationOf(int kind) { return kind >= 0 && kind < BONUS_DURATION_KINDS ? bonusDuration[kind] : 0; }

void testSwitchesLoad(const char* file) {
    // Narrowed to 16 bits, so a switch has to stay within -32768..32767; 65536 would come out as
    // 0, the same as a missing key.
    auto read = [file](const char* key) { return int16_t(iniGetInt(file, kTestSection, key, 0)); };
    sTestSwitches& t = testSwitches;
    t.Game_Grid = read("Game_Grid");
    t.Game_Snow = read("Game_Snow");
    t.Game_Show_Bonus_Places = read("Game_Show_Bonus_Places");
    t.Game_Show_Bound = read("Game_Show_Bound");
    t.Game_Kill_Dwarf = read("Game_Kill_Dwarf");
    t.Game_Freeze_Sources = read("Game_Freeze_Sources");
    t.Game_NoGameOver = read("Game_NoGameOver");
    t.Game_Show_Path = read("Game_Show_Path");
    t.Game_Show_Sources = read("Game_Show_Sources");
    t.Game_Show_Version = read("Game_Show_Version");
    t.Game_Tutorial_Off = read("Game_Tutorial_Off");
    t.Game_DwarfDebug = read("Game_DwarfDebug");
    t.Game_Test_Level = read("Game_Test_Level");
    t.Game_Slow = read("Game_Slow");
    t.Game_Test_Room = read("Game_Test_Room");
}

} // namespace Game
