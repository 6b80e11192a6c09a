// Rendering on a real OpenGL context (SDL's offscreen driver, Mesa llvmpipe).
#include "graphics/device.h"
#include "graphics/image.h"
#include "graphics/texture.h"
#include "platform/fs.h"
#include "platform/window.h"

#include "support/gl_window.h"
#include "support/picture.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tt::test::Rgb;
using tt::test::rgbOf;

// Tests build vertices by hand through the batch calls, then read the picture back before
// flipping, so an expected pixel depends on the device and not on the higher drawing functions.
class GLDevice : public tt::test::GlSceneTest {
protected:
    std::vector<uint32_t> frame() { return backBuffer(); }

    // A TGA picture on disk, 32 bits, top row first; pixels 0xAARRGGBB.
    std::string writeTga(const char* name, int w, int h, const std::vector<uint32_t>& argb) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(tt::test::writeTga(path, w, h, argb)) << path;
        return path;
    }

    // A registered picture (the device owns it and reloads it on a change of mode).
    CPlaneAnim* loadSprite(const std::string& path) {
        // The names have to be set before the load, which is given nothing but the object.
        auto* s = new CPlaneAnim;
        s->SetNames(path.c_str(), path.c_str(), (path + ".none.tga").c_str());
        grSprites().Add(s);
        LoadSpritePixels(s);
        return s;
    }

    // The sprite at (x, y) 1:1, one quad per piece, the way the drawing calls build them.
    void draw(const CPlaneAnim* s, float x, float y, uint32_t colour, uint32_t blend) {
        // Used pieces come first in the array, so the first one without a page ends the picture.
        for (const sSpritePiece& p : s->pieces) {
            if (!p.page)
                break;
            gpu::Vertex* v = grBeginBatch(4, blend, p.page->texture);
            // A fatal assertion leaves only this helper, not the calling test, which then goes on
            // with the picture undrawn.
            ASSERT_NE(v, nullptr);
            // Pixel centres lie on whole coordinates, so a quad must start half a pixel earlier
            // for texels to match pixels one to one. A piece 8 wide at x 10 spans 9.5 to 17.5 and
            // covers pixels 10 to 17.
            float x0 = x + p.x - 0.5f, y0 = y + p.y - 0.5f, x1 = x0 + p.width, y1 = y0 + p.height;
            // Texture coordinates are fractions of a page, and the division assumes pages of 256
            // by 256 texels.
            float u0 = p.pageX / 256.0f, v0 = p.pageY / 256.0f;
            float u1 = (p.pageX + p.width) / 256.0f, v1 = (p.pageY + p.height) / 256.0f;
            // The strip order is top left, top right, bottom left, bottom right; going round the
            // corners instead would make the two triangles overlap and leave a gap.
            v[0] = {x0, y0, 0.5f, 0.5f, colour, 0, u0, v0};
            v[1] = {x1, y0, 0.5f, 0.5f, colour, 0, u1, v0};
            v[2] = {x0, y1, 0.5f, 0.5f, colour, 0, u0, v1};
            v[3] = {x1, y1, 0.5f, 0.5f, colour, 0, u1, v1};
            grDrawBatch(gpu::Prim::TriangleStrip, 2);
        }
    }

    // The right and bottom limits are exclusive: 0 to 4 fills pixels 0 to 3. Texture 0 means the
    // batch is drawn without one, so the blend word should be one that needs no texture.
    void fill(int x0, int y0, int x1, int y1, uint32_t colour, uint32_t blend) {
        gpu::Vertex* v = grBeginBatch(4, blend, 0);
        ASSERT_NE(v, nullptr);
        float a = x0 - 0.5f, b = y0 - 0.5f, c = x1 - 0.5f, d = y1 - 0.5f;
        v[0] = {a, b, 0.5f, 0.5f, colour, 0, 0, 0};
        v[1] = {c, b, 0.5f, 0.5f, colour, 0, 0, 0};
        v[2] = {a, d, 0.5f, 0.5f, colour, 0, 0, 0};
        v[3] = {c, d, 0.5f, 0.5f, colour, 0, 0, 0};
        grDrawBatch(gpu::Prim::TriangleStrip, 2);
    }
};

// Compares each colour channel by itself, with the tolerance included in the accepted range. Alpha
// is not compared.
void expectNear(uint32_t got, Rgb want, int tol, const std::string& what) {
    Rgb g = rgbOf(got);
    EXPECT_LE(std::abs(g.r - want.r), tol) << what << " red " << g.r << " want " << want.r;
    EXPECT_LE(std::abs(g.g - want.g), tol) << what << " green " << g.g << " want " << want.g;
    EXPECT_LE(std::abs(g.b - want.b), tol) << what << " blue " << g.b << " want " << want.b;
}

TEST_F(GLDevice, OneToOnePictureIsTexelExact) {
    std::vector<uint32_t> px(8 * 8);
    // Red rises by 4 per texel, from 0 to 252, so no two texels are alike and a shift by one
    // shows. Full alpha keeps the background out of the result, which allows an exact comparison.
    for (int i = 0; i < 64; ++i)
        px[size_t(i)] = 0xFF000000u | uint32_t(i * 4) << 16 | uint32_t(255 - i * 3) << 8 | uint32_t((i * 37) & 255);
    CPlaneAnim* s = loadSprite(writeTga("exact.tga", 8, 8, px));
    ASSERT_EQ(s->width, 8);
    draw(s, 10, 20, 0xFFFFFFFF, BLEND_TEX);
    std::vector<uint32_t> f = frame();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(f[size_t(20 + y) * W + 10 + x], px[size_t(y * 8 + x)]) << x << "," << y;
    // The picture covers rows 20 to 27 and columns 10 to 17, so these two pixels lie just above
    // and just right of it and must still be black.
    EXPECT_EQ(f[size_t(19) * W + 10], 0xFF000000u);
    EXPECT_EQ(f[size_t(20) * W + 18], 0xFF000000u);
}

TEST_F(GLDevice, VertexColoursAreNotSwapped) {
    // The three channels differ, so exchanging red and blue would give 0xFF332211 instead.
    fill(0, 0, 4, 4, 0xFF112233, BLEND_FLAT);
    CPlaneAnim* s = loadSprite(writeTga("white.tga", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)));
    // A white texel multiplied by the tint leaves the tint itself; the tolerance of 1 allows for
    // rounding in that product.
    draw(s, 10, 0, 0xFF336699, BLEND_TEX_TINT);
    std::vector<uint32_t> f = frame();
    EXPECT_EQ(f[size_t(1) * W + 1], 0xFF112233u);
    expectNear(f[size_t(1) * W + 11], {0x33, 0x66, 0x99}, 1, "tinted");
}

TEST_F(GLDevice, EachBlendWordGivesItsPixels) {
    // Texel (200, 100, 50) with alpha 128 over a grey (64) background; colour (255, 128, 64), alpha 128.
    const double tr = 200, tg = 100, tb = 50, ta = 128 / 255.0;
    const double cr = 255, cg = 128, cb = 64, ca = 128 / 255.0;
    const double bg = 64;
    // Ordinary alpha blending over the grey. For the texel's red, 200 * 128/255 + 64 * 127/255 is
    // about 132.3, which the added half and the cut to int turn into 132.
    auto over = [&](double c, double a) { return c * a + bg * (1 - a); };
    // The textured flag chooses between the two drawing helpers, not whether the texel reaches the
    // result: BLEND_DIFFUSE is drawn with a texture but must show the plain vertex colour. Sums
    // that can pass 255 are capped before use, as in BLEND_TEX_ADD, where red 200 + 255 counts as
    // 255.
    struct Case {
        uint32_t word;
        bool textured;
        Rgb want;
    } cases[] = {
        {BLEND_TEX, true, {int(over(tr, ta) + .5), int(over(tg, ta) + .5), int(over(tb, ta) + .5)}},
        {BLEND_TEX_TINT,
         true,
         {int(over(tr * cr / 255, ta * ca) + .5), int(over(tg * cg / 255, ta * ca) + .5),
          int(over(tb * cb / 255, ta * ca) + .5)}},
        {BLEND_TEX_FADE, true, {int(over(tr, ta * ca) + .5), int(over(tg, ta * ca) + .5), int(over(tb, ta * ca) + .5)}},
        {BLEND_TEX_ADDITIVE,
         true,
         {int(std::min(255.0, bg + tr * cr / 255 * ta * ca) + .5), int(bg + tg * cg / 255 * ta * ca + .5),
          int(bg + tb * cb / 255 * ta * ca + .5)}},
        {BLEND_FLAT_ALPHA, false, {int(over(cr, ca) + .5), int(over(cg, ca) + .5), int(over(cb, ca) + .5)}},
        {BLEND_FLAT, false, {255, 128, 64}},
        {BLEND_TEX_ADD,
         true,
         {int(over(std::min(255.0, tr + cr), ta) + .5), int(over(std::min(255.0, tg + cg), ta) + .5),
          int(over(std::min(255.0, tb + cb), ta) + .5)}},
        {BLEND_DIFFUSE, true, {255, 128, 64}},
    };
    // The word 0x80C86432 is alpha 128 and colour (200, 100, 50), the texel used in the
    // calculations above.
    CPlaneAnim* s = loadSprite(writeTga("texel.tga", 4, 4, std::vector<uint32_t>(16, 0x80C86432)));
    int x = 0;
    // Each case gets its own cell of 4 by 4 pixels, 8 apart, and repaints it grey first, so no
    // result depends on an earlier blend.
    for (const Case& c : cases) {
        fill(x, 0, x + 4, 4, 0xFF404040, BLEND_FLAT);
        if (c.textured)
            draw(s, float(x), 0, 0x80FF8040, c.word);
        else
            fill(x, 0, x + 4, 4, 0x80FF8040, c.word);
        x += 8;
    }
    std::vector<uint32_t> f = frame();
    x = 0;
    for (const Case& c : cases) {
        char name[16];
        std::snprintf(name, sizeof name, "%08X", c.word);
        // The sample is taken one pixel inside the cell, away from its edges. This loop must
        // advance x by the same 8 as the drawing loop, or it would read another case's cell.
        expectNear(f[size_t(1) * W + x + 1], c.want, 2, name);
        x += 8;
    }
}

TEST_F(GLDevice, AlphaTestDropsAlphaOneAndKeepsTwo) {
    // Blended over black, white with alpha 1 would still leave a channel value of about 1, so an
    // exactly black pixel shows that the texel was dropped. Alpha 2 leaves about 2, hence the
    // check for anything but black.
    std::vector<uint32_t> px = {0x01FFFFFF, 0x02FFFFFF, 0x00FFFFFF, 0xFFFFFFFF};
    CPlaneAnim* s = loadSprite(writeTga("alphas.tga", 4, 1, px));
    fill(0, 0, 8, 8, 0xFF000000, BLEND_FLAT);
    draw(s, 0, 0, 0xFFFFFFFF, BLEND_TEX);
    std::vector<uint32_t> f = frame();
    EXPECT_EQ(f[0], 0xFF000000u);
    EXPECT_NE(f[1], 0xFF000000u);
    EXPECT_EQ(f[2], 0xFF000000u);
    EXPECT_EQ(f[3], 0xFFFFFFFFu);
}

TEST_F(GLDevice, PictureWiderThanAPageDrawsWithoutASeam) {
    std::vector<uint32_t> px(300 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            px[size_t(y * 300 + x)] = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y * 2) << 8 | uint32_t(x >> 1);
    CPlaneAnim* s = loadSprite(writeTga("wide.tga", 300, 100, px));
    ASSERT_NE(s->pieces[1].page, nullptr);
    // The split comes at the page width: 256 columns in the first piece and the remaining 300 -
    // 256 = 44 in the second.
    EXPECT_EQ(s->pieces[1].x, 256);
    EXPECT_EQ(s->pieces[1].width, 44);
    draw(s, 5, 7, 0xFFFFFFFF, BLEND_TEX);
    std::vector<uint32_t> f = frame();
    // Mismatches are counted so that a bad picture gives one failure and not up to 30,000.
    int bad = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            bad += f[size_t(7 + y) * W + 5 + x] != px[size_t(y * 300 + x)];
    EXPECT_EQ(bad, 0);
}

// An unlock uploads only the rectangle it names: texels written outside it stay on the CPU.
TEST_F(GLDevice, UnlockUploadsOnlyTheChangedRectangle) {
    CPlaneAnim* s = loadSprite(writeTga("white4.tga", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF)));
    const sSpritePiece& p = s->pieces[0];
    ASSERT_EQ(p.page->format.bytesPerPixel, 4);
    gpu::TextureLock lk = grBackend()->lock(p.page->texture, gpu::LockUse::Write);
    ASSERT_NE(lk.bits, nullptr);
    // The whole page is painted green in the locked memory, the sprite's own texels included, so
    // any texel uploaded beyond the named rectangle would turn up green.
    for (int y = 0; y < p.page->height; ++y)
        for (int x = 0; x < p.page->width; ++x) {
            uint32_t green = 0xFF00FF00u;
            // Rows are stepped by the pitch, which is in bytes and need not equal the width times
            // 4.
            std::memcpy(lk.bits + size_t(y) * size_t(lk.pitch) + size_t(x) * 4, &green, 4);
        }
    // The rectangle is x, y, width and height in page coordinates, not relative to the piece. It
    // names the middle 2 by 2 texels of the 4 by 4 picture.
    grBackend()->unlock(p.page->texture, {p.pageX + 1, p.pageY + 1, 2, 2});
    // The page from the piece's corner, 8 x 8 texels 1:1 at (10, 10).
    gpu::Vertex* v = grBeginBatch(4, BLEND_TEX, p.page->texture);
    ASSERT_NE(v, nullptr);
    // Eight texels are shown although the picture has four, so that the part of the page beside it
    // can be checked too.
    float u0 = p.pageX / 256.0f, v0 = p.pageY / 256.0f, u1 = (p.pageX + 8) / 256.0f, v1 = (p.pageY + 8) / 256.0f;
    v[0] = {9.5f, 9.5f, 0.5f, 0.5f, 0xFFFFFFFF, 0, u0, v0};
    v[1] = {17.5f, 9.5f, 0.5f, 0.5f, 0xFFFFFFFF, 0, u1, v0};
    v[2] = {9.5f, 17.5f, 0.5f, 0.5f, 0xFFFFFFFF, 0, u0, v1};
    v[3] = {17.5f, 17.5f, 0.5f, 0.5f, 0xFFFFFFFF, 0, u1, v1};
    grDrawBatch(gpu::Prim::TriangleStrip, 2);
    std::vector<uint32_t> f = frame();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Only columns and rows 1 and 2 were named in the unlock; the border around them must
            // keep the white of the first load.
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(f[size_t(10 + y) * W + 10 + x], inside ? 0xFF00FF00u : 0xFFFFFFFFu) << x << "," << y;
        }
    EXPECT_EQ(f[size_t(15) * W + 15], 0xFF000000u) << "an empty cell of the page was never uploaded";
}

TEST_F(GLDevice, LinesIncludeTheirLastPixel) {
    gpu::Vertex* v = grBeginBatch(2, BLEND_FLAT, 0);
    ASSERT_NE(v, nullptr);
    // Line ends are given as whole coordinates, without the half-pixel shift of the quads, because
    // they name the pixels to light. From 0 to 5 that makes six pixels.
    v[0] = {0, 12, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    v[1] = {5, 12, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    grDrawBatch(gpu::Prim::Lines, 1);
    std::vector<uint32_t> f = frame();
    for (int x = 0; x <= 5; ++x)
        EXPECT_EQ(f[size_t(12) * W + x], 0xFFFFFFFFu) << x;
    EXPECT_EQ(f[size_t(12) * W + 6], 0xFF000000u);
}

TEST_F(GLDevice, FullScreenSwitchKeepsEveryPicture) {
    std::vector<uint32_t> px(20 * 10);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | uint32_t(i * 7919u & 0xFFFFFF);
    CPlaneAnim* s = loadSprite(writeTga("keep.tga", 20, 10, px));
    draw(s, 3, 3, 0xFFFFFFFF, BLEND_TEX);
    std::vector<uint32_t> before = frame();
    // The picture is read before the flip, and the frame is finished before the device is set up
    // again in the loop.
    grFlip();
    // Goes to full screen and back. The test holds on to the same sprite pointer and does not load
    // it again, so the device has to refill the pieces itself during grInit.
    for (int flags : {1, 0}) {
        ASSERT_EQ(grInit(W, H, 32, flags), 0);
        EXPECT_EQ(grGetFullScreenFlags(), flags);
        ASSERT_NE(s->pieces[0].page, nullptr);
        // A new frame has to be started after each change of mode before anything is drawn.
        ASSERT_EQ(grFrameStart(), 0);
        draw(s, 3, 3, 0xFFFFFFFF, BLEND_TEX);
        EXPECT_EQ(frame(), before) << "after switching to " << flags;
        grFlip();
    }
}

TEST_F(GLDevice, ScreenshotIsThePictureTopRowFirst) {
    // Two red pixels at the start of the top row and one green pixel at the start of the bottom
    // row: a file stored upside down would swap them.
    fill(0, 0, 2, 1, 0xFFFF0000, BLEND_FLAT);
    fill(0, H - 1, 1, H, 0xFF00FF00, BLEND_FLAT);
    std::string path = dir + "/shot.png";
    ASSERT_TRUE(grSaveScreenshot(path.c_str()));
    std::vector<uint8_t> file;
    ASSERT_TRUE(readWholeFile(path.c_str(), file));
    int w, h, n;
    // Three channels are requested whatever the file holds, so pixel i starts at byte 3 * i. Byte
    // 3 is the second pixel's red, and byte 6 the third's, which was not painted.
    stbi_uc* p = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(p[6], 0);
    // Offset of the bottom row's first pixel; adding 1 reaches its green channel.
    size_t last = size_t(H - 1) * W * 3;
    EXPECT_EQ(p[last + 1], 255);
    stbi_image_free(p);
}

TEST_F(GLDevice, SixteenBitTexturesUploadWithinTolerance) {
    // The device's 16-bit list on a deep back buffer: use the formats directly.
    struct Case {
        // The tolerance is about one step of the coarsest channel: 255 / 31 is roughly 8 for five
        // bits and 255 / 15 is 17 for four. Eight bits per channel must come back exactly.
        gpu::Format f;
        int tol;
    } cases[] = {{gpu::Format::R5G6B5, 8},
                 {gpu::Format::A4R4G4B4, 17},
                 {gpu::Format::X1R5G5B5, 8},
                 {gpu::Format::A1R5G5B5, 8},
                 {gpu::Format::X8R8G8B8, 0}};
    std::vector<uint32_t> px(16, 0xFFC86432);
    std::string path = writeTga("sixteen.tga", 4, 4, px);
    int x = 0;
    std::vector<CPlaneAnim*> sprites;
    for (const Case& c : cases) {
        // The sprite is built by hand instead of with loadSprite, because an ordinary load would
        // leave the choice of format to the device.
        auto* s = new CPlaneAnim;
        grSprites().Add(s);
        std::unique_ptr<cFileImage> img(ReadImage(path.c_str()));
        ASSERT_TRUE(img);
        sTexFormat fmt = grDescribeFormat(c.f);
        // Reserves a 4 by 4 block on a page of exactly this format and fills in the first piece,
        // whose page and position are needed below.
        ASSERT_TRUE(PlaceBlock(s, fmt, 0, 0, 4, 4));
        gpu::TextureLock lk = grBackend()->lock(s->pieces[0].page->texture, gpu::LockUse::Write);
        sImageRegion r;
        r.width = r.height = 4;
        r.dest = lk.bits, r.pitch = lk.pitch;
        // The destination size is that of the whole page, while destX and destY place the picture
        // inside it. Without that offset the texels would be written at the page's corner and not
        // in the reserved block.
        r.destX = s->pieces[0].pageX, r.destY = s->pieces[0].pageY, r.destW = r.destH = 256;
        r.format = &s->pieces[0].page->format;
        // Colour and alpha are written separately under the same lock, and both must be finished
        // before the unlock uploads the block.
        img->WriteColourTo(r);
        img->WriteAlphaTo(r);
        grBackend()->unlock(s->pieces[0].page->texture, {s->pieces[0].pageX, s->pieces[0].pageY, 4, 4});
        draw(s, float(x), 0, 0xFFFFFFFF, BLEND_TEX);
        x += 8;
    }
    std::vector<uint32_t> f = frame();
    x = 0;
    for (const Case& c : cases) {
        // Reads row 1, one pixel into the cell, and compares with 0xC86432 as (200, 100, 50).
        expectNear(f[size_t(W) + x + 1], {200, 100, 50}, c.tol, gpu::formatName(c.f));
        x += 8;
    }
}

} // namespace
