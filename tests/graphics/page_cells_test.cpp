// Cells of a texture page that no picture uses hold nothing, whatever was on them before:
// linear filtering at a picture's edge reads the texels just outside it, and a turned picture
// (the map's snowflake, footprints, particles) would show them as a dotted frame.
#include "graphics/anim.h"
#include "graphics/device.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"

#include "support/gl_window.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class PageCells : public tt::test::GlSceneTest {
protected:
    // A w x h picture, transparent but for an opaque white square of `dot` pixels in the middle.
    std::string dotInMiddle(const char* name, int w, int h, int dot) {
        std::vector<uint32_t> argb(size_t(w) * h, 0x00FFFFFFu);
        for (int y = (h - dot) / 2; y < (h + dot) / 2; ++y)
            for (int x = (w - dot) / 2; x < (w + dot) / 2; ++x)
                argb[size_t(y) * w + x] = 0xFFFFFFFFu;
        return picture(name, w, h, argb);
    }

    // Texels of the page that are not 0 although no live picture covers them.
    static int strayTexels(CTexturePage* page, const std::vector<const CPlaneAnim*>& live) {
        gpu::Backend* be = grBackend();
        gpu::TextureLock lk = be->lock(page->texture, gpu::LockUse::ReadWrite);
        EXPECT_NE(lk.bits, nullptr);
        if (!lk.bits)
            return -1;
        int stray = 0, bpp = page->format.bytesPerPixel;
        for (int y = 0; y < page->height; ++y)
            for (int x = 0; x < page->width; ++x) {
                bool covered = false;
                for (const CPlaneAnim* s : live)
                    for (const sSpritePiece& p : s->pieces)
                        covered = covered || (p.page == page && x >= p.pageX && x < p.pageX + p.width && y >= p.pageY &&
                                              y < p.pageY + p.height);
                const uint8_t* texel = lk.bits + size_t(y) * lk.pitch + size_t(x) * bpp;
                if (!covered && std::any_of(texel, texel + bpp, [](uint8_t b) { return b != 0; }))
                    ++stray;
            }
        be->unlock(page->texture, {});
        return stray;
    }
};

// A picture is released while another keeps the page alive, and a smaller one with
// transparent edges takes the first of its cells: neither the rest of those cells nor the
// cells left free may keep the old picture's texels, on the page or on the screen.
TEST_F(PageCells, ReleasedPicturesLeaveNothingBehind) {
    CSprite* keeper = GetSprite(solid("keeper.tga", 16, 16, 0x00FFFFFFu).c_str());
    CSprite* old = GetSprite(solid("old.tga", 64, 48, 0xFFFFFFFFu).c_str());
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(old, nullptr);
    CTexturePage* page = keeper->pieces[0].page;
    ASSERT_EQ(old->pieces[0].page, page);
    ASSERT_EQ(old->pieces[0].pageX, 16);
    old->Release();
    ASSERT_EQ(page->UsedCells(), 1) << "the keeper holds the page";
    EXPECT_EQ(strayTexels(page, {keeper}), 0) << "cells freed by the released picture";

    CSprite* flake = GetSprite(dotInMiddle("flake.tga", 40, 40, 8).c_str());
    ASSERT_NE(flake, nullptr);
    ASSERT_EQ(flake->pieces[0].page, page);
    ASSERT_EQ(flake->pieces[0].pageX, 16) << "on the released picture's first cells";
    EXPECT_EQ(strayTexels(page, {keeper, flake}), 0) << "the rest of the new picture's cells";

    // Turned and filtered over black, only the white dot in the middle may light pixels.
    CAnimState st;
    st.sprite = flake;
    DrawAnimRotated(160.0f, 120.0f, 1.0f, 1.0f, 255, st, 0.5f);
    std::vector<uint32_t> px = backBuffer();
    int litFarOut = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((px[size_t(y) * W + x] & 0xFFFFFF) != 0 && std::max(std::abs(x - 160), std::abs(y - 120)) > 8)
                ++litFarOut;
    EXPECT_EQ(litFarOut, 0) << "pixels lit along the edges of the turned picture";
    flake->Release();
    keeper->Release();
}

} // namespace
