// Bonuses on small fixture levels with a fixed seed: when the first bonus comes, which kind
// the weights give, a place never holding two bonuses, the 30-second expiry, a level with
// no free place left, and what each kind does to the elf that takes it, to the other elves
// and to the level, and what comes back when its time is up.
#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/bonus.h"
#include "game/dwarf.h"
#include "game/names.h"
#include "shared/game_random.h"
#include "support/level_host_double.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Game;

// A circle of radius 13, so with a bonus of radius 20 the two overlap once their centres are less
// than 33 apart. The tests put the taker exactly on the bonus and the other elf hundreds of pixels
// away.
const char* kDwarfKinds = "[Elf]\ntype=dwarf\nlayer=10\nisCircle=1\nboundXS=13\nspeed=2\ngifts=1\n";

// Every kind's section: a circle of radius 20 and a pick-up sound of its own.
std::string bonusKinds() {
    // The section names come from bonusKindName, so the text follows the numbering of the kinds.
    // The number in the sound tells a test which section a bonus was loaded from.
    std::string out;
    for (int k = 0; k < kBonusKinds; ++k) {
        out += std::string("[") + bonusKindName(k) + "]\ntype=bonus\nlayer=9\nisCircle=1\nboundXS=20\nsound=pick" +
               std::to_string(k) + "\n";
    }
    return out;
}

// Three bonus places far apart, and a scenery object that is no place.
const char* kPlaces = "[PlaceA]\ntype=bonusPlace\nx=100\ny=100\n"
                      "[PlaceB]\ntype=BonusPlace\nx=500\ny=100\n"
                      "[PlaceC]\ntype=bonusPlace\nx=900\ny=600\n"
                      "[Rock]\ntype=rock\nx=300\ny=300\n";
// With a single place, one bonus is enough to use up the level, which the expiry and pick-up tests
// rely on.
const char* kOnePlace = "[Only]\ntype=bonusPlace\nx=400\ny=400\n";

class BonusTest : public ::testing::Test {
protected:
    // The balance and the switches are globals that tests overwrite, so each test starts from
    // their defaults. Both data files are written before anything loads them; a test that needs
    // other bonus sections overwrites bonuses.ini and then calls load().
    void SetUp() override {
        balance = sBalance{};
        testSwitches = sTestSwitches{};
        iniReleaseAll();
        folder_.folder().write("data/dwarfs/dwarfs.ini", kDwarfKinds);
        folder_.folder().write("data/bonus/bonuses.ini", bonusKinds());
    }
    // The fading marks are reached through a static call and are not part of the host, so they are
    // cleared here to keep one test's effects out of the next.
    void TearDown() override {
        iniReleaseAll();
        FxManager::fxFadingMarks().Clear();
        balance = sBalance{};
    }

    // Some tests load several times into the same host, so the objects and the list of taken
    // places are emptied first; the list holds pointers to objects of the previous load. The seed
    // is set before loadLevel because the first waiting time is drawn while loading.
    void load(const std::string& objects, const std::string& bonuses, uint32_t seed = 11, int levelNumber = 1) {
        host.level.objects.Clear();
        host.level.bonuses.occupied.clear();
        host.level.level = levelNumber;
        gameRandSeed(seed);
        // Objects keep the order of their sections. With kPlaces, index 0 is PlaceA at (100, 100),
        // index 3 is the rock, and a section added behind it gets index 4. The file name stays the
        // same from load to load, hence the release of the ini files before it is read again.
        const std::string file = folder_.folder().write("map.ini", objects + "[Bonuses]\n" + bonuses);
        iniReleaseAll();
        loadLevel(host.level, file.c_str());
    }
    cBonusManager& manager() { return host.level.bonuses; }

    // Collected afresh from the object list on each call, because a step of play can add a bonus
    // or take one away.
    std::vector<cBonus*> bonuses() {
        std::vector<cBonus*> out;
        for (cObject* o : host.level.objects.Items())
            if (auto* b = dynamic_cast<cBonus*>(o))
                out.push_back(b);
        return out;
    }
    // An elf out of its spawning point, standing at the point (speed 0, so that only the
    // bonuses change anything).
    cDwarf* elf(float x, float y) {
        // elfStart comes first and the overrides after it, since it sets the elf up as one still
        // leaving its spawning point. The level's list receives the new elf, and nothing in the
        // tests deletes it.
        auto* d = new cDwarf;
        d->Load("data/dwarfs/dwarfs.ini", "Elf");
        d->elfStart(x, y, 1, 0);
        d->state = DWARF_WALKING;
        d->emerging = false;
        d->speed = 0;
        host.level.objects.Add(d);
        return d;
    }

    // Declared before the host, so it is destroyed after it. The relative data paths used in elf()
    // are looked up below this folder.
    tt::test::ScratchCurrentFolder folder_{"bonus"};
    tt::test::LevelHostDouble host;
};

TEST_F(BonusTest, TheTableEndsAtTheFirstEmptyOrUnknownKind) {
    // The first name is in lower case and must still match. The third is unknown and ends the
    // table, so the valid fourth entry is not taken. The weights add up as they are read: 2, then
    // 2 + 5 = 7.
    load(kPlaces, "periodMin=2\nperiodMax=3\ntype1=bonusscore\nprobability1=2\ntype2=BonusFreeze\nprobability2=5\n"
                  "type3=BonusChocolate\nprobability3=9\ntype4=BonusInvisible\nprobability4=1\n");
    ASSERT_EQ(manager().table.size(), 2u);
    EXPECT_EQ(manager().table[0].kind, BONUS_KIND_SCORE);
    EXPECT_EQ(manager().table[0].cumulative, 2);
    EXPECT_EQ(manager().table[1].kind, BONUS_KIND_FREEZE);
    EXPECT_EQ(manager().table[1].cumulative, 7);
    // The level file gives the periods in seconds; the manager keeps them in milliseconds.
    EXPECT_EQ(manager().periodMin, 2000);
    EXPECT_EQ(manager().periodMax, 3000);
    EXPECT_FALSE(manager().timer.flags & CAnimTimer::FINISHED);

    // An empty first name ends the table at once, although a valid kind follows. The timer is then
    // left finished, and 800 steps of 25 ms, far beyond the 3-second maximum, bring nothing.
    load(kPlaces, "periodMin=2\nperiodMax=3\ntype1=\nprobability1=1\ntype2=BonusScore\n");
    EXPECT_TRUE(manager().table.empty());
    EXPECT_TRUE(manager().timer.flags & CAnimTimer::FINISHED);
    for (int t = 0; t < 20000; t += 25)
        host.Play();
    EXPECT_TRUE(bonuses().empty()) << "an empty table never shows a bonus";
}

// Seconds from the level file become milliseconds without leaving the int range, and the
// interval drawn between such ends stays between them.
TEST_F(BonusTest, PeriodsAtTheEndsOfTheIntRangeAreClamped) {
    constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
    const struct {
        const char *min, *max;
        int wantMin, wantMax;
    } cases[] = {{"-2147483647", "2147483647", kMin, kMax},
                 {"2147483", "2147484", 2147483000, kMax},
                 {"-2147484", "-2147483", kMin, -2147483000}};
    for (const auto& c : cases) {
        load(kPlaces,
             std::string("periodMin=") + c.min + "\nperiodMax=" + c.max + "\ntype1=BonusScore\n" + "probability1=1\n");
        EXPECT_EQ(manager().periodMin, c.wantMin) << c.min;
        EXPECT_EQ(manager().periodMax, c.wantMax) << c.max;
        for (int i = 0; i < 50; ++i) {
            const int interval = manager().Interval();
            EXPECT_GE(interval, c.wantMin) << c.min;
            EXPECT_LE(interval, c.wantMax) << c.max;
        }
    }
}

TEST_F(BonusTest, TheFirstBonusComesAfterTheDrawnIntervalOnAFreePlace) {
    load(kPlaces, "periodMin=5\nperiodMax=9\ntype1=BonusScore\nprobability1=1\n", 11);
    const int expected = manager().timer.period;
    EXPECT_GE(expected, 5000);
    EXPECT_LE(expected, 9000);
    // Loading again with the same seed both checks the repeatable draw and gives the loop below a
    // timer that has not run yet.
    load(kPlaces, "periodMin=5\nperiodMax=9\ntype1=BonusScore\nprobability1=1\n", 11);
    EXPECT_EQ(manager().timer.period, expected) << "the same seed, the same wait";

    int t = 0;
    // The second condition ends the loop if no bonus comes, so a failure shows in the checks
    // instead of hanging.
    while (bonuses().empty() && t < 20000) {
        host.Play();
        t += 25;
    }
    // One step is 25 ms, so the wait is rounded up to whole steps: a period of 5010 gives 5034 /
    // 25 = 201 steps, which is 5025 ms.
    EXPECT_EQ(t, (expected + 24) / 25 * 25) << "the step in which the timer ends";
    ASSERT_EQ(bonuses().size(), 1u);
    cBonus* b = bonuses()[0];
    EXPECT_EQ(b->kind, BONUS_KIND_SCORE);
    ASSERT_NE(b->place, nullptr);
    // Compared without regard to case because PlaceB spells its type differently and may be the
    // one chosen.
    EXPECT_TRUE(sameNoCase(b->place->type, "bonusPlace"));
    EXPECT_EQ(b->x, b->place->x);
    EXPECT_EQ(b->y, b->place->y);
    EXPECT_TRUE(b->Has(OBJ_COLLIDES) && b->Has(OBJ_PASSABLE));
    // The score section is the one written for k = 8, so this sound shows that the bonus was
    // loaded from the section of its own kind.
    EXPECT_STREQ(b->sound, "pick8");
    EXPECT_EQ(manager().occupied, std::vector<cObject*>{b->place});
    // Showing a bonus starts the next wait at once, with a new period drawn from the same range.
    EXPECT_GE(manager().timer.period, 5000);
    EXPECT_LE(manager().timer.period, 9000);
}

TEST_F(BonusTest, KindsComeByTheirWeights) {
    // Score weighs 1, freeze 3: a draw x = 4 v / 32768 of 0 gives the score, 1 to 3 the freeze.
    load(kPlaces, "periodMin=1\nperiodMax=1\ntype1=BonusScore\nprobability1=1\ntype2=BonusFreeze\nprobability2=3\n");
    std::map<int, int> seen;
    // Each round looks one draw ahead: the generator's state is kept, the number is drawn, and the
    // state is put back so that ChooseKind draws the same number. With v = 8191, 4 * v / 32768 is
    // 0 and gives the score; with v = 8192 it is 1 and gives the freeze.
    gameRandSeed(99);
    for (int draw = 0; draw < 4000; ++draw) {
        const uint32_t state = gameRandState();
        const int x = 4 * gameRand() / 32768;
        gameRandSeed(state);
        const int kind = manager().ChooseKind();
        ASSERT_EQ(kind, x == 0 ? BONUS_KIND_SCORE : BONUS_KIND_FREEZE) << "draw " << draw;
        ++seen[kind];
    }
    // The loop has already checked each choice exactly; this checks that the draws are spread
    // evenly. For 4000 draws the expected scatter is about 0.007, so 0.03 leaves ample room.
    EXPECT_NEAR(seen[BONUS_KIND_SCORE] / 4000.0, 0.25, 0.03);
    EXPECT_NEAR(seen[BONUS_KIND_FREEZE] / 4000.0, 0.75, 0.03);
}

TEST_F(BonusTest, APlaceNeverHoldsTwoBonusesAtOnce) {
    load(kPlaces, "periodMin=1\nperiodMax=2\ntype1=BonusScore\nprobability1=1\n");
    // Starts at 0, so the final comparison with 1 also proves that a bonus was seen at all. The
    // count is taken after each step, since two bonuses might share a place for a short time only.
    int most = 0;
    // 120 seconds in steps of 25 ms, several times the 30-second life of a bonus, so turns that
    // come after the first bonuses have expired are covered too.
    for (int t = 0; t < 120000; t += 25) {
        host.Play();
        std::map<cObject*, int> perPlace;
        for (cBonus* b : bonuses())
            most = std::max(most, ++perPlace[b->place]);
        ASSERT_LE(bonuses().size(), 3u);
    }
    EXPECT_EQ(most, 1);
    // Every place got its bonus; none was picked up, so all stay taken.
    EXPECT_EQ(manager().occupied.size(), 3u);
}

TEST_F(BonusTest, AnUnpickedBonusGoesAfterThirtySecondsAndItsPlaceStaysTaken) {
    load(kOnePlace, "periodMin=1\nperiodMax=1\ntype1=BonusScore\nprobability1=1\n");
    int t = 0;
    while (bonuses().empty()) {
        host.Play();
        t += 25;
    }
    // The time is counted from the step that shows the bonus to the step that removes it, and has
    // to match the lifetime to the step.
    const int appeared = t;
    while (!bonuses().empty()) {
        host.Play();
        t += 25;
    }
    EXPECT_EQ(t - appeared, kBonusLifetimeMs);
    // The single place is still taken: no further bonus in this level.
    for (int k = 0; k < 4000; ++k)
        host.Play();
    // The 4000 steps before this are 100 seconds, a hundred intervals of one second. An expired
    // bonus, unlike a picked-up one, leaves its place in the occupied list, so each of those turns
    // finds nothing free.
    EXPECT_TRUE(bonuses().empty());
    EXPECT_EQ(manager().occupied.size(), 1u);
}

TEST_F(BonusTest, APickUpFreesThePlaceAndStartsTheTimerOver) {
    load(kOnePlace, "periodMin=1\nperiodMax=1\ntype1=BonusScore\nprobability1=1\n");
    while (bonuses().empty())
        host.Play();
    cBonus* b = bonuses()[0];
    // Kept now because the pick-up removes the bonus, and b must not be used after that step.
    cObject* place = b->place;
    for (int k = 0; k < 10; ++k) // half the interval gone
        host.Play();
    // The elf stands on the bonus's own centre, so the very next step makes them overlap.
    elf(b->x, b->y);
    host.Play();
    EXPECT_TRUE(bonuses().empty());
    EXPECT_EQ(host.score, balance.iScoreForBonus);
    EXPECT_TRUE(place->spareTimer.flags & CAnimTimer::FINISHED);
    EXPECT_TRUE(manager().occupied.empty());
    // The whole interval from the pick-up on.
    EXPECT_EQ(manager().timer.value, 25);
    // Starts at 25 because the step of the pick-up already counts towards the new interval: that
    // step and 39 more make the 1000 ms.
    int t = 25;
    while (bonuses().empty()) {
        host.Play();
        t += 25;
    }
    EXPECT_EQ(t, 1000) << "the pick-up restarts the timer from 0, in the step of the pick-up";
}

TEST_F(BonusTest, NoFreePlaceSkipsTheTurn) {
    // The rock is the single object, so the manager has a kind to give but nowhere to put it. 200
    // steps are 5 seconds, enough for five turns, and after each the timer must have been started
    // again.
    load("[Rock]\ntype=rock\nx=300\ny=300\n", "periodMin=1\nperiodMax=1\ntype1=BonusScore\nprobability1=1\n");
    for (int k = 0; k < 200; ++k)
        host.Play();
    EXPECT_TRUE(bonuses().empty());
    EXPECT_FALSE(manager().timer.flags & CAnimTimer::FINISHED) << "the timer keeps going";
}

struct KindCase {
    int kind;
    // The taker, the other elf (elf bonus, speed factor, opacity) and the level.
    int takerBonus;
    // A negative speed is a mark, not a factor: it means that the elf must be freezing, and the
    // speed factor is then not compared.
    float takerSpeed;
    int takerOpacity;
    int otherBonus;
    float otherSpeed;
    int otherOpacity;
    // Stays at none for kinds that work through the elves alone, even when they reach both of
    // them, as invisibility and the fast move do.
    int levelState;
    int period; // ms the effect lasts; 0 for none
};

TEST_F(BonusTest, EachKindReachesTheElvesAndTheLevelItShould) {
    // The test sets its own values so that the table does not depend on the defaults. The periods
    // all differ, which lets the loop wait for each effect by its own length.
    balance.tBonusInvisiblePeriod = 4000;
    balance.tBonusSlowMovePeriod = 5000;
    balance.tBonusSlowTimePeriod = 6000;
    balance.tBonusFreezePeriod = 7000;
    balance.tBonusNoDwarfsPeriod = 3000;
    balance.tBonusFastMovePeriod = 2000;
    balance.fBonusSloveMoveFactor = 0.5f;
    balance.fBonusFastMoveFactor = 2.0f;
    const int none = BONUS_KIND_NONE;
    // The bare numbers are what an elf's bonus reads under an effect: 0 invisible, 1 slow move, 3
    // freeze, 5 single freeze, 6 fast move. Slow move and single freeze touch the taker alone,
    // while slow time and no dwarfs change the level and leave both elves without a bonus.
    const KindCase cases[] = {
        {BONUS_KIND_INVISIBLE, 0, 1, 150, 0, 1, 150, none, 4000},
        {BONUS_KIND_SLOW_MOVE, 1, 0.5f, 255, none, 1, 255, none, 5000},
        {BONUS_KIND_SLOW_TIME, none, 1, 255, none, 1, 255, BONUS_KIND_SLOW_TIME, 6000},
        {BONUS_KIND_FREEZE, 3, -1, 255, 3, -1, 255, BONUS_KIND_FREEZE, 7000},
        {BONUS_KIND_NO_DWARFS, none, 1, 255, none, 1, 255, BONUS_KIND_NO_DWARFS, 3000},
        {BONUS_KIND_FREEZE_SINGLE, 5, -1, 255, none, 1, 255, none, 0},
        {BONUS_KIND_FAST_MOVE, 6, 2, 255, 6, 2, 255, none, 2000},
        {BONUS_KIND_SCORE, none, 1, 255, none, 1, 255, none, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(bonusKindName(c.kind));
        // With an empty bonus section nothing is scheduled, so the bonus made by hand is the only
        // one. The cases share one host, so the level's bonus, the score and the level state are
        // put back before each.
        load(kPlaces, "");
        host.levelBonus = sLevelBonus{};
        host.score = 0;
        playResetLevelState();
        cDwarf* taker = elf(100, 100);
        cDwarf* other = elf(700, 500);
        // The bonus is put on PlaceA, under the taker. The other elf is far out of reach, so a
        // change in it can come only from an effect that is passed on to all elves.
        manager().Create(c.kind, host.level.objects[0], {100, 100});
        host.Play();

        EXPECT_EQ(taker->bonus, c.takerBonus);
        EXPECT_EQ(other->bonus, c.otherBonus);
        EXPECT_EQ(taker->opacity, c.takerOpacity);
        EXPECT_EQ(other->opacity, c.otherOpacity);
        if (c.takerSpeed < 0)
            EXPECT_TRUE(taker->freezing) << "slows down into the ice";
        else
            EXPECT_FLOAT_EQ(taker->speedFactor, c.takerSpeed);
        if (c.otherSpeed < 0)
            EXPECT_TRUE(other->freezing);
        else
            EXPECT_FLOAT_EQ(other->speedFactor, c.otherSpeed);
        EXPECT_EQ(host.levelBonus.state, c.levelState);
        // Only the freeze and the no-dwarfs bonus stop new elves from appearing; slow time also
        // occupies the level's state but lets spawning go on.
        EXPECT_EQ(levelBonusHaltsSpawning(host.levelBonus),
                  c.levelState == BONUS_KIND_FREEZE || c.levelState == BONUS_KIND_NO_DWARFS);
        EXPECT_FLOAT_EQ(gameTimeFactor, c.kind == BONUS_KIND_SLOW_TIME ? balance.fBonusSlowTimeFactor : 1.0f);
        EXPECT_EQ(host.score, balance.iScoreForBonus);
        EXPECT_TRUE(bonuses().empty());

        if (c.period == 0 || c.kind == BONUS_KIND_FREEZE)
            continue; // the freeze thaws by its own hits
        // Starts at 25 because one step has been played since the pick-up. For a period of 4000
        // the total is 164 steps, or 4100 ms, which is 100 ms past the end.
        for (int t = 25; t < c.period + 100; t += 25)
            host.Play();
        EXPECT_EQ(host.levelBonus.state, none) << "the level's bonus is over";
        EXPECT_EQ(taker->bonus, none);
        EXPECT_EQ(other->bonus, none);
        EXPECT_FLOAT_EQ(taker->speedFactor, 1);
        EXPECT_FLOAT_EQ(other->speedFactor, 1);
        EXPECT_EQ(taker->opacity, 255);
        EXPECT_EQ(other->opacity, 255);
    }
}

TEST_F(BonusTest, TheRandomBonusActsOnTheTakerAloneEvenAsInvisibility) {
    // A seed whose first draw turns the random bonus into invisibility (v * 7 >> 15 == 0).
    uint32_t seed = 1;
    // v * 7 must stay below 32768, which holds for v up to 4681, since 4681 * 7 = 32767. That is
    // about one number in seven, so the search ends after a few seeds.
    for (;; ++seed) {
        gameRandSeed(seed);
        if (gameRand() * 7 >> 15 == 0)
            break;
    }
    load(kPlaces, "");
    cDwarf* taker = elf(100, 100);
    cDwarf* other = elf(700, 500);
    manager().Create(BONUS_KIND_RANDOM, host.level.objects[0], {100, 100});
    // Seeded last, because load() sets a seed of its own and making the bonus may use up draws.
    // The first number drawn in the step is then the one found above.
    gameRandSeed(seed);
    host.Play();
    EXPECT_EQ(taker->bonus, BONUS_KIND_INVISIBLE);
    EXPECT_EQ(taker->opacity, 150);
    // The plain invisibility bonus hides both elves; reached through the random bonus it must
    // leave this one untouched.
    EXPECT_EQ(other->bonus, BONUS_KIND_NONE);
    EXPECT_EQ(other->opacity, 255);
    EXPECT_EQ(host.levelBonus.state, BONUS_KIND_NONE);
}

TEST_F(BonusTest, ABonusFromTheLevelFileEndsTheTakersBonusAndLeavesTheScheduleAlone) {
    load(std::string(kPlaces) + "[Gift]\ntype=bonus\nx=300\ny=600\nisCircle=1\nboundXS=20\n",
         "periodMin=5\nperiodMax=5\ntype1=BonusScore\nprobability1=1\n");
    auto* fromFile = dynamic_cast<cBonus*>(host.level.objects[4]);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->kind, BONUS_KIND_NONE);
    EXPECT_EQ(fromFile->place, nullptr);
    cDwarf* taker = elf(300, 600);
    // The elf gets an effect beforehand so that its end can be seen. A bonus without a kind gives
    // none of its own, but it still clears the taker's and pays the score.
    taker->elfApplyBonus(BONUS_KIND_FAST_MOVE);
    for (int k = 0; k < 4; ++k)
        host.Play();
    // The bonus may already be destroyed here, so its address is looked for in the list and the
    // object itself is not touched.
    EXPECT_TRUE(std::find(host.level.objects.Items().begin(), host.level.objects.Items().end(), fromFile) ==
                host.level.objects.Items().end());
    EXPECT_EQ(taker->bonus, BONUS_KIND_NONE);
    EXPECT_FLOAT_EQ(taker->speedFactor, 1);
    EXPECT_EQ(host.score, balance.iScoreForBonus);
    EXPECT_EQ(manager().timer.value, 100) << "the schedule runs on";
}

TEST_F(BonusTest, AKindWithoutItsSectionStillAppearsAndGoes) {
    // Overwrites the fixture's file before load() reads it, so the scheduled freeze finds no
    // section. The kind then comes from the table alone, while sound and picture stay empty.
    folder_.folder().write("data/bonus/bonuses.ini", "[BonusScore]\ntype=bonus\n");
    load(kOnePlace, "periodMin=1\nperiodMax=1\ntype1=BonusFreeze\nprobability1=1\n");
    while (bonuses().empty())
        host.Play();
    cBonus* b = bonuses()[0];
    EXPECT_EQ(b->kind, BONUS_KIND_FREEZE);
    EXPECT_STREQ(b->sound, "");
    EXPECT_EQ(b->CurrentAnim().sprite, nullptr);
    // Exactly the lifetime in steps of 25 ms, so a bonus without a picture has to go as punctually
    // as any other.
    for (int k = 0; k < kBonusLifetimeMs / 25; ++k)
        host.Play();
    EXPECT_TRUE(bonuses().empty());
}

TEST_F(BonusTest, PicturesFollowTheLevelsStage) {
    folder_.folder().write("data/bonus/bonuses.ini", "[BonusScore]\ntype=bonus\nanimMax=3\n");
    // One level from each stage. With animMax=3 a bonus takes one of three pictures beginning at
    // its stage: level 1 gives 0 to 2, level 15 gives 1 to 3 and level 25 gives 2 to 4. Twenty
    // bonuses are made per level because the check is for a range.
    for (int levelNumber : {1, 15, 25}) {
        load(kPlaces, "", 5, levelNumber);
        for (int k = 0; k < 20; ++k) {
            cBonus* b = manager().Create(BONUS_KIND_SCORE, nullptr, {10, 10});
            const int stage = bonusStageOf(levelNumber);
            EXPECT_GE(b->curAnim, stage);
            EXPECT_LE(b->curAnim, stage + 2);
        }
    }
    // Each stage covers ten levels and changes after a multiple of ten, so the last level of one
    // and the first of the next are checked.
    EXPECT_EQ(bonusStageOf(10), 0);
    EXPECT_EQ(bonusStageOf(11), 1);
    EXPECT_EQ(bonusStageOf(20), 1);
    EXPECT_EQ(bonusStageOf(21), 2);
}

TEST_F(BonusTest, APickedBonusFliesOff) {
    load(kPlaces, "");
    FxManager::fxSetEffectsOn(true);
    // The count is compared with its value before the pick-up, so marks that may already be there
    // do not matter.
    const int before = FxManager::fxFadingMarks().OneShotCount();
    elf(100, 100);
    manager().Create(BONUS_KIND_SCORE, host.level.objects[0], {100, 100});
    host.Play();
    // The picked-up copy that grows where it was, and the one that flies to the score.
    EXPECT_EQ(FxManager::fxFadingMarks().OneShotCount(), before + 2);
    // Here the time is in seconds: 200 updates of 0.025 make 5 seconds, in which at least one of
    // the two effects must have ended.
    for (int k = 0; k < 200; ++k)
        FxManager::fxFadingMarks().Update(0.025f);
    EXPECT_LT(FxManager::fxFadingMarks().OneShotCount(), before + 2) << "the flight has landed";
}

} // namespace
