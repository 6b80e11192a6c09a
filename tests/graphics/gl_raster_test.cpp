// Which pixels a primitive covers, on both ways the OpenGL backend draws (straight into the
// window, and into the off-screen buffer): the device's rule is that a pixel belongs to a
// quad when its centre is inside, a centre on a top or left edge counts and one on a bottom
// or right edge does not; a line lights its first and (with "last pixel" on) its last pixel.
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/image.h"
#include "graphics/sprite.h"

#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tt::test::GlSceneTest;

enum class Path { Window, OffScreen };

class GLRaster : public GlSceneTest, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam() == Path::OffScreen) {
            grDone();
            setenv("PLAT_GPU_NODIRECT", "1", 1);
            ASSERT_EQ(grInit(W, H, 32, 0), 0);
            unsetenv("PLAT_GPU_NODIRECT");
            ASSERT_EQ(grFrameStart(), 0);
        } else if (std::getenv("PLAT_GPU_NODIRECT")) {
            GTEST_SKIP() << "this run always draws off screen";
        }
        ASSERT_EQ(grBackend()->drawsIntoWindow(), GetParam() == Path::Window);
        // Opaque white, 16 x 16, with opaque red pictures above and below it on the page so
        // that a row sampled from outside the sprite shows.
        std::vector<uint32_t> px(16 * 48, 0xFFFF0000u);
        for (int i = 16 * 16; i < 32 * 16; ++i)
            px[size_t(i)] = 0xFFFFFFFFu;
        std::string path = dir + "/stack.tga";
        cTGAImage tga;
        ASSERT_EQ(tga.Save(path.c_str(), px.data(), 32, 16, -48), 0);
        stack_ = GetSprite(path.c_str());
        ASSERT_NE(stack_, nullptr);
    }

    // The rows (or columns) of one column (row) that are not black.
    std::vector<int> litRows(const std::vector<uint32_t>& f, int x) {
        std::vector<int> rows;
        for (int y = 0; y < H; ++y)
            if ((f[size_t(y * W + x)] & 0xFFFFFF) != 0)
                rows.push_back(y);
        return rows;
    }
    std::vector<int> litColumns(const std::vector<uint32_t>& f, int y) {
        std::vector<int> cols;
        for (int x = 0; x < W; ++x)
            if ((f[size_t(y * W + x)] & 0xFFFFFF) != 0)
                cols.push_back(x);
        return cols;
    }
    static std::vector<int> span(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }

    CSprite* stack_ = nullptr;
};

// Sprites at half-pixel positions: the centres of the edge rows lie exactly on the edges.
TEST_P(GLRaster, HalfPixelSpritesTakeTheTopAndLeftEdgeRows) {
    const uint32_t white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    DrawSpriteF(BLEND_TEX, 10.5f, 20.5f, 16, 16, stack_, 0, 16, 16, 16, white, nullptr, 0);
    // A 7 x 7 quad centred on (50, 50), as a rotated animation at angle 0 draws it.
    const float xy[8] = {46.5f, 46.5f, 53.5f, 46.5f, 53.5f, 53.5f, 46.5f, 53.5f};
    const float uv[8] = {0, 16, 7, 16, 7, 23, 0, 23};
    DrawQuad(BLEND_TEX, xy, stack_, uv, white, nullptr, 0);
    std::vector<uint32_t> f = backBuffer();
    EXPECT_EQ(litRows(f, 15), span(20, 35));
    EXPECT_EQ(litColumns(f, 28), span(10, 25));
    EXPECT_EQ(litRows(f, 50), span(46, 52));
    EXPECT_EQ(litColumns(f, 50), span(46, 52));
    // No red from the pictures above and below: the last row samples the sprite's own texels.
    EXPECT_EQ(f[size_t(35 * W + 15)] & 0xFFFF, 0xFFFFu) << "last row of the half-pixel sprite";
    EXPECT_EQ(f[size_t(52 * W + 50)] & 0xFFFF, 0xFFFFu) << "last row of the centred quad";
}

// Lines in every direction light both end pixels and nothing past them.
TEST_P(GLRaster, LinesLightBothEndsInEveryDirection) {
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{20, 100, 20, 90}, {30, 90, 30, 100},  {60, 95, 50, 95},     {50, 110, 60, 110},
                 {80, 100, 70, 90}, {70, 120, 80, 130}, {100, 130, 110, 120}, {110, 140, 100, 150}};
    for (const Case& c : cases) {
        DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFFu);
        std::vector<uint32_t> f = backBuffer();
        auto at = [&](int x, int y) { return f[size_t(y * W + x)]; };
        std::string what = std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " + std::to_string(c.x1) + "," +
                           std::to_string(c.y1);
        EXPECT_EQ(at(c.x0, c.y0), 0xFFFFFFFFu) << "first pixel of " << what;
        EXPECT_EQ(at(c.x1, c.y1), 0xFFFFFFFFu) << "last pixel of " << what;
        int dx = c.x1 > c.x0 ? 1 : c.x1 < c.x0 ? -1 : 0, dy = c.y1 > c.y0 ? 1 : c.y1 < c.y0 ? -1 : 0;
        EXPECT_EQ(at(c.x1 + dx, c.y1 + dy), 0xFF000000u) << "past the end of " << what;
        EXPECT_EQ(at(c.x0 - dx, c.y0 - dy), 0xFF000000u) << "before the start of " << what;
        int lit = 0;
        for (uint32_t p : f)
            lit += p == 0xFFFFFFFFu;
        EXPECT_EQ(lit, 11) << "pixels of " << what;
        grFlip(); // a fresh frame for the next line
        ASSERT_EQ(grFrameStart(), 0);
    }
}

TEST_P(GLRaster, RectangleOutlineHasAllFourCorners) {
    DrawRect(40, 30, 60, 50, 0xFFFFFFFFu);
    std::vector<uint32_t> f = backBuffer();
    auto at = [&](int x, int y) { return f[size_t(y * W + x)]; };
    for (int x = 40; x <= 60; ++x) {
        EXPECT_EQ(at(x, 30), 0xFFFFFFFFu) << "top " << x;
        EXPECT_EQ(at(x, 50), 0xFFFFFFFFu) << "bottom " << x;
    }
    for (int y = 30; y <= 50; ++y) {
        EXPECT_EQ(at(40, y), 0xFFFFFFFFu) << "left " << y;
        EXPECT_EQ(at(60, y), 0xFFFFFFFFu) << "right " << y;
    }
    int lit = 0;
    for (uint32_t p : f)
        lit += p == 0xFFFFFFFFu;
    EXPECT_EQ(lit, 4 * 20);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, GLRaster, ::testing::Values(Path::Window, Path::OffScreen),
                         [](const auto& info) { return info.param == Path::Window ? "Window" : "OffScreen"; });

} // namespace
