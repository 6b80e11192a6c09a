#pragma once
// The stars of a level's result: a won level earns one, and two or three when its score goes
// far enough beyond a plain win (the goal's gifts and the level's own points). The points
// beyond a plain win that each level asks for are kept in "data/stars.ini": a section per
// level ("1" to "30") with "two" and "three". A level without them earns one star for a win.
namespace Game {

constexpr const char* kStarsFile = "data/stars.ini";

struct sStarThresholds {
    int two = 0, three = 0; // points beyond a plain win; below 0: never
};

sStarThresholds starThresholds(int level, const char* file = kStarsFile);

// 0 for a lost level; else 1 to 3 as score - plainWin reaches the thresholds.
int starsEarned(bool won, int score, int plainWin, const sStarThresholds& thresholds);

} // namespace Game
