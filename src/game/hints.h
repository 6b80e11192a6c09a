#pragma once
// The list of hint pages, "data/hints.ini": for each level a page number (the layout
// "data/menu/hint<page>.ini"; 0 or -1 for none) and a once-only flag that is kept but
// consulted nowhere.
namespace Game {

constexpr int kHintLevels = 30;

void hintsLoad(const char* file = "data/hints.ini");
// Level 1 to 30; 0 outside.
int hintPage(int level);
bool hintOnlyOnce(int level);

} // namespace Game
