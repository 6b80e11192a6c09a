// Collision shapes: corners, point tests, the separating-axis overlap with its push and
// contact, and the draw order of level objects.
#include "game/object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Game;

// xs and ys are half sizes, so rect(0, 0, 10, 5) reaches from -10 to 10 and from -5 to 5. The
// angle is in radians. The corners are stored, not worked out on demand, so boundUpdateCorners has
// to follow any change of size or angle.
sBound rect(int cx, int cy, int xs, int ys, float angle = 0) {
    sBound b;
    b.centre = {cx, cy};
    b.boundXS = xs;
    b.boundYS = ys;
    b.boundAngle = angle;
    boundUpdateCorners(b);
    return b;
}

// boundXS is the radius. A circle needs no corners, so none are computed.
sBound circle(int cx, int cy, int r) {
    sBound b;
    b.isCircle = 1;
    b.centre = {cx, cy};
    b.boundXS = r;
    return b;
}

// Corner 0 is (-XS, -YS) and corner 2 lies opposite. A quarter turn takes (x, y) to (-y, x), so
// (-10, -5) becomes (5, -10) and corner 1, (10, -5), becomes (5, 10).
TEST(BoundCorners, UnturnedAndQuarterTurn) {
    sBound b = rect(0, 0, 10, 5);
    EXPECT_EQ(b.corners[0].x, -10);
    EXPECT_EQ(b.corners[0].y, -5);
    EXPECT_EQ(b.corners[2].x, 10);
    EXPECT_EQ(b.corners[2].y, 5);

    sBound q = rect(0, 0, 10, 5, 1.5708f);
    EXPECT_EQ(q.corners[0].x, 5); // (YS, -XS)
    EXPECT_EQ(q.corners[0].y, -10);
    EXPECT_EQ(q.corners[1].x, 5);
    EXPECT_EQ(q.corners[1].y, 10);
    // boundCorner gives the corner in level coordinates, 100 + 5 = 105.
    EXPECT_EQ(boundCorner(rect(100, 50, 10, 5, 1.5708f), 0).x, 105);
}

struct ContainsCase {
    const char* what;
    sBound bound;
    sPoint p;
    bool inside;
};

TEST(BoundContainsPoint, Table) {
    // A point on the edge counts as outside for both shapes. For circles the distance is cut to a
    // whole number before it is compared with the radius: (7, 7) is 9.9 away, becomes 9 and is
    // inside a radius of 10, while (8, 7) is 10.6 away, becomes 10 and is not.
    const ContainsCase cases[] = {
        {"rect inside near the corner", rect(100, 100, 10, 5), {109, 104}, true},
        {"rect point on the right edge", rect(100, 100, 10, 5), {110, 100}, false},
        {"rect point on a corner", rect(100, 100, 10, 5), {90, 95}, false},
        {"rect centre", rect(100, 100, 10, 5), {100, 100}, true},
        {"rect outside", rect(100, 100, 10, 5), {100, 106}, false},
        {"turned rect: inside along its long side", rect(0, 0, 10, 2, 1.5708f), {0, 8}, true},
        {"turned rect: outside across it", rect(0, 0, 10, 2, 1.5708f), {8, 0}, false},
        {"empty rect holds nothing", rect(5, 5, 0, 0), {6, 5}, false},
        {"circle inside", circle(0, 0, 10), {9, 0}, true},
        {"circle on the rim is outside", circle(0, 0, 10), {10, 0}, false},
        {"circle: 9.9 truncates to 9", circle(0, 0, 10), {7, 7}, true},
        {"circle: 10.6 truncates to 10", circle(0, 0, 10), {8, 7}, false},
    };
    for (const ContainsCase& c : cases)
        EXPECT_EQ(boundContainsPoint(c.bound, c.p), c.inside) << c.what;
}

struct OverlapCase {
    const char* what;
    sBound a, b;
    bool overlaps;
    // What has to be added to A's centre to take it out of B, so it points away from B.
    sVec2 push;
    // Measured from A's centre. For two circles it is the unit direction towards B; in the other
    // rows it is the offset to A's own side, so its length is the half size or the radius.
    sVec2 contact;
};

TEST(BoundsOverlap, Table) {
    // The push is as long as the smallest overlap. Squares of half size 10 with centres 15 apart
    // overlap by 10 + 10 - 15 = 5, hence -5. Equal oblongs overlap by 20 in x and 10 in y, so y
    // wins; equal squares tie, and the first axis is kept. The circle at (14, 14) overlaps the
    // square on both of its axes, and only the axis through the corner, 5.7 away with a radius of
    // 5, shows the gap.
    const OverlapCase cases[] = {
        {"circles 20 apart touch only", circle(0, 0, 10), circle(20, 0, 10), false, {}, {}},
        {"circles 19 apart: push 1 away from the other", circle(0, 0, 10), circle(19, 0, 10), true, {-1, 0}, {1, 0}},
        {"circles apart diagonally", circle(0, 0, 10), circle(15, 15, 10), false, {}, {}},
        {"circles overlapping diagonally", circle(0, 0, 10), circle(6, 8, 10), true, {-6, -8}, {0.6f, 0.8f}},
        {"identical squares: first axis of A, negative overlap",
         rect(0, 0, 10, 10),
         rect(0, 0, 10, 10),
         true,
         {-20, 0},
         {10, 0}},
        {"identical oblongs: the shorter axis wins", rect(0, 0, 10, 5), rect(0, 0, 10, 5), true, {0, -10}, {0, 5}},
        {"squares overlapping by 5", rect(0, 0, 10, 10), rect(15, 0, 10, 10), true, {-5, 0}, {10, 0}},
        {"B on the left: positive push", rect(0, 0, 10, 10), rect(-15, 0, 10, 10), true, {5, 0}, {-10, 0}},
        {"squares edge to edge", rect(0, 0, 10, 10), rect(20, 0, 10, 10), false, {}, {}},
        {"squares apart", rect(0, 0, 10, 10), rect(50, 3, 10, 10), false, {}, {}},
        {"rect A, circle B", rect(0, 0, 10, 10), circle(12, 0, 5), true, {-3, 0}, {10, 0}},
        {"circle A, rect B", circle(12, 0, 5), rect(0, 0, 10, 10), true, {3, 0}, {-5, 0}},
        {"circle beyond the corner of a rect", rect(0, 0, 10, 10), circle(14, 14, 5), false, {}, {}},
        {"circle on the rect's centre still overlaps", circle(0, 0, 5), rect(0, 0, 10, 10), true, {-15, 0}, {5, 0}},
        {"empty rect overlaps nothing", rect(0, 0, 0, 0), rect(0, 0, 10, 10), false, {}, {}},
        {"nothing overlaps an empty rect", rect(0, 0, 10, 10), rect(0, 0, 0, 0), false, {}, {}},
    };
    for (const OverlapCase& c : cases) {
        // Filled with a value that no row expects, so an overlap reported without setting the
        // results would fail.
        sVec2 push{99, 99}, contact{99, 99};
        bool got = boundsOverlap(c.a, c.b, &push, &contact);
        EXPECT_EQ(got, c.overlaps) << c.what;
        // Without an overlap the push and the contact have no meaning and are not compared.
        if (!got || !c.overlaps)
            continue;
        EXPECT_NEAR(push.x, c.push.x, 1e-4) << c.what;
        EXPECT_NEAR(push.y, c.push.y, 1e-4) << c.what;
        EXPECT_NEAR(contact.x, c.contact.x, 1e-4) << c.what;
        EXPECT_NEAR(contact.y, c.contact.y, 1e-4) << c.what;
    }
}

TEST(BoundsOverlap, SameCentreCirclesGetAPushThatSeparatesThem) {
    // Equal centres give no direction to push in, so only the size is checked, as the sum of both
    // parts: the radii 10 and 4 call for 14, less a little rounding.
    sVec2 push, contact;
    ASSERT_TRUE(boundsOverlap(circle(5, 5, 10), circle(5, 5, 4), &push, &contact));
    EXPECT_GT(std::fabs(push.x) + std::fabs(push.y), 13.9f);
}

// What an elf does: add the push and test again. It must come apart, and quickly.
TEST(BoundsOverlap, AddingThePushSeparates) {
    // The fixed seed makes a failing case repeatable with the same build. The compiler chooses the
    // order in which the arguments below are drawn, so another one may produce other pairs.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(-30, 30), size(1, 20), kind(0, 1);
    std::uniform_real_distribution<float> angle(0, 6.28f);
    for (int n = 0; n < 2000; ++n) {
        sBound a = kind(rng) ? circle(pos(rng), pos(rng), size(rng))
                             : rect(pos(rng), pos(rng), size(rng), size(rng), angle(rng));
        sBound b = kind(rng) ? circle(pos(rng), pos(rng), size(rng))
                             : rect(pos(rng), pos(rng), size(rng), size(rng), angle(rng));
        // The position is carried on in floats because the centre is whole numbers. A push of 0.4
        // added to a rounded centre would be lost each time; here two of them add up to 0.8 and
        // move the centre by one.
        float ax = float(a.centre.x), ay = float(a.centre.y);
        int rounds = 0;
        sVec2 push, contact;
        while (boundsOverlap(a, b, &push, &contact) && rounds < 10) {
            ax += push.x;
            ay += push.y;
            // Only the centre changes and the corners are not updated, which works because they
            // are kept as offsets from it.
            a.centre = {roundToInt(ax), roundToInt(ay)};
            ++rounds;
        }
        // Reaching ten rounds means that the shapes still overlapped after nine pushes, or were
        // being pushed back and forth.
        EXPECT_LT(rounds, 10) << "case " << n;
    }
}

// The object pass keeps the answer of a pair's test for the other object's walk and tests
// prepared shapes: both must answer as boundsOverlap does, to the bit.
TEST(BoundsOverlap, PreparedShapesAndEitherWayRoundGiveTheSameAnswer) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pos(-60, 60), size(0, 40), kind(0, 3), far(-2000000000, 2000000000);
    std::uniform_real_distribution<float> angle(0, 6.28f);
    auto shape = [&](int k) {
        switch (k) {
        case 0:
            return circle(pos(rng), pos(rng), size(rng));
        case 1:
            return rect(pos(rng), pos(rng), size(rng), size(rng), angle(rng));
        case 2:
            return rect(pos(rng), pos(rng), 512, 56); // a wall along the whole screen
        default:
            return rect(far(rng), far(rng), size(rng), size(rng), angle(rng));
        }
    };
    auto same = [](sVec2 a, sVec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int overlapping = 0;
    for (int n = 0; n < 20000; ++n) {
        const sBound a = shape(kind(rng)), b = shape(kind(rng) % 3);
        sBoundShape sa, sb;
        boundPrepare(a, sa);
        boundPrepare(b, sb);
        sVec2 push{7, 7}, contact{7, 7}, preparedPush{7, 7}, preparedContact{7, 7};
        const bool overlap = boundsOverlap(a, b, &push, &contact);
        overlapping += overlap;
        ASSERT_EQ(boundShapesOverlap(sa, sb, &preparedPush, &preparedContact), overlap) << "case " << n;
        EXPECT_TRUE(same(push, preparedPush) && same(contact, preparedContact)) << "case " << n;
        ASSERT_EQ(boundsOverlap(b, a, nullptr, nullptr), overlap) << "case " << n;
        ASSERT_EQ(boundShapesSurelyApart(sa, sb), boundsSurelyApart(a, boundOuterRadius(a), b, boundOuterRadius(b)));
    }
    EXPECT_GT(overlapping, 2000);
}

TEST(BoundsOverlap, FarOutValuesDoNotMisbehave) {
    // Near the limits of int even centre plus half size, 2000000000 + 2000000000, no longer fits.
    // No result is compared; the calls have to come back without a crash or a trap, in both orders
    // and for a shape against itself.
    sBound big = rect(2000000000, -2000000000, 2000000000, 2000000000, 0.3f);
    sBound huge = circle(-2000000000, 2000000000, 2147483647);
    sVec2 push, contact;
    boundsOverlap(big, huge, &push, &contact);
    boundsOverlap(huge, big, &push, &contact);
    boundsOverlap(huge, huge, &push, &contact);
    boundContainsPoint(big, {-2000000000, 2000000000});
    boundContainsPoint(huge, {2000000000, -2000000000});
    SUCCEED();
}

TEST(ObjectPosition, SetPositionRoundsTheBoundCentre) {
    cObject o;
    o.boundX = 3;
    o.boundY = -2;
    o.SetPosition(10.5f, 20.4f);
    // 10.5 + 3 is 13.5, exactly between two whole numbers, so either is accepted. 20.4 - 2 is 18.4
    // and has to give 18.
    EXPECT_TRUE(o.bound.centre.x == 13 || o.bound.centre.x == 14) << o.bound.centre.x;
    EXPECT_EQ(o.bound.centre.y, 18);
    // The shake moves the picture, not the bound.
    o.SavePosition();
    // The offset is added to the saved point: 10.5 + 3 = 13.5. Restoring has to bring back the
    // exact fractions, not the rounded centre.
    o.OffsetFromSaved(3, -3);
    EXPECT_FLOAT_EQ(o.x, 13.5f);
    EXPECT_EQ(o.bound.centre.y, 18);
    o.RestorePosition();
    EXPECT_FLOAT_EQ(o.x, 10.5f);
    EXPECT_FLOAT_EQ(o.y, 20.4f);
}

struct Placed {
    const char* name;
    int layer;
    float x, y;
    bool hidden;
};

TEST(DrawOrder, SortsHiddenLastThenLayerYX) {
    const Placed placed[] = {
        {"hidden on layer 0", 0, 0, 0, true},     {"layer 20", 20, 500, 500, false},
        {"layer 10 low", 10, 50, 300, false},     {"layer 10 right", 10, 200, 100.4f, false},
        {"layer 10 left", 10, 100, 99.6f, false}, // rounds to the same y as the one on the right
        {"background", -5, 512, 384, false},      {"hidden on layer 30", 30, 0, 0, true},
    };
    // Hidden objects come last whatever their layer, so the one on layer 0 stands behind layer 20;
    // among themselves they still go by layer. The left and right objects both round to y = 100,
    // which leaves x to decide.
    const char* expected[] = {"background", "layer 10 left",     "layer 10 right",    "layer 10 low",
                              "layer 20",   "hidden on layer 0", "hidden on layer 30"};
    // Created at its full size, because the list below keeps pointers into it and a growing vector
    // would move the objects.
    std::vector<cObject> objects(std::size(placed));
    std::vector<cObject*> list;
    for (size_t i = 0; i < std::size(placed); ++i) {
        cObject& o = objects[i];
        std::snprintf(o.sectionName, sizeof o.sectionName, "%s", placed[i].name);
        o.layer = placed[i].layer;
        o.SetPosition(placed[i].x, placed[i].y);
        if (placed[i].hidden)
            o.flags |= OBJ_HIDDEN;
        list.push_back(&o);
    }
    // The result must not depend on the order at the start, so ten different shuffles are sorted.
    // std::sort may swap equal elements, so the comparison has to decide between any two objects.
    for (int round = 0; round < 10; ++round) {
        std::shuffle(list.begin(), list.end(), std::mt19937(round));
        std::sort(list.begin(), list.end(), objectDrawsBefore);
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_STREQ(list[i]->sectionName, expected[i]) << "round " << round << " place " << i;
    }
}

TEST(DrawOrder, AnObjectEqualsOnlyItself) {
    cObject a, b;
    // std::sort requires that nothing comes before itself. Two objects with the same values must
    // still have an order, in exactly one direction, or their drawing order could change from one
    // sort to the next.
    EXPECT_FALSE(objectDrawsBefore(&a, &a));
    EXPECT_NE(objectDrawsBefore(&a, &b), objectDrawsBefore(&b, &a));
}

// closerThan must agree with the distance cut to a whole number. (1, 1) is 1.41 away, which
// becomes 1, so it is closer than 2 but not closer than 1. No distance is below 0, so for limits
// of 0 and -5 the answer is no everywhere.
TEST(Geometry, CloserThanAnswersAsTheTruncatedDistanceDoes) {
    // Every point around the origin against limits near its distance, then far points and
    // limits where the squares would not be exact.
    for (int limit : {-5, 0, 1, 2, 5, 99, 100, 101})
        for (int dx = -130; dx <= 130; ++dx)
            for (int dy = -130; dy <= 130; ++dy)
                ASSERT_EQ(closerThan({0, 0}, {dx, dy}, limit), intDistance(0, 0, dx, dy) < limit)
                    << dx << ", " << dy << " within " << limit;
    // The first two rows stand at the limit and one below it. In the third the distance,
    // 4000000000, does not fit an int and is held at 2147483647, which is not less than the limit.
    // The diagonal of the fifth is about 33554431.4, just above its limit.
    struct Case {
        sPoint a, b;
        int limit;
    } cases[] = {
        {{0, 0}, {33554431, 0}, 33554431},
        {{0, 0}, {33554432, 0}, 33554433},
        {{-2000000000, 0}, {2000000000, 0}, 2147483647},
        {{5, 5}, {5, 5}, 1},
        {{0, 0}, {23726566, 23726566}, 33554431},
        {{0, 0}, {3, 4}, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closerThan(c.a, c.b, c.limit), intDistance(c.a, c.b) < c.limit) << c.b.x << " within " << c.limit;
}

TEST(Geometry, DistancesRoundingAndSegments) {
    EXPECT_EQ(intDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(intDistance(0, 0, 1, 1), 1);
    EXPECT_EQ(intDistance(-2000000000, 0, 2000000000, 0), 2147483647);
    // Both positions are rounded before they are measured, 0.4 to 0 and 2.6 to 3, so the answer is
    // 3 although they are 2.2 apart.
    EXPECT_EQ(positionDistance(0.4f, 0, 2.6f, 0), 3);
    // Halves round away from zero, a value that is not a number gives 0, and one too large for an
    // int gives the largest int.
    EXPECT_EQ(roundToInt(-2.5f), -3);
    EXPECT_EQ(roundToInt(NAN), 0);
    EXPECT_EQ(roundToInt(1e20f), 2147483647);
    // A full turn is taken as 6.28 here, not as the exact 2 pi: -1 + 6.28 = 5.28.
    EXPECT_FLOAT_EQ(angleIntoTurn(-1.0f), 5.28f);

    // The second argument is the wanted length: (3, 4) has length 5, so a length of 10 doubles
    // both parts. A zero vector has no direction and stays zero instead of being divided by its
    // length.
    sVec2 v{3, 4};
    vecNormalize(v, 10);
    EXPECT_FLOAT_EQ(v.x, 6);
    EXPECT_FLOAT_EQ(v.y, 8);
    sVec2 z{0, 0};
    vecNormalize(z, 5);
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);

    sPoint at;
    EXPECT_TRUE(segmentsIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}, &at));
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 5);
    EXPECT_TRUE(segmentsIntersect({0, 0}, {10, 0}, {10, -5}, {10, 5}, &at)) << "ends count";
    EXPECT_EQ(at.x, 10);
    // The point may be left out when just the answer is wanted. Parallel segments count as not
    // crossing because they have no single point to report.
    EXPECT_FALSE(segmentsIntersect({0, 0}, {10, 0}, {11, -5}, {11, 5}));
    EXPECT_FALSE(segmentsIntersect({0, 0}, {10, 0}, {0, 0}, {5, 0})) << "parallel, even overlapping";
}

} // namespace
