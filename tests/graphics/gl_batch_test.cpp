// Merging of consecutive draws in the OpenGL backend (SDL's offscreen driver, Mesa llvmpipe):
// the same picture with merging on and off and with the texture pages as layers of one GL
// texture or apart, few GL draw calls for runs of one blend word (and, with the pages
// apart, one page), and every held draw issued before whatever would change its pixels.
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
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 240;
// The backend's GL buffer holds 16 of the device's streams: only a wrap at its end cuts a run.
constexpr int kQuadsPerGLBuffer = 16 * GR_STREAM_VERTICES / 4;

// The device started with the pages as layers of shared GL textures (the backend's way) or
// each in a GL texture of its own (PLAT_GPU_NOSHARE=1), the variable as it was afterwards.
void startDevice(bool sharedPages) {
    const char* was = std::getenv("PLAT_GPU_NOSHARE");
    std::string old = was ? was : "";
    setenv("PLAT_GPU_NOSHARE", sharedPages ? "0" : "1", 1);
    EXPECT_EQ(grInit(kWidth, kHeight, 32, 0), 0);
    if (was)
        setenv("PLAT_GPU_NOSHARE", old.c_str(), 1);
    else
        unsetenv("PLAT_GPU_NOSHARE");
    EXPECT_EQ(grFrameStart(), 0);
}

class GLBatch : public tt::test::GlSceneTest {
protected:
    virtual bool sharedPages() const { return true; }
    void SetUp() override {
        GlSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        grDone();
        startDevice(sharedPages());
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
    // overlapping sprites shows in the picture (bitsPerPixel 24: opaque, the colour format).
    CSprite* picture(const char* name, int w, int h, int seed, int bitsPerPixel = 32) {
        std::vector<uint32_t> px(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t a = 0x40u + uint32_t((x * 7 + y * 3 + seed * 50) % 0xC0);
                px[size_t(y * w + x)] = a << 24 | uint32_t((x * 16 + seed * 90) & 255) << 16 |
                                        uint32_t((y * 16) & 255) << 8 | (uint32_t((x ^ y) * 8 + seed * 120) & 255);
            }
        std::string path = dir + "/" + name;
        EXPECT_TRUE(tt::test::writeTga(path, w, h, px, bitsPerPixel)) << path;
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

// The GL draw calls merging should take: one per run of equal blend word (and page, when
// the pages are apart), and a new one wherever the GL buffer wraps (every sprite is one
// quad of four vertices).
int expectedCalls(const Scene& s, bool sharedPages) {
    int calls = 0, prevKey = -1;
    for (int i = 0; i < s.n; ++i) {
        int key = (secondPage(s, i) && !sharedPages ? 1 : 0) | (secondBlend(s, i) ? 2 : 0);
        if (key != prevKey || i % kQuadsPerGLBuffer == 0)
            ++calls;
        prevKey = key;
    }
    return calls;
}

// A scene, with the pages shared or apart.
class GLBatchScenes : public GLBatch, public ::testing::WithParamInterface<std::tuple<Scene, bool>> {
protected:
    bool sharedPages() const override { return std::get<1>(GetParam()); }
};

TEST_P(GLBatchScenes, SamePictureAndCountersWithFewerCalls) {
    const Scene& s = std::get<0>(GetParam());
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
    EXPECT_EQ(runs[1].calls.thisFrame, expectedCalls(s, sharedPages()));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GLBatchScenes,
    ::testing::Combine(::testing::Values(Scene{"OnePage", 400, 0, 0},          // one call
                                         Scene{"OnePageWrapping", 1100, 0, 0}, // the stream wraps twice
                                         Scene{"OnePage8000", 8000, 0, 0},     // still one call
                                         Scene{"OnePageBeyondTheBuffer", 9000, 0, 0},
                                         Scene{"Blends8000", 8000, 0, 1000}, Scene{"PagesEvery50", 400, 50, 0},
                                         Scene{"PagesEverySprite", 300, 1, 0}, Scene{"BlendsEvery20", 400, 0, 20},
                                         Scene{"PagesAndBlends", 400, 30, 70}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Shared" : "_Apart");
    });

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

namespace {

// Pictures that each take a page of their own (two of 129 x 129 do not fit on one): more
// pages than one shared GL texture holds, so that a second is begun.
constexpr int kPages = 100, kPageSide = 129;

// Every page's picture drawn in the ways that read texels beside the ones they show:
// minified, magnified at the page's far corner, turned at fractions of a pixel, and 1:1;
// each way for every page in turn. Answers the changes of page from draw to draw.
int drawPages(const std::vector<CSprite*>& pages) {
    int changes = 0;
    const CTexturePage* last = nullptr;
    for (int way = 0; way < 4; ++way)
        for (size_t i = 0; i < pages.size(); ++i) {
            CSprite* sp = pages[i];
            changes += sp->pieces[0].page != last;
            last = sp->pieces[0].page;
            int k = int(i), w = sp->Width(), h = sp->Height();
            uint32_t colour = 0xD0FFFFFFu ^ uint32_t(k * 0x0A0B0C);
            int x = (k * 47) % (kWidth - 70), y = (k * 31) % (kHeight - 60);
            if (way == 0) {
                DrawSpriteStretched(BLEND_TEX_FADE, x, y, 70, 50, sp, 0, 0, w, h, colour, 0);
            } else if (way == 1) {
                DrawSpriteStretched(BLEND_TEX_FADE, kWidth - 60 - x / 2, y + 7, 61, 57, sp, w - 26, h - 26, 26, 26,
                                    colour, 0);
            } else if (way == 2) {
                float a = 0.3f + float(k) * 0.27f, c = std::cos(a) * 30.0f, d = std::sin(a) * 30.0f;
                float cx = float((k * 61) % kWidth) + 0.37f, cy = float((k * 43) % kHeight) + 0.61f;
                const float xy[8] = {cx - c + d, cy - d - c, cx + c + d, cy + d - c,
                                     cx + c - d, cy + d + c, cx - c - d, cy - d + c};
                const float uv[8] = {0, 0, float(w), 0, float(w), float(h), 0, float(h)};
                const uint32_t colours[4] = {colour, colour, colour, colour};
                const uint32_t speculars[4] = {0, 0, 0, 0};
                DrawQuad(BLEND_TEX_FADE, xy, sp, uv, colours, speculars, 0);
            } else {
                DrawSpriteRegion(BLEND_TEX_FADE, (k * 83) % kWidth - 8, (k * 29) % kHeight - 4, 24, 20, sp, w - 24,
                                 h - 20, colour, 0);
            }
        }
    return changes;
}

} // namespace

// The pages as layers of shared GL textures show the very picture of the pages each in a GL
// texture of its own, at the pages' edges too, with an opaque picture's page among them and
// pages let go and taken again, in a draw call per passage from one shared texture to the
// other instead of one per change of page.
TEST_F(GLBatch, PagesAsLayersShowThePictureOfPagesApartInFewCalls) {
    struct Frame {
        std::vector<uint32_t> px;
        gpu::Backend::FrameStats stats;
        int pageChanges = 0;
    } frames[2];
    for (int shared = 0; shared < 2; ++shared) {
        grDone();
        startDevice(shared != 0);
        be = grBackend();
        std::vector<CSprite*> pages;
        for (int i = 0; i < kPages; ++i)
            pages.push_back(picture(("page" + std::to_string(i) + ".tga").c_str(), kPageSide, kPageSide, i + 2));
        // An opaque picture on a page of the colour format, with unused cells beside it.
        Release(pages[5]);
        pages[5] = picture("opaque.tga", 200, 120, 7, 24);
        ASSERT_EQ(pages[5]->pieces[0].page->format.code, gpu::Format::X8R8G8B8);
        for (int i : {3, 4, 9})
            Release(pages[size_t(i)]);
        for (int i : {3, 4, 9})
            pages[size_t(i)] = picture(("again" + std::to_string(i) + ".tga").c_str(), 200, 120, 40 + i);
        for (const CSprite* sp : pages)
            ASSERT_TRUE(sp && sp->pieces[0].page && !sp->pieces[1].page) << "a page each";
        frames[shared].pageChanges = drawPages(pages);
        frames[shared].px = readBack();
        grFlip();
        frames[shared].stats = be->lastFrameStats();
    }
    ASSERT_EQ(frames[0].px.size(), size_t(kWidth * kHeight));
    int lit = 0, differ = 0;
    for (size_t i = 0; i < frames[0].px.size(); ++i) {
        lit += (frames[1].px[i] & 0xFFFFFF) != 0;
        differ += frames[1].px[i] != frames[0].px[i];
    }
    EXPECT_GT(lit, kWidth * kHeight / 2) << "the scene covers most of the screen";
    EXPECT_EQ(differ, 0) << "pixels that differ between the pages as layers and apart";
    EXPECT_EQ(frames[1].stats.draws, 8) << "each of the four ways: the first shared texture's pages, then the second's";
    EXPECT_LE(frames[1].stats.textureBinds, 8);
    EXPECT_GT(frames[0].pageChanges, kPages * 3);
    EXPECT_EQ(frames[0].stats.draws, frames[0].pageChanges) << "apart: a call for every change of page";
    EXPECT_GE(frames[0].stats.textureBinds, frames[0].pageChanges - 1);
}

// An opaque picture (the colour format, whose page shares the GL texture of translucent
// ones) covers what lies under it everywhere, also where filtering at its edge reads the
// unused texels beside it on its page: turned at fractions of a pixel over red, white
// shows as greys and never lets red through.
TEST_F(GLBatch, AnOpaquePictureCoversWhatIsUnderItAtItsEdgesToo) {
    std::vector<uint32_t> white(100 * 60, 0xFFFFFFFFu);
    ASSERT_TRUE(tt::test::writeTga(dir + "/white24.tga", 100, 60, white, 24));
    CSprite* opaque = GetSprite((dir + "/white24.tga").c_str());
    ASSERT_TRUE(opaque && opaque->pieces[0].page);
    ASSERT_EQ(opaque->pieces[0].page->format.code, gpu::Format::X8R8G8B8);
    FillRect(0, 0, kWidth, kHeight, 0xFFFF0000u);
    const float a = 0.31f, c = std::cos(a), d = std::sin(a), cx = 160.37f, cy = 120.58f;
    const float hw = 70, hh = 45;
    const float xy[8] = {cx - c * hw + d * hh, cy - d * hw - c * hh, cx + c * hw + d * hh, cy + d * hw - c * hh,
                         cx + c * hw - d * hh, cy + d * hw + c * hh, cx - c * hw - d * hh, cy - d * hw + c * hh};
    const float uv[8] = {0, 0, 100, 0, 100, 60, 0, 60};
    DrawQuad(BLEND_TEX_FADE, xy, opaque, uv, nullptr, nullptr, 0);
    std::vector<uint32_t> px = readBack();
    int grey = 0, reddish = 0;
    for (uint32_t p : px) {
        tt::test::Rgb v = tt::test::rgbOf(p);
        if (v.r == 255 && v.g == 0 && v.b == 0)
            continue; // the red under it
        grey += v.r == v.g && v.g == v.b;
        reddish += v.r != v.g || v.g != v.b;
    }
    EXPECT_GT(grey, 100 * 60);
    EXPECT_EQ(reddish, 0) << "pixels where red shows through the opaque picture";
}

namespace {

// Sprites of one page whose blend words alternate between two that blend alike and differ
// only in taking the texture as it is or multiplying it by the colour.
struct Alternation {
    const char* name;
    uint32_t blendA, colourA, blendB, colourB; // colours: the alpha varies from sprite to sprite
    bool varyAlphaA, varyAlphaB;
    int sharedCalls; // GL calls of the 100 sprites with the pages and programs shared
};
void PrintTo(const Alternation& a, std::ostream* os) { *os << a.name; }

class GLOperations : public GLBatch, public ::testing::WithParamInterface<Alternation> {};

// Where the colours make the two operations give the same values they share a program and
// one call; otherwise each change is a call. The picture is that of programs apart.
TEST_P(GLOperations, ShareACallOnlyWhereTheColoursMakeThemEqual) {
    const Alternation& a = GetParam();
    constexpr int kSprites = 100;
    std::vector<uint32_t> px[2];
    gpu::Backend::FrameStats stats[2];
    for (int shared = 0; shared < 2; ++shared) {
        grDone();
        startDevice(shared != 0);
        be = grBackend();
        small = picture("small.tga", 16, 16, 0);
        ASSERT_TRUE(small);
        for (int i = 0; i < kSprites; ++i) {
            bool first = i % 2 == 0;
            uint32_t colour = first ? a.colourA : a.colourB;
            if (first ? a.varyAlphaA : a.varyAlphaB)
                colour = (colour & 0xFFFFFF) | uint32_t(0x60 + i) << 24;
            DrawSpriteTinted(first ? a.blendA : a.blendB, (i * 37) % (kWidth - 16), (i * 23) % (kHeight - 16), small,
                             colour, 0);
        }
        px[shared] = readBack();
        grFlip();
        stats[shared] = be->lastFrameStats();
    }
    int differ = 0;
    for (size_t i = 0; i < px[0].size(); ++i)
        differ += px[0][i] != px[1][i];
    EXPECT_EQ(differ, 0) << "pixels that sharing the program changed";
    EXPECT_EQ(stats[0].draws, kSprites) << "programs apart: a call for every change";
    EXPECT_EQ(stats[1].draws, a.sharedCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Alternations, GLOperations,
    ::testing::Values(
        Alternation{"PlainWhiteAndTinted", BLEND_TEX, 0xFFFFFFFFu, BLEND_TEX_TINT, 0xFF80C040u, false, true, 1},
        // A plain picture ignores its colour: multiplying by it would change it.
        Alternation{"PlainColouredAndTinted", BLEND_TEX, 0xFF80C040u, BLEND_TEX_TINT, 0xFF80C040u, false, false, 100},
        Alternation{"FadedWhiteAndTinted", BLEND_TEX_FADE, 0xFFFFFFFFu, BLEND_TEX_TINT, 0xFF80C040u, true, true, 1},
        Alternation{"FadedGreyAndTinted", BLEND_TEX_FADE, 0xFFC0C0C0u, BLEND_TEX_TINT, 0xFF80C040u, true, true, 100},
        Alternation{"PlainAndFaded", BLEND_TEX, 0xFFFFFFFFu, BLEND_TEX_FADE, 0xFF406080u, false, true, 1},
        // Additive blending is another blend state: never one call with alpha blending.
        Alternation{"TintedAndAdditive", BLEND_TEX_TINT, 0xFFFFFFFFu, BLEND_TEX_ADDITIVE, 0xFFFFFFFFu, false, false,
                    100}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
