#include "game/stars.h"

#include "files/ini.h"

#include <string>

namespace Game {

sStarThresholds starThresholds(int level, const char* file) {
    const std::string section = std::to_string(level);
    return {iniGetInt(file, section.c_str(), "two", -1), iniGetInt(file, section.c_str(), "three", -1)};
}

int starsEarned(bool won, int score, int plainWin, const sStarThresholds& thresholds) {
    if (!won)
        return 0;
    const long long extra = (long long)score - plainWin;
    auto reached = [extra](int threshold) { return threshold >= 0 && extra >= threshold; };
    if (!reached(thresholds.two))
        return 1;
    return reached(thresholds.three) ? 3 : 2;
}

} // namespace Game
