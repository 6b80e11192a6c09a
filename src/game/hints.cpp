#include "game/hints.h"

#include "files/ini.h"

#include <string>

namespace Game {
namespace {
int g_page[kHintLevels + 1];
bool g_onlyOnce[kHintLevels + 1];
bool inRange(int level) { return level >= 1 && level <= kHintLevels; }
} // namespace

void hintsLoad(const char* file) {
    for (int level = 1; level <= kHintLevels; ++level) {
        std::string section = std::to_string(level);
        g_page[level] = iniGetInt(file, section.c_str(), "hint", 0);
        g_onlyOnce[level] = iniGetInt(file, section.c_str(), "isOnlyOnce", 0) != 0;
    }
}

int hintPage(int level) { return inRange(level) ? g_page[level] : 0; }
bool hintOnlyOnce(int level) { return inRange(level) && g_onlyOnce[level]; }

} // namespace Game
