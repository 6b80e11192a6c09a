#pragma once
// Level packs: a plain folder of level files (in the form of the shipped ones) and a
// "pack.ini" naming the pack, its author, its look and the order of its levels. Packs come
// from anyone, so everything read here is bounded and checked: names are plain file names
// of the folder, files are of a sane size, texts are valid UTF-8 without control
// characters, and a pack holds a bounded number of levels.
#include "profile/progress.h"

#include <string>
#include <vector>

namespace Game {

struct sLevelPack {
    std::string folder;              // the pack's folder
    std::string name, author, look;  // as read from pack.ini (name: the folder's name when empty)
    std::vector<std::string> levels; // level files (paths), in play order
    // What the player's progress in the pack is kept under: the folder's own name made safe
    // for a key, with a hash of it (so folders differing in case or in unsafe characters
    // keep apart, and a copy of a pack elsewhere keeps its progress).
    std::string id;
};

// Limits a pack is held to; what lies beyond them is skipped with a log line.
constexpr int kPackMaxLevels = PROGRESS_LEVELS; // the map's points and the progress's slots
constexpr long long kPackMaxIniBytes = 64 * 1024;
constexpr long long kPackMaxLevelBytes = 1024 * 1024;
constexpr int kPackMaxList = 200;        // packs packList offers
constexpr size_t kPackMaxTextChars = 40; // characters of a name or an author kept

// Reads FOLDER/pack.ini and its levels; false and a message naming the fault for a folder
// that is not a readable pack (no pack.ini, one too big, no playable level). Never crashes
// on any content. Skipped level names are added to *skipped when given.
bool packRead(const std::string& folder, sLevelPack& pack, std::string* error,
              std::vector<std::string>* skipped = nullptr);
// The folders packList looks at besides the player-data folder's "levels/" (--pack).
void packSetExtraFolders(const std::vector<std::string>& folders);
// Every pack under the player-data folder's "levels/" and the --pack folders, by name.
std::vector<sLevelPack> packList();
// Adds LEVEL_FILE_NAME (a plain file name inside FOLDER) at the end of the pack's level
// order unless listed already, creating FOLDER and pack.ini (with name and author) when
// missing. Atomic, keeps the rest of pack.ini as written.
bool packAddLevel(const std::string& folder, const std::string& levelFileName, const std::string& name,
                  const std::string& author);
// The player's own pack for levels made in the editor: <player-data>/levels/my-levels.
std::string packOwnFolder();

// Plays PACK's levels (null: the game's own): levels 1..n are its files, and the player's
// progress through them and the kept runs of them are the pack's own (progressUsePack,
// replayUsePack). The pack is copied.
void packUse(const sLevelPack* pack);
// The pack being played, or null for the game's own levels.
const sLevelPack* packInUse();
// How many levels there are to play: the pack's, or the game's thirty.
int packLevelCount();

// Whether NAME is a plain file name: not empty, no slash, backslash or comma (the list's
// separator), not starting with a dot (so neither "." nor ".." nor a hidden file), no control character.
bool packPlainFileName(const std::string& name);
// TEXT as valid UTF-8 without control characters (a bad byte becomes '?'), at most
// MAX_CHARS characters.
std::string packCleanText(const std::string& text, size_t maxChars = kPackMaxTextChars);

} // namespace Game
