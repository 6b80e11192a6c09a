// Level packs from arbitrary bytes: the input is split into a pack's "pack.ini" and one of
// its level files, beside more levels, a folder named like a level and a file outside the
// pack. The pack is read, a level is added to it and it is read again. What comes out must
// be a pack a player can be shown: levels inside its folder, at most the limit, clean
// texts, and after the adding the same name, author and look with the new level listed.
#include "game/level_pack.h"
#include "files/ini.h"
#include "files/log.h"
#include "platform/fs.h"
#include "support/fuzz_game.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string g_root;

void check(bool ok) {
    if (!ok)
        std::abort();
}

void checkPack(const Game::sLevelPack& pack, const std::string& folder) {
    check(pack.folder == folder);
    check(!pack.levels.empty() && int(pack.levels.size()) <= Game::kPackMaxLevels);
    for (const std::string& level : pack.levels) {
        check(level.rfind(folder + "/", 0) == 0);
        check(Game::packPlainFileName(level.substr(folder.size() + 1)));
        check(plat::isFile(level));
    }
    for (const std::string* text : {&pack.name, &pack.author, &pack.look})
        check(Game::packCleanText(*text) == *text);
    check(!pack.name.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_root.empty()) {
        g_root = plat::currentDirectory() + "/player";
        iniSetPlayerDataFolder(g_root.c_str());
        logSetFile(""); // the skipped names' lines would cost most of the time
        // What stays from input to input: the pack's other files, and one outside it.
        plat::makeDirectories(g_root + "/levels/pack/folder.ini");
        for (const char* name : {"levels/pack/b.ini", "levels/pack/C.INI", "levels/pack/new.ini", "outside.ini"})
            fuzz::writeFile(g_root + "/" + name, "[Goals]\ngifts=2\n");
    }
    const std::string folder = g_root + "/levels/pack";
    const fuzz::Halves halves = fuzz::splitInput(data, size);
    iniReleaseAll();
    fuzz::writeFile(folder + "/pack.ini", halves.first);
    fuzz::writeFile(folder + "/a.ini", halves.second);

    Game::sLevelPack before;
    std::string why;
    const bool readable = Game::packRead(folder, before, &why);
    if (readable)
        checkPack(before, folder);
    else
        check(!why.empty());

    if (Game::packAddLevel(folder, "new.ini", "Name", "Author")) {
        iniReleaseAll();
        Game::sLevelPack after;
        if (Game::packRead(folder, after, &why)) {
            checkPack(after, folder);
            if (readable && int(before.levels.size()) < Game::kPackMaxLevels) {
                check(after.name == before.name && after.author == before.author && after.look == before.look);
                bool added = false;
                for (const std::string& level : after.levels)
                    added = added || level == folder + "/new.ini";
                check(added);
            }
        }
    }
    iniReleaseAll();
    return 0;
}
