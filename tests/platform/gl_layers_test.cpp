// Where the OpenGL backend's textures go: layers of array textures shared by kind.
#include "platform/gpu/gl_layers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using gpu::Format;
using gpu::LayerPool;

// One step of a case: place a texture (and what the pool must answer), release an earlier
// placement, or undo the growth of the last one.
struct Step {
    enum Kind { Place, Release, CancelGrowth } kind;
    int width = 256, height = 256;
    Format format = Format::A8R8G8B8;
    int array = 0, layer = 0, capacity = 0, grownFrom = 0;
    bool fresh = false;
    int placement = 0;    // Release: the index of the placement (counting placements only)
    bool emptied = false; // Release: the array is left empty
};

Step place(int array, int layer, int capacity, bool fresh = false, int grownFrom = 0, Format f = Format::A8R8G8B8,
           int size = 256) {
    return {Step::Place, size, size, f, array, layer, capacity, grownFrom, fresh};
}
Step release(int placement, bool emptied = false) {
    Step s{Step::Release};
    s.placement = placement;
    s.emptied = emptied;
    return s;
}
// n textures of one kind into a pool that shares: layers from `from` on of array 0.
std::vector<Step> fill(int from, int n, int capacity) {
    std::vector<Step> steps;
    for (int i = from; i < from + n; ++i)
        steps.push_back(place(0, i, capacity, i == 0));
    return steps;
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    bool share, canGrow;
    std::vector<Step> steps;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayerPlacement : public ::testing::TestWithParam<Case> {};

TEST_P(LayerPlacement, AnswersEveryStep) {
    const Case& c = GetParam();
    LayerPool pool;
    pool.configure(c.share, c.canGrow);
    std::vector<LayerPool::Placement> placed;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (s.kind == Step::Release) {
            const LayerPool::Placement& p = placed[size_t(s.placement)];
            EXPECT_EQ(pool.release(p.array, p.layer), s.emptied);
            continue;
        }
        if (s.kind == Step::CancelGrowth) {
            pool.cancelGrowth(placed.back());
            continue;
        }
        LayerPool::Placement p = pool.place(s.width, s.height, gpu::storedFormat(s.format));
        EXPECT_EQ(p.array, s.array);
        EXPECT_EQ(p.layer, s.layer);
        EXPECT_EQ(p.capacity, s.capacity);
        EXPECT_EQ(p.grownFrom, s.grownFrom);
        EXPECT_EQ(p.fresh, s.fresh);
        placed.push_back(p);
    }
}

constexpr int kFirst = LayerPool::kFirstCapacity;

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerPlacement,
    ::testing::Values(
        // Pages of one kind fill one array; a full one grows by half, keeping its layers.
        Case{"OneKindGrowsOneArray", true, true,
             fill(0, kFirst, kFirst) + std::vector<Step>{place(0, kFirst, kFirst * 3 / 2, false, kFirst)} +
                 fill(kFirst + 1, kFirst / 2 - 1, kFirst * 3 / 2) +
                 std::vector<Step>{place(0, kFirst * 3 / 2, kFirst * 9 / 4, false, kFirst * 3 / 2)}},
        // Another size or storage is another array; opaque 32-bit pages share the translucent ones'.
        Case{"KindsApart",
             true,
             true,
             {place(0, 0, kFirst, true), place(1, 0, kFirst, true, 0, Format::R5G6B5),
              place(2, 0, kFirst, true, 0, Format::A8R8G8B8, 128), place(0, 1, kFirst, false, 0, Format::X8R8G8B8),
              place(1, 1, kFirst, false, 0, Format::R5G6B5)}},
        // A freed layer is the next one taken; an emptied array's slot serves the next array.
        Case{"FreedLayersAndArraysAreReused",
             true,
             true,
             {place(0, 0, kFirst, true), place(0, 1, kFirst), place(0, 2, kFirst), release(1), place(0, 1, kFirst),
              place(1, 0, kFirst, true, 0, Format::A4R4G4B4), release(0), release(2), release(3, true),
              place(0, 0, kFirst, true, 0, Format::A8R8G8B8, 64), place(0, 1, kFirst, false, 0, Format::A8R8G8B8, 64),
              place(2, 0, kFirst, true)}},
        // Releasing what is not placed changes nothing.
        Case{"ReleasingTwiceIsHarmless", true, true, {place(0, 0, kFirst, true), release(0, true), release(0)}},
        // Sharing off: every texture an array of one layer, as a texture on its own.
        Case{
            "SharingOff",
            false,
            true,
            {place(0, 0, 1, true), place(1, 0, 1, true), place(2, 0, 1, true), release(1, true), place(1, 0, 1, true)}},
        // A driver that cannot copy layers: a full array stays, another is begun.
        Case{"NoGrowth", true, false,
             fill(0, kFirst, kFirst) + std::vector<Step>{place(1, 0, kFirst, true), place(1, 1, kFirst)}},
        // The growth undone (GL could not make the larger array): the next one grows again.
        Case{"GrowthUndone", true, true,
             fill(0, kFirst, kFirst) + std::vector<Step>{place(0, kFirst, kFirst * 3 / 2, false, kFirst),
                                                         Step{Step::CancelGrowth},
                                                         place(0, kFirst, kFirst * 3 / 2, false, kFirst)}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
