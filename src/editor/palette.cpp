#include "editor/palette.h"

#include "files/language.h"
#include "platform/fs.h"

#include <cctype>
#include <cmath>

namespace Editor {
namespace {

constexpr int kVillage = 1 << LOOK_VILLAGE, kForest = 1 << LOOK_FOREST, kNorthPole = 1 << LOOK_NORTH_POLE;
constexpr int kEveryLook = kVillage | kForest | kNorthPole;

sKeyList circle(int boundY, int radius, const char* picture) {
    return {{"layer", "10"},
            {"isCircle", "1"},
            {"boundY", std::to_string(boundY)},
            {"boundXS", std::to_string(radius)},
            {"anim0", picture}};
}

sKeyList rect(int boundY, int halfW, int halfH, const char* picture) {
    return {{"layer", "10"},
            {"isCircle", "0"},
            {"boundY", std::to_string(boundY)},
            {"boundXS", std::to_string(halfW)},
            {"boundYS", std::to_string(halfH)},
            {"anim0", picture}};
}

sKeyList secret(int boundY, int radius, const char* picture, const char* found, bool lamp) {
    sKeyList keys = circle(boundY, radius, picture);
    keys.push_back({"anim1", found});
    if (lamp)
        keys.push_back({"isLamp", "1"});
    return keys;
}

sKeyList house(int width, int height, const char* picture) {
    return rect(height / 2 - 40, width / 2 - 10, 36, picture);
}

sKeyList sledgeKeys() {
    sKeyList keys = {{"layer", "10"},   {"isCircle", "0"}, {"boundX", "4"},    {"boundY", "14"},
                     {"boundXS", "78"}, {"boundYS", "34"}, {"boundAngle", "0"}};
    for (int i = 0; i < 5; ++i)
        keys.push_back({"anim" + std::to_string(i), "Sledge_" + std::to_string(i)});
    keys.insert(
        keys.end(),
        {{"gift", "Gift"}, {"door", "Sledge_Door"}, {"doorGlow", "Sledge_DoorGlow"}, {"enterMark", "Sledge_Enter"}});
    for (int i = 0; i < kElfKindCount; ++i)
        keys.push_back({"dwarf" + std::to_string(i + 1), kElfKinds[i]});
    return keys;
}

std::vector<sPaletteKind> makeKinds() {
    return {
        {"Way in",
         "Source",
         "source",
         nullptr,
         kEveryLook,
         ROLE_SOURCE,
         {{"dir_x", "1"}, {"dir_y", "0"}, {"angle", "20"}}},
        {"Sledge", "Sledge", "sledge", "Sledge_0", kEveryLook, ROLE_SLEDGE, sledgeKeys()},
        {"Bonus place", "BonusSpot", "bonusPlace", nullptr, kEveryLook, ROLE_BONUS_PLACE, {}},
        {"Gift thief",
         "Thief",
         "grinch",
         "Thief_Walk",
         kEveryLook,
         ROLE_THIEF,
         {{"layer", "10"}, {"anim0", "Thief_Walk"}, {"speed", "2"}, {"periodMin", "40"}, {"periodMax", "60"}}},
        {"Snowman", "Snowman", "secret", "Secret_Snowman", kEveryLook, ROLE_SECRET,
         secret(30, 22, "Secret_Snowman", "Secret_Snowman_Found", false)},
        {"Snow mound", "Mound", "secret", "Secret_Mound", kEveryLook, ROLE_SECRET,
         secret(6, 20, "Secret_Mound", "Secret_Mound_Found", false)},
        {"Lamp", "Lamp", "secret", "Secret_Lamp", kForest | kNorthPole, ROLE_SECRET,
         secret(50, 16, "Secret_Lamp", "Secret_Lamp_Light", true)},
        {"Cottage", "House", "house", "House_Cottage", kVillage | kForest, ROLE_HOUSE,
         house(200, 184, "House_Cottage")},
        {"Workshop", "House", "house", "House_Workshop", kVillage | kNorthPole, ROLE_HOUSE,
         house(232, 200, "House_Workshop")},
        {"Igloo", "House", "house", "House_Igloo", kNorthPole, ROLE_HOUSE, house(184, 128, "House_Igloo")},
        {"Big fir", "TreeBig", "tree", "Tree_Big", kVillage | kForest, ROLE_SCENERY, circle(72, 18, "Tree_Big")},
        {"Fir", "TreeMedium", "tree", "Tree_Medium", kVillage | kForest, ROLE_SCENERY, circle(56, 15, "Tree_Medium")},
        {"Small fir", "TreeSmall", "tree", "Tree_Small", kEveryLook, ROLE_SCENERY, circle(40, 12, "Tree_Small")},
        {"Fence", "FenceH", "barrier", "Barrier_Fence_H", kVillage, ROLE_SCENERY, rect(12, 80, 10, "Barrier_Fence_H")},
        {"Fence, upright", "FenceV", "barrier", "Barrier_Fence_V", kEveryLook, ROLE_SCENERY,
         rect(0, 12, 76, "Barrier_Fence_V")},
        {"Rock", "Rock", "barrier", "Barrier_Rock", kVillage | kForest, ROLE_SCENERY, rect(10, 42, 22, "Barrier_Rock")},
        {"Small rock", "RockSmall", "barrier", "Barrier_Rock_Small", kVillage | kNorthPole, ROLE_SCENERY,
         rect(14, 26, 13, "Barrier_Rock_Small")},
        {"Snowdrift", "Snowdrift", "barrier", "Barrier_Snowdrift", kVillage | kNorthPole, ROLE_SCENERY,
         rect(12, 70, 20, "Barrier_Snowdrift")},
        {"Log", "Log", "barrier", "Barrier_Log", kForest, ROLE_SCENERY, rect(5, 70, 15, "Barrier_Log")},
        {"Stump", "Stump", "barrier", "Barrier_Stump", kForest, ROLE_SCENERY, rect(5, 20, 14, "Barrier_Stump")},
        {"Ice block", "Ice", "barrier", "Barrier_Ice", kNorthPole, ROLE_SCENERY, rect(12, 48, 26, "Barrier_Ice")},
        {"Candy fence", "CandyFence", "barrier", "Barrier_Candy_Fence", kNorthPole, ROLE_SCENERY,
         rect(8, 80, 10, "Barrier_Candy_Fence")},
    };
}

constexpr const char* kLookNames[LOOK_COUNT] = {"village", "forest", "northpole"};

} // namespace

const char* lookName(int look) { return look >= 0 && look < LOOK_COUNT ? kLookNames[look] : kLookNames[0]; }

int lookFromName(const std::string& name) {
    for (int i = 0; i < LOOK_COUNT; ++i)
        if (plat::equalsNoCase(name, kLookNames[i]))
            return i;
    return -1;
}

std::string lookBackground(int look) {
    static const char* const kBackgrounds[LOOK_COUNT] = {"Map1_Back", "Map11_Back", "Map21_Back"};
    return kBackgrounds[look >= 0 && look < LOOK_COUNT ? look : 0];
}

std::string paletteText(const sPaletteKind& kind) {
    std::string key = "#EDITOR_KIND_";
    for (const char* c = kind.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            key += char(std::toupper(static_cast<unsigned char>(*c)));
    return languageText8(key.c_str(), kind.name);
}

const std::vector<sPaletteKind>& paletteKinds() {
    static const std::vector<sPaletteKind> kinds = makeKinds();
    return kinds;
}

std::vector<const sPaletteKind*> paletteForLook(int look) {
    std::vector<const sPaletteKind*> out;
    for (const sPaletteKind& kind : paletteKinds())
        if (kind.looks & (1 << look))
            out.push_back(&kind);
    return out;
}

const sPaletteKind* paletteKindOf(const std::string& type, const std::string& picture) {
    for (const sPaletteKind& kind : paletteKinds()) {
        if (!plat::equalsNoCase(type, kind.type))
            continue;
        if (kind.role == ROLE_SOURCE || kind.role == ROLE_SLEDGE || kind.role == ROLE_THIEF ||
            kind.role == ROLE_BONUS_PLACE || (kind.picture && plat::equalsNoCase(picture, kind.picture)))
            return &kind;
    }
    return nullptr;
}

const sFacing& sledgeFacing(int facing) {
    static const sFacing kFacingTable[kFacings] = {
        {0, 78, 34, -1, 0}, {1.57f, 34, 78, 0, -1}, {3.14f, 78, 34, 1, 0}, {-1.57f, 34, 78, 0, 1}};
    return kFacingTable[((facing % kFacings) + kFacings) % kFacings];
}

int sledgeFacingOf(float boundAngle) {
    int best = 0;
    for (int i = 1; i < kFacings; ++i)
        if (std::fabs(sledgeFacing(i).boundAngle - boundAngle) < std::fabs(sledgeFacing(best).boundAngle - boundAngle))
            best = i;
    return best;
}

int reindeerX(int sledgeX, int facing) { return facing == 2 ? sledgeX - 167 : sledgeX + 175; }

} // namespace Editor
