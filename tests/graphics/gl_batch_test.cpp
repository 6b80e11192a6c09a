// Merging of consecutive draws in the OpenGL backend (SDL's offscreen driver, Mesa llvmpipe):
// the same picture with merging on and off, few GL draw calls for runs of one page and one
// blend word, and every held draw issued before whatever would change its pixels.
#include "graphics/device.h"
#include "graphics/image.h"
#include "graphics/sprite.h"
#include "platform/window.h"

#include "support/gl_window.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;
// The backend's GL buffer holds 16 of the device's streams: only a wrap at its end cuts a run.
constexpr int kQuadsPerGLBuffer = 16 * GR_STREAM_VERTICES / 4;

class GLBatch : public tt::test::GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        be = grBackend();
        ASSERT_NE(be, nullptr);
        mergingWas = be->merging(); // off under PLAT_GPU_NOBATCH=1
        be->setMerging(true);
        // A small picture on the first page, and one too large to share it (second page).
        small = picture("small.tga", 16, 16, 0);
        large = picture("large.tga", 250, 250, 1);
        ASSERT_TRUE(small && large && small->pieces[0].page && large->pieces[0].page);
        ASSERT_NE(small->pieces[0].page, large->pieces[0].page);
        ASSERT_EQ(large->pieces[1].page, nullptr) << "one piece";
    }
    void TearDown() override {
        if (be)
            be->setMerging(mergingWas);
        grDone();
    }

    // Translucent texels in a pattern of its own per picture, so that the order of
    // overlapping sprites shows in the picture.
    CSprite* picture(const char* name, int w, int h, int seed) {
        std::vector<uint32_t> px(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t a = 0x40u + uint32_t((x * 7 + y * 3 + seed * 50) % 0xC0);
                px[size_t(y * w + x)] = a << 24 | uint32_t((x * 16 + seed * 90) & 255) << 16 |
                                        uint32_t((y * 16) & 255) << 8 | (uint32_t((x ^ y) * 8 + seed * 120) & 255);
            }
        std::string path = dir + "/" + name;
        EXPECT_TRUE(tt::test::writeTga(path, w, h, px)) << path;
        return GetSprite(path.c_str());
    }

    std::vector<uint32_t> readBack() {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(grReadBackBuffer(px, &w, &h));
        return px;
    }

    gpu::Backend* be = nullptr;
    bool mergingWas = true;
    CSprite* small = nullptr;
    CSprite* large = nullptr;
};

// n sprites at places that overlap a lot; sprite i comes from the second page when
// (i / pageRun) is odd and uses the second blend word when (i / blendRun) is odd (a run of
// 0: never). Every third one is a turned free quad, so that edges off the pixel grid go
// through the merged triangle lists too.
struct Scene {
    const char* name;
    int n, pageRun, blendRun;
};

void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

bool secondPage(const Scene& s, int i) { return s.pageRun > 0 && (i / s.pageRun) % 2 == 1; }
bool secondBlend(const Scene& s, int i) { return s.blendRun > 0 && (i / s.blendRun) % 2 == 1; }

void drawScene(const Scene& s, CSprite* small, CSprite* large) {
    for (int i = 0; i < s.n; ++i) {
        const CSprite* sp = secondPage(s, i) ? large : small;
        uint32_t blend = secondBlend(s, i) ? BLEND_TEX_ADDITIVE : BLEND_TEX_FADE;
        uint32_t colour = 0xC0000000u | uint32_t(i * 2654435761u & 0xFFFFFF);
        float x = float((i * 37) % (kWidth - 10)) - 3.0f, y = float((i * 53 + i / 7) % (kHeight - 10)) - 3.0f;
        int sx = (i * 13) % 200, sy = (i * 29) % 200; // inside the large picture; the small one clips it
        if (sp == small)
            sx = sy = 0;
        if (i % 3 == 2) {
            float a = float(i) * 0.1f, c = std::cos(a) * 9.0f, d = std::sin(a) * 9.0f;
            float cx = x + 8.3f, cy = y + 8.7f;
            const float xy[8] = {cx - c + d, cy - d - c, cx + c + d, cy + d - c,
                                 cx + c - d, cy + d + c, cx - c - d, cy - d + c};
            const float uv[8] = {float(sx),      float(sy),      float(sx + 16), float(sy),
                                 float(sx + 16), float(sy + 16), float(sx),      float(sy + 16)};
            const uint32_t colours[4] = {colour, colour ^ 0x00FF00, colour, colour ^ 0xFF};
            const uint32_t speculars[4] = {0, 0, 0x00202020, 0};
            DrawQuad(blend, xy, sp, uv, colours, speculars, 0);
        } else {
            DrawSpriteRegion(blend, int(x), int(y), 16, 16, sp, sx, sy, colour, 0);
        }
    }
}

// The GL draw calls merging should take: one per run of equal page and blend word, and a
// new one wherever the GL buffer wraps (every sprite is one quad of four vertices).
int expectedCalls(const Scene& s) {
    int calls = 0, prevKey = -1;
    for (int i = 0; i < s.n; ++i) {
        int key = (secondPage(s, i) ? 1 : 0) | (secondBlend(s, i) ? 2 : 0);
        if (key != prevKey || i % kQuadsPerGLBuffer == 0)
            ++calls;
        prevKey = key;
    }
    return calls;
}

class GLBatchScenes : public GLBatch, public ::testing::WithParamInterface<Scene> {};

TEST_P(GLBatchScenes, SamePictureAndCountersWithFewerCalls) {
    const Scene& s = GetParam();
    struct Run {
        std::vector<uint32_t> px;
        sGrCounters counters;
        gpu::Backend::DrawCalls calls;
    } runs[2];
    for (int merged = 1; merged >= 0; --merged) {
        Run& r = runs[merged];
        be->setMerging(merged != 0);
        drawScene(s, small, large);
        r.counters = grCounters();
        r.px = readBack();
        r.calls = be->drawCalls();
        grFlip();
        EXPECT_EQ(be->drawCalls().lastFrame, r.calls.thisFrame) << "present issues nothing more";
        ASSERT_EQ(grFrameStart(), 0);
    }
    ASSERT_EQ(runs[0].px.size(), size_t(kWidth * kHeight));
    int lit = 0, differ = 0;
    for (size_t i = 0; i < runs[0].px.size(); ++i) {
        lit += (runs[1].px[i] & 0xFFFFFF) != 0;
        differ += runs[1].px[i] != runs[0].px[i];
    }
    EXPECT_GT(lit, kWidth * kHeight / 4) << "the scene covers much of the screen";
    EXPECT_EQ(differ, 0) << "pixels that merging changed";

    // The game's own counters do not see the merging.
    EXPECT_EQ(runs[1].counters.drawPrimitive, s.n);
    EXPECT_EQ(runs[0].counters.drawPrimitive, s.n);
    EXPECT_EQ(runs[1].counters.vertices, runs[0].counters.vertices);
    EXPECT_EQ(runs[1].counters.polygons, runs[0].counters.polygons);
    EXPECT_EQ(runs[1].counters.setTexture, runs[0].counters.setTexture);
    EXPECT_EQ(runs[1].counters.setRenderState, runs[0].counters.setRenderState);

    EXPECT_EQ(runs[0].calls.thisFrame, s.n) << "merging off: one GL call per draw";
    EXPECT_EQ(runs[1].calls.thisFrame, expectedCalls(s));
}

INSTANTIATE_TEST_SUITE_P(Scenes, GLBatchScenes,
                         ::testing::Values(Scene{"OnePage", 400, 0, 0},          // one call
                                           Scene{"OnePageWrapping", 1100, 0, 0}, // the stream wraps twice
                                           Scene{"OnePage8000", 8000, 0, 0},     // still one call
                                           Scene{"OnePageBeyondTheBuffer", 9000, 0, 0},
                                           Scene{"Blends8000", 8000, 0, 1000}, Scene{"PagesEvery50", 400, 50, 0},
                                           Scene{"PagesEverySprite", 300, 1, 0}, Scene{"BlendsEvery20", 400, 0, 20},
                                           Scene{"PagesAndBlends", 400, 30, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

// 8,000 sprites of one page and one blend word: one GL call, one more per change of blend.
TEST_F(GLBatch, EightThousandSpritesOfOnePageAreOneCallPerBlend) {
    for (int blendRun : {0, 2000}) {
        drawScene(Scene{"", 8000, 0, blendRun}, small, large);
        grFlip();
        EXPECT_EQ(be->drawCalls().lastFrame, blendRun ? 1 + 3 : 1) << "blend changes every " << blendRun;
        ASSERT_EQ(grFrameStart(), 0);
    }
}

// What would change the pixels of a held draw issues it first: a new upload of its texture,
// and a clear.
TEST_F(GLBatch, UploadOfAHeldDrawsTextureKeepsItsOldPixels) {
    DrawSpriteTinted(BLEND_TEX, 0, 0, small, 0xFFFFFFFF, 0);
    std::vector<uint32_t> before = readBack();
    grFlip();
    ASSERT_EQ(grFrameStart(), 0);

    DrawSpriteTinted(BLEND_TEX, 0, 0, small, 0xFFFFFFFF, 0);
    const sSpritePiece& p = small->pieces[0];
    ASSERT_EQ(p.page->format.bytesPerPixel, 4);
    gpu::TextureLock lk = be->lock(p.page->texture, gpu::LockUse::Write);
    ASSERT_NE(lk.bits, nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t green = 0xFF00FF00u;
            std::memcpy(lk.bits + size_t(p.pageY + y) * size_t(lk.pitch) + size_t(p.pageX + x) * 4, &green, 4);
        }
    be->unlock(p.page->texture, {p.pageX, p.pageY, 16, 16});
    DrawSpriteTinted(BLEND_TEX, 40, 0, small, 0xFFFFFFFF, 0);
    std::vector<uint32_t> after = readBack();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(after[size_t(y * kWidth + x)], before[size_t(y * kWidth + x)])
                << "old pixels at " << x << "," << y;
            ASSERT_EQ(after[size_t(y * kWidth + 40 + x)], 0xFF00FF00u) << "new pixels at " << x << "," << y;
        }
}

TEST_F(GLBatch, ClearCoversADrawHeldBeforeIt) {
    DrawSpriteTinted(BLEND_TEX, 10, 10, small, 0xFFFFFFFF, 0);
    be->clear(0xFF102030u, 1.0f);
    std::vector<uint32_t> px = readBack();
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 26; ++x)
            ASSERT_EQ(px[size_t(y * kWidth + x)], 0xFF102030u) << x << "," << y;
}

// Points merge into one call; lines are issued one by one, each with its last pixel.
TEST_F(GLBatch, PointsMergeAndLinesKeepTheirLastPixel) {
    for (int i = 0; i < 50; ++i)
        DrawPoint(i * 2, 100, 0xFFFF0000u);
    std::vector<uint32_t> px = readBack();
    int pointCalls = be->drawCalls().thisFrame;
    EXPECT_EQ(pointCalls, 1);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(px[size_t(100 * kWidth + i * 2)], 0xFFFF0000u) << i;
        ASSERT_EQ(px[size_t(100 * kWidth + i * 2 + 1)], 0xFF000000u) << i;
    }
    for (int i = 0; i < 5; ++i)
        DrawLine(0, 120 + i, 10 + i, 120 + i, 0xFFFFFFFFu);
    px = readBack();
    // Each line, then its two end points.
    EXPECT_EQ(be->drawCalls().thisFrame - pointCalls, 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(px[size_t((120 + i) * kWidth + 10 + i)], 0xFFFFFFFFu) << "last pixel of line " << i;
        EXPECT_EQ(px[size_t((120 + i) * kWidth + 11 + i)], 0xFF000000u) << "past line " << i;
    }
}

} // namespace

namespace {

// Lines and points go through other rasteriser rules than quads: draw all three.
std::vector<uint32_t> mixedScene(CSprite* small, CSprite* large, const std::function<std::vector<uint32_t>()>& read) {
    drawScene(Scene{"", 400, 30, 70}, small, large);
    for (int i = 0; i < 40; ++i) {
        DrawLine(i * 7, 3, kWidth - 1 - i * 5, kHeight - 4 - i * 3, 0xFF00FF00u | uint32_t(i * 6));
        DrawPoint((i * 31) % kWidth, (i * 17) % kHeight, 0xFFFFFFFFu);
    }
    DrawRect(10, 10, kWidth - 11, kHeight - 11, 0xFFFF00FFu);
    return read();
}

} // namespace

TEST_F(GLBatch, TheWindowAndTheOffScreenBufferShowOnePicture) {
    if (std::getenv("PLAT_GPU_NODIRECT"))
        GTEST_SKIP() << "this run always draws off screen";
    auto read = [this] { return readBack(); };
    ASSERT_TRUE(be->drawsIntoWindow()) << "a window of the back buffer's size takes the picture itself";
    std::vector<uint32_t> window = mixedScene(small, large, read);
    grFlip();
    grDone();

    setenv("PLAT_GPU_NODIRECT", "1", 1);
    gpu::installBackend(nullptr);
    ASSERT_EQ(grInit(kWidth, kHeight, 32, 0), 0);
    unsetenv("PLAT_GPU_NODIRECT");
    be = grBackend();
    small = picture("small.tga", 16, 16, 0);
    large = picture("large.tga", 250, 250, 1);
    ASSERT_EQ(grFrameStart(), 0);
    ASSERT_FALSE(be->drawsIntoWindow());
    std::vector<uint32_t> offScreen = mixedScene(small, large, read);

    ASSERT_EQ(window.size(), offScreen.size());
    int differ = 0;
    for (size_t i = 0; i < window.size(); ++i)
        differ += window[i] != offScreen[i];
    EXPECT_EQ(differ, 0) << "pixels that differ between the two ways of drawing";
}
