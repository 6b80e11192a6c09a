#pragma once
// The data checker: reads a game folder's data set through the game's own readers and
// reports every reference that does not resolve, one line each.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace datacheck {

struct sOptions {
    std::string folder = "."; // the game folder (game.ini and data/ in it)
    std::string pack;         // a pack to read through; empty: the one game.ini names
    std::string levelPack;    // a level pack's folder to check instead of the data set
};

// Checks the data set of a game folder (or, with levelPack, that level pack against the
// folder's data set). Changes the current folder to it. Prints every finding and the
// summary line to out; answers the number of findings.
int checkGameFolder(const sOptions& options, FILE* out);

} // namespace datacheck
