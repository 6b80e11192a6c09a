// Secrets, houses and trees on fixture levels: a secret found by an elf once and only once
// (never by anything else), a find remembered in the player's progress so that the next
// play starts with it counted, the three pulses of a lamp; the opening flash of the level's
// house; trees that stop a drawn path where houses and secrets do not.
#include "files/ini.h"
#include "files/name_hash.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/house.h"
#include "game/object_list.h"
#include "game/secret.h"
#include "profile/progress.h"
#include "shared/game_random.h"
#include "support/level_host_double.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Game;

// SetUp writes this as data/dwarfs/dwarfs.ini, the path elf() loads from, and the section name
// must match the one given to Load there.
const char* kElf = "[Elf]\ntype=dwarf\nlayer=10\nisCircle=1\nboundXS=13\nmouseBoundXS=22\nmouseBoundYS=30\n"
                   "speed=2\ngifts=1\n";

// The two stand 400 pixels apart on one row, so a short walk over one does not touch the other.
const char* kSecrets = "[Snowman]\ntype=secret\nx=300\ny=300\nisCircle=1\nboundXS=20\n"
                       "[Lamp]\ntype=secret\nx=700\ny=300\nisCircle=1\nboundXS=20\nisLamp=1\n";

// The balance, the test switches and the player's progress are globals, so each test starts them
// afresh and TearDown puts back the saved progress.
class SecretTest : public ::testing::Test {
protected:
    void SetUp() override {
        balance = sBalance{};
        testSwitches = sTestSwitches{};
        iniReleaseAll();
        folder_.folder().write("data/dwarfs/dwarfs.ini", kElf);
        saved_ = currentProgress();
        currentProgress().knownSecrets.clear();
        gameRandSeed(5);
    }
    void TearDown() override {
        currentProgress() = saved_;
        iniReleaseAll();
        balance = sBalance{};
    }

    // The level number has to be set before loadLevel, which marks remembered finds by name and
    // level. The score is not reset here, while host.secrets is: an empty list afterwards means no
    // find since this load.
    void load(const std::string& level, int number = 4) {
        host.level.objects.Clear();
        host.level.level = number;
        host.level.secretsFound = 0;
        host.secrets.clear();
        const std::string file = folder_.folder().write("map.ini", level);
        // Every load writes the same map.ini, so text already read from it has to be dropped or
        // the old level could come back.
        iniReleaseAll();
        loadLevel(host.level, file.c_str());
    }
    template <class T> T* find(const char* section) {
        for (cObject* o : host.level.objects.Items())
            if (std::string(o->sectionName) == section)
                return dynamic_cast<T*>(o);
        return nullptr;
    }
    // Sets the state by hand so that the elf walks from the first step instead of still emerging.
    // The level's object list takes the raw pointer; the tests never delete it.
    cDwarf* elf(float x, float y, float dx = 1, float dy = 0) {
        auto* d = new cDwarf;
        d->Load("data/dwarfs/dwarfs.ini", "Elf");
        d->elfStart(x, y, dx, dy);
        d->state = DWARF_WALKING;
        d->emerging = false;
        host.level.objects.Add(d);
        return d;
    }

    tt::test::ScratchCurrentFolder folder_{"secret"};
    tt::test::LevelHostDouble host;
    sProgress saved_;
};

TEST_F(SecretTest, AnElfWalkingOverASecretFindsItOnce) {
    balance.iScoreForSecret = 70;
    load(kSecrets);
    auto* snowman = find<cSecret>("Snowman");
    ASSERT_NE(snowman, nullptr);
    EXPECT_EQ(snowman->found, 0);
    EXPECT_TRUE(snowman->Has(OBJ_COLLIDES));
    EXPECT_FALSE(snowman->lamp);

    elf(240, 300); // walks right, over the snowman
    for (int k = 0; k < 40; ++k)
        host.Play();
    EXPECT_EQ(snowman->found, 1);
    EXPECT_EQ(snowman->curAnim, 1) << "its found picture";
    EXPECT_FALSE(snowman->Has(OBJ_COLLIDES));
    EXPECT_EQ(host.secrets, std::vector<std::string>{"Snowman"});
    EXPECT_EQ(host.score, 70);

    // A second elf over the found secret: nothing more.
    elf(260, 300);
    for (int k = 0; k < 40; ++k)
        host.Play();
    EXPECT_EQ(host.secrets.size(), 1u);
    EXPECT_EQ(host.score, 70);
}

TEST_F(SecretTest, OnlyAnElfFindsASecret) {
    // The tree has the snowman's exact place and size, so the two overlap from the first step and
    // only the kind of object can keep the secret unfound.
    load(std::string(kSecrets) + "[Tree]\ntype=tree\nx=300\ny=300\nisCircle=1\nboundXS=20\n");
    auto* snowman = find<cSecret>("Snowman");
    for (int k = 0; k < 10; ++k)
        host.Play();
    EXPECT_EQ(snowman->found, 0);
    EXPECT_TRUE(host.secrets.empty());
}

TEST_F(SecretTest, AFindRememberedInTheProgressCountsInTheNextPlay) {
    load(kSecrets, 4);
    elf(240, 300);
    for (int k = 0; k < 40; ++k)
        host.Play();
    ASSERT_EQ(host.secrets, std::vector<std::string>{"Snowman"});
    // What the won level keeps of it: the name's hash and the level.
    progressAddSecret(nameHash(host.secrets[0].c_str()), 4);

    load(kSecrets, 4);
    auto* snowman = find<cSecret>("Snowman");
    EXPECT_EQ(snowman->found, 1);
    EXPECT_EQ(snowman->curAnim, 1);
    EXPECT_FALSE(snowman->Has(OBJ_COLLIDES));
    EXPECT_EQ(find<cSecret>("Lamp")->found, 0);
    // load() has just set this to 0, so the 1 was counted while the level loaded.
    EXPECT_EQ(host.level.secretsFound, 1);
    elf(240, 300);
    for (int k = 0; k < 40; ++k)
        host.Play();
    EXPECT_TRUE(host.secrets.empty()) << "no second find, no second score";

    // The same section on another level is another secret.
    load(kSecrets, 5);
    EXPECT_EQ(find<cSecret>("Snowman")->found, 0);
    EXPECT_EQ(host.level.secretsFound, 0);
}

// The lamp's brightness every 25 ms from now until it has been dark for a while.
std::vector<int> glowOver(cSecret* lamp, tt::test::LevelHostDouble& host, int ms) {
    // Each value is taken before the step, so element i is the brightness i * 25 ms after the
    // call; 5000 ms give 200 values.
    std::vector<int> out;
    for (int t = 0; t < ms; t += 25) {
        out.push_back(roundToInt(lamp->glow.Value()));
        host.Play();
    }
    return out;
}

int pulses(const std::vector<int>& values) {
    int count = 0;
    // With >= on the left and > on the right a flat top counts once, at its last value: 250, 255,
    // 255, 250 is one pulse. The first and last values never count. Writing i + 1 < size() suits
    // an empty list, where size() - 1 would wrap round.
    for (size_t i = 1; i + 1 < values.size(); ++i)
        if (values[i] >= 240 && values[i] >= values[i - 1] && values[i] > values[i + 1])
            ++count;
    return count;
}

TEST_F(SecretTest, AFoundLampPulsesThreeTimesAndGoesDark) {
    load(kSecrets);
    auto* lamp = find<cSecret>("Lamp");
    ASSERT_TRUE(lamp && lamp->lamp);
    EXPECT_EQ(lamp->glow.Value(), 0);
    elf(640, 300);
    int k = 0;
    // Stops in the very step of the find, so that glowOver samples the pulses from their start;
    // the limit of 60 steps ends the loop if no find comes.
    while (!lamp->found && k++ < 60)
        host.Play();
    ASSERT_EQ(lamp->found, 1);
    EXPECT_EQ(lamp->curAnim, 0) << "a lamp keeps its picture and lights up over it";
    const std::vector<int> glow = glowOver(lamp, host, 5000);
    EXPECT_EQ(pulses(glow), 3);
    // Element 19 is 19 * 25 = 475 ms after the first sample, which itself follows the step of the
    // find.
    EXPECT_NEAR(glow[19], 255, 1) << "half a second after the find";
    EXPECT_EQ(glow.back(), 0);
    EXPECT_FALSE(lamp->glow.Running());

    // Found in an earlier play: the same three pulses as the level starts.
    progressAddSecret(nameHash("Lamp"), 4);
    load(kSecrets);
    // load() cleared the objects, so the lamp has to be looked up again. No elf is added this
    // time: the pulses come from the remembered find.
    lamp = find<cSecret>("Lamp");
    EXPECT_EQ(lamp->found, 1);
    EXPECT_EQ(pulses(glowOver(lamp, host, 5000)), 3);
    EXPECT_TRUE(host.secrets.empty());
}

TEST_F(SecretTest, TheHouseFlashesForThreeSecondsWhenTheLevelStarts) {
    load("[First]\ntype=house\nx=100\ny=100\n[Cottage]\ntype=house\nx=300\ny=100\n");
    auto* first = find<cHouse>("First");
    auto* cottage = find<cHouse>("Cottage");
    ASSERT_TRUE(first && cottage);
    // Of several houses in the file, the level keeps the later one.
    EXPECT_EQ(host.level.house, cottage);
    EXPECT_TRUE(first->flashDone) << "only the remembered house flashes";
    EXPECT_FALSE(cottage->flashDone);
    EXPECT_EQ(cottage->brightness, 0);

    std::vector<int> seen;
    int t = 0;
    while (!cottage->flashDone && t < 10000) {
        host.Play();
        t += 25;
        seen.push_back(cottage->brightness);
    }
    EXPECT_EQ(t, kHouseFlashMs);
    // The same peak rule as pulses(), from 245 up. A pulse that ends on the last value has no
    // right neighbour, so the fourth is not counted.
    int peaks = 0;
    for (size_t i = 1; i + 1 < seen.size(); ++i)
        if (seen[i] >= 245 && seen[i] >= seen[i - 1] && seen[i] > seen[i + 1])
            ++peaks;
    EXPECT_EQ(peaks, 3) << "three full pulses, the fourth ends with the flash";
    for (int k = 0; k < 40; ++k) {
        host.Play();
        EXPECT_EQ(cottage->brightness, 255);
    }
}

TEST_F(SecretTest, TreesStopADrawnPathHousesAndSecretsDoNot) {
    struct Case {
        const char* type;
        bool stops;
    } cases[] = {{"tree", true}, {"TREE", true}, {"house", false}, {"secret", false}};
    // High enough for the 400 pixel stroke, so that a short path can only come from the object in
    // its way.
    balance.iPathLenMax = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        load(std::string("[Thing]\ntype=") + c.type + "\nx=400\ny=300\nisCircle=1\nboundXS=30\n");
        cDwarf* d = elf(200, 300);
        d->speed = 0;
        ASSERT_TRUE(d->OnMouseDown(200, 300, true));
        // Steps of 30 pixels cannot jump over the object, which spans 370 to 430: the points at
        // 380 and 410 fall inside.
        for (int px = 230; px <= 600; px += 30)
            d->OnMouseMove(px, 300);
        d->OnMouseUp(600, 300, true);
        const sPoint end = pathLastNode(d->path);
        // 370 is the object's near edge; 570 lets the last node lag one 30 pixel step behind the
        // release at 600.
        if (c.stops)
            EXPECT_LT(end.x, 400 - 30) << "cut in front of it";
        else
            EXPECT_GE(end.x, 570) << "drawn right across it";
    }
}

} // namespace
