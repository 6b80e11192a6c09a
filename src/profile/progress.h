#pragma once
// The current player's progress, kept in "profile.ini" of the player-data folder. Every
// key of a player is "<name>_<key>" inside the player's own section.
#include <cstdint>
#include <string>
#include <vector>

constexpr int PROGRESS_LEVELS = 30;
constexpr int PROGRESS_NAME = 100; // 99 characters and the terminator
constexpr int PROGRESS_SECRETS_IN_PLACE = 900;
constexpr float PROGRESS_MUSIC_DEFAULT = 0.7f;
constexpr float PROGRESS_SOUND_DEFAULT = 1.0f;
constexpr int PROGRESS_MAX_STARS = 3;

struct sKnownSecret {
    uint32_t hash; // name hash of the secret's section in the level file
    int32_t level;
};

struct sProgress {
    sProgress();

    char name[PROGRESS_NAME] = {};
    int32_t level = 1;
    int32_t levelMax = 1;
    int32_t levelScores[PROGRESS_LEVELS] = {};     // running totals up to and including level n+1
    uint8_t allSecretsFound[PROGRESS_LEVELS] = {}; // by level - 1
    uint8_t stars[PROGRESS_LEVELS] = {};           // the best result of each level, 0..3, by level - 1
    std::vector<sKnownSecret> knownSecrets;
    std::vector<int32_t> shownHints;
    float musicVolume = PROGRESS_MUSIC_DEFAULT;
    float soundVolume = PROGRESS_SOUND_DEFAULT;
    uint8_t musicOn = 1;
    uint8_t soundOn = 1;
    uint8_t tips = 1;
    uint8_t review = 0;
};

// How the volumes reach the sound system (channel 0 sounds, 1 music). Until the shell
// connects it, volumes are only stored.
using ProgressVolumeFn = void (*)(float volume, int channel);
void progressSetVolumeHook(ProgressVolumeFn fn);

// Every change of the player files made inside one of these is written when it ends, each
// file once. When a file cannot be written the player is told once per run (a message
// through the message-box sink) and the log says why: progress is never lost silently.
class ProfileSave {
public:
    ProfileSave();
    ~ProfileSave();
    ProfileSave(const ProfileSave&) = delete;
    ProfileSave& operator=(const ProfileSave&) = delete;
};
// Forgets that the player was told (a new run, and tests).
void profileSaveFailureReset();

// The gate in front of every read and write of a player: an empty name answers false;
// otherwise the player becomes current for the player-data functions, a stored
// "version" other than 0 wipes the player's section, and "version" = 0 is written.
bool progressOpen(const sProgress& progress);
bool progressOpenName(const char* name);

void progressLoad(const char* name, sProgress& progress);
void progressSave(const char* name, const sProgress& progress);
void progressSetName(const char* name, sProgress& progress);
void progressSetLevel(int level, sProgress& progress, bool unclamped = false);

// These work on the current player's progress unless told otherwise.
sProgress& currentProgress();
void progressSetMusicVolume(float volume, sProgress& progress = currentProgress());
void progressSetSoundVolume(float volume, sProgress& progress = currentProgress());
void progressSetMusicOn(bool on, sProgress& progress = currentProgress());
void progressSetSoundOn(bool on, sProgress& progress = currentProgress());
void progressAddSecret(uint32_t hash, int level, sProgress& progress = currentProgress());
// Keeps a result of level (1 to 30) worth `stars` (0 to 3) when it beats the level's best,
// and writes it ("stars_level" + level); answers whether it did.
bool progressSetStars(int level, int stars, sProgress& progress = currentProgress());

// The levels the progress is of: a level pack's id, or "" (and null) for the game's own. The
// progress through the levels (level, levelMax, scores, stars, secrets) is kept for each pack
// under keys of its own ("pack.<id>.level" and so on) and is read anew when this changes;
// the settings are the player's wherever they play.
void progressUsePack(const char* id, sProgress& progress = currentProgress());
const char* progressPack();
// The level pack the player chose last on the map, by id ("" for the game's own levels).
std::string progressLastPack(const sProgress& progress = currentProgress());
void progressSetLastPack(const char* id, sProgress& progress = currentProgress());

bool progressKnowsSecret(const char* sectionName, const sProgress& progress, int level);
int progressPerfectLevels(const sProgress& progress);
