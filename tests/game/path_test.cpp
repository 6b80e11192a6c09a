// Paths: how points are taken in (spacing, subdivision, the length limit, the node limit),
// the smoothed curve, walking forwards and backwards, blinking, and paths read from a
// level section.
#include "files/ini.h"
#include "game/balance.h"
#include "game/path.h"
#include "platform/fs.h"
#include "support/play_host_double.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Game;

class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        balance = sBalance{};
        iniReleaseAll();
    }
    void TearDown() override { iniReleaseAll(); }

    static sPath drawn(const std::vector<sPoint>& points, float dx = 1, float dy = 0) {
        sPath p;
        pathClear(p);
        pathStart(p, false);
        for (size_t i = 0; i < points.size(); ++i)
            pathAddPoint(p, points[i], false, i == 0, dx, dy);
        return p;
    }
    static std::vector<std::pair<int, int>> xy(const sPath& p) {
        std::vector<std::pair<int, int>> out;
        for (const sPathNode& n : p.nodes)
            out.push_back({n.x, n.y});
        return out;
    }
};

TEST_F(PathTest, SpacingAndSubdivision) {
    struct Case {
        const char* name;
        sPoint next;
        bool forced;
        std::vector<std::pair<int, int>> nodes;
    };
    const std::vector<Case> cases = {
        // 100 / 40 = 2 forced points, each a third of the then remaining gap.
        {"drag 100", {100, 0}, false, {{0, 0}, {33, 0}, {55, 0}, {100, 0}}},
        {"drag 39", {39, 0}, false, {{0, 0}, {39, 0}}},
        // The second inserted point would lie 18 px on: too close, dropped.
        {"drag 80", {80, 0}, false, {{0, 0}, {26, 0}, {80, 0}}},
        {"too close", {2, 0}, false, {{0, 0}}},
        {"just far enough", {3, 0}, false, {{0, 0}, {3, 0}}},
        {"forced too close", {19, 0}, true, {{0, 0}}},
        {"forced far enough", {20, 0}, true, {{0, 0}, {20, 0}}},
        // 45 / 40 = 1: the inserted point lies 22 px on, far enough to stay.
        {"diagonal", {36, 27}, false, {{0, 0}, {18, 13}, {36, 27}}},
    };
    for (const Case& c : cases) {
        sPath p = drawn({{0, 0}});
        EXPECT_TRUE(pathAddPoint(p, c.next, true, c.forced, 0, 0)) << c.name;
        EXPECT_EQ(xy(p), c.nodes) << c.name;
        int total = 0;
        for (const sPathNode& n : p.nodes)
            total += n.length;
        EXPECT_GE(total, 0) << c.name;
        EXPECT_EQ(p.nodes.back().length, 0) << c.name;
    }
}

TEST_F(PathTest, LengthLimitRefusesOnlyWhenAlreadyTooLong) {
    balance.iPathLenMax = 100;
    struct Case {
        std::vector<sPoint> before;
        sPoint next;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {30, 0}, {60, 0}, {90, 0}}, {120, 0}, true},            // 90 ahead: taken, now 120
        {{{0, 0}, {30, 0}, {60, 0}, {90, 0}, {120, 0}}, {150, 0}, false}, // 120 ahead: refused
        {{{0, 0}, {30, 0}, {60, 0}, {90, 0}, {100, 0}}, {130, 0}, true},  // exactly 100: taken
    };
    for (const Case& c : cases) {
        sPath p = drawn(c.before);
        const int before = p.Count();
        EXPECT_EQ(pathAddPoint(p, c.next, true, false, 0, 0), c.accepted);
        EXPECT_EQ(p.Count(), before + (c.accepted ? 1 : 0));
    }
    // The walker's progress frees length: halfway through the path, 60 lie ahead.
    sPath p = drawn({{0, 0}, {30, 0}, {60, 0}, {90, 0}, {120, 0}});
    p.segment = 2;
    p.t = 0;
    EXPECT_TRUE(pathAddPoint(p, {150, 0}, true, false, 0, 0));
}

TEST_F(PathTest, SmoothingTakesTheBisectorAndTheCurveFollowsIt) {
    // A right-angle turn downwards (screen y grows down), then one upwards.
    sPath down = drawn({{0, 0}, {30, 0}, {30, 30}});
    EXPECT_FLOAT_EQ(down.nodes[0].dx, 1);
    EXPECT_NEAR(down.nodes[1].dx, 0.70710677f, 1e-5);
    EXPECT_NEAR(down.nodes[1].dy, 0.70710677f, 1e-5);
    EXPECT_FLOAT_EQ(down.nodes[2].dy, 1);
    sPath up = drawn({{0, 0}, {30, 0}, {30, -30}});
    EXPECT_NEAR(up.nodes[1].dx, 0.70710677f, 1e-5);
    EXPECT_NEAR(up.nodes[1].dy, -0.70710677f, 1e-5);

    // Worked by hand: L = 30, tangents (30, 0) and round(30 * 0.7071) = (21, 21).
    struct Case {
        int segment;
        float t, x, y;
    };
    const std::vector<Case> points = {
        {0, 0.0f, 0, 0},
        {0, 1.0f, 30, 0},
        {0, 0.5f, 16.125f, -2.625f},
        {0, 0.25f, 7.921875f, -0.984375f},
        {1, 0.5f, 32.625f, 13.875f},
        {1, 1.0f, 30, 30},
    };
    for (const Case& c : points) {
        sVec2 at = pathPointAt(down, c.segment, c.t);
        EXPECT_NEAR(at.x, c.x, 1e-4) << c.segment << " " << c.t;
        EXPECT_NEAR(at.y, c.y, 1e-4) << c.segment << " " << c.t;
    }
    // The tangent at the middle of the turn points down and right.
    sVec2 tan = pathTangentAt(down, 0, 1.0f);
    EXPECT_GT(tan.x, 0);
    EXPECT_GT(tan.y, 0);
    // A straight path keeps straight directions.
    sPath straight = drawn({{0, 0}, {30, 0}, {60, 0}});
    EXPECT_FLOAT_EQ(straight.nodes[1].dx, 1);
    EXPECT_FLOAT_EQ(straight.nodes[1].dy, 0);
}

TEST_F(PathTest, WalksForwardLeavingFootprintsAndFinishesAtTheEnd) {
    tt::test::PlayHostDouble host;
    sPath p = drawn({{0, 0}, {30, 0}, {60, 0}});
    p.step = 10;
    std::vector<bool> ends;
    for (int i = 0; i < 6; ++i)
        ends.push_back(pathAdvance(p, 25));
    EXPECT_EQ(ends, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.segment, 2);
    EXPECT_FLOAT_EQ(p.t, 1);
    ASSERT_EQ(host.marks.size(), 2u);
    EXPECT_EQ(host.marks[0].mirror, -1); // segment 0
    EXPECT_EQ(host.marks[1].mirror, 1);  // segment 1
    EXPECT_NEAR(host.marks[0].x, 15, 1e-3);
    EXPECT_NEAR(host.marks[1].x, 45, 1e-3);
    EXPECT_NEAR(host.marks[0].rotation, 0, 1e-3);
    EXPECT_TRUE(pathAdvance(p, 25)); // stays finished
}

TEST_F(PathTest, WalksBackwardsCarryingTheOvershoot) {
    sPath p = drawn({{0, 0}, {39, 0}, {59, 0}});
    pathStart(p, true);
    EXPECT_EQ(p.segment, 1);
    EXPECT_FLOAT_EQ(p.t, 1);
    p.step = 15;
    EXPECT_FALSE(pathAdvance(p, 25)); // 20-long segment: t 0.25
    EXPECT_NEAR(p.t, 0.25f, 1e-6);
    EXPECT_FALSE(pathAdvance(p, 25)); // overshoot -0.5 carries: segment 0, t 0.5
    EXPECT_EQ(p.segment, 0);
    EXPECT_NEAR(p.t, 0.5f, 1e-6);
    EXPECT_FALSE(pathAdvance(p, 25)); // 39-long: t 0.5 - 15/39
    EXPECT_NEAR(p.t, 0.5f - 15.0f / 39, 1e-6);
    EXPECT_TRUE(pathAdvance(p, 25));
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.segment, 0);
    EXPECT_FLOAT_EQ(p.t, 0);
    sVec2 at = pathPointAt(p, p.segment, p.t);
    EXPECT_FLOAT_EQ(at.x, 0);
}

TEST_F(PathTest, BlinksThreeTimesThenTheEndMarkerIsGone) {
    sPath p = drawn({{0, 0}, {40, 0}, {80, 0}, {120, 0}});
    p.step = 0.01f;
    pathBlink(p);
    int steps = 0;
    while (p.blinksLeft > 0 && steps < 1000) {
        pathAdvance(p, 25);
        ++steps;
        ASSERT_GE(p.alpha, 0);
        ASSERT_LE(p.alpha, 255);
    }
    EXPECT_EQ(p.blinksLeft, 0);
    EXPECT_GE(steps, 3 * 13);
    EXPECT_LE(steps, 3 * 15);
}

TEST_F(PathTest, ReadsAndWritesALevelSection) {
    tt::test::ScratchFolder folder("path");
    const std::string file = folder.file("level.ini");
    const std::string text = "[Grinch]\nnodes=4\nnode0x=100\nnode0y=200\nnode1x=130\nnode1y=200\n"
                             "node2x=140\nnode2y=200\nnode3x=140\nnode3y=235\n[Empty]\nnodes=0\n"
                             "[Huge]\nnodes=2000000000\nnode0x=5\n";
    ASSERT_TRUE(plat::writeFileAtomic(file, text.data(), text.size()));
    iniReleaseAll();

    sPath p;
    pathLoad(p, file.c_str(), "Grinch");
    // node 2 is 10 px from node 1: a forced point that close is dropped.
    EXPECT_EQ(xy(p), (std::vector<std::pair<int, int>>{{100, 200}, {130, 200}, {140, 235}}));
    EXPECT_FALSE(p.finished);
    EXPECT_EQ(p.nodes[0].length, 30);

    sPath empty;
    pathLoad(empty, file.c_str(), "Empty");
    EXPECT_TRUE(empty.finished);
    EXPECT_EQ(empty.Count(), 0);

    sPath huge; // a count far beyond what a path holds reads only what it can hold
    pathLoad(huge, file.c_str(), "Huge");
    EXPECT_EQ(huge.Count(), 1);

    pathSave(p, file.c_str(), "Copy");
    iniReleaseAll();
    sPath again;
    pathLoad(again, file.c_str(), "Copy");
    EXPECT_EQ(xy(again), xy(p));
}

TEST_F(PathTest, DegenerateNodesStayWellDefined) {
    // Nodes on top of each other (as trimming may leave them) and no first direction.
    sPath p;
    pathClear(p);
    p.nodes = {{10, 10, 0, 0, 0}, {10, 10, 0, 0, 0}, {40, 10, 1, 0, 0}};
    p.finished = false;
    p.step = 5;
    for (int i = 0; i < 20 && !pathAdvance(p, 25); ++i) {
        sVec2 at = pathPointAt(p, p.segment, p.t);
        ASSERT_FALSE(std::isnan(at.x));
        ASSERT_FALSE(std::isnan(at.y));
    }
    EXPECT_TRUE(p.finished);
    // Smoothing over a zero-length segment keeps a direction that is a number.
    sPath q = drawn({{0, 0}, {0, 0}});
    pathAddPoint(q, {30, 0}, false, false, 0, 0);
    for (const sPathNode& n : q.nodes) {
        EXPECT_FALSE(std::isnan(n.dx));
        EXPECT_FALSE(std::isnan(n.dy));
    }
    sVec2 none = pathTangentAt(sPath{}, 0, 0.5f);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST_F(PathTest, StopsGrowingAtItsNodeLimit) {
    sPath p = drawn({{0, 0}});
    int refused = 0;
    for (int i = 1; i < kPathNodesMax + 50; ++i)
        if (!pathAddPoint(p, {(i % 2) * 30, i * 5}, false, false, 0, 0))
            ++refused;
    EXPECT_EQ(p.Count(), kPathNodesMax);
    EXPECT_EQ(refused, 50);
}

} // namespace
