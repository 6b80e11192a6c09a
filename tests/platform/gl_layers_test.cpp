// Where the OpenGL backend's textures go: layers of array textures shared by kind.
#include "platform/gpu/gl_layers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using gpu::Format;
using gpu::LayerPool;

// One step of a case: place a texture (and what the pool must answer), or release an
// earlier placement.
struct Step {
    enum Kind { Place, Release } kind;
    int width = 256, height = 256;
    Format format = Format::A8R8G8B8;
    int array = 0, layer = 0, capacity = 0;
    bool fresh = false;
    int placement = 0;    // Release: the index of the placement (counting placements only)
    bool emptied = false; // Release: the array is left empty
};

Step place(int array, int layer, int capacity, bool fresh = false, Format f = Format::A8R8G8B8, int size = 256) {
    return {Step::Place, size, size, f, array, layer, capacity, fresh};
}
Step release(int placement, bool emptied = false) {
    Step s{Step::Release};
    s.placement = placement;
    s.emptied = emptied;
    return s;
}
// n textures of one kind into a pool that shares: layers from `from` on of the array.
std::vector<Step> fill(int array, int from, int n) {
    std::vector<Step> steps;
    for (int i = from; i < from + n; ++i)
        steps.push_back(place(array, i, LayerPool::kLayers, i == 0));
    return steps;
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    bool share;
    std::vector<Step> steps;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LayerPlacement : public ::testing::TestWithParam<Case> {};

TEST_P(LayerPlacement, AnswersEveryStep) {
    const Case& c = GetParam();
    LayerPool pool;
    pool.configure(c.share);
    std::vector<LayerPool::Placement> placed;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (s.kind == Step::Release) {
            const LayerPool::Placement& p = placed[size_t(s.placement)];
            EXPECT_EQ(pool.release(p.array, p.layer), s.emptied);
            continue;
        }
        LayerPool::Placement p = pool.place(s.width, s.height, gpu::storedFormat(s.format));
        EXPECT_EQ(p.array, s.array);
        EXPECT_EQ(p.layer, s.layer);
        EXPECT_EQ(p.capacity, s.capacity);
        EXPECT_EQ(p.fresh, s.fresh);
        placed.push_back(p);
    }
}

constexpr int kAll = LayerPool::kLayers;

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerPlacement,
    ::testing::Values(
        // Pages of one kind fill an array; when it is full, another is begun.
        Case{"OneKindFillsArrayAfterArray", true,
             fill(0, 0, kAll) + fill(1, 0, 2) + std::vector<Step>{release(3), place(0, 3, kAll), place(1, 2, kAll)}},
        // Another size or storage is another array; opaque 32-bit pages share the translucent ones'.
        Case{"KindsApart",
             true,
             {place(0, 0, kAll, true), place(1, 0, kAll, true, Format::R5G6B5),
              place(2, 0, kAll, true, Format::A8R8G8B8, 128), place(0, 1, kAll, false, Format::X8R8G8B8),
              place(1, 1, kAll, false, Format::R5G6B5)}},
        // A freed layer is the next one taken; an emptied array's slot serves the next array.
        Case{"FreedLayersAndArraysAreReused",
             true,
             {place(0, 0, kAll, true), place(0, 1, kAll), place(0, 2, kAll), release(1), place(0, 1, kAll),
              place(1, 0, kAll, true, Format::A4R4G4B4), release(0), release(2), release(3, true),
              place(0, 0, kAll, true, Format::A8R8G8B8, 64), place(0, 1, kAll, false, Format::A8R8G8B8, 64),
              place(2, 0, kAll, true)}},
        // Releasing what is not placed changes nothing.
        Case{"ReleasingTwiceIsHarmless", true, {place(0, 0, kAll, true), release(0, true), release(0)}},
        // Sharing off: every texture an array of one layer, as a texture on its own.
        Case{"SharingOff",
             false,
             {place(0, 0, 1, true), place(1, 0, 1, true), place(2, 0, 1, true), release(1, true),
              place(1, 0, 1, true)}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
