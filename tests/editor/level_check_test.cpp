// The check of a level: the autoplayer's report lines read, and summed up into won, lost
// and the difficulty figure as the level report makes it.
#include "editor/level_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Editor;

TEST(LevelCheck, ReportLinesAreRead) {
    const struct {
        const char* line;
        bool read, won;
        double seconds;
        int closest, corrections, paths;
    } cases[] = {
        {"autoplay: level 1 won after 74.0 s; closest approach 454 px; corrections 0; paths 5; under the level "
         "display 0 frames",
         true, true, 74.0, 454, 0, 5},
        {"autoplay: level 1 lost after 12.5 s; closest approach 20 px; corrections 3; paths 9; under the level "
         "display 2 frames",
         true, false, 12.5, 20, 3, 9},
        {"autoplay: level 1 lost (time is up) after 210.0 s; closest approach -1 px; corrections 0; paths 0; under "
         "the level display 0 frames",
         true, false, 210.0, -1, 0, 0},
        {"autoplay: level 1 won after nan s; closest approach 4 px; corrections 0; paths 5", false, false, 0, 0, 0, 0},
        {"autoplay: level 1 won", false, false, 0, 0, 0, 0},
        {"tinsel-trails: bad option", false, false, 0, 0, 0, 0},
        {"", false, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        sCheckPlay play;
        ASSERT_EQ(checkParseReport(c.line, &play), c.read) << c.line;
        if (!c.read)
            continue;
        EXPECT_EQ(play.won, c.won) << c.line;
        EXPECT_DOUBLE_EQ(play.seconds, c.seconds) << c.line;
        EXPECT_EQ(play.closest, c.closest) << c.line;
        EXPECT_EQ(play.corrections, c.corrections) << c.line;
        EXPECT_EQ(play.paths, c.paths) << c.line;
    }
}

TEST(LevelCheck, TheFigureIsTheLevelReportsOne) {
    // Level 1's plays: 5 strokes in 74 s, the elves never nearer than 454 px: 4.2.
    sCheckPlay easy{true, 74.0, 454, 0, 5};
    EXPECT_NEAR(checkDifficulty(easy), 1000.0 / 454 + 5 / (74.0 / 60) / 2, 1e-9);
    EXPECT_NEAR(checkDifficulty(easy), 4.2, 0.05);
    // A loss weighs 50, a correction 5; with never two elves at once the approach counts 1000 px.
    sCheckPlay lost{false, 60.0, -1, 2, 0};
    EXPECT_NEAR(checkDifficulty(lost), 50 + 10 + 1, 1e-9);
    sCheckPlay touching{true, 0.0, 0, 0, 3};
    EXPECT_NEAR(checkDifficulty(touching), 1000, 1e-9); // no division by zero anywhere
}

TEST(LevelCheck, PlaysAreSummedUpWithTheirStandardError) {
    const std::vector<sCheckPlay> plays = {{true, 60, 100, 0, 0}, {true, 60, 50, 0, 0}, {false, 60, 1000, 0, 0}};
    const sCheckSummary s = checkSummarise(plays, 1);
    EXPECT_EQ(s.plays, 3);
    EXPECT_EQ(s.won, 2);
    EXPECT_EQ(s.lost, 1);
    EXPECT_EQ(s.failed, 1);
    // Figures 10, 20 and 51: mean 27, standard deviation 21.38..., error that over the root of 3.
    EXPECT_NEAR(s.difficulty, 27, 1e-9);
    EXPECT_NEAR(s.error, std::sqrt(457.0 / 3), 1e-9);
    const sCheckSummary none = checkSummarise({}, 16);
    EXPECT_EQ(none.plays, 0);
    EXPECT_EQ(none.difficulty, 0);
}

TEST(LevelCheck, ACheckWithoutAGameToRunGivesUp) {
    cLevelCheck check;
    EXPECT_FALSE(check.Start("", "/nowhere/level.ini"));
    EXPECT_FALSE(check.Running());
}

} // namespace
