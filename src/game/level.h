#pragma once
// Level files and level loading. Level n is the INI document "data/maps/map<n>.ini"; every
// section with a non-empty "type" becomes a level object, made by the maker registered for
// its type (case ignored), in file order and then in the order of the sections named by
// the files of section "Include". The sections "Goals", "Dwarfs" and "Bonuses" are read by
// name (a section may be both one of them and an object).
#include "game/bonus.h"
#include "game/object_list.h"
#include "game/spawner.h"

#include <string>
#include <vector>

namespace Game {

// The file of level n: "data/maps/map<level>.ini" for the shipped levels, or the n-th file
// of the list given to levelUseFiles (a level pack, or a level being edited) while one is
// set, "" past its end. The text stays valid until the next call.
const char* levelFileName(int level);
// Plays levels 1..files.size() from these files; an empty list goes back to the shipped
// levels.
void levelUseFiles(const std::vector<std::string>& files);
// Whether the levels are the shipped ones (no list set).
bool levelsAreShipped();

// What a maker is told about the object it makes.
struct sObjectContext {
    const char* file = nullptr;
    const char* section = nullptr;
    const char* type = nullptr; // as written in the file
    int level = 0;              // level number
    bool secretFound = false;   // type "secret": the player found it in an earlier play
};

// Makes the object of one type with its adjustments applied, not yet loaded.
using ObjectMaker = cObject* (*)(const sObjectContext& context);

// Registers the maker for a type (case ignored), replacing an earlier one; a null maker
// makes the type a plain object again. Built in: "tree" (cTree), "barrier" (collides, not
// passable), "bonusPlace" (hidden), "source" (sSource), "sledge" (cSledge), "deers"
// (cDeers), "bonus" (cBonus), "grinch" (cGrinch), "house" (cHouse), "secret" (cSecret,
// told whether it was found before); every other type is a plain object.
void levelRegisterType(const char* type, ObjectMaker maker);
// The object for a type: the registered maker's, else a plain object; null for an empty
// or missing type.
cObject* levelMakeObject(const sObjectContext& context);

// Called once loading is done with the level's remembered house (the last "house" section);
// by default the house flashes (houseStartLevel). A null starter puts that back.
using HouseStarter = void (*)(cObject* house);
void levelSetHouseStarter(HouseStarter starter);

// Whether the current player already found the secret of this section name on this level.
// The default asks the current player's progress; a null query puts it back.
using SecretQuery = bool (*)(const char* section, int level);
void levelSetSecretQuery(SecretQuery query);

// What the level play screen holds from its level file. The steps after the objects are
// virtual, for the screen to fill in; here they do nothing.
class cLevel {
public:
    cLevel() = default;
    cLevel(const cLevel&) = delete;
    cLevel& operator=(const cLevel&) = delete;
    virtual ~cLevel() = default;

    // Section "Dwarfs" of the level file into the spawner, whose owner becomes the running
    // level (the play host installed at the time).
    virtual void LoadDwarfs(const char* file);
    // Section "Bonuses" of the level file into the bonus manager, which places its
    // bonuses among the level's objects.
    virtual void LoadBonuses(const char* file);
    // The level's snow: settings, then a reset.
    virtual void StartSnow();

    int level = 0; // the level number (secrets are remembered by it)
    cObjectList objects;
    sSpawner spawner;
    cBonusManager bonuses;
    cObject* house = nullptr; // the remembered house, owned by the list
    int secretsFound = 0;     // secrets found in earlier plays count here as they load
};

// Fills the level from the file, in this order: forget the house; make, adjust, Load and
// append the object of every section with a type; start the remembered house; the elf
// schedule, the bonus schedule, the snow. A missing file gives a level without objects.
void loadLevel(cLevel& level, const char* file);

} // namespace Game
