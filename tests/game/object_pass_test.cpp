// The once-per-step object pass: sorting, the collision and proximity walk, updates with
// removals, and the two drawing walks.
#include "game/object_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Game;

// One shared log of what every probe was asked to do, in call order.
std::vector<std::string> g_log;
int g_destroyed = 0;

// Each override writes a one-letter kind and the probe's name to g_log before it acts, so a test
// can compare the whole order of calls as a list of strings. The public fields below script what a
// probe answers or changes while a walk is under way.
class Probe : public cObject {
public:
    explicit Probe(const char* name, uint8_t extraFlags = 0) {
        std::snprintf(sectionName, sizeof sectionName, "%s", name);
        flags |= extraFlags;
    }
    // Deletion is logged like any other call, so a "~b" between two updates shows exactly when in
    // the pass the object went.
    ~Probe() override {
        ++g_destroyed;
        g_log.push_back(std::string("~") + sectionName);
    }
    bool Update(int ms) override {
        ++updates;
        g_log.push_back(std::string("U ") + sectionName);
        if (alsoRemove)
            alsoRemove->flags |= OBJ_REMOVE;
        // The base result is dropped. A probe marked with OBJ_REMOVE therefore still answers with
        // answerUpdate, and its removal has to come from the flag itself.
        cObject::Update(ms);
        return answerUpdate;
    }
    bool OnCollide(cObject* other) override {
        g_log.push_back(std::string("C ") + sectionName + ">" + other->sectionName);
        // Zero means leave the bound alone. The change lands on the other object in the middle of
        // the walk, before that object's own turn if it stands later in the list.
        if (growOther)
            other->bound.boundXS = growOther;
        return stopOnCollide;
    }
    void AfterCollisions() override {
        g_log.push_back(std::string("A ") + sectionName);
        if (growAfterCollisions)
            bound.boundXS = growAfterCollisions;
    }
    void SetAlarm(bool nearOther, bool otherNotAlarmed) override {
        g_log.push_back(std::string("S ") + sectionName + (nearOther ? " near" : " far") +
                        (otherNotAlarmed ? " calm" : " alarmed"));
        if (growOnAlarm)
            bound.boundXS = growOnAlarm;
    }
    bool IsAlarmed() override { return alarmed; }
    bool IsProximityExempt() override { return exempt; }
    void Draw(int pass) override { g_log.push_back("D" + std::to_string(pass) + " " + sectionName); }
    void DrawBound() override { g_log.push_back(std::string("B ") + sectionName); }

    int updates = 0;
    bool answerUpdate = false;
    bool stopOnCollide = false;
    bool alarmed = false;
    // Exempt by default, so a test that doesn't deal with proximity gets no "S" entries in its
    // log. Tests that want alarms clear it.
    bool exempt = true;
    cObject* alsoRemove = nullptr;
    // Radii the probe gives a bound during the walk: the other one's in OnCollide, its own
    // after its collisions or when its alarm is set.
    int growOther = 0, growAfterCollisions = 0, growOnAlarm = 0;
};

class ObjectPass : public ::testing::Test {
protected:
    // The log and the counter are globals that outlive a fixture, so each test has to start by
    // emptying them.
    void SetUp() override {
        g_log.clear();
        g_destroyed = 0;
    }
    // The list owns the probe from here on. The returned pointer is only borrowed and dangles once
    // a pass removes the object or the list is cleared.
    Probe* add(const char* name, float x, float y, uint8_t extraFlags = 0) {
        Probe* p = new Probe(name, extraFlags);
        p->SetPosition(x, y);
        list.Add(p);
        return p;
    }
    // A circle of radius r around the position.
    static void round(Probe* p, int r) {
        p->bound.isCircle = 1;
        p->bound.boundXS = r;
    }
    // Picks the entries of one kind by their first letter, in call order, so a test can check
    // collisions without spelling out the alarms and destructions between them.
    std::vector<std::string> logged(char kind) const {
        std::vector<std::string> out;
        for (const std::string& s : g_log)
            if (s[0] == kind)
                out.push_back(s);
        return out;
    }
    cObjectList list;
};

TEST_F(ObjectPass, RemovalsDuringTheWalkLeaveEveryOtherObjectOneUpdate) {
    Probe* a = add("a", 0, 10);
    Probe* b = add("b", 0, 20);
    Probe* c = add("c", 0, 30);
    Probe* d = add("d", 0, 40);
    Probe* e = add("e", 0, 50);
    b->answerUpdate = true; // b asks to go
    c->alsoRemove = d;      // c marks the next one; it is still updated, then removed
    e->alsoRemove = a;      // e marks one already updated: it stays until the next pass
    objectUpdateAll(list, 25);

    // "~b" stands before "U c": removal happens inside the walk, right after the object's own
    // update, and the object that moves up into the gap is not skipped.
    EXPECT_EQ(g_log, (std::vector<std::string>{"U a", "U b", "~b", "U c", "U d", "~d", "U e"}));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(list[1], c);
    EXPECT_EQ(list[2], e);
    // Only survivors can be asked for their counts; b and d are already deleted here.
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(e->updates, 1);

    g_log.clear();
    // Update writes through alsoRemove, so both pointers must be reset before the next pass: d is
    // already deleted, and a will be deleted before e gets its turn.
    c->alsoRemove = nullptr; // d is gone
    e->alsoRemove = nullptr;
    objectUpdateAll(list, 25);
    // a still carries the mark e gave it in the first pass. It gets one more update and then goes.
    EXPECT_EQ(g_log, (std::vector<std::string>{"U a", "~a", "U c", "U e"}));
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(ObjectPass, TheListDeletesWhatItHolds) {
    add("a", 0, 0);
    add("b", 0, 0);
    list.Clear();
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ObjectPass, CollisionsVisitEveryOtherCollidingObjectAndStopOnTrue) {
    Probe* a = add("a", 0, 0, OBJ_COLLIDES);
    Probe* b = add("b", 5, 0, OBJ_COLLIDES);
    Probe* c = add("c", 10, 0, OBJ_COLLIDES);
    Probe* ghost = add("ghost", 5, 5); // overlaps all, but does not collide
    Probe* far = add("far", 500, 0, OBJ_COLLIDES);
    for (Probe* p : {a, b, c, ghost, far})
        round(p, 20);
    a->stopOnCollide = true;

    objectCollide(list, 0);
    // Each touching pair is reported from both sides, once in each object's turn. a stops at its
    // first hit, so "C a>c" is absent, but that ends only a's own walk: c still finds a.
    EXPECT_EQ(logged('C'), (std::vector<std::string>{"C a>b", "C b>a", "C b>c", "C c>a", "C c>b"}));
    // a is missing because its walk was stopped. far is there although it touched nothing, so the
    // call doesn't depend on a hit.
    EXPECT_EQ(logged('A'), (std::vector<std::string>{"A b", "A c", "A far"}));
    // After-collisions comes right after an object's own collisions.
    EXPECT_EQ(g_log[0], "C a>b");
    EXPECT_EQ(g_log[1], "C b>a");
}

// All radii start at 20, so two circles touch below a distance of 40: a and b are 30 apart, b and
// c 70. With b at 60 the sum is 80 and b reaches c. If b grows before its own turn both sides
// report the hit; if it grows after its collisions only c does, later in the walk.
TEST_F(ObjectPass, ABoundThatGrowsDuringTheWalkReachesTheObjectsAfterIt) {
    // a at 0 and b at 30 touch; c stands at 100, out of reach of both until one grows.
    struct Case {
        const char* what;
        // The probes are made anew for each case, so a case carries a function that sets them up
        // instead of pointers to them.
        void (*grow)(Probe* a, Probe* b);
        std::vector<std::string> collisions;
    } cases[] = {
        {"nothing grows", [](Probe*, Probe*) {}, {"C a>b", "C b>a"}},
        {"a's collision grows b", [](Probe* a, Probe*) { a->growOther = 60; }, {"C a>b", "C b>a", "C b>c", "C c>b"}},
        {"b grows after its collisions",
         [](Probe*, Probe* b) { b->growAfterCollisions = 60; },
         {"C a>b", "C b>a", "C c>b"}},
        {"b grows with its alarm", [](Probe*, Probe* b) { b->growOnAlarm = 60; }, {"C a>b", "C b>a", "C c>b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the list deletes the last case's probes, which log their own end; emptying the
        // log afterwards drops those entries too.
        list.Clear();
        g_log.clear();
        Probe* a = add("a", 0, 0, OBJ_COLLIDES);
        Probe* b = add("b", 30, 0, OBJ_COLLIDES);
        Probe* far = add("c", 100, 0, OBJ_COLLIDES);
        for (Probe* p : {a, b, far})
            round(p, 20);
        // An exempt object gets no SetAlarm, so the last case needs this for growOnAlarm to act.
        // The alarm is set even though the proximity distance passed below is 0.
        b->exempt = false;
        c.grow(a, b);
        objectCollide(list, 0);
        EXPECT_EQ(logged('C'), c.collisions);
    }
}

TEST_F(ObjectPass, ProximityFindsTheFirstNearNonExemptObject) {
    Probe* me = add("me", 0, 0, OBJ_COLLIDES | OBJ_PROXIMITY);
    me->exempt = false;
    Probe* exemptOne = add("exempt", 1, 0, OBJ_PROXIMITY); // exempt: never found
    Probe* unflagged = add("unflagged", 2, 0);             // no proximity flag
    unflagged->exempt = false;
    Probe* edge = add("edge", 100, 0, OBJ_PROXIMITY); // exactly 100: not closer
    edge->exempt = false;
    Probe* nearOne = add("near", 60.4f, 79.4f, OBJ_PROXIMITY); // 60, 79 rounded: 99.2
    nearOne->exempt = false;
    nearOne->alarmed = true;
    (void)exemptOne;

    // Only "me" has OBJ_COLLIDES and so looks around. The result is 1 when it finds somebody and 0
    // in the second half, when it doesn't.
    EXPECT_EQ(objectCollide(list, 100), 1);
    EXPECT_EQ(logged('S'), (std::vector<std::string>{"S me near alarmed"}));

    g_log.clear();
    // 70 and 80 give a distance of about 106, so nobody is closer than 100 any more. SetAlarm is
    // still called, with "far" and "calm", so an earlier alarm can be taken back.
    nearOne->SetPosition(70, 80);
    EXPECT_EQ(objectCollide(list, 100), 0);
    EXPECT_EQ(logged('S'), (std::vector<std::string>{"S me far calm"}));
}

TEST_F(ObjectPass, OnlyCollidingObjectsLookForOthersNearby) {
    Probe* walker = add("walker", 0, 0, OBJ_PROXIMITY); // not colliding: takes no part
    walker->exempt = false;
    Probe* other = add("other", 5, 0, OBJ_COLLIDES | OBJ_PROXIMITY);
    other->exempt = false;
    objectCollide(list, 100);
    // walker gets no alarm of its own, yet it is the neighbour that other finds 5 away: the one
    // looking needs OBJ_COLLIDES, the one found needs OBJ_PROXIMITY.
    EXPECT_EQ(logged('S'), (std::vector<std::string>{"S other near calm"}));
}

// A crowd that moves the way elves do: walkers step along their headings, a walker that
// meets another bound steps back out of it and turns, sometimes grows or shrinks the
// other's bound, and finds its alarm by the others near it. Every call is logged with
// where the objects stood.
class Walker : public cObject {
public:
    Walker(std::vector<std::string>& log, int id) : log_(log), id_(id) { flags |= OBJ_COLLIDES | OBJ_PROXIMITY; }
    bool OnCollide(cObject* other) override {
        auto* o = static_cast<Walker*>(other);
        sVec2 push{0, 0};
        boundsOverlap(bound, other->bound, &push, nullptr);
        note("C", o);
        SetPosition(x + push.x * 1.5f, y + push.y * 1.5f);
        std::swap(dx, dy);
        dx = -dx;
        if (id_ % 7 == 0 && other->bound.isCircle)
            other->bound.boundXS = other->bound.boundXS > 20 ? 8 : 30;
        return id_ % 5 == 0;
    }
    void AfterCollisions() override { note("A", nullptr); }
    void SetAlarm(bool nearOther, bool otherNotAlarmed) override {
        alarmed = nearOther;
        log_.push_back("S " + std::to_string(id_) + (nearOther ? " near" : " far") +
                       (otherNotAlarmed ? "" : " alarmed"));
    }
    bool IsAlarmed() override { return alarmed; }
    bool IsProximityExempt() override { return id_ % 6 == 0; }
    bool Update(int ms) override {
        SetPosition(x + dx, y + dy);
        return cObject::Update(ms);
    }
    void note(const char* what, const Walker* other) {
        log_.push_back(std::string(what) + " " + std::to_string(id_) + (other ? ">" + std::to_string(other->id_) : "") +
                       " at " + std::to_string(bound.centre.x) + "," + std::to_string(bound.centre.y));
    }
    float dx = 0, dy = 0;
    bool alarmed = false;

private:
    std::vector<std::string>& log_;
    int id_;
};

// Two equal crowds, one walked with the grid and one trying every pair.
void fillCrowd(cObjectList& list, std::vector<std::string>& log, int walkers, unsigned seed) {
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(rng() % 10000) / 10000.0f; };
    int id = 0;
    // Obstacles, some reaching over many cells, some far outside the screen.
    for (int i = 0; i < 24; ++i) {
        auto* o = new Walker(log, id++);
        o->flags &= uint8_t(~OBJ_PROXIMITY);
        o->bound.isCircle = uint8_t(i % 3 == 0);
        o->bound.boundXS = i % 8 == 0 ? 300 : 10 + int(rng() % 60);
        o->bound.boundYS = 5 + int(rng() % 40);
        o->bound.boundAngle = uniform(0, 6.28f);
        boundUpdateCorners(o->bound);
        o->SetPosition(i % 11 == 0 ? uniform(-3000, 4000) : uniform(-100, 1124), uniform(-100, 868));
        list.Add(o);
    }
    for (int i = 0; i < walkers; ++i) {
        auto* w = new Walker(log, id++);
        w->bound.isCircle = 1;
        w->bound.boundXS = 8 + int(rng() % 12);
        w->dx = uniform(-6, 6);
        w->dy = uniform(-6, 6);
        w->SetPosition(uniform(0, 1024), uniform(0, 768));
        if (i % 9 == 0)
            w->flags &= uint8_t(~OBJ_COLLIDES);
        list.Add(w);
    }
}

TEST(ObjectPassGrid, ACrowdWalkedWithTheGridGetsTheCallsOfEveryPair) {
    for (int walkers : {20, 50, 100}) {
        SCOPED_TRACE(std::to_string(walkers) + " walkers");
        std::vector<std::string> logGrid, logEvery;
        cObjectList grid, every;
        fillCrowd(grid, logGrid, walkers, unsigned(walkers));
        fillCrowd(every, logEvery, walkers, unsigned(walkers));
        int alarms = 0;
        for (int step = 0; step < 150; ++step) {
            objectSort(grid);
            objectSort(every);
            const int near = objectCollide(grid, 100, eCollideSearch::grid);
            ASSERT_EQ(near, objectCollide(every, 100, eCollideSearch::everyPair)) << "step " << step;
            ASSERT_EQ(logGrid, logEvery) << "step " << step;
            alarms += near;
            objectUpdateAll(grid, 25);
            objectUpdateAll(every, 25);
        }
        // The crowd really met: collisions, stops and alarms all happened.
        const auto count = [&](const char* prefix) {
            return std::count_if(logGrid.begin(), logGrid.end(),
                                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
        };
        EXPECT_GT(count("C "), 100);
        EXPECT_GT(alarms, 100);
    }
}

TEST_F(ObjectPass, APassSortsCollidesThenUpdates) {
    Probe* low = add("low", 0, 100, OBJ_COLLIDES);
    Probe* high = add("high", 0, 10, OBJ_COLLIDES);
    round(low, 10);
    round(high, 10);
    // low was added first but has the larger y, so the order in the log shows that sorting came
    // before both walks. The two stand 90 apart with radii of 10, so no collision is logged.
    objectPass(list, 25, 0);
    EXPECT_EQ(list[0], high);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A high", "A low", "U high", "U low"}));
}

TEST_F(ObjectPass, SortingGivesTheDrawOrder) {
    // Many ties on layer, rounded y and rounded x, hidden ones among them: the address
    // settles what is left, and the list comes out as a sort by objectDrawsBefore gives it.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        list.Clear();
        for (int i = 0; i < 40; ++i) {
            // Few distinct values make the ties: y is -0.4, 0.6 or 1.6, which round to 0, 1 and 2,
            // and the layers are 0, 5 and 10.
            Probe* p = add("p", float(rng() % 4) + 0.25f * float(rng() % 3), float(rng() % 3) - 0.4f,
                           rng() % 5 == 0 ? OBJ_HIDDEN : 0);
            p->layer = int(rng() % 3) * 5;
        }
        std::vector<cObject*> expected = list.Items();
        // std::sort does not keep equal elements in order, so this is a unique answer only because
        // the address breaks the last ties.
        std::sort(expected.begin(), expected.end(), objectDrawsBefore);
        if (round % 2)
            std::shuffle(list.Items().begin(), list.Items().end(), rng);
        else
            std::reverse(list.Items().begin(), list.Items().end());
        objectSort(list);
        EXPECT_EQ(list.Items(), expected) << "round " << round;
        objectSort(list); // a sorted list stays as it is
        EXPECT_EQ(list.Items(), expected) << "round " << round;
    }
}

TEST_F(ObjectPass, DrawingWalksLowLayersThenHighOnesInTwoPasses) {
    add("ground", 0, 0)->layer = 5;
    add("back", 0, 0)->layer = -1;
    add("tree", 0, 50)->layer = 10;
    add("sky", 0, 0)->layer = 20;
    add("place", 0, 0, OBJ_HIDDEN)->layer = 0;
    objectSort(list);
    objectDrawLow(list);
    // A marker between the two walks, so the log shows which of them drew what.
    g_log.push_back("effects");
    objectDrawHigh(list);
    // Layers -1 and 5 are low and get pass 1 only; 10 and 20 are high and get pass 0 for all
    // before pass 1 begins. The hidden object sorts last in spite of its layer 0, and only its
    // bound is drawn.
    EXPECT_EQ(g_log, (std::vector<std::string>{"D1 back", "B back", "D1 ground", "B ground", "effects", "D0 tree",
                                               "D0 sky", "D1 tree", "B tree", "D1 sky", "B sky", "B place"}));
}

TEST_F(ObjectPass, HiddenLowObjectsAreReachedWhenNothingIsHigh) {
    add("place", 0, 0, OBJ_HIDDEN);
    add("ground", 0, 0)->layer = 3;
    objectSort(list);
    objectDrawLow(list);
    objectDrawHigh(list);
    // With no high layer to start from, the hidden object behind the low ones must still get its
    // bound drawn, and only once.
    EXPECT_EQ(g_log, (std::vector<std::string>{"D1 ground", "B ground", "B place"}));
}

// --- the base object's own operations ------------------------------------------------

TEST(ObjectAnimation, SetAnimSlotStartsAtTheFrame) {
    cObject o;
    for (int i = 0; i < 3; ++i) {
        o.anims[i].frames = 4;
        o.anims[i].timer.period = 1000;
    }
    o.anims[2].timer.flags |= CAnimTimer::COUNT_DOWN;

    o.SetAnimSlot(0, 4);
    EXPECT_EQ(o.curAnim, 0);
    // Four frames over 1000 make 250 each, so frame 4 would start at 1000, the very end. The value
    // is held at 990 instead, and the timer does not count as finished.
    EXPECT_EQ(o.anims[0].timer.value, 990);
    EXPECT_FALSE(o.anims[0].timer.flags & CAnimTimer::FINISHED);
    o.SetAnimSlot(1, 3);
    EXPECT_EQ(o.curAnim, 1);
    EXPECT_EQ(o.anims[1].timer.value, 750);
    o.SetAnimSlot(2, 1);
    EXPECT_EQ(o.anims[2].timer.value, 750); // counting down: period minus 250

    // Beyond the slots: a shared empty state, never memory outside the object.
    o.SetAnimSlot(30, 0);
    o.CurrentAnim().frames = 9;
    // The 9 written through CurrentAnim() must not show up here: the shared state reads as one
    // frame again for the next caller.
    EXPECT_EQ(o.AnimSlot(31).frames, 1);
    EXPECT_EQ(o.AnimSlot(-1).sprite, nullptr);
    o.Update(25);
}

TEST(ObjectAnimation, UpdateScalesTheStepAndRestartsLoopingSlots) {
    cObject o;
    CAnimState& s = o.anims[0];
    s.timer.period = 100;
    s.timer.flags = 0;
    s.timer.value = 80;
    s.drawFlags = ANIM_LOOP;
    o.animSpeed = 0.5f;
    EXPECT_FALSE(o.Update(25)); // 12.5 rounds to 12 or 13
    EXPECT_TRUE(s.timer.value == 92 || s.timer.value == 93) << s.timer.value;
    // 92 or 93 plus half of 25 passes the period of 100. The loop restarts at 0 and the overshoot
    // is not carried over.
    EXPECT_FALSE(o.Update(25)); // ends, and starts over at once
    EXPECT_FALSE(s.timer.flags & CAnimTimer::FINISHED);
    EXPECT_EQ(s.timer.value, 0);

    s.drawFlags = 0;
    s.timer.value = 95;
    // 95 plus about 12 passes 100 again, but without ANIM_LOOP the slot stays finished.
    o.Update(25);
    EXPECT_TRUE(s.timer.flags & CAnimTimer::FINISHED);

    o.flags |= OBJ_REMOVE;
    EXPECT_TRUE(o.Update(25));
}

// Counts its own destruction in an int owned by the test, which can still be read once the effect
// is deleted; that int must outlive the effect.
class CountingEffect : public cAttachedEffect {
public:
    explicit CountingEffect(int* gone) : gone_(gone) {}
    ~CountingEffect() override { ++*gone_; }
    bool Advance(float seconds) override {
        total += seconds;
        return false;
    }
    void Render() override { ++renders; }
    float total = 0;
    int renders = 0;

private:
    int* gone_;
};

TEST(ObjectEffect, AdvancedDrawnAndDeletedWithTheObject) {
    int gone = 0;
    {
        cObject o;
        auto* fx = new CountingEffect(&gone);
        o.AttachEffect(fx);
        o.Update(250);
        o.Update(250);
        // Two updates of 250 ms add up to 0.5, so the object hands its effect seconds, not
        // milliseconds.
        EXPECT_FLOAT_EQ(fx->total, 0.5f);
        o.flags |= OBJ_HIDDEN;
        o.Draw(0);
        o.Draw(1);
        // The hidden flag does not stop the effect from being rendered.
        EXPECT_EQ(fx->renders, 2);
        // Attaching a second effect deletes the first, so fx must not be used after this line.
        o.AttachEffect(new CountingEffect(&gone));
        EXPECT_EQ(gone, 1);
    }
    EXPECT_EQ(gone, 2);
}

TEST(ObjectFlags, DefaultsAndTrees) {
    cObject o;
    EXPECT_EQ(o.flags, OBJ_LISTED | OBJ_PASSABLE);
    EXPECT_TRUE(o.IsProximityExempt());
    cTree t;
    // Unlike a plain object, a tree collides and is not passable.
    EXPECT_EQ(t.flags, OBJ_LISTED | OBJ_COLLIDES);
}

} // namespace
