// Saving an edited level into the player's own pack: the game reads it back as it was
// written, a file keeps its form, and nothing outside the own pack is ever written.
#include "editor/level_save.h"
#include "files/ini.h"
#include "game/level.h"
#include "game/level_pack.h"
#include "platform/fs.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Editor;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const sPaletteKind& kindNamed(const char* name) {
    for (const sPaletteKind& k : paletteKinds())
        if (std::string(k.name) == name)
            return k;
    return paletteKinds().front();
}

class LevelSave : public ::testing::Test {
protected:
    void SetUp() override {
        iniReleaseAll();
        iniSetPlayerDataFolder(player_.c_str());
    }
    void TearDown() override {
        iniReleaseAll();
        iniSetPlayerDataFolder(previous_.c_str());
    }
    tt::test::ScratchCurrentFolder game_{"editor-save"};
    std::string previous_ = iniPlayerDataFolder();
    std::string player_ = game_.path() + "/player";
};

TEST_F(LevelSave, ASavedLevelIsReadBackAsItWasWritten) {
    cLevelEdit level;
    level.New(LOOK_FOREST);
    level.Place(kindNamed("Way in"), 4, 420);
    level.Place(kindNamed("Sledge"), 700, 420);
    level.Place(kindNamed("Cottage"), 160, 170);
    level.Place(kindNamed("Lamp"), 400, 600);
    const std::string folder = Game::packOwnFolder();
    const std::string name = levelSaveFileName(folder, "");
    EXPECT_EQ(name, "level1.ini");
    std::string why;
    ASSERT_TRUE(levelSave(level, folder, name, &why)) << why;
    EXPECT_FALSE(level.Changed());
    const std::string path = folder + "/" + name;
    EXPECT_EQ(readAll(path), level.Text());
    EXPECT_NE(std::string(iniGetString((folder + "/pack.ini").c_str(), "Pack", "levels", "")).find(name),
              std::string::npos);

    cLevelEdit back;
    ASSERT_TRUE(levelOpen(back, path, 0, &why)) << why;
    EXPECT_EQ(back.Text(), level.Text());
    EXPECT_EQ(back.Objects(), level.Objects());

    // The game makes the same objects of it, where the editor put them.
    Game::cLevel game;
    Game::loadLevel(game, path.c_str());
    int found = 0;
    for (Game::cObject* o : game.objects.Items())
        for (const std::string& section : level.Objects())
            if (section == o->sectionName) {
                ++found;
                EXPECT_EQ(int(o->x), level.X(section)) << section;
                EXPECT_EQ(int(o->y), level.Y(section)) << section;
            }
    EXPECT_EQ(found, int(level.Objects().size()));
    EXPECT_EQ(game.spawner.types.size(), 1u);
    // The next new level takes the next name.
    EXPECT_EQ(levelSaveFileName(folder, ""), "level2.ini");
}

TEST_F(LevelSave, AShippedLevelIsCopiedNeverWritten) {
    const std::string shipped = "; shipped\n\n[Goals]\ngifts=5\nsecrets=0\n\n[Tree]\ntype=tree\nx=100\ny=200\n"
                                "anim0=Tree_Big\n";
    const std::string path = game_.folder().write("data/maps/map3.ini", shipped);
    cLevelEdit level;
    std::string why;
    ASSERT_TRUE(levelOpen(level, "data/maps/map3.ini", 3, &why)) << why;
    ASSERT_TRUE(level.Move("Tree", 300, 200));
    const std::string folder = Game::packOwnFolder();
    const std::string name = levelSaveFileName(folder, "data/maps/map3.ini");
    EXPECT_EQ(name, "map3.ini");
    ASSERT_TRUE(levelSave(level, folder, name, &why)) << why;
    EXPECT_EQ(readAll(path), shipped);
    // The copy names the look it had as level 3, so that it keeps it anywhere in a pack.
    std::string copy = shipped;
    copy.replace(copy.find("x=100"), 5, "x=300");
    copy += "\n[Play]\nlook=village\n";
    EXPECT_EQ(readAll(folder + "/map3.ini"), copy);
    // Another copy of it gets a name of its own; the copy in the own pack is saved in place.
    EXPECT_EQ(levelSaveFileName(folder, "data/maps/map3.ini"), "map3-2.ini");
    EXPECT_EQ(levelSaveFileName(folder, folder + "/map3.ini"), "map3.ini");
    EXPECT_EQ(levelSaveFileName(folder, "/elsewhere/pack.ini"), "level.ini");
}

TEST_F(LevelSave, ADamagedFileIsRefusedWithItsName) {
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {{"empty.ini", "", "empty"},
                 {"binary.ini", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a text file"},
                 {"goals.ini", "[Goals]\ngifts=3\n", "no level objects"},
                 {"huge.ini", std::string(2 << 20, 'x'), "too large"}};
    for (const auto& c : cases) {
        const std::string path = game_.folder().write(c.name, c.bytes);
        cLevelEdit level;
        std::string why;
        EXPECT_FALSE(levelOpen(level, path, 0, &why)) << c.name;
        EXPECT_NE(why.find(c.name), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    cLevelEdit level;
    std::string why;
    EXPECT_FALSE(levelOpen(level, game_.path() + "/missing.ini", 0, &why));
}

} // namespace
