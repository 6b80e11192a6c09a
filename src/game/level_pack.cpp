#include "game/level_pack.h"

#include "files/ini.h"
#include "platform/fs.h"

#include <cstdio>

namespace Game {

std::string packOwnFolder() { return std::string(iniPlayerDataFolder()) + "/levels/my-levels"; }

bool packAddLevel(const std::string& folder, const std::string& levelFileName, const std::string& name,
                  const std::string& author) {
    if (!plat::makeDirectories(folder))
        return false;
    const std::string file = folder + "/pack.ini";
    std::string levels = plat::isFile(file) ? iniGetString(file.c_str(), "Pack", "levels", "") : "";
    if (!plat::isFile(file)) {
        iniSetString(file.c_str(), "Pack", "name", name.c_str());
        iniSetString(file.c_str(), "Pack", "author", author.c_str());
    }
    if (("," + levels + ",").find("," + levelFileName + ",") == std::string::npos)
        levels += (levels.empty() ? "" : ",") + levelFileName;
    iniSetString(file.c_str(), "Pack", "levels", levels.c_str());
    return plat::isFile(file);
}

} // namespace Game
