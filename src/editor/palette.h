#pragma once
// What a level can hold, as the editor's palette offers it: each kind is the section a
// shipped level writes for it (its type, bound and pictures), placed where the player
// clicks. The three looks each have their own scenery; the ways in, the sledge, bonus
// places, secrets and the gift thief belong to every look.
#include <string>
#include <utility>
#include <vector>

namespace Editor {

enum eLook { LOOK_VILLAGE = 0, LOOK_FOREST = 1, LOOK_NORTH_POLE = 2, LOOK_COUNT = 3 };

// The look's name as a level file writes it ("village", "forest", "northpole"), and back
// (-1 for an unknown name).
const char* lookName(int look);
int lookFromName(const std::string& name);
// The background picture of a new level of the look.
std::string lookBackground(int look);

enum ePaletteRole {
    ROLE_SCENERY = 0, // trees, barriers: placed as they are
    ROLE_SOURCE,      // a way in: turns, its direction written as dir_x, dir_y
    ROLE_SLEDGE,      // one per level: the reindeer go with it; turns (its door)
    ROLE_HOUSE,       // with an invisible wall that goes with it
    ROLE_THIEF,       // one per level: his way leads to the sledge
    ROLE_SECRET,
    ROLE_BONUS_PLACE,
};

using sKeyList = std::vector<std::pair<std::string, std::string>>;

struct sPaletteKind {
    const char* name;    // in English; shown through the language's "#EDITOR_KIND_<NAME>"
    const char* base;    // the section name's stem
    const char* type;    // the level file's type
    const char* picture; // animation shown in the palette (null: a drawn mark)
    int looks;           // bit per look
    ePaletteRole role;
    sKeyList keys; // every key after type, x and y, in the order the shipped levels write them
};

// The kind's name in the chosen language: "#EDITOR_KIND_" and the English name's letters, in
// capitals ("Big fir": "#EDITOR_KIND_BIGFIR"), else the English name.
std::string paletteText(const sPaletteKind& kind);
// Every kind, in the palette's order.
const std::vector<sPaletteKind>& paletteKinds();
// The kinds offered for a look, in order.
std::vector<const sPaletteKind*> paletteForLook(int look);
// The kind a section of a level stands for: by role for the special types, else by its
// picture; null when none fits.
const sPaletteKind* paletteKindOf(const std::string& type, const std::string& picture);

// The sledge's door by facing: 0 left, 1 up, 2 right, 3 down (the order a turn goes).
constexpr int kFacings = 4;
struct sFacing {
    float boundAngle;
    int boundXS, boundYS;
    int outX, outY; // the unit vector out of the door
};
const sFacing& sledgeFacing(int facing);
// The facing a sledge section's bound angle stands for.
int sledgeFacingOf(float boundAngle);
// Where the reindeer stand before a sledge at x facing that way.
int reindeerX(int sledgeX, int facing);

// The elf kinds the spawner draws from, as the level files name them.
constexpr const char* kElfKinds[] = {"Elf", "FastElf", "FatDwarf"};
constexpr int kElfKindCount = 3;
// The bonus kinds, gentle first.
constexpr const char* kBonusKinds[] = {"BonusScore",     "BonusSlowTime", "BonusFreezeSingle",
                                       "BonusInvisible", "BonusSlowMove", "BonusFastMove",
                                       "BonusFreeze",    "BonusNoDwarfs", "BonusRandom"};
constexpr int kBonusKindCount = 9;
constexpr int kGentleBonusKinds = 3;

} // namespace Editor
