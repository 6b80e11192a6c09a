// A level pack: its pack.ini read as the game reads it, every level name it lists that the
// game leaves out, and each level it plays checked as a shipped level is.
#include "check_context.h"

#include "files/ini.h"
#include "game/level_pack.h"
#include "platform/fs.h"

namespace datacheck {

namespace {
const char* const kLooks[] = {"village", "forest", "northpole", "north pole"};
} // namespace

void cChecker::checkLevelPack(const std::string& folder) {
    levelPack_ = true;
    Game::sLevelPack pack;
    std::string why;
    std::vector<std::string> skipped;
    const bool readable = Game::packRead(folder, pack, &why, &skipped);
    const std::string file = folder + "/pack.ini";
    for (const std::string& s : skipped)
        finding(where(file, "Pack", "levels"), "level " + s);
    if (!readable) {
        finding(plat::isFile(file) ? file : folder, why);
        return;
    }
    ++filesRead_;
    ++references_;
    if (value(file, "Pack", "name").empty())
        finding(where(file, "Pack", "name"), "no name: the map shows the folder's name, " + quoted(pack.name));
    const std::string raw = value(file, "Pack", "name") + value(file, "Pack", "author");
    if (Game::packCleanText(raw, raw.size()) != raw)
        finding(where(file, "Pack"), "the name or the author is not plain UTF-8 text: the map shows it changed");
    if (!pack.look.empty()) {
        bool known = false;
        for (const char* look : kLooks)
            known = known || plat::equalsNoCase(pack.look, look);
        if (!known)
            finding(where(file, "Pack", "look"),
                    "look " + quoted(pack.look) + " is none of village, forest, northpole");
    }
    for (const std::string& s : sections(file))
        if (!plat::equalsNoCase(s, "Pack"))
            finding(where(file, s), "the game reads only the section [Pack] of pack.ini");
    for (const std::string& level : pack.levels)
        checkLevel(level);
}

} // namespace datacheck
