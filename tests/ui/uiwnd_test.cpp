// The window tree: selection, removal, dispatch order, hit tests, state sounds, limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "ui/UIWnd.h"

namespace {

// A window that records what reaches it. Counts are shared through a log so that the
// order of calls across siblings can be checked.
struct CallLog {
    // One entry per call in order of arrival, written as the window name, a colon and the event,
    // such as "c1:down".
    std::vector<std::string> calls;
};

// Test double for a window. It notes each key, update and render call in the log, then either
// gives a preset answer or passes the call to UIWnd. With its defaults it routes like a plain
// window, so it can serve as a parent or as a child.
class Probe : public UIWnd {
public:
    // With the default empty name SetName changes nothing. Log and flag are borrowed and may be
    // null; when given, they must outlive the probe.
    Probe(const char* probeName = "", CallLog* log = nullptr, bool* destroyed = nullptr)
        : log_(log), destroyed_(destroyed) {
        SetName(probeName);
    }
    // Lets a test see a deletion without touching the deleted window.
    ~Probe() override {
        if (destroyed_)
            *destroyed_ = true;
    }
    // A non-zero keyAnswer ends the call here. Zero hands the key to the base class, which routes
    // it on to the children.
    int OnKeyDown(int code, int32_t param) override {
        note("down");
        return keyAnswer ? keyAnswer : UIWnd::OnKeyDown(code, param);
    }
    int OnKeyUp(int code, int32_t param) override {
        note("up");
        return keyAnswer ? keyAnswer : UIWnd::OnKeyUp(code, param);
    }
    int OnChar(int code, int32_t param) override {
        note("char");
        return keyAnswer ? keyAnswer : UIWnd::OnChar(code, param);
    }
    // The base runs first, so time advances and children are updated, but its result is dropped
    // for updateAnswer. A probe used as parent would therefore hide a child's answer, which is why
    // the update tests use a plain UIWnd as root.
    int Update(int ms) override {
        note("update");
        UIWnd::Update(ms);
        return updateAnswer;
    }
    // As in Update, the base result is replaced by the preset answer.
    int Render() override {
        note("render");
        UIWnd::Render();
        return renderAnswer;
    }
    // Counts this window's own calls, then lets the base pass the refresh to the children, which
    // count theirs.
    void Refresh() override {
        ++refreshes;
        UIWnd::Refresh();
    }
    // The answer 7 can't be confused with the 0 of a command nobody handles. Otherwise the base
    // sends the command up to the parent.
    int OnCommand(UIWnd* source) override {
        if (handlesCommands) {
            lastCommand = source;
            return 7;
        }
        return UIWnd::OnCommand(source);
    }

    int keyAnswer = 0;
    int updateAnswer = 0;
    int renderAnswer = 0;
    int refreshes = 0;
    bool handlesCommands = false;
    UIWnd* lastCommand = nullptr;

private:
    void note(const char* what) {
        if (log_)
            log_->calls.push_back(std::string(name) + ":" + what);
    }
    CallLog* log_;
    bool* destroyed_;
};

// Records every state-change sound instead of playing it.
std::vector<std::string> g_played;
// Installed through uiSetSoundPlayer. An entry joins name and channel, so "hover" on channel 0
// becomes "hover@0".
void recordSound(const char* soundName, int channel) {
    g_played.push_back(std::string(soundName) + "@" + std::to_string(channel));
}

// The sound player, the two mode switches and the Shift key are shared by the whole process. They
// are set to a known value before each test and put back after it, so that no test depends on what
// ran earlier.
class WindowTree : public ::testing::Test {
protected:
    void SetUp() override {
        g_played.clear();
        uiSetSoundPlayer(recordSound);
        uiSetEditMode(false);
        uiSetBoundsMode(false);
        plat::setKeyDown(VK_SHIFT, false);
    }
    void TearDown() override {
        uiSetSoundPlayer(nullptr);
        uiSetEditMode(false);
        uiSetBoundsMode(false);
        plat::setKeyDown(VK_SHIFT, false);
    }
    // Adds n probes named c0, c1, ... and returns them.
    std::vector<Probe*> addProbes(UIWnd& parent, int n, CallLog* log = nullptr) {
        std::vector<Probe*> out;
        for (int i = 0; i < n; ++i) {
            std::string childName = "c" + std::to_string(i);
            auto* p = new Probe(childName.c_str(), log);
            // The parent owns the probe from here on, so tests must not delete the returned
            // pointers. Each add also moves the selection, which leaves the last probe selected.
            parent.AddChild(p);
            out.push_back(p);
        }
        return out;
    }
};

// --- adding and removing ----------------------------------------------------------------

TEST_F(WindowTree, AddChildOfNothingChangesNothing) {
    Probe root;
    addProbes(root, 2);
    // Adding two children left index 1 selected. Moving to 0 makes it visible if the null add
    // touched the selection.
    root.selected = 0;
    EXPECT_EQ(root.AddChild(nullptr), nullptr);
    EXPECT_EQ(root.selected, 0);
    EXPECT_EQ(root.ChildCount(), 2);
}

TEST_F(WindowTree, AddChildSelectsByIndexWithoutChangingState) {
    Probe root;
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    // Disabled before it is added, to show that AddChild selects by position alone and neither
    // skips nor enables a disabled child.
    b->state = UI_IGNORE;
    EXPECT_EQ(root.AddChild(a), a);
    EXPECT_EQ(root.selected, 0);
    EXPECT_EQ(root.AddChild(b), b);
    EXPECT_EQ(root.selected, 1);
    EXPECT_EQ(b->state, UI_IGNORE);
    EXPECT_EQ(a->state, UI_NORMAL);
    EXPECT_EQ(b->parent, &root);
    EXPECT_TRUE(g_played.empty());
}

TEST_F(WindowTree, A128thChildIsRefusedAndLeftToTheCaller) {
    UIWnd root;
    for (int i = 0; i < UI_MAX_CHILDREN; ++i)
        ASSERT_NE(root.AddChild(new UIWnd), nullptr) << i;
    EXPECT_EQ(root.ChildCount(), 127);
    EXPECT_EQ(root.selected, 126);
    bool destroyed = false;
    // A refused window gets no parent and is not deleted, so the test still owns it and has to
    // delete it below.
    auto* extra = new Probe("extra", nullptr, &destroyed);
    EXPECT_EQ(root.AddChild(extra), nullptr);
    EXPECT_EQ(root.ChildCount(), 127);
    EXPECT_EQ(root.selected, 126);
    EXPECT_EQ(extra->parent, nullptr);
    EXPECT_FALSE(destroyed);
    delete extra;
    // The list still ends where it should and removal works at the limit.
    root.RemoveChild(root.Child(0));
    EXPECT_EQ(root.ChildCount(), 126);
    // 126 children are left after the removal, so one more fits again.
    EXPECT_NE(root.AddChild(new UIWnd), nullptr);
}

TEST_F(WindowTree, RemovingAChildBeforeTheSelectedOneKeepsTheIndex) {
    Probe root;
    auto kids = addProbes(root, 3);
    // The selection is an index and not a particular child. Removing c0 turns c0, c1, c2 into c1,
    // c2, so index 1 now means c2.
    root.selected = 1;
    root.refreshes = 0;
    root.RemoveChild(kids[0]);
    EXPECT_EQ(root.selected, 1);
    EXPECT_EQ(root.Child(1), kids[2]); // the child that slid into the index
    EXPECT_EQ(root.refreshes, 0);
}

TEST_F(WindowTree, RemovingTheLastSelectedChildMovesSelectionBackAndRefreshes) {
    Probe root;
    auto kids = addProbes(root, 3);
    ASSERT_EQ(root.selected, 2);
    // With index 2 gone only 0 and 1 remain, so the selection has to step back to stay inside the
    // list.
    root.RemoveChild(kids[2]);
    EXPECT_EQ(root.selected, 1);
    EXPECT_EQ(root.refreshes, 1);
    EXPECT_EQ(kids[1]->refreshes, 1); // the base Refresh reaches the children
}

TEST_F(WindowTree, RemovingTheOnlyChildClearsSelectionAndDeletesIt) {
    Probe root;
    bool destroyed = false;
    root.AddChild(new Probe("only", nullptr, &destroyed));
    root.RemoveChild(root.Child(0));
    EXPECT_EQ(root.selected, -1);
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_TRUE(destroyed);
    // With no child left to select, the selection is cleared without a refresh.
    EXPECT_EQ(root.refreshes, 0);
}

TEST_F(WindowTree, RemoveChildDeletesAWindowThatIsNotInTheList) {
    Probe root;
    addProbes(root, 2);
    bool destroyed = false;
    // RemoveChild takes ownership of whatever it is given, so a caller must not use the pointer
    // afterwards, even if the window was never a child.
    root.RemoveChild(new Probe("stranger", nullptr, &destroyed));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(root.ChildCount(), 2);
}

TEST_F(WindowTree, DestroyingAWindowDeletesTheWholeSubtree) {
    // The flags are declared outside the inner block because the destructors write to them when
    // root goes out of scope.
    bool child = false, grandchild = false;
    {
        UIWnd root;
        auto* c = new Probe("child", nullptr, &child);
        root.AddChild(c);
        c->AddChild(new Probe("grandchild", nullptr, &grandchild));
    }
    EXPECT_TRUE(child);
    EXPECT_TRUE(grandchild);
}

// --- selection --------------------------------------------------------------------------

TEST_F(WindowTree, SelectWithoutChildrenClearsSelection) {
    UIWnd root;
    // A stale index that points at no child. Select has to clear it and not keep it.
    root.selected = 3;
    root.Select(0, 1);
    EXPECT_EQ(root.selected, -1);
}

// One row of the selection table. States are written as numbers: 0 is disabled (UI_IGNORE), 1
// normal, 2 active and 3 pressed. Both state lists need one entry per child.
struct SelectCase {
    const char* what;
    std::vector<int> states; // state of each child before the call
    int selectedBefore;
    int index, direction;
    int selectedAfter;
    std::vector<int> statesAfter;
};

// Takes the resets and addProbes from WindowTree and the row from the parameter interface.
class SelectTable : public WindowTree, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectTable, MovesTheSelection) {
    const SelectCase& c = GetParam();
    Probe root;
    auto kids = addProbes(root, int(c.states.size()));
    for (size_t i = 0; i < kids.size(); ++i)
        kids[i]->state = uint8_t(c.states[i]);
    // Overwrites the selection that addProbes left on the last child. States and index are set
    // directly so that the starting position triggers none of the effects of Select or SetState.
    root.selected = int8_t(c.selectedBefore);
    root.Select(c.index, c.direction);
    EXPECT_EQ(root.selected, c.selectedAfter) << c.what;
    for (size_t i = 0; i < kids.size(); ++i)
        EXPECT_EQ(kids[i]->state, c.statesAfter[i]) << c.what << " child " << i;
}

// In the forward case the search starts at 1, passes disabled 1 and 2 and stops at 3. Direction 0
// compares index with selection: from 1 to 2 it searches upwards and reaches 3, from 3 to 1 it
// searches downwards and reaches 0. When only the selected child is enabled, the search from 2
// goes round the end and comes back to 1. If no child is enabled, the selection becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectTable,
    ::testing::Values(SelectCase{"index past the end wraps", {1, 1, 1}, -1, 5, 0, 2, {1, 1, 2}},
                      SelectCase{"negative index wraps", {1, 1, 1}, -1, -1, 0, 2, {1, 1, 2}},
                      SelectCase{"disabled children are skipped forwards", {1, 0, 0, 1}, 0, 1, 1, 3, {1, 0, 0, 2}},
                      SelectCase{"disabled children are skipped backwards", {1, 0, 1, 0}, 2, 1, -1, 0, {2, 0, 1, 0}},
                      SelectCase{"direction 0 takes the side of the index", {1, 1, 0, 1}, 1, 2, 0, 3, {1, 1, 0, 2}},
                      SelectCase{"direction 0 going back", {1, 0, 1, 1}, 3, 1, 0, 0, {2, 0, 1, 1}},
                      SelectCase{"every child disabled", {0, 0, 0}, -1, 0, 1, -1, {0, 0, 0}},
                      SelectCase{"the selected child is the only one left", {0, 2, 0}, 1, 2, 1, 1, {0, 2, 0}},
                      SelectCase{"the selected child pressed stays pressed", {1, 3, 1}, 1, 1, 0, 1, {1, 3, 1}},
                      SelectCase{"the selected child normal becomes active", {1, 1, 1}, 1, 1, 0, 1, {1, 2, 1}},
                      SelectCase{"a pressed child that loses selection goes normal", {3, 1}, 0, 1, 1, 1, {1, 2}}));

TEST_F(WindowTree, SelectRefreshesOnlyWhenAChildIsChosen) {
    Probe root;
    auto kids = addProbes(root, 2);
    root.refreshes = 0;
    root.Select(1, 1);
    EXPECT_EQ(root.refreshes, 0); // already selected: nothing but the state
    root.Select(0, 1);
    EXPECT_EQ(root.refreshes, 1);
    // With both children disabled the search finds nothing. The selection is cleared, but the
    // refresh count stays at 1.
    kids[1]->state = UI_IGNORE;
    kids[0]->state = UI_IGNORE;
    root.Select(1, 1);
    EXPECT_EQ(root.refreshes, 1);
    EXPECT_EQ(root.selected, -1);
}

TEST_F(WindowTree, HoverSelectPicksTheFirstEnabledChildUnderThePointer) {
    Probe root;
    auto kids = addProbes(root, 3);
    // All three cover the same area, so only order and state decide which one is hit.
    for (auto* k : kids) {
        k->x = 0;
        k->y = 0;
        k->xs = 100;
        k->ys = 100;
    }
    // The first child is under the pointer too but is disabled, so the hover has to go on to index
    // 1.
    kids[0]->state = UI_IGNORE;
    root.selected = -1;
    root.HoverSelect(10, 10);
    EXPECT_EQ(root.selected, 1);
    EXPECT_EQ(kids[1]->state, UI_ACTIVE);
}

TEST_F(WindowTree, HoverSelectKeepsSelectionOutsideAndReleasesAPressWithoutSound) {
    Probe root;
    auto kids = addProbes(root, 2);
    // The first child covers x 0 to 9 and the second x 50 to 59, which leaves x 30 over neither.
    kids[0]->xs = kids[0]->ys = 10;
    kids[1]->x = 50;
    kids[1]->xs = kids[1]->ys = 10;
    // Both sounds get a name, otherwise the silence checked below would prove nothing.
    kids[0]->sndNormalActive[0] = 'a';
    kids[0]->sndActivePress[0] = 'p';
    root.selected = -1;
    root.HoverSelect(5, 5);
    ASSERT_EQ(root.selected, 0);
    kids[0]->SetState(UI_PRESS);
    // Hovering and pressing have already played sounds. They are dropped so that only the release
    // is checked.
    g_played.clear();
    // Leaving the children keeps the selection but takes a pressed child from press back to
    // active.
    root.HoverSelect(30, 30); // over nothing
    EXPECT_EQ(root.selected, 0);
    EXPECT_EQ(kids[0]->state, UI_ACTIVE);
    EXPECT_TRUE(g_played.empty());
    // Reaching another child moves the selection there and returns the old one to normal.
    root.HoverSelect(55, 5);
    EXPECT_EQ(root.selected, 1);
    EXPECT_EQ(kids[0]->state, UI_NORMAL);
}

// --- update and render ------------------------------------------------------------------

TEST_F(WindowTree, UpdateRunsLastToFirstAndStopsAtAChildThatAnswers) {
    CallLog log;
    UIWnd root;
    auto kids = addProbes(root, 3, &log);
    // c2 is asked first and answers 0, c1 answers 1, so c0 is not reached and its time stays 0.
    // The time of c1 and of the root advances even in a stopped step.
    kids[1]->updateAnswer = 1;
    EXPECT_EQ(root.Update(25), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"c2:update", "c1:update"}));
    EXPECT_EQ(kids[0]->time, 0);
    EXPECT_EQ(kids[1]->time, 25);
    EXPECT_EQ(root.time, 25);
    kids[1]->updateAnswer = 0;
    EXPECT_EQ(root.Update(25), 0);
    EXPECT_EQ(root.time, 50);
    // c0 has taken part only in the second step, so it is 25 behind the root.
    EXPECT_EQ(kids[0]->time, 25);
}

// A screen that replaces itself from inside its own Update, as a screen change does.
class SelfReplacing : public UIWnd {
public:
    // The flag belongs to the test. It is handed on to the replacement window, because this window
    // is gone by the time the flag is set.
    explicit SelfReplacing(bool* replacementUpdated) : replacementUpdated_(replacementUpdated) {}
    int Update(int) override {
        // Nothing of this window may be touched once it is removed: take what is needed first.
        UIWnd* root = parent;
        bool* flag = replacementUpdated_;
        // Removes from the front until Child(0) is null. Siblings go too, and the pass that
        // reaches this window deletes it, so the loop and the lines after it use only the local
        // copies.
        while (root->Child(0))
            root->RemoveChild(root->Child(0)); // deletes this window
        root->AddChild(new Counting(flag));
        // The non-zero answer is what stops the parent. With 0 it would carry on through a child
        // list that has changed under it.
        return 1;
    }

private:
    // The replacement window. Its flag tells whether an update has reached it.
    struct Counting : UIWnd {
        explicit Counting(bool* flag) : flag(flag) {}
        int Update(int ms) override {
            *flag = true;
            return UIWnd::Update(ms);
        }
        bool* flag;
    };
    bool* replacementUpdated_;
};

TEST_F(WindowTree, AScreenChangeInsideUpdateStopsTheStep) {
    UIWnd root;
    bool replacementUpdated = false;
    root.AddChild(new UIWnd);
    // Added second, so it sits at index 1 and is updated first. The replacement ends up at index
    // 0, which is where the step would go next if it were not stopped.
    root.AddChild(new SelfReplacing(&replacementUpdated));
    EXPECT_EQ(root.Update(25), 1);
    EXPECT_EQ(root.ChildCount(), 1);
    EXPECT_FALSE(replacementUpdated);
    // The next step runs normally and reaches the replacement for the first time.
    EXPECT_EQ(root.Update(25), 0);
    EXPECT_TRUE(replacementUpdated);
}

TEST_F(WindowTree, RenderRunsLastToFirstAndStopsAtAChildThatAnswers) {
    CallLog log;
    UIWnd root;
    auto kids = addProbes(root, 3, &log);
    // The last child is rendered first, so its answer keeps c1 and c0 from being rendered at all.
    kids[2]->renderAnswer = 1;
    uiSetBoundsMode(true); // outlines are drawn through the sprite layer; must not disturb
    EXPECT_EQ(root.Render(), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"c2:render"}));
}

// --- hit tests --------------------------------------------------------------------------

struct HitCase {
    // Window rectangle and hidden flag, then the tested point and the answer: 1 for a hit, 0 for a
    // miss.
    int x, y, xs, ys;
    bool hidden;
    int px, py;
    int expected;
};

class HitTable : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTable, Answers) {
    const HitCase& c = GetParam();
    UIWnd w;
    // Position and size are cast to 16 bits, so table values have to stay within -32768 to 32767.
    w.x = int16_t(c.x);
    w.y = int16_t(c.y);
    w.xs = int16_t(c.xs);
    w.ys = int16_t(c.ys);
    w.SetHidden(c.hidden);
    EXPECT_EQ(w.HitTest(c.px, c.py), c.expected)
        << "window " << c.x << "," << c.y << " " << c.xs << "x" << c.ys << " at " << c.px << "," << c.py;
}

// The left and top edges belong to the window, the right and bottom ends do not. From x 10 with
// width 30, 39 is a hit and 40 a miss; from y 20 with height 40, 59 is a hit and 60 a miss. A
// width of -40 at x 100 covers 100 to 139, not 60 to 99. A width of 0 is not hit even at its own
// corner.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTable,
    ::testing::Values(HitCase{10, 20, 30, 40, false, 10, 20, 1}, HitCase{10, 20, 30, 40, false, 39, 59, 1},
                      HitCase{10, 20, 30, 40, false, 40, 30, 0}, HitCase{10, 20, 30, 40, false, 20, 60, 0},
                      HitCase{10, 20, 30, 40, false, 9, 30, 0}, HitCase{10, 20, 30, 40, true, 20, 30, 0},
                      // a negative size counts by its absolute value, from the corner onwards
                      HitCase{100, 0, -40, 10, false, 100, 5, 1}, HitCase{100, 0, -40, 10, false, 139, 5, 1},
                      HitCase{100, 0, -40, 10, false, 140, 5, 0}, HitCase{100, 0, -40, 10, false, 60, 5, 0},
                      HitCase{0, 0, 10, -10, false, 5, 9, 1}, HitCase{0, 0, 0, 10, false, 0, 5, 0}));

// --- input routing ----------------------------------------------------------------------

TEST_F(WindowTree, KeysReachOnlyTheSelectedChild) {
    CallLog log;
    // The root gets no log, so the list holds only what reached the children. Its keyAnswer stays
    // 0, so keys go through the routing of the base class.
    Probe root("root");
    auto kids = addProbes(root, 3, &log);
    for (auto* k : kids)
        k->keyAnswer = 5;
    root.selected = 1;
    EXPECT_EQ(root.OnKeyDown(13, 0), 5);
    EXPECT_EQ(root.OnKeyUp(13, 0), 5);
    EXPECT_EQ(root.OnChar('a', 0), 5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"c1:down", "c1:up", "c1:char"}));
}

TEST_F(WindowTree, KeysWithNothingSelectedAreDropped) {
    CallLog log;
    Probe root("root");
    auto kids = addProbes(root, 2, &log);
    for (auto* k : kids)
        k->keyAnswer = 5;
    // Adding children selected the last one, so the selection has to be cleared by hand.
    root.selected = -1;
    EXPECT_EQ(root.OnKeyDown(13, 0), 0);
    EXPECT_EQ(root.OnKeyUp(13, 0), 0);
    EXPECT_EQ(root.OnChar('a', 0), 0);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(WindowTree, EditModeSendsKeyDownToEveryChildAndKeyUpBackwardsUntilTaken) {
    CallLog log;
    Probe root("root");
    auto kids = addProbes(root, 3, &log);
    // Nothing is selected, so outside edit mode these keys would be dropped, as the test above
    // shows.
    root.selected = -1;
    kids[1]->keyAnswer = 1;
    uiSetEditMode(true);
    // Each child sees the key down in list order. The answer of c1 neither stops the round nor
    // reaches the caller, who gets 0.
    EXPECT_EQ(root.OnKeyDown(37, 0), 0);
    // Key up goes from last to first and ends at c1, whose answer is returned. c0 does not see it.
    EXPECT_EQ(root.OnKeyUp(37, 0), 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"c0:down", "c1:down", "c2:down", "c2:up", "c1:up"}));
    kids[1]->keyAnswer = 0;
    EXPECT_EQ(root.OnKeyUp(37, 0), 0);
}

TEST_F(WindowTree, CommandsClimbToTheFirstWindowThatHandlesThem) {
    Probe root("root");
    root.handlesCommands = true;
    // Screen and button are plain windows without a handler, so the command passes both before it
    // reaches the root.
    auto* screen = new UIWnd;
    root.AddChild(screen);
    auto* button = new UIWnd;
    screen->AddChild(button);
    EXPECT_EQ(button->OnCommand(button), 7);
    // The source stays the button on the whole way up, so a handler can tell which control sent
    // the command.
    EXPECT_EQ(root.lastCommand, button);
    // Without a parent there is nowhere to climb to, and the command ends with 0.
    UIWnd lonely;
    EXPECT_EQ(lonely.OnCommand(&lonely), 0);
}

TEST_F(WindowTree, MoveShiftsTheWholeSubtree) {
    UIWnd root;
    root.x = 5;
    auto* c = new UIWnd;
    c->x = 10;
    c->y = 20;
    root.AddChild(c);
    auto* g = new UIWnd;
    c->AddChild(g);
    // Positions are not relative to the parent, so each window in the subtree has to be shifted by
    // the same amount. The grandchild starts at 0,0 and ends at 3,-4.
    EXPECT_EQ(root.Move(3, -4), 0);
    EXPECT_EQ(root.x, 8);
    EXPECT_EQ(c->x, 13);
    EXPECT_EQ(c->y, 16);
    EXPECT_EQ(g->x, 3);
    EXPECT_EQ(g->y, -4);
}

// --- state and sounds -------------------------------------------------------------------

struct SoundCase {
    // State before and after, in the same numbers as in SelectCase.
    int from, to;
    const char* expected; // empty: nothing plays
};

// Builds on WindowTree for the recording sound player and an empty g_played.
class StateSounds : public WindowTree, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(StateSounds, PlayOnlyOnTheTwoChanges) {
    const SoundCase& c = GetParam();
    UIWnd w;
    std::snprintf(w.sndNormalActive, sizeof w.sndNormalActive, "hover");
    std::snprintf(w.sndActivePress, sizeof w.sndActivePress, "click");
    // Written directly, because SetState could play a sound while the starting state is being set
    // up.
    w.state = uint8_t(c.from);
    w.SetState(c.to);
    EXPECT_EQ(w.state, c.to);
    if (c.expected[0])
        EXPECT_EQ(g_played, std::vector<std::string>{c.expected}) << c.from << "->" << c.to;
    else
        EXPECT_TRUE(g_played.empty()) << c.from << "->" << c.to;
}

// Only a single step up is heard: normal to active plays the hover sound and active to pressed
// plays the click. Jumping from normal straight to pressed is silent, and so are steps down,
// repeats, and disabling or enabling.
INSTANTIATE_TEST_SUITE_P(Cases, StateSounds,
                         ::testing::Values(SoundCase{1, 2, "hover@0"}, SoundCase{2, 3, "click@0"}, SoundCase{1, 3, ""},
                                           SoundCase{2, 2, ""}, SoundCase{3, 2, ""}, SoundCase{2, 1, ""},
                                           SoundCase{0, 1, ""}, SoundCase{1, 0, ""}));

TEST_F(WindowTree, AnEmptySoundNamePlaysNothing) {
    UIWnd w;
    // These are the two changes that would play a sound if the names were set.
    w.SetState(UI_ACTIVE);
    w.SetState(UI_PRESS);
    EXPECT_TRUE(g_played.empty());
}

TEST_F(WindowTree, DisablingTheSelectedChildClearsTheParentsSelection) {
    UIWnd root;
    auto* a = new UIWnd;
    auto* b = new UIWnd;
    root.AddChild(a);
    root.AddChild(b);
    root.selected = 0;
    // Index 0 is selected and this is index 1, so the parent's selection has to survive.
    b->SetState(UI_IGNORE); // not the selected one
    EXPECT_EQ(root.selected, 0);
    // Disabling the selected child also changes the parent: the selection becomes -1 and does not
    // move on to another child.
    a->SetState(UI_IGNORE);
    EXPECT_EQ(root.selected, -1);
}

// --- names, texts, colours --------------------------------------------------------------

TEST_F(WindowTree, SetNameTakesOneToTwentyThreeCharacters) {
    // A name that is empty, null or too long is refused and the old one stays. This differs from
    // Load, which cuts a long section name to 23 characters.
    UIWnd w;
    w.SetName("first");
    w.SetName("");
    EXPECT_STREQ(w.name, "first");
    w.SetName(nullptr);
    EXPECT_STREQ(w.name, "first");
    w.SetName("abcdefghijklmnopqrstuvwx"); // 24
    EXPECT_STREQ(w.name, "first");
    w.SetName("abcdefghijklmnopqrstuvw"); // 23
    EXPECT_STREQ(w.name, "abcdefghijklmnopqrstuvw");
}

TEST_F(WindowTree, FindChildIgnoresCaseAndLooksOnlyOneLevelDown) {
    UIWnd root;
    auto* a = new UIWnd;
    a->SetName("btnPlay");
    root.AddChild(a);
    auto* deep = new UIWnd;
    deep->SetName("deep");
    a->AddChild(deep);
    auto* b = new UIWnd;
    // The same name in other letter case. With two matches, the one added first is found.
    b->SetName("BTNPLAY");
    root.AddChild(b);
    EXPECT_EQ(root.FindChild("BtnPlay"), a);
    EXPECT_EQ(root.FindChildIndex("btnplay"), 0);
    // This window is a child of btnPlay, so a search from the root does not reach it.
    EXPECT_EQ(root.FindChild("deep"), nullptr);
    EXPECT_EQ(root.FindChildIndex("deep"), -1);
    EXPECT_EQ(root.FindChild(nullptr), nullptr);
    EXPECT_EQ(root.FindChild(""), nullptr); // every child here has a name
}

TEST_F(WindowTree, SetTextWidensBytesAndCutsAt255) {
    UIWnd w;
    // Each byte becomes the character with the same number, so 0xE9 turns into U+00E9. Text in a
    // multi-byte encoding would come out as one character per byte.
    w.SetText("Level %d: %s", 12, "\xE9t\xE9");
    EXPECT_EQ(std::u16string(w.text), u"Level 12: \u00E9t\u00E9");
    std::string longText(400, 'x');
    w.SetText("%s", longText.c_str());
    EXPECT_EQ(std::u16string(w.text), std::u16string(255, u'x'));
}

TEST_F(WindowTree, SetTextWCopiesAndCutsAt1023) {
    UIWnd w;
    w.SetTextW(u"\u0416\u043C\u0438 Start");
    EXPECT_EQ(std::u16string(w.text), u"\u0416\u043C\u0438 Start");
    // SetTextW has room for 1023 characters, while the formatted SetText stops at 255.
    std::u16string longText(2000, u'y');
    w.SetTextW(longText.c_str());
    EXPECT_EQ(std::u16string(w.text), std::u16string(1023, u'y'));
    // Null empties the text, whereas SetName keeps the old name on null.
    w.SetTextW(nullptr);
    EXPECT_EQ(w.text[0], 0);
}

TEST_F(WindowTree, SetColourReachesEveryDescendant) {
    UIWnd root;
    auto* c = new UIWnd;
    root.AddChild(c);
    auto* g = new UIWnd;
    c->AddChild(g);
    EXPECT_EQ(g->colour, 0xFFFFFFFFu);
    // The colour is written into each window below the root and not combined when drawing, so a
    // child's own colour is lost.
    root.SetColour(0x80FF0000u);
    EXPECT_EQ(root.colour, 0x80FF0000u);
    EXPECT_EQ(c->colour, 0x80FF0000u);
    EXPECT_EQ(g->colour, 0x80FF0000u);
}

TEST_F(WindowTree, SwitchesToggle) {
    EXPECT_FALSE(uiBoundsMode());
    // The toggles return the new setting, not the one before the call.
    EXPECT_TRUE(uiToggleBoundsMode());
    EXPECT_TRUE(uiBoundsMode());
    EXPECT_FALSE(uiToggleBoundsMode());
    EXPECT_TRUE(uiToggleEditMode());
    EXPECT_TRUE(uiEditMode());
    EXPECT_FALSE(uiBoundsMode()); // edit mode leaves bounds mode to the caller
}

// --- layout edit keys (moving and sizing; writing back is in uiwnd_layout_test) ----------

class EditKeys : public WindowTree {
protected:
    void SetUp() override {
        // The base setup has to be called explicitly, because this override replaces it and the
        // Shift key and edit mode would otherwise keep their last values.
        WindowTree::SetUp();
        // The window covers x 100 to 139 and y 50 to 69. The clicks and the expected values in the
        // tests below are worked out from this.
        w.x = 100;
        w.y = 50;
        w.xs = 40;
        w.ys = 20;
    }
    // The fixture is built anew for each test, so the window starts without a mark.
    UIWnd w;
};

TEST_F(EditKeys, AClickInsideTogglesTheMark) {
    EXPECT_EQ(w.EditKey(VK_LBUTTON, plat::packPosition(110, 60)), 1);
    EXPECT_TRUE(w.IsMarked());
    EXPECT_EQ(w.EditKey(VK_LBUTTON, plat::packPosition(110, 60)), 1);
    EXPECT_FALSE(w.IsMarked());
    // outside and unmarked: not taken
    EXPECT_EQ(w.EditKey(VK_LBUTTON, plat::packPosition(10, 60)), 0);
    // A window without a mark does not take arrow keys, so the key can go to another one.
    EXPECT_EQ(w.EditKey(VK_LEFT, 0), 0);
    EXPECT_EQ(w.x, 100);
}

TEST_F(EditKeys, PackedPositionsAreSigned) {
    w.x = -20;
    w.y = -10;
    // The window covers x -20 to 19 and y -10 to 9. Unpacked without a sign, -5 would become 65531
    // and the click would miss.
    EXPECT_EQ(w.EditKey(VK_LBUTTON, plat::packPosition(-5, -3)), 1);
    EXPECT_TRUE(w.IsMarked());
}

// A key with its modifiers, followed by the whole rectangle expected afterwards, so a change to
// the wrong field shows up as well.
struct ArrowCase {
    int code;
    bool shift, alt;
    int x, y, xs, ys;
};

class ArrowTable : public EditKeys, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTable, MoveOrResizeTheMarkedWindow) {
    const ArrowCase& c = GetParam();
    // The mark is set directly so that the table does not depend on the click handling.
    w.flags |= UI_FLAG_MARKED;
    plat::setKeyDown(VK_SHIFT, c.shift);
    // Shift is read from the key state, but Alt comes in bit 29 of the parameter, so the two are
    // supplied in different ways.
    EXPECT_EQ(w.EditKey(c.code, c.alt ? int32_t(1u << 29) : 0), 1);
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
    EXPECT_EQ(w.xs, c.xs);
    EXPECT_EQ(w.ys, c.ys);
    EXPECT_TRUE(w.IsMarked());
}

// A step is 1, or 10 with Shift. Without Alt the arrows move the window, with Alt they change its
// size: left and up shrink it, right and down enlarge it. Shift, Alt and up take the height from
// 20 to 10. The 'Q' row changes nothing but is still answered with 1, so a marked window also
// takes a key it has no use for.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowTable,
    ::testing::Values(ArrowCase{VK_LEFT, false, false, 99, 50, 40, 20},
                      ArrowCase{VK_RIGHT, true, false, 110, 50, 40, 20},
                      ArrowCase{VK_UP, false, false, 100, 49, 40, 20}, ArrowCase{VK_DOWN, true, false, 100, 60, 40, 20},
                      ArrowCase{VK_LEFT, false, true, 100, 50, 39, 20},
                      ArrowCase{VK_RIGHT, true, true, 100, 50, 50, 20}, ArrowCase{VK_UP, true, true, 100, 50, 40, 10},
                      ArrowCase{VK_DOWN, false, true, 100, 50, 40, 21}, ArrowCase{'Q', true, true, 100, 50, 40, 20}));

} // namespace
