#pragma once
// Where an edited level is kept: a level file in the player's own pack, written whole (a
// crash never leaves half a file) and added to the pack's order. The shipped levels, and
// the levels of other packs, are never written: editing one saves a copy.
#include "editor/level_edit.h"

#include <string>

namespace Editor {

// The file name (no folder) the level opened from `openedFrom` is saved under in `folder`:
// its own name when it lies in that folder already, else a name of its own there, made from
// its name ("level" for a new level) and a number when that is taken.
std::string levelSaveFileName(const std::string& folder, const std::string& openedFrom);

// Writes the level's text as folder/fileName and adds it to the pack of that folder; false,
// with the reason, when it cannot be written. On success the level counts as saved.
bool levelSave(cLevelEdit& level, const std::string& folder, const std::string& fileName, std::string* why);

// Reads a level file for the editor; false, with a message naming the file and the fault,
// when it cannot be read or is no level.
bool levelOpen(cLevelEdit& level, const std::string& path, int shippedLevel, std::string* why);

} // namespace Editor
