// Player files as found on disk: the input is split into "profgame.ini" and
// "profile.ini", then the roster is restored, every player of the profile is loaded, and
// everything is saved again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/ini.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "profile/roster.h"

namespace {

std::string g_folder;

void writeFile(const char* name, const uint8_t* data, size_t size) {
    plat::writeFileAtomic(g_folder + "/" + name, data, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_folder.empty()) {
        g_folder = plat::currentDirectory() + "/player";
        plat::makeDirectories(g_folder);
        iniSetPlayerDataFolder(g_folder.c_str());
    }
    // The first two bytes give the length of the roster file; the rest is the profile.
    size_t split = 0;
    if (size >= 2) {
        split = (size_t(data[0]) | (size_t(data[1]) << 8)) % (size - 1);
        data += 2;
        size -= 2;
    }
    if (split > size)
        split = size;
    iniReleaseAll();
    writeFile("profgame.ini", data, split);
    writeFile("profile.ini", data + split, size - split);
    iniReleaseAll();

    rosterClear();
    rosterLoad();
    if (playerRoster.count == 0)
        rosterAddDefault();

    // Every section of the profile is a player whose progress can be read.
    char sections[4096];
    std::string profile = g_folder + "/profile.ini";
    iniListSections(profile.c_str(), sections, sizeof sections);
    int players = 0;
    for (const char* s = sections; *s && players < 8; s += std::char_traits<char>::length(s) + 1, ++players) {
        std::string name = s;
        sProgress p;
        progressLoad(name.c_str(), p);
        if (p.level < 1 || p.level > 30 || p.levelMax < 1 || p.levelMax > 30)
            __builtin_trap();
        if (!(p.musicVolume >= 0.0f && p.musicVolume <= 1.0f))
            __builtin_trap();
        progressPerfectLevels(p);
    }
    rosterSave();
    rosterClear();
    iniReleaseAll();
    return 0;
}
