// Level files: sections become objects by type, includes list more sections, the house is
// remembered, secrets found earlier count, and the later steps run after the objects.
#include "anim/animations.h"
#include "files/ini.h"
#include "game/level.h"
#include "game/secret.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Game;

// Log shared by the overrides below and by the house hook of one test, which append to it as the
// loader calls them, so its order is the call order. It is at file scope because that hook
// captures nothing. SetUp empties it; otherwise entries of an earlier test would be counted again.
std::vector<std::string> g_steps;

// A level that records the steps after the objects.
class RecordingLevel : public cLevel {
public:
    // The overrides replace the real steps, so no elf or bonus schedule is read and no snow starts
    // in these tests. The file name is kept to show that the loader hands on the path of the level
    // it was given.
    void LoadDwarfs(const char* file) override { g_steps.push_back(std::string("dwarfs ") + file); }
    void LoadBonuses(const char*) override { g_steps.push_back("bonuses"); }
    void StartSnow() override { g_steps.push_back("snow"); }
};

class LevelLoad : public ::testing::Test {
protected:
    void SetUp() override {
        iniReleaseAll();
        g_steps.clear();
    }
    // The hooks are global and outlive the fixture, so a lambda left in place would act in later
    // tests. Makers set with levelRegisterType are not undone here: a test that replaces one has
    // to put it back itself.
    void TearDown() override {
        iniReleaseAll();
        levelSetHouseStarter(nullptr);
        levelSetSecretQuery(nullptr);
        objectSetAnimationLookup(nullptr);
    }
    // Answers the full path for loadLevel. The ini files are released after the write because
    // tests reuse the name map.ini, one of them seven times in a row, and the next read has to see
    // the new text.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = folder_ + "/" + name;
        EXPECT_TRUE(plat::writeFileAtomic(path, text.data(), text.size()));
        iniReleaseAll();
        return path;
    }
    std::vector<std::string> sections() const {
        std::vector<std::string> out;
        for (cObject* o : level.objects.Items())
            out.push_back(o->sectionName);
        return out;
    }
    tt::test::ScratchFolder scratch_{"level"};
    // Declared after scratch_ because members are initialised in that order and this one copies
    // its path.
    std::string folder_ = scratch_.path();
    RecordingLevel level;
};

// The centre is the position plus the offset: 120 + 3 = 123 and -40 + 4 = -36. Corners are
// relative to the centre, so corner 0 starts at (-20, -10) and a turn of about 90 degrees takes it
// to (10, -20).
TEST_F(LevelLoad, CommonKeysAreRead) {
    std::string file = write("map.ini", "[Rock]\r\ntype=rock\r\nx=120\r\ny=-40\r\nboundX=3\r\nboundY=4\r\n"
                                        "boundXS=20\r\nboundYS=10\r\nboundAngle=1.5708\r\nlayer=7\r\n"
                                        "[Ball]\r\ntype=ball\r\nisCircle=1\r\nboundXS=15\r\nx=5\r\n");
    loadLevel(level, file.c_str());
    ASSERT_EQ(level.objects.Count(), 2);
    cObject* rock = level.objects[0];
    EXPECT_STREQ(rock->type, "rock");
    EXPECT_STREQ(rock->sectionName, "Rock");
    EXPECT_FLOAT_EQ(rock->x, 120);
    EXPECT_FLOAT_EQ(rock->y, -40);
    EXPECT_EQ(rock->bound.centre.x, 123);
    EXPECT_EQ(rock->bound.centre.y, -36);
    EXPECT_EQ(rock->layer, 7);
    EXPECT_EQ(rock->bound.corners[0].x, 10); // turned a quarter: (YS, -XS)
    EXPECT_EQ(rock->bound.corners[0].y, -20);
    // Compares the whole flag set, so a colliding or hidden bit on a plain object would fail as
    // well.
    EXPECT_EQ(rock->flags, OBJ_LISTED | OBJ_PASSABLE);
    cObject* ball = level.objects[1];
    EXPECT_TRUE(ball->bound.isCircle);
    EXPECT_EQ(ball->bound.boundXS, 15);
    EXPECT_EQ(ball->bound.centre.x, 5);
}

// One row for TypesInAnyCase: the type as written in the file, the complete flags expected, and
// whether the object must be a cTree.
struct TypeCase {
    const char* type;
    uint8_t flags;
    bool tree;
};

// Positions and sizes at the ends of the int range would overflow the drawing and bound
// arithmetic; they are kept to the screen range, and values inside it stay as written.
TEST_F(LevelLoad, PositionsAndSizesAreKeptToTheScreenRange) {
    struct Case {
        const char* value;
        int expected;
    };
    // Both int limits, a number too large for int, one just past the range, the two ends
    // themselves, and a small value that has to come through unchanged.
    const Case cases[] = {
        {"-2147483648", -32768}, {"2147483647", 32767}, {"99999999999", 32767}, {"-40000", -32768}, {"-32768", -32768},
        {"32767", 32767},        {"-17", -17}};
    for (const Case& c : cases) {
        std::string body;
        // Each coordinate key gets the same value, so one expected number serves for position,
        // offset and size alike.
        for (const char* key : OBJ_COORD_KEYS)
            body += std::string(key) + "=" + c.value + "\r\n";
        std::string file = write("map.ini", "[Rock]\r\ntype=rock\r\n" + body);
        // A new level for each case, so that the count of one cannot depend on objects from the
        // case before.
        RecordingLevel loaded;
        loadLevel(loaded, file.c_str());
        ASSERT_EQ(loaded.objects.Count(), 1) << c.value;
        const cObject* rock = loaded.objects[0];
        EXPECT_FLOAT_EQ(rock->x, float(c.expected)) << c.value;
        EXPECT_FLOAT_EQ(rock->y, float(c.expected)) << c.value;
        EXPECT_EQ(rock->boundX, c.expected) << c.value;
        EXPECT_EQ(rock->boundY, c.expected) << c.value;
        EXPECT_EQ(rock->bound.boundXS, c.expected) << c.value;
        EXPECT_EQ(rock->bound.boundYS, c.expected) << c.value;
        // The centre is the kept position plus the kept offset and is not cut again: at the low
        // end -32768 + -32768 = -65536.
        EXPECT_EQ(rock->bound.centre.x, 2 * c.expected) << c.value;
    }
}

TEST_F(LevelLoad, TypesInAnyCase) {
    const TypeCase cases[] = {
        {"tree", OBJ_LISTED | OBJ_COLLIDES, true},
        {"TREE", OBJ_LISTED | OBJ_COLLIDES, true},
        {"Barrier", OBJ_LISTED | OBJ_COLLIDES, false},
        {"BONUSPLACE", OBJ_LISTED | OBJ_PASSABLE | OBJ_HIDDEN, false},
        {"bonusplace", OBJ_LISTED | OBJ_PASSABLE | OBJ_HIDDEN, false},
        {"snowman", OBJ_LISTED | OBJ_PASSABLE, false},
    };
    std::string text;
    // Sections are named o0, o1 and so on, one per row. The checks below pair object i with row i,
    // which relies on the loader keeping the file's order.
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "[o" + std::to_string(i) + "]\r\ntype=" + cases[i].type + "\r\n";
    std::string file = write("map.ini", text);
    loadLevel(level, file.c_str());
    ASSERT_EQ(level.objects.Count(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        cObject* o = level.objects[int(i)];
        EXPECT_EQ(o->flags, cases[i].flags) << cases[i].type;
        EXPECT_EQ(dynamic_cast<cTree*>(o) != nullptr, cases[i].tree) << cases[i].type;
        EXPECT_STREQ(o->type, cases[i].type); // kept as written
    }
}

// A missing type and an empty one both make no object. The three that remain are written c, a, b
// with y 300, 100, 200, so sorting by name or by y would give a, b, c and fail.
TEST_F(LevelLoad, SectionsWithoutTypeMakeNothingAndOrderIsKept) {
    std::string file = write("map.ini", "[Goals]\r\ngifts=12\r\nsecrets=2\r\n[Dwarfs]\r\nperiodMin=3\r\n"
                                        "[c]\r\ntype=x\r\ny=300\r\n[Empty]\r\n[Blank]\r\ntype=\r\n"
                                        "[a]\r\ntype=x\r\ny=100\r\n[b]\r\ntype=x\r\ny=200\r\n");
    loadLevel(level, file.c_str());
    EXPECT_EQ(sections(), (std::vector<std::string>{"c", "a", "b"})); // file order, not sorted
}

// The goal keys do not make the section special: the type alone decides whether there is an
// object, and the goal can still be read from the same section afterwards.
TEST_F(LevelLoad, AGoalsSectionWithATypeIsAnObjectToo) {
    std::string file = write("map.ini", "[Goals]\r\ntype=sign\r\ngifts=12\r\nsecrets=1\r\nx=40\r\n");
    loadLevel(level, file.c_str());
    ASSERT_EQ(level.objects.Count(), 1);
    EXPECT_STREQ(level.objects[0]->sectionName, "Goals");
    EXPECT_FLOAT_EQ(level.objects[0]->x, 40);
    EXPECT_EQ(iniGetInt(file.c_str(), "Goals", "gifts", 0), 12);
}

// The level's own sections come first, giving Shared and FromTwo, and the sections named by
// one.ini follow, giving the second Shared.
TEST_F(LevelLoad, IncludesListTheirSectionsUpToTheFirstEmptyKey) {
    std::string one = write("one.ini", "[Shared]\r\ntype=ignored-here\r\n[OnlyThere]\r\ntype=rock\r\n");
    std::string two = write("two.ini", "[FromTwo]\r\ntype=rock\r\n");
    std::string file = write("map.ini", "[Include]\r\n0=" + one + "\r\n1=\r\n2=" + two +
                                            "\r\n[Shared]\r\ntype=rock\r\n[FromTwo]\r\ntype=rock\r\n");
    loadLevel(level, file.c_str());
    // Keys come from the level file: "OnlyThere" has no section there and makes nothing;
    // "Shared" is listed twice and made twice; "two.ini" is past the empty key "1".
    EXPECT_EQ(sections(), (std::vector<std::string>{"Shared", "FromTwo", "Shared"}));
    // Had the keys been read from the included file, the second Shared would have the type
    // "ignored-here".
    for (cObject* o : level.objects.Items())
        EXPECT_STREQ(o->type, "rock");
}

// Key 0 is empty, so key 1 is not followed. If it were, Shared would be made a second time.
TEST_F(LevelLoad, AnEmptyFirstIncludeMeansNone) {
    std::string one = write("one.ini", "[Shared]\r\n");
    std::string file = write("map.ini", "[Include]\r\n0=\r\n1=" + one + "\r\n[Shared]\r\ntype=rock\r\n");
    loadLevel(level, file.c_str());
    EXPECT_EQ(sections(), (std::vector<std::string>{"Shared"}));
}

cObject* g_started = nullptr;
int g_starts = 0;

// H1 is remembered first and H2 then takes its place, its type matching despite the capital. The
// hook must run once for the final house, not once for each, and before the three later steps.
TEST_F(LevelLoad, TheLastHouseIsRememberedAndStartedThenTheSchedules) {
    g_started = nullptr;
    g_starts = 0;
    levelSetHouseStarter([](cObject* house) {
        g_started = house;
        ++g_starts;
        g_steps.push_back("house");
    });
    std::string file = write("map.ini", "[H1]\r\ntype=house\r\n[T]\r\ntype=tree\r\n[H2]\r\ntype=House\r\n");
    loadLevel(level, file.c_str());
    ASSERT_EQ(level.objects.Count(), 3);
    EXPECT_EQ(level.house, level.objects[2]);
    EXPECT_STREQ(level.house->sectionName, "H2");
    EXPECT_EQ(g_started, level.house);
    EXPECT_EQ(g_starts, 1);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"house", "dwarfs " + file, "bonuses", "snow"}));
}

TEST_F(LevelLoad, AMissingFileGivesAnEmptyLevelThatStillRunsItsSteps) {
    // A pointer that is only compared, not followed. It is not null beforehand so that the check
    // below proves the loader resets it.
    level.house = reinterpret_cast<cObject*>(&level); // stale
    loadLevel(level, (folder_ + "/no-such-map.ini").c_str());
    EXPECT_EQ(level.objects.Count(), 0);
    EXPECT_EQ(level.house, nullptr);
    // The dwarfs, bonuses and snow entries. No house hook is set in this test, so nothing else can
    // be logged.
    EXPECT_EQ(g_steps.size(), 3u);
}

// What the recording maker was told about one secret. The section is copied into a string so that
// it can be checked after the load is over.
struct SeenSecret {
    std::string section;
    bool found;
};
std::vector<SeenSecret> g_secrets;

TEST_F(LevelLoad, SecretsFoundEarlierAreMadeFoundAndCounted) {
    g_secrets.clear();
    // Says yes only for Chimney on level 5, so the loader has to pass both the section and its own
    // level number. That is why level.level is set before loadLevel.
    levelSetSecretQuery([](const char* section, int lvl) { return lvl == 5 && std::strcmp(section, "Chimney") == 0; });
    levelRegisterType("secret", [](const sObjectContext& c) -> cObject* {
        g_secrets.push_back({c.section, c.secretFound});
        return new cObject;
    });
    std::string file = write("map.ini", "[Chimney]\r\ntype=secret\r\n[Well]\r\ntype=Secret\r\n[Log]\r\ntype=rock\r\n");
    level.level = 5;
    level.secretsFound = 0;
    loadLevel(level, file.c_str());
    // The game's own secrets again, for the tests that follow.
    levelRegisterType("secret", [](const sObjectContext& c) -> cObject* { return new cSecret(c.secretFound); });

    // The checks wait until the real maker is back: a failing ASSERT leaves the test at once and
    // would otherwise keep the recorder registered for later tests.
    ASSERT_EQ(g_secrets.size(), 2u);
    EXPECT_EQ(g_secrets[0].section, "Chimney");
    EXPECT_TRUE(g_secrets[0].found);
    EXPECT_FALSE(g_secrets[1].found);
    // The recording maker counts nothing itself, so this 1 comes from the loader.
    EXPECT_EQ(level.secretsFound, 1);
    EXPECT_EQ(level.objects.Count(), 3);

    // A maker registered and taken away again leaves a plain object.
    levelRegisterType("signpost", [](const sObjectContext&) -> cObject* { return new cTree; });
    levelRegisterType("signpost", nullptr);
    sObjectContext c;
    c.type = "signpost";
    cObject* plain = levelMakeObject(c);
    // A cTree would have the colliding flag, so these flags show that the removed maker was not
    // used. The object belongs to the caller, hence the delete.
    EXPECT_EQ(plain->flags, OBJ_LISTED | OBJ_PASSABLE);
    delete plain;
    c.type = "";
    EXPECT_EQ(levelMakeObject(c), nullptr);
}

// The lookup knows only Spruce and answers false for other names. A slot whose name is unknown
// must keep a fresh state, with 1 frame and id 0, and must not stop the slots after it from being
// filled.
TEST_F(LevelLoad, AnimationSlotsComeFromTheCatalogue) {
    objectSetAnimationLookup([](const char* id, CAnimState* out) {
        if (std::strcmp(id, "Spruce") != 0)
            return false;
        *out = CAnimState{};
        out->frames = 6;
        out->id = 42;
        return true;
    });
    std::string file =
        write("map.ini", "[T]\r\ntype=tree\r\nanim0=Spruce\r\nanim1=NoSuchThing\r\nanim29=Spruce\r\nanim30=Spruce\r\n");
    loadLevel(level, file.c_str());
    ASSERT_EQ(level.objects.Count(), 1);
    cObject* t = level.objects[0];
    EXPECT_EQ(t->anims[0].frames, 6);
    EXPECT_EQ(t->anims[1].frames, 1); // unknown: a new state
    EXPECT_EQ(t->anims[1].id, 0u);
    EXPECT_EQ(t->anims[29].id, 42u);
}

// Both names are longer than their fields and must end exactly at the limit, with the terminator
// still in place. The type is found even though the stored section name is shortened.
TEST_F(LevelLoad, LongNamesAreCut) {
    std::string longType(60, 't');
    std::string longSection(80, 's');
    std::string file = write("map.ini", "[" + longSection + "]\r\ntype=" + longType + "\r\n");
    loadLevel(level, file.c_str());
    ASSERT_EQ(level.objects.Count(), 1);
    EXPECT_EQ(std::strlen(level.objects[0]->type), size_t(OBJ_TYPE_LEN));
    EXPECT_EQ(std::strlen(level.objects[0]->sectionName), size_t(OBJ_SECTION_LEN));
}

// No query is set here, so the loader falls back on the player's progress, which holds a secret as
// the hash of its section name plus a level. Well is known for level 9 only and does not count on
// level 4.
TEST_F(LevelLoad, TheCurrentPlayersProgressSaysWhichSecretsWereFound) {
    // The progress is shared by the whole program, so it is copied here and put back at the end.
    // The check before that is an EXPECT, which lets the test run on to the restore.
    sProgress saved = currentProgress();
    currentProgress().knownSecrets.clear();
    progressAddSecret(Core::AnimationHash("Chimney"), 4);
    progressAddSecret(Core::AnimationHash("Well"), 9); // another level
    std::string file = write("map.ini", "[Chimney]\r\ntype=secret\r\n[Well]\r\ntype=secret\r\n");
    level.level = 4;
    level.secretsFound = 0;
    loadLevel(level, file.c_str());
    EXPECT_EQ(level.secretsFound, 1);
    currentProgress() = saved;
}

TEST_F(LevelLoad, SlotsAreCopiedFromTheGamesCatalogue) {
    std::string xml = write("animations.xml", "<Animations>\n"
                                              "  <Animation id=\"Spruce\" path=\"" +
                                                  folder_ +
                                                  "/no-such.tga\" frames=\"3\" period=\"600\" isLoop=\"1\"/>\n"
                                                  "</Animations>\n");
    AnimationManager().Load(xml.c_str());
    ASSERT_EQ(AnimationManager().Count(), 1);
    std::string file = write("map.ini", "[T]\r\ntype=tree\r\nanim2=Spruce\r\nanim3=spruce\r\n");
    loadLevel(level, file.c_str());
    // Loading a file that does not exist takes the test's record out of the catalogue. The slots
    // are checked only after this, so they have to hold copies and not refer to the record.
    AnimationManager().Load((folder_ + "/none.xml").c_str());
    ASSERT_EQ(level.objects.Count(), 1);
    cObject* t = level.objects[0];
    EXPECT_EQ(t->anims[2].frames, 3);
    EXPECT_EQ(t->anims[2].timer.period, 600);
    EXPECT_EQ(t->anims[2].id, Core::AnimationHash("Spruce"));
    EXPECT_EQ(t->anims[3].id, 0u); // ids are case-sensitive
}

TEST(LevelFileName, NumberWithoutLeadingZeros) {
    EXPECT_STREQ(levelFileName(7), "data/maps/map7.ini");
    EXPECT_STREQ(levelFileName(30), "data/maps/map30.ini");
}

TEST(LevelFileName, AListOfFilesReplacesTheShippedLevelsUntilCleared) {
    levelUseFiles({"/packs/a/first.ini", "/packs/a/second.ini"});
    EXPECT_FALSE(levelsAreShipped());
    EXPECT_STREQ(levelFileName(2), "/packs/a/second.ini");
    EXPECT_STREQ(levelFileName(3), ""); // past the pack's end: no file, an empty level
    EXPECT_STREQ(levelFileName(0), "");
    levelUseFiles({});
    EXPECT_TRUE(levelsAreShipped());
    EXPECT_STREQ(levelFileName(2), "data/maps/map2.ini");
}

} // namespace
