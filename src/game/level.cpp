#include "game/level.h"

#include "files/ini.h"
#include "game/bonus.h"
#include "game/dwarf.h"
#include "game/grinch.h"
#include "game/house.h"
#include "game/names.h"
#include "game/play_host.h"
#include "game/secret.h"
#include "game/sledge.h"
#include "graphics/device.h"
#include "profile/progress.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Game {

namespace {

cObject* makeTree(const sObjectContext&) { return new cTree; }

cObject* makeBarrier(const sObjectContext&) {
    cObject* o = new cObject;
    // Passable is cleared and colliding is set in one step; the other default flags stay.
    o->flags = uint8_t((o->flags & ~OBJ_PASSABLE) | OBJ_COLLIDES);
    return o;
}

cObject* makeSource(const sObjectContext&) { return new sSource; }
cObject* makeSledge(const sObjectContext&) { return new cSledge; }
cObject* makeDeers(const sObjectContext&) { return new cDeers; }
cObject* makeGrinch(const sObjectContext&) { return new cGrinch; }
cObject* makeHouse(const sObjectContext&) { return new cHouse; }
cObject* makeSecret(const sObjectContext& context) { return new cSecret(context.secretFound); }

cObject* makeBonus(const sObjectContext& context) {
    auto* bonus = new cBonus;
    bonus->stage = bonusStageOf(context.level);
    return bonus;
}

cObject* makeBonusPlace(const sObjectContext&) {
    cObject* o = new cObject;
    o->flags |= OBJ_HIDDEN;
    return o;
}

struct sMakerEntry {
    std::string type;
    ObjectMaker maker;
};

std::vector<sMakerEntry>& makers() {
    // Built on first use, so a type registered during static initialisation still finds the
    // built-in entries in place.
    static std::vector<sMakerEntry> table = {
        {"tree", makeTree},     {"barrier", makeBarrier}, {"bonusPlace", makeBonusPlace}, {"source", makeSource},
        {"sledge", makeSledge}, {"deers", makeDeers},     {"bonus", makeBonus},           {"grinch", makeGrinch},
        {"house", makeHouse},   {"secret", makeSecret},
    };
    return table;
}

HouseStarter g_houseStarter = houseStartLevel;
bool progressQuery(const char* section, int level) { return progressKnowsSecret(section, currentProgress(), level); }

SecretQuery g_secretQuery = progressQuery;

std::vector<std::string> g_levelFiles;

} // namespace

const char* levelFileName(int level) {
    if (!g_levelFiles.empty())
        return level >= 1 && size_t(level) <= g_levelFiles.size() ? g_levelFiles[size_t(level) - 1].c_str() : "";
    static char name[40];
    std::snprintf(name, sizeof name, "data/maps/map%d.ini", level);
    return name;
}

void levelUseFiles(const std::vector<std::string>& files) { g_levelFiles = files; }
bool levelsAreShipped() { return g_levelFiles.empty(); }

// Names match without regard to case. A known type gets the new maker in place, and a null maker
// removes the entry, after which that type produces a plain cObject.
void levelRegisterType(const char* type, ObjectMaker maker) {
    if (!type || !*type)
        return;
    auto& table = makers();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (sameNoCase(it->type.c_str(), type)) {
            if (maker)
                it->maker = maker;
            else
                table.erase(it);
            return;
        }
    }
    if (maker)
        table.push_back({type, maker});
}

cObject* levelMakeObject(const sObjectContext& context) {
    if (!context.type || !*context.type)
        return nullptr;
    for (const sMakerEntry& e : makers())
        if (sameNoCase(e.type.c_str(), context.type))
            return e.maker(context);
    // An unknown type is no error: its section still becomes a plain object with the common
    // behaviour.
    return new cObject;
}

// Null restores the built-in starter, so the pointer is never left empty.
void levelSetHouseStarter(HouseStarter starter) { g_houseStarter = starter ? starter : houseStartLevel; }
void levelSetSecretQuery(SecretQuery query) { g_secretQuery = query ? query : progressQuery; }

void cLevel::LoadDwarfs(const char* file) {
    spawnerLoad(file, spawner);
    spawner.owner = playHost();
    for (const sSpawnType& kind : spawner.types)
        dwarfLoadPictures(kind.name.c_str());
}
void cLevel::LoadBonuses(const char* file) {
    bonuses.objects = &objects;
    bonuses.Load(file, level);
    bonusLoadPictures(bonuses);
}
void cLevel::StartSnow() {}

void loadLevel(cLevel& level, const char* file) {
    level.house = nullptr;

    auto sections = std::make_unique<CIniSectionList>();
    sections->Load(file);
    for (int i = 0; i < sections->Count(); ++i) {
        const char* section = sections->Name(i);
        if (!section)
            continue;
        char type[OBJ_TYPE_LEN + 1];
        std::snprintf(type, sizeof type, "%s", iniGetString(file, section, "type", ""));
        if (!type[0])
            continue;

        sObjectContext context;
        context.file = file;
        context.section = section;
        context.type = type;
        context.level = level.level;
        const bool isSecret = sameNoCase(type, "secret");
        if (isSecret) {
            context.secretFound = g_secretQuery(section, level.level);
            if (context.secretFound)
                ++level.secretsFound;
        }
        cObject* object = levelMakeObject(context);
        if (!object)
            continue;
        object->Load(file, section);
        level.objects.Add(object);
        if (sameNoCase(type, "house"))
            level.house = object;
    }

    if (level.house && g_houseStarter)
        g_houseStarter(level.house);
    level.LoadDwarfs(file);
    level.LoadBonuses(file);
    level.StartSnow();
    grWarmUp(); // behind the loading screen, not at the first sprite of a state in play
}

} // namespace Game
