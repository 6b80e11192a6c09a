#pragma once
// What a finished level hands to its results window.

namespace Game {

struct sLevelResult {
    int total = 0;        // the player's score up to this level, this level included
    int levelScore = 0;   // this level's score
    int bonusScore = 0;   // the part of it that bonuses and secrets earned
    int secretsFound = 0; // secrets of the level found, earlier plays included
    int secretGoal = 0;   // secrets the level has
    int stars = 0;        // the stars this result earned, 0 to 3
    // After a loss: the section of the results layout whose text says what ended the level.
    const char* lostBecause = nullptr;
};

} // namespace Game
