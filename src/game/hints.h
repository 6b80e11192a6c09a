#pragma once
// The list of hint pages, "data/hints.ini": for each level a page number (the layout
// "data/menu/hint<page>.ini"; 0 or -1 for none) and a once-only flag: a once-only page that
// the player has already been shown is not chosen again.
#include <cstdint>
#include <vector>

struct sProgress;

namespace Game {

constexpr int kHintLevels = 30;

void hintsLoad(const char* file = "data/hints.ini");

// The page a level opens with: the pages of all levels (none for 0 and -1, and none that is
// once-only and among the pages already shown to the player), shuffled with the game's
// random generator, the first of them; 0 when there is none.
int hintChoosePage(const std::vector<int32_t>& shownToPlayer);
int hintChoosePage(const sProgress& player);
// Notes that the player has been shown the page (each page once; page 0 is no page).
void hintRecordShown(int page, sProgress& player);

// True the first time a level (1 to 30) is asked about in this run of the program, false
// after: a level shows its hints on its first play, and a retry goes straight to play.
bool hintFirstPlayOfRun(int level);
// Forgets the levels played (a test starting a new run).
void hintForgetPlayedLevels();

} // namespace Game
