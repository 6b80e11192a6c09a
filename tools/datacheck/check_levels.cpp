// Level files, the elf kinds of dwarfs.ini and the bonus kinds of bonuses.ini.
#include "check_context.h"

#include "files/file.h"
#include "files/ini.h"
#include "game/object.h"
#include "platform/fs.h"

namespace datacheck {

namespace {

// Checks the elf kinds, the bonus kinds and the level files that use them. Each object section
// goes through checkObjectSection for its position and animation slots, and its type decides what
// else is examined. Kinds named by a sledge or a schedule are looked up as sections of the shared
// elf and bonus files, not of the level itself.
constexpr int kLastLevel = 31; // the 30 levels, and a 31st file when the data has one

} // namespace

void cChecker::checkObjectSection(const std::string& file, const std::string& s) {
    checkCoordinates(file, s, Game::OBJ_COORD_KEYS);
    for (int i = 0; i < Game::OBJ_ANIM_SLOTS; ++i) {
        std::string key = "anim" + std::to_string(i);
        checkAnimation(where(file, s, key), value(file, s, key));
    }
}

void cChecker::checkDwarfs() {
    if (!fileExists(kDwarfs))
        return;
    ++filesRead_;
    for (const std::string& s : sections(kDwarfs)) {
        std::string type = value(kDwarfs, s, "type");
        // A section with no type reads as an empty string and is reported too.
        if (!plat::equalsNoCase(type, "dwarf"))
            finding(where(kDwarfs, s, "type"), "type " + quoted(type) + ": elves are known by the type \"dwarf\"");
        checkObjectSection(kDwarfs, s);
        checkAnimation(where(kDwarfs, s, "bonusBar"), value(kDwarfs, s, "bonusBar"));
        for (const char* key : {"stepSound", "hitSledgeSound", "joySound", "alarmSound"})
            checkSoundName(where(kDwarfs, s, key), value(kDwarfs, s, key));
    }
}

void cChecker::checkBonuses() {
    if (!fileExists(kBonuses))
        return;
    ++filesRead_;
    for (const std::string& s : sections(kBonuses)) {
        std::string type = value(kBonuses, s, "type");
        if (!plat::equalsNoCase(type, "bonus"))
            finding(where(kBonuses, s, "type"), "type " + quoted(type) + ": bonuses are known by the type \"bonus\"");
        checkObjectSection(kBonuses, s);
        checkSoundName(where(kBonuses, s, "sound"), value(kBonuses, s, "sound"));
    }
}

void cChecker::checkLevels() {
    for (int level = 1; level <= kLastLevel; ++level) {
        std::string file = "data/maps/map" + std::to_string(level) + ".ini";
        // Level numbers without a file are passed over silently.
        if (fileExists(file.c_str()))
            checkLevel(file);
    }
}

void cChecker::checkLevel(const std::string& file) {
    ++filesRead_;
    bool sledge = false, source = false;
    for (const std::string& s : sectionsWithIncludes(file)) {
        std::string type = value(file, s, "type");
        if (type.empty())
            continue;
        sledge = sledge || plat::equalsNoCase(type, "sledge");
        source = source || plat::equalsNoCase(type, "source");
        if (!knownTypes_.count(fold(type)))
            finding(where(file, s, "type"),
                    "unknown object type " + quoted(type) +
                        " (the game would make plain scenery of it; write \"back\" or \"scenery\")");
        checkObjectSection(file, s);
        if (plat::equalsNoCase(type, "sledge"))
            checkSledge(file, s);
    }
    // Only a pack's levels: the shipped set's fixtures and previews may lack either on purpose.
    if (levelPack_ && !sledge)
        finding(file, "no object of type \"sledge\": no gift can be delivered, the level cannot be won");
    if (levelPack_ && !source)
        finding(file, "no object of type \"source\": no elf comes out, the level cannot be won");
    checkSchedules(file);
}

// The sledge's gift and door animations and the elf kinds it lets out.
void cChecker::checkSledge(const std::string& file, const std::string& s) {
    for (const char* key : {"gift", "door", "doorGlow", "enterMark"})
        checkAnimation(where(file, s, key), value(file, s, key));
    for (int i = 1; i <= 5; ++i) {
        std::string key = "dwarf" + std::to_string(i);
        std::string kind = value(file, s, key);
        ++references_;
        if (!kind.empty() && !hasSection(kDwarfs, kind))
            finding(where(file, s, key), "elf kind " + quoted(kind) + " not in " + kDwarfs);
    }
}

// The gift goal, and the elf and bonus kinds of the level's schedules.
void cChecker::checkSchedules(const std::string& file) {
    // The default of 0 makes a missing goal fail just like a goal of 0.
    if (iniGetInt(file.c_str(), "Goals", "gifts", 0) < 1)
        finding(where(file, "Goals", "gifts"), "a level needs a goal of at least 1 gift");
    // As with the sledge, gaps are allowed: type4 is checked even when type2 is empty.
    for (int i = 1; i <= 5; ++i) {
        std::string key = "type" + std::to_string(i);
        std::string kind = value(file, "Dwarfs", key);
        ++references_;
        if (!kind.empty() && !hasSection(kDwarfs, kind))
            finding(where(file, "Dwarfs", key), "elf kind " + quoted(kind) + " not in " + kDwarfs);
    }
    for (int i = 1; i <= 10; ++i) {
        std::string key = "type" + std::to_string(i);
        std::string kind = value(file, "Bonuses", key);
        // Here the first empty key ends the list, unlike the elf schedule above: with type1, type2
        // and type4 filled, the loop stops at type3 and type4 is not looked at. The count of
        // references therefore covers only the filled keys before the gap.
        if (kind.empty())
            break;
        ++references_;
        if (!hasSection(kBonuses, kind))
            finding(where(file, "Bonuses", key), "bonus kind " + quoted(kind) + " not in " + kBonuses);
    }
}

} // namespace datacheck
