#pragma once
// INI documents: the one reader and writer of every settings, layout, level, script and
// profile file. Files are named by path (any case, either slash); documents are kept in
// a small cache and scanned in place. String results live in a ring of four buffers of
// the calling thread: copy a result before making four more string look-ups. Any thread
// may call these; each call is whole (one lock around the cache), so a loading thread can
// read scripts while the main thread reads layouts. The player-data folder and the current
// player are set by the main thread before such threads start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const char* iniGetString(const char* file, const char* section, const char* key, const char* def);
int iniGetInt(const char* file, const char* section, const char* key, int def);
float iniGetFloat(const char* file, const char* section, const char* key, float def);
// 16-bit text; a null or empty section reaches the keys before the first section.
const char16_t* iniGetText(const char* file, const char* section, const char* key, const char16_t* def);
const char16_t* iniGetTranslatedText(const char* file, const char* section, const char* key);

void iniSetString(const char* file, const char* section, const char* key, const char* value);
void iniSetInt(const char* file, const char* section, const char* key, int value);
void iniSetFloat(const char* file, const char* section, const char* key, float value);
void iniDeleteSection(const char* file, const char* section);
// Writes every section name followed by a NUL, and one more NUL after the last; never
// writes more than outSize bytes.
void iniListSections(const char* file, char* out, size_t outSize);
// Writes back what a batch still holds, then empties the cache.
void iniReleaseAll();

// A write batch: between begin and end every change edits the cached document as usual,
// but each changed file is written once, when the outermost batch ends (or when its
// document leaves the cache), with exactly the bytes the single writes would have left.
// Batches nest. iniBatchEnd answers false when a file could not be written, and *why
// says why (the first failure).
void iniBatchBegin();
bool iniBatchEnd(std::string* why = nullptr);

// The sections of a file and of the files its section "Include" names under the keys
// "0" to "8" (up to the first empty one; includes of included files are not followed),
// in file order, sharing one buffer of 10000 bytes.
class CIniSectionList {
public:
    CIniSectionList();
    void Load(const char* path);
    int Count() const { return int(offsets_.size()); }
    // Name i, or null when i is out of range.
    const char* Name(int i) const;

private:
    static constexpr size_t kBufferSize = 10000;
    char buffer_[kBufferSize];
    std::vector<uint32_t> offsets_;
};

// Non-zero: every look-up reads the file again (the "debug" key of game.ini).
void iniSetDebug(int debug);

// --- player data: "profile.ini" and "profgame.ini" in the player-data folder ----------
void iniSetPlayerDataFolder(const char* folder);
const char* iniPlayerDataFolder();

// The current player's section of "profile.ini"; with no current player these do nothing.
// Keys are prefix + "_" + name (prefix + "_" when name is null). A stored value outside
// [minimum, maximum], or an empty one, gives the default.
void profileGetInt(const char* prefix, const char* name, int* out, int minimum, int maximum, int def);
void profileGetFloat(const char* prefix, const char* name, float* out, float minimum, float maximum, float def);
// The stored text of a key, or def when there is none (or an empty one).
const char* profileGetString(const char* prefix, const char* name, const char* def);
void profileSetInt(const char* prefix, const char* name, int value);
void profileSetFloat(const char* prefix, const char* name, float value);
void profileSetString(const char* prefix, const char* name, const char* value);
int profileSelectPlayer(const char* player);
void profileDeletePlayer(const char* player);
const char* profileCurrentPlayer();

int profgameGetInt(const char* section, const char* key, int* out);
void profgameSetInt(const char* section, const char* key, int value);
void profgameSetString(const char* section, const char* key, const char* value);
const char* profgameGetString(const char* section, const char* key, const char* def);
