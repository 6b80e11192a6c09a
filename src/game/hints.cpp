#include "game/hints.h"

#include "files/ini.h"
#include "profile/progress.h"
#include "shared/game_random.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Game {
namespace {
int g_page[kHintLevels + 1];
bool g_onlyOnce[kHintLevels + 1];
bool g_playedThisRun[kHintLevels + 1];
bool inRange(int level) { return level >= 1 && level <= kHintLevels; }
bool shown(const std::vector<int32_t>& list, int page) {
    return std::find(list.begin(), list.end(), page) != list.end();
}
} // namespace

void hintsLoad(const char* file) {
    for (int level = 1; level <= kHintLevels; ++level) {
        std::string section = std::to_string(level);
        g_page[level] = iniGetInt(file, section.c_str(), "hint", 0);
        g_onlyOnce[level] = iniGetInt(file, section.c_str(), "isOnlyOnce", 0) != 0;
    }
}

int hintChoosePage(const std::vector<int32_t>& shownToPlayer) {
    std::vector<int> pages;
    for (int level = 1; level <= kHintLevels; ++level) {
        const int page = g_page[level];
        if (page == 0 || page == -1 || (g_onlyOnce[level] && shown(shownToPlayer, page)))
            continue;
        // A page listed for several levels is added once for each, which raises its chance.
        pages.push_back(page);
    }
    const int n = int(pages.size());
    // Dividing by 32768 keeps the index below n for draws up to 32767: with 10 pages, a draw of
    // 16384 picks index 5.
    for (int i = 0; i < n; ++i)
        std::swap(pages[size_t(i)], pages[size_t(n * gameRand() / 32768)]);
    return pages.empty() ? 0 : pages.front();
}

int hintChoosePage(const sProgress& player) { return hintChoosePage(player.shownHints); }

void hintRecordShown(int page, sProgress& player) {
    if (page != 0 && !shown(player.shownHints, page))
        player.shownHints.push_back(page);
}

bool hintFirstPlayOfRun(int level) {
    if (!inRange(level))
        return true; // a level outside the list keeps its hint dialog on every play
    const bool first = !g_playedThisRun[level];
    g_playedThisRun[level] = true;
    return first;
}

void hintForgetPlayedLevels() { std::fill(std::begin(g_playedThisRun), std::end(g_playedThisRun), false); }

} // namespace Game
