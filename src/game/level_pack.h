#pragma once
// Level packs: a folder of level files with a small pack.ini (name, author, look, order).
#include <string>
#include <vector>

namespace Game {

struct sLevelPack {
    std::string folder;              // the pack's folder
    std::string name, author, look;  // as read from pack.ini
    std::vector<std::string> levels; // level files (paths), in play order
};

// Adds levelFileName (a plain file name inside folder) at the end of the pack's level order
// unless listed already, creating folder and pack.ini (with name and author) when missing.
bool packAddLevel(const std::string& folder, const std::string& levelFileName, const std::string& name,
                  const std::string& author);
// The player's own pack for levels made in the editor: <player-data>/levels/my-levels.
std::string packOwnFolder();

} // namespace Game
