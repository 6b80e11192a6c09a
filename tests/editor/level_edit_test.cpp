// The level being edited: placing, dragging, turning and removing objects, each one undo
// step; the grid; the settings written into the level's sections.
#include "editor/level_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Editor;

const sPaletteKind& kind(const char* name) {
    for (const sPaletteKind& k : paletteKinds())
        if (std::string(k.name) == name)
            return k;
    ADD_FAILURE() << "no palette kind " << name;
    return paletteKinds().front();
}

TEST(LevelEdit, PlacingMakesTheSectionsOfAShippedLevel) {
    cLevelEdit level;
    level.New(LOOK_VILLAGE);
    const std::string sledge = level.Place(kind("Sledge"), 700, 400);
    const std::string house = level.Place(kind("Cottage"), 150, 170);
    const std::string tree = level.Place(kind("Fir"), 400, 500);
    const cLevelText& doc = level.Document();
    EXPECT_EQ(sledge, "Sledge");
    EXPECT_EQ(doc.Get("Sledge", "door"), "Sledge_Door");
    EXPECT_EQ(doc.Get("Reindeer", "type"), "deers"); // the reindeer come with the sledge
    EXPECT_EQ(doc.GetInt("Reindeer", "x", 0), 875);
    EXPECT_EQ(doc.Get(house + "Walls", "type"), "barrier"); // and a wall with the house
    EXPECT_EQ(doc.Get(tree, "anim0"), "Tree_Medium");
    EXPECT_EQ(doc.GetInt(tree, "boundXS", 0), 15);
    // The walls and the reindeer are no objects of their own: they go with theirs.
    EXPECT_EQ(level.Objects(), (std::vector<std::string>{sledge, house, tree}));
}

TEST(LevelEdit, OneSledgeAndOneThief) {
    cLevelEdit level;
    level.New(LOOK_FOREST);
    level.Place(kind("Sledge"), 700, 400);
    EXPECT_EQ(level.Place(kind("Sledge"), 500, 300), "Sledge"); // the one there is moves
    EXPECT_EQ(level.X("Sledge"), 500);
    EXPECT_EQ(level.Document().GetInt("Reindeer", "x", 0), 675);
    EXPECT_FALSE(level.Document().HasSection("Sledge2"));
    level.Place(kind("Gift thief"), 1000, 600);
    EXPECT_EQ(level.Place(kind("Gift thief"), 990, 650), "Thief");
    // His way leads from his home to below the sledge, and follows it when it moves.
    EXPECT_EQ(level.Document().GetInt("Thief", "nodes", 0), 2);
    EXPECT_EQ(level.Document().GetInt("Thief", "node0y", 0), 650);
    level.Move("Sledge", 300, 500);
    EXPECT_EQ(level.Document().GetInt("Thief", "node1x", 0), 340);
    EXPECT_EQ(level.Document().GetInt("Thief", "node1y", 0), 570);
}

TEST(LevelEdit, WaysInStandOutsideTheNearestEdgeAndPointIn) {
    const struct {
        int x, y;
        int wantX, wantY, dirX, dirY;
    } cases[] = {
        {10, 400, -16, 400, 1, 0},   {1000, 300, 1040, 300, -1, 0}, {500, 130, 500, 116, 0, 1},
        {600, 740, 600, 784, 0, -1}, {500, 400, 500, 400, 1, 0}, // far from an edge: where it is put
    };
    for (const auto& c : cases) {
        cLevelEdit level;
        level.New(LOOK_VILLAGE);
        const std::string s = level.Place(kind("Way in"), c.x, c.y);
        EXPECT_EQ(level.X(s), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(level.Y(s), c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(level.Document().GetInt(s, "dir_x", 9), c.dirX) << c.x << "," << c.y;
        EXPECT_EQ(level.Document().GetInt(s, "dir_y", 9), c.dirY) << c.x << "," << c.y;
    }
}

TEST(LevelEdit, TurningTheSledgeTurnsItsDoorAndMovesTheReindeer) {
    cLevelEdit level;
    level.New(LOOK_VILLAGE);
    level.Place(kind("Sledge"), 600, 400);
    const struct {
        float angle;
        int xs, ys, flip, reindeerX, reindeerFlip;
    } facings[] = {
        {1.57f, 34, 78, 0, 775, 1}, {3.14f, 78, 34, 1, 433, 0}, {-1.57f, 34, 78, 0, 775, 1}, {0, 78, 34, 0, 775, 1}};
    for (const auto& f : facings) {
        ASSERT_TRUE(level.Turn("Sledge"));
        const cLevelText& doc = level.Document();
        EXPECT_FLOAT_EQ(doc.GetFloat("Sledge", "boundAngle", 9), f.angle);
        EXPECT_EQ(doc.GetInt("Sledge", "boundXS", 0), f.xs);
        EXPECT_EQ(doc.GetInt("Sledge", "boundYS", 0), f.ys);
        EXPECT_EQ(doc.GetInt("Sledge", "isFlip", 0), f.flip);
        EXPECT_EQ(doc.GetInt("Reindeer", "x", 0), f.reindeerX);
        EXPECT_EQ(doc.GetInt("Reindeer", "isFlip", 9), f.reindeerFlip);
    }
    const std::string tree = level.Place(kind("Fir"), 300, 300);
    EXPECT_FALSE(level.CanTurn(tree));
    EXPECT_FALSE(level.Turn(tree));
}

TEST(LevelEdit, UndoAndRedoStepThroughEveryChange) {
    cLevelEdit level;
    level.New(LOOK_VILLAGE);
    const std::function<bool(cLevelEdit&)> steps[] = {
        [](cLevelEdit& l) { return !l.Place(kind("Way in"), 5, 400).empty(); },
        [](cLevelEdit& l) { return !l.Place(kind("Sledge"), 700, 420).empty(); },
        [](cLevelEdit& l) { return !l.Place(kind("Cottage"), 160, 170).empty(); },
        [](cLevelEdit& l) { return l.Move("House", 860, 170); },
        [](cLevelEdit& l) { return l.Turn("Sledge"); },
        [](cLevelEdit& l) { return l.Turn("Source"); },
        [](cLevelEdit& l) { return !l.Place(kind("Snowman"), 300, 600).empty(); },
        [](cLevelEdit& l) { return l.Remove("Sledge"); },
        [](cLevelEdit& l) {
            sLevelSettings s = l.Settings();
            s.gifts = 9;
            s.waves = 3;
            return l.SetSettings(s);
        },
    };
    std::vector<std::string> texts = {level.Text()};
    for (const auto& step : steps) {
        ASSERT_TRUE(step(level));
        texts.push_back(level.Text());
        EXPECT_NE(texts.back(), texts[texts.size() - 2]);
    }
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(level.Undo());
        EXPECT_EQ(level.Text(), texts[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_FALSE(level.Undo());
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(level.Redo());
        EXPECT_EQ(level.Text(), texts[i]) << "redo to step " << i;
    }
    EXPECT_FALSE(level.Redo());
    // A new change after an undo forgets what could have been redone.
    level.Undo();
    level.Place(kind("Rock"), 500, 500);
    EXPECT_FALSE(level.CanRedo());
}

TEST(LevelEdit, ChangesThatChangeNothingAreNoSteps) {
    cLevelEdit level;
    level.New(LOOK_VILLAGE);
    const std::string tree = level.Place(kind("Fir"), 300, 300);
    level.Undo();
    level.Redo();
    EXPECT_FALSE(level.Move(tree, 300, 300));
    EXPECT_FALSE(level.Move("Back", 10, 10));    // the background is no object
    EXPECT_FALSE(level.Remove("HudWall"));       // nor is the wall under the level display
    EXPECT_FALSE(level.Remove("NoSuchSection")); // nor what is not there
    EXPECT_FALSE(level.SetSettings(level.Settings()));
    ASSERT_TRUE(level.Undo());
    EXPECT_FALSE(level.CanUndo());
}

TEST(LevelEdit, DraggingAHouseTakesItsWallAndRemovingTheSledgeItsReindeer) {
    cLevelEdit level;
    level.New(LOOK_VILLAGE);
    const std::string house = level.Place(kind("Cottage"), 160, 170);
    const int wallX = level.X(house + "Walls"), wallY = level.Y(house + "Walls");
    ASSERT_TRUE(level.Move(house, 200, 250));
    EXPECT_EQ(level.X(house + "Walls"), wallX + 40);
    EXPECT_EQ(level.Y(house + "Walls"), wallY + 80);
    ASSERT_TRUE(level.Remove(house));
    EXPECT_FALSE(level.Document().HasSection(house + "Walls"));
    level.Place(kind("Sledge"), 600, 400);
    ASSERT_TRUE(level.Remove("Sledge"));
    EXPECT_FALSE(level.Document().HasSection("Reindeer"));
    EXPECT_EQ(level.Sledge(), "");
}

TEST(LevelEdit, TheGoalCountsTheSecrets) {
    cLevelEdit level;
    level.New(LOOK_NORTH_POLE);
    const std::string a = level.Place(kind("Lamp"), 300, 300);
    level.Place(kind("Snowman"), 500, 500);
    EXPECT_EQ(level.Document().GetInt("Goals", "secrets", -1), 2);
    level.Remove(a);
    EXPECT_EQ(level.Document().GetInt("Goals", "secrets", -1), 1);
}

TEST(LevelEdit, SettingsGoIntoTheSectionsTheGameReads) {
    cLevelEdit level;
    level.New(LOOK_VILLAGE);
    level.Place(kind("Gift thief"), 1000, 600);
    sLevelSettings s = level.Settings();
    s.look = LOOK_NORTH_POLE;
    s.music = 1 + LOOK_FOREST;
    s.snow = false;
    s.gifts = 11;
    s.weights[0] = 2;
    s.weights[2] = 1;
    s.interval = 6;
    s.waves = 3;
    s.bonuses = 1;
    s.thiefWait = 30;
    ASSERT_TRUE(level.SetSettings(s));
    const cLevelText& d = level.Document();
    EXPECT_EQ(d.Get("Play", "look"), "northpole");
    EXPECT_EQ(d.Get("Back", "anim0"), "Map21_Back");
    EXPECT_EQ(d.Get("Play", "music"), "gameplay_forest");
    EXPECT_EQ(d.GetInt("Play", "snow", 1), 0);
    EXPECT_EQ(d.GetInt("Goals", "gifts", 0), 11);
    EXPECT_EQ(d.Get("Dwarfs", "type2"), "FatDwarf");
    EXPECT_EQ(d.GetInt("Dwarfs", "probability1", 0), 2);
    EXPECT_EQ(d.GetInt("Dwarfs", "periodMin", 0), 6);
    // Eleven gifts in three waves: 4, 4, 3, with a pause after all but the last.
    EXPECT_EQ(d.GetInt("Dwarfs", "block1", 0) + d.GetInt("Dwarfs", "block2", 0) + d.GetInt("Dwarfs", "block3", 0), 11);
    EXPECT_EQ(d.GetInt("Dwarfs", "blocktime3", -1), 0);
    EXPECT_EQ(d.Get("Bonuses", "type3"), "BonusFreezeSingle");
    EXPECT_FALSE(d.HasKey("Bonuses", "type4"));
    EXPECT_EQ(d.GetInt("Thief", "periodMin", 0), 30);
    // Read back, the settings are the ones written.
    const sLevelSettings back = level.Settings();
    EXPECT_EQ(back.look, s.look);
    EXPECT_EQ(back.music, s.music);
    EXPECT_EQ(back.gifts, s.gifts);
    EXPECT_EQ(back.waves, s.waves);
    EXPECT_EQ(back.bonuses, s.bonuses);
    EXPECT_EQ(back.weights[2], 1);
    // A level never goes without elves.
    s.weights[0] = s.weights[1] = s.weights[2] = 0;
    level.SetSettings(s);
    EXPECT_EQ(level.Settings().weights[0], 1);
}

TEST(LevelEdit, ALevelOfAnotherFormKeepsItsFormWhereNothingChanged) {
    const std::string text = "; mine\r\n[Goals]\r\ngifts=4\r\n\r\n[Back]\r\ntype=back\r\nanim0=Map5_Back\r\n\r\n"
                             "[Rock]\r\ntype=barrier\r\nx=100\r\ny=200\r\nanim0=Barrier_Rock\r\n";
    cLevelEdit level;
    std::string why;
    ASSERT_TRUE(level.Load(text, 5, &why)) << why;
    EXPECT_EQ(level.Settings().look, LOOK_VILLAGE); // level 5's look, from its number
    ASSERT_TRUE(level.Move("Rock", 120, 200));
    std::string want = text;
    want.replace(want.find("x=100"), 5, "x=120");
    // The goal learns its secrets count in the file's own line endings.
    want.replace(want.find("gifts=4\r\n"), 9, "gifts=4\r\nsecrets=0\r\n");
    EXPECT_EQ(level.Text(), want);
}

TEST(LevelEdit, ALevelThatNamesNoLookHasTheOneOfItsNumber) {
    const struct {
        std::string text;
        int level;
        int look;
    } cases[] = {
        {"[Back]\ntype=back\nanim0=Map23_Back\n", 0, LOOK_NORTH_POLE}, // its background's level
        {"[Back]\ntype=back\nanim0=Map12_Back\n", 3, LOOK_FOREST},
        {"[Back]\ntype=back\nanim0=Snow\n", 15, LOOK_FOREST}, // the shipped level's number
        {"[Back]\ntype=back\nanim0=Snow\n", 0, LOOK_VILLAGE},
        {"[Play]\nlook=northpole\n[Back]\ntype=back\nanim0=Map2_Back\n", 2, LOOK_NORTH_POLE},
    };
    for (const auto& c : cases) {
        cLevelEdit level;
        std::string why;
        ASSERT_TRUE(level.Load(c.text, c.level, &why)) << why;
        EXPECT_EQ(level.Settings().look, c.look) << c.text;
        level.NameLook();
        EXPECT_EQ(lookFromName(level.Document().Get("Play", "look")), c.look) << c.text;
    }
}

TEST(LevelEdit, NotALevelIsRefusedWithAReason) {
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {{"", "no level objects"},
                 {"[Goals]\ngifts=3\n", "no level objects"},
                 {std::string("[A]\ntype=tree\n\0\0", 16), "not a text file"}};
    for (const auto& c : cases) {
        cLevelEdit level;
        std::string why;
        EXPECT_FALSE(level.Load(c.text, 0, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(LevelEdit, TheGridSnapsToItsNearestLine) {
    const struct {
        int value, grid, want;
    } cases[] = {{0, 32, 0}, {15, 32, 0}, {16, 32, 32}, {47, 32, 32}, {-16, 32, -32}, {-15, 32, 0}, {123, 0, 123}};
    for (const auto& c : cases)
        EXPECT_EQ(snapToGrid(c.value, c.grid), c.want) << c.value << " on " << c.grid;
}

} // namespace
