#include "profile/progress.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "files/ini.h"
#include "files/language.h"
#include "files/log.h"
#include "files/name_hash.h"
#include "platform/msgbox.h"
#include "profile/roster.h"

#include <string>

namespace {

// Bounds for plain integers. Secret hashes are read with INT_MIN to INT_MAX instead, because they
// use all 32 bits.
constexpr int kIntMin = -1048575;
constexpr int kIntMax = 1048575;

ProgressVolumeFn g_volumeHook = nullptr;
bool g_playerToldOfFailedSave = false;

void applyVolume(float volume, int channel) {
    if (g_volumeHook)
        g_volumeHook(volume, channel);
}

constexpr int kSoundChannel = 0;
constexpr int kMusicChannel = 1;

int getInt(const char* name, const char* key, int minimum, int maximum, int def) {
    int value = def;
    profileGetInt(name, key, &value, minimum, maximum, def);
    return value;
}

float getFloat(const char* name, const char* key, float def) {
    float value = def;
    profileGetFloat(name, key, &value, 0.0f, 1.0f, def);
    return value;
}

// Reads an integer key and tells whether the player's section holds a usable value for it
// (a missing, empty or out-of-range value is not usable; value is then 0).
bool getIntIfStored(const char* name, const char* key, int minimum, int maximum, int* value) {
    int first = 0;
    profileGetInt(name, key, &first, minimum, maximum, 0);
    *value = first;
    if (first != 0)
        return true;
    // A zero may be stored or may be the default, so it is read again with 1 as the default. A
    // stored 0 gives 0 both times and counts as stored; a missing key gives 0 and then 1, so it
    // does not.
    int second = 1;
    profileGetInt(name, key, &second, minimum, maximum, 1);
    return second == 0;
}

// Key names with a number: "hint12".
struct NumberedKey {
    // The text lives inside the object, so when a temporary is passed to a call, its text may be
    // used only until that full expression ends.
    NumberedKey(const char* stem, long long n) { std::snprintf(text, sizeof text, "%s%lld", stem, n); }
    char text[40];
};

// The pack whose levels are played ("" for the game's own): the keys of the levels' progress
// are kept apart for each pack.
std::string g_pack;

// A key of the levels' progress: "level", "scores_level7", "h12" for the game's own levels,
// "pack.<id>.level" and so on for a pack's.
struct LevelKey {
    explicit LevelKey(const char* key) { std::snprintf(text, sizeof text, "%s%s", prefix().c_str(), key); }
    LevelKey(const char* stem, long long n) { std::snprintf(text, sizeof text, "%s%s%lld", prefix().c_str(), stem, n); }
    static std::string prefix() { return g_pack.empty() ? std::string() : "pack." + g_pack + "."; }
    char text[128];
};

// The progress through the levels, apart from the player's settings.
void loadLevels(const char* name, sProgress& p) {
    p.level = getInt(name, LevelKey("level").text, 1, PROGRESS_LEVELS, 1);
    p.levelMax = getInt(name, LevelKey("levelMax").text, 1, PROGRESS_LEVELS, 1);
    for (int n = 1; n <= PROGRESS_LEVELS; ++n)
        p.levelScores[n - 1] = getInt(name, LevelKey("scores_level", n).text, kIntMin, kIntMax, 0);

    // The lists were written as entries 0..count-1. A count beyond the stored entries
    // (a damaged file) ends the list at the first entry that is not there at all, so a
    // huge count cannot make loading and every later save crawl through empty entries.
    p.knownSecrets.clear();
    int secrets = getInt(name, LevelKey("secrets").text, kIntMin, kIntMax, 0);
    for (int k = 0; k < secrets; ++k) {
        int level = 0, hash = 0;
        bool hasLevel = getIntIfStored(name, LevelKey("l", k).text, kIntMin, kIntMax, &level);
        bool hasHash = getIntIfStored(name, LevelKey("h", k).text, INT_MIN, INT_MAX, &hash);
        if (!hasLevel && !hasHash)
            break;
        p.knownSecrets.push_back({uint32_t(hash), level});
    }
    for (int n = 0; n < PROGRESS_LEVELS; ++n)
        p.allSecretsFound[n] = getInt(name, LevelKey("secretsFound", n).text, kIntMin, kIntMax, 0) != 0;

    for (int n = 1; n <= PROGRESS_LEVELS; ++n)
        p.stars[n - 1] = uint8_t(getInt(name, LevelKey("stars_level", n).text, 0, PROGRESS_MAX_STARS, 0));
}

void saveLevels(const char* name, const sProgress& p) {
    profileSetInt(name, LevelKey("level").text, p.level);
    profileSetInt(name, LevelKey("levelMax").text, p.levelMax);
    for (int n = 1; n <= PROGRESS_LEVELS; ++n)
        profileSetInt(name, LevelKey("scores_level", n).text, p.levelScores[n - 1]);
    profileSetInt(name, LevelKey("secrets").text, int(p.knownSecrets.size()));
    for (size_t k = 0; k < p.knownSecrets.size(); ++k) {
        profileSetInt(name, LevelKey("l", (long long)k).text, p.knownSecrets[k].level);
        profileSetInt(name, LevelKey("h", (long long)k).text, int32_t(p.knownSecrets[k].hash));
    }
    for (int n = 0; n < PROGRESS_LEVELS; ++n)
        profileSetInt(name, LevelKey("secretsFound", n).text, p.allSecretsFound[n]);
    for (int n = 1; n <= PROGRESS_LEVELS; ++n)
        profileSetInt(name, LevelKey("stars_level", n).text, p.stars[n - 1]);
}

} // namespace

ProfileSave::ProfileSave() { iniBatchBegin(); }

ProfileSave::~ProfileSave() {
    std::string why;
    if (iniBatchEnd(&why))
        return;
    logWrite("Saving the player files failed: %s\n", why.c_str());
    if (!g_playerToldOfFailedSave) {
        g_playerToldOfFailedSave = true;
        // The log may not be in the player-data folder: that folder may be what cannot be made.
        std::string text =
            logFile().empty()
                ? languageText8("#PROGRESS_NOT_SAVED",
                                "Your progress could not be saved in the player-data folder. The game goes on.")
                : languageText8("#PROGRESS_NOT_SAVED_LOG", "Your progress could not be saved in the player-data "
                                                           "folder. The game goes on; %s says why.");
        if (size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, logFile());
        plat::messageBox(languageText8("#PROGRESS_NOT_SAVED_TITLE", "Progress not saved"), text);
    }
}

void profileSaveFailureReset() { g_playerToldOfFailedSave = false; }

sProgress::sProgress() { knownSecrets.reserve(PROGRESS_SECRETS_IN_PLACE); }

void progressSetVolumeHook(ProgressVolumeFn fn) { g_volumeHook = fn; }

sProgress& currentProgress() { return playerRoster.progress; }

bool progressOpenName(const char* name) {
    ProfileSave save;
    if (!name || name[0] == 0)
        return false;
    profileSelectPlayer(name);
    int version = getInt(name, "version", kIntMin, kIntMax, 0);
    if (version != 0) {
        // Everything stored under another version is dropped before progressLoad reads its keys,
        // so it falls back to its defaults. The player is selected again after the deletion,
        // before the new version is written.
        profileDeletePlayer(name);
        profileSelectPlayer(name);
    }
    profileSetInt(name, "version", 0);
    return true;
}

bool progressOpen(const sProgress& progress) { return progressOpenName(progress.name); }

void progressLoad(const char* name, sProgress& p) {
    ProfileSave save;
    if (!name || name[0] == 0 || !progressOpenName(name))
        return;
    p.musicVolume = getFloat(name, "music", PROGRESS_MUSIC_DEFAULT);
    p.soundVolume = getFloat(name, "sound", PROGRESS_SOUND_DEFAULT);
    p.soundOn = uint8_t(getInt(name, "isSound", 0, 1, 1));
    p.musicOn = uint8_t(getInt(name, "isMusic", 0, 1, 1));
    p.tips = uint8_t(getInt(name, "tips", 0, 1, 1));
    loadLevels(name, p);

    // The list is refilled, not added to: loading another player must not carry the
    // previous player's hints into this one's file.
    p.shownHints.clear();
    int hints = getInt(name, "hintsAmount", kIntMin, kIntMax, 0);
    for (int k = 0; k < hints; ++k) {
        int hint = 0;
        if (!getIntIfStored(name, NumberedKey("hint", k).text, kIntMin, kIntMax, &hint))
            break;
        p.shownHints.push_back(hint);
    }
    p.review = getInt(name, "review", kIntMin, kIntMax, 0) != 0;
}

void progressSave(const char* name, const sProgress& p) {
    ProfileSave save;
    if (!name || name[0] == 0 || !progressOpenName(name))
        return;
    profileSetFloat(name, "music", p.musicVolume);
    profileSetFloat(name, "sound", p.soundVolume);
    profileSetInt(name, "isSound", p.soundOn);
    profileSetInt(name, "isMusic", p.musicOn);
    profileSetInt(name, "tips", p.tips);
    saveLevels(name, p);
    profileSetInt(name, "hintsAmount", int(p.shownHints.size()));
    for (size_t k = 0; k < p.shownHints.size(); ++k)
        profileSetInt(name, NumberedKey("hint", (long long)k).text, p.shownHints[k]);
    profileSetInt(name, "review", p.review);
}

void progressSetName(const char* name, sProgress& p) {
    ProfileSave save;
    // The name must be set first, since progressOpen looks the player up by p.name. Longer names
    // are cut to 99 characters and null becomes empty, in which case the volumes are applied but
    // nothing is written.
    std::snprintf(p.name, sizeof p.name, "%s", name ? name : "");
    applyVolume(p.musicVolume, kMusicChannel);
    applyVolume(p.soundVolume, kSoundChannel);
    if (progressOpen(p)) {
        profileSetFloat(p.name, "music", p.musicVolume);
        profileSetFloat(p.name, "sound", p.soundVolume);
    }
    // Passing the flags their own values never counts as turning on, so a loaded volume is kept,
    // but a channel that is off is silenced and stored as 0.
    progressSetSoundOn(p.soundOn != 0, p);
    progressSetMusicOn(p.musicOn != 0, p);
}

void progressSetLevel(int level, sProgress& p, bool unclamped) {
    ProfileSave save;
    if (!unclamped && level > PROGRESS_LEVELS)
        level = PROGRESS_LEVELS;
    p.level = level;
    if (p.levelMax < level)
        p.levelMax = level;
    if (progressOpen(p)) {
        profileSetInt(p.name, LevelKey("level").text, p.level);
        profileSetInt(p.name, LevelKey("levelMax").text, p.levelMax);
    }
}

void progressSetMusicVolume(float volume, sProgress& p) {
    ProfileSave save;
    applyVolume(volume, kMusicChannel);
    p.musicVolume = volume;
    if (progressOpen(p))
        profileSetFloat(p.name, "music", volume);
}

void progressSetSoundVolume(float volume, sProgress& p) {
    ProfileSave save;
    applyVolume(volume, kSoundChannel);
    p.soundVolume = volume;
    if (progressOpen(p))
        profileSetFloat(p.name, "sound", volume);
}

namespace {
// Turning a channel on brings back its default volume; off stores 0 as its volume.
void setChannelOn(bool on, uint8_t& isOn, float& volume, float defaultVolume, int channel, const char* volumeKey,
                  const char* onKey, const sProgress& p) {
    ProfileSave save;
    // The default returns only on a change from off to on. Music at 0.4 that is switched on again
    // stays at 0.4; switched off it becomes 0, and the next switch on gives 0.7.
    if (on && !isOn)
        volume = defaultVolume;
    isOn = on;
    volume = on ? volume : 0.0f;
    applyVolume(volume, channel);
    if (progressOpen(p)) {
        profileSetFloat(p.name, volumeKey, volume);
        profileSetInt(p.name, onKey, isOn);
    }
}
} // namespace

void progressSetMusicOn(bool on, sProgress& p) {
    setChannelOn(on, p.musicOn, p.musicVolume, PROGRESS_MUSIC_DEFAULT, kMusicChannel, "music", "isMusic", p);
}

void progressSetSoundOn(bool on, sProgress& p) {
    setChannelOn(on, p.soundOn, p.soundVolume, PROGRESS_SOUND_DEFAULT, kSoundChannel, "sound", "isSound", p);
}

void progressAddSecret(uint32_t hash, int level, sProgress& p) { p.knownSecrets.push_back({hash, level}); }

bool progressSetStars(int level, int stars, sProgress& p) {
    if (level < 1 || level > PROGRESS_LEVELS || stars <= p.stars[level - 1])
        return false;
    ProfileSave save;
    p.stars[level - 1] = uint8_t(std::min(stars, PROGRESS_MAX_STARS));
    if (progressOpen(p))
        profileSetInt(p.name, LevelKey("stars_level", level).text, p.stars[level - 1]);
    return true;
}

void progressUsePack(const char* id, sProgress& p) {
    const std::string pack = id ? id : "";
    if (pack == g_pack)
        return;
    ProfileSave save;
    g_pack = pack;
    sProgress fresh;
    p.level = fresh.level;
    p.levelMax = fresh.levelMax;
    std::copy(std::begin(fresh.levelScores), std::end(fresh.levelScores), p.levelScores);
    std::copy(std::begin(fresh.allSecretsFound), std::end(fresh.allSecretsFound), p.allSecretsFound);
    std::copy(std::begin(fresh.stars), std::end(fresh.stars), p.stars);
    p.knownSecrets.clear();
    if (p.name[0] && progressOpen(p))
        loadLevels(p.name, p);
}

const char* progressPack() { return g_pack.c_str(); }

std::string progressLastPack(const sProgress& p) {
    ProfileSave save;
    return p.name[0] && progressOpen(p) ? profileGetString(p.name, "pack", "") : "";
}

void progressSetLastPack(const char* id, sProgress& p) {
    ProfileSave save;
    if (p.name[0] && progressOpen(p))
        profileSetString(p.name, "pack", id ? id : "");
}

bool progressKnowsSecret(const char* sectionName, const sProgress& p, int level) {
    uint32_t hash = nameHash(sectionName);
    for (const sKnownSecret& s : p.knownSecrets) {
        // Both parts must match, so a section name used in two levels counts as two secrets.
        if (s.level == level && s.hash == hash)
            return true;
    }
    return false;
}

int progressPerfectLevels(const sProgress& p) {
    int n = 0;
    for (uint8_t found : p.allSecretsFound)
        n += found != 0;
    return n;
}
