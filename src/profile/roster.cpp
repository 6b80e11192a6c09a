#include "profile/roster.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "files/ini.h"
#include "files/language.h"

PlayerRoster playerRoster;

namespace {

constexpr const char* kSection = "Players";
bool g_restored = false; // rosterLoad has run since the last rosterClear

int nameLength(const char16_t* name) {
    int n = 0;
    while (name[n] != 0)
        ++n;
    return n;
}

// A name whose 8-bit form would break the lines of the profile files: a control
// character (the low byte of some letters is CR, LF or NUL) would split or cut the keys,
// and a leading blank, '[' or '"' would make every key of the player unreadable.
bool fitsProfileFiles(const char16_t* name) {
    for (int i = 0; name[i] != 0; ++i) {
        // Just the low byte reaches the file: U+010A becomes a line feed there and is refused.
        unsigned char b = static_cast<unsigned char>(name[i] & 0xFF);
        if (b < 0x20 || b == 0x7F)
            return false;
    }
    unsigned char first = static_cast<unsigned char>(name[0] & 0xFF);
    return first != ' ' && first != '[' && first != '"';
}

bool acceptable(const char16_t* name) {
    if (!name || name[0] == 0)
        return false;
    int n = nameLength(name);
    return n < ROSTER_NAME && fitsProfileFiles(name);
}

void append(const char16_t* name) {
    PlayerRoster& r = playerRoster;
    // The cleared slot supplies the terminator, which the copy leaves out. The caller has already
    // checked the length and the room in the roster.
    std::memset(r.names[r.count], 0, sizeof r.names[r.count]);
    std::memcpy(r.names[r.count], name, sizeof(char16_t) * size_t(nameLength(name)));
    ++r.count;
}

struct NarrowName {
    explicit NarrowName(const char16_t* name) { rosterNarrow(name, text, sizeof text); }
    char text[ROSTER_NAME];
};

} // namespace

void rosterNarrow(const char16_t* name, char* out, int outSize) {
    int i = 0;
    if (name) {
        // Stopping at outSize - 1 leaves room for the terminator.
        for (; i + 1 < outSize && name[i] != 0; ++i)
            out[i] = char(name[i] & 0xFF);
    }
    if (outSize > 0)
        out[i] = 0;
}

bool rosterAdd(const char16_t* name) {
    if (!acceptable(name) || playerRoster.count >= ROSTER_MAX_PLAYERS)
        return false;
    append(name);
    rosterSelect(playerRoster.count - 1);
    return true;
}

bool rosterAddDefault() {
    const char16_t* name = languageLookup("#PLAYER_DEFAULT");
    return rosterAdd(name && *name ? name : ROSTER_DEFAULT_NAME);
}

int rosterFind(const char16_t* name) {
    if (!name || nameLength(name) >= ROSTER_NAME)
        return -1;
    for (int i = 0; i < playerRoster.count; ++i) {
        if (std::u16string_view(playerRoster.names[i]) == std::u16string_view(name))
            return i;
    }
    return -1;
}

void rosterSelectByName(const char16_t* name) {
    int i = rosterFind(name);
    if (i >= 0)
        rosterSelect(i);
}

void rosterSelect(int index) {
    ProfileSave save;
    PlayerRoster& r = playerRoster;
    if (index < 0 || index >= r.count)
        return;
    // The outgoing player is saved while current and progress still belong together; once current
    // changes, the old progress would go under the new name. When rosterAdd calls this, the new
    // name is already appended but current still points to the old player.
    if (r.current >= 0 && r.current < r.count)
        progressSave(NarrowName(r.names[r.current]).text, r.progress);
    r.current = index;
    NarrowName name(r.names[index]);
    progressLoad(name.text, r.progress);
    progressSetName(name.text, r.progress);
}

void rosterDelete(int index) {
    ProfileSave save;
    PlayerRoster& r = playerRoster;
    if (index < 0 || index >= r.count)
        return;
    // Moving the later names down keeps indices 0 to count - 1 filled; the freed last slot is then
    // cleared.
    for (int i = index; i + 1 < r.count; ++i)
        std::memcpy(r.names[i], r.names[i + 1], sizeof r.names[i]);
    --r.count;
    std::memset(r.names[r.count], 0, sizeof r.names[r.count]);
    if (r.count == 0) {
        // Nothing of the deleted player stays in memory to be written back under its name.
        r.current = -1;
        r.progress = sProgress();
        return;
    }
    int next = r.current - 1;
    if (next < 0)
        next = 0;
    if (next >= r.count)
        next = r.count - 1;
    r.current = next;
    NarrowName name(r.names[next]);
    progressLoad(name.text, r.progress);
    progressSetName(name.text, r.progress);
}

void rosterSave() {
    ProfileSave save;
    PlayerRoster& r = playerRoster;
    profgameSetInt(kSection, "amount", r.count);
    for (int i = 0; i < r.count; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "player%d", i + 1);
        profgameSetString(kSection, key, NarrowName(r.names[i]).text);
    }
    profgameSetInt(kSection, "current", r.current);
    if (r.current >= 0 && r.current < r.count)
        progressSave(NarrowName(r.names[r.current]).text, r.progress);
}

void rosterLoad() {
    rosterClear();
    // Set after rosterClear, which resets it, and set even when no players are stored.
    g_restored = true;
    int amount = 0;
    profgameGetInt(kSection, "amount", &amount);
    // A negative amount needs no check, since the loop below then does not run.
    if (amount > ROSTER_MAX_PLAYERS)
        amount = ROSTER_MAX_PLAYERS;
    for (int i = 0; i < amount; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "player%d", i + 1);
        const char* stored = profgameGetString(kSection, key, "");
        // The file holds 8-bit names; each byte becomes one character again.
        char16_t wide[ROSTER_NAME] = {};
        size_t n = stored ? std::strlen(stored) : 0;
        // At most eight bytes pass, so wide keeps its terminator.
        if (n == 0 || n >= size_t(ROSTER_NAME))
            continue;
        // The cast through unsigned char keeps bytes above 0x7F positive: 0xE9 becomes U+00E9,
        // where a signed char would give U+FFE9.
        for (size_t k = 0; k < n; ++k)
            wide[k] = char16_t(static_cast<unsigned char>(stored[k]));
        if (acceptable(wide))
            append(wide);
    }
    int current = -1;
    profgameGetInt(kSection, "current", &current);
    if (playerRoster.count == 0)
        return;
    // An index outside the restored list falls back to the first player.
    if (current < 0 || current >= playerRoster.count)
        current = 0;
    rosterSelect(current);
}

bool rosterRestored() { return g_restored; }

void rosterClear() {
    profileSaveFailureReset();
    g_restored = false;
    playerRoster.count = 0;
    playerRoster.current = -1;
    std::memset(playerRoster.names, 0, sizeof playerRoster.names);
    playerRoster.progress = sProgress();
}
