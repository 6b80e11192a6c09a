// Sprites and text drawn on a real OpenGL context (SDL's offscreen driver, Mesa llvmpipe)
// and read back from the back buffer.
#include "graphics/anim.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/sprite.h"
#include "platform/window.h"

#include "support/gl_window.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using tt::test::Rgb;
using tt::test::rgbOf;

// Draws with a real OpenGL backend and checks the pixels that come out. The first scene of a test
// needs no grFrameStart of its own; readBack then copies the back buffer into px, and at, expectAt
// and litBox look only at that copy. For a second scene a test calls grFrameStart, which also
// wipes the first, and then readBack again, since drawing does not refresh px.
class Render : public tt::test::GlSceneTest {
protected:
    std::vector<uint32_t> px;
    // A failed ASSERT leaves this helper but not the test that called it. The size check matters
    // because the other helpers index px as rows of W pixels.
    void readBack() {
        int w = 0, h = 0;
        ASSERT_TRUE(grReadBackBuffer(px, &w, &h));
        ASSERT_EQ(w, W);
        ASSERT_EQ(h, H);
    }
    Rgb at(int x, int y) const { return rgbOf(px[size_t(y) * W + x]); }
    void expectAt(int x, int y, Rgb want, int tol, const char* what) const {
        Rgb g = at(x, y);
        EXPECT_NEAR(g.r, want.r, tol) << what << " red at " << x << "," << y;
        EXPECT_NEAR(g.g, want.g, tol) << what << " green at " << x << "," << y;
        EXPECT_NEAR(g.b, want.b, tol) << what << " blue at " << x << "," << y;
    }
    // The box of pixels that differ from black.
    void litBox(int* x0, int* y0, int* x1, int* y1) const {
        *x0 = W, *y0 = H, *x1 = -1, *y1 = -1;
        // The box starts inside out, so a black screen leaves x1 at -1. Both ends are inclusive,
        // which makes the width x1 - x0 + 1, and the mask ignores alpha.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((px[size_t(y) * W + x] & 0xFFFFFF) != 0) {
                    *x0 = std::min(*x0, x), *y0 = std::min(*y0, y);
                    *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
                }
    }
};

TEST_F(Render, FramesAndMirroring) {
    // 4 x 8: two frames of 4 x 4, each with a red left half and a green right half in frame
    // 0, blue in frame 1.
    std::vector<uint32_t> p(32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            p[size_t(y) * 4 + x] = y < 4 ? (x < 2 ? 0xFFFF0000u : 0xFF00FF00u) : 0xFF0000FFu;
    CSprite* s = GetSprite(picture("two.tga", 4, 8, p).c_str());
    // Two frames in a period of 200 last 100 each, so time 100 is the first moment of frame 1.
    SetAnimation(s, 200, 2);
    DrawSprite(10, 10, s, 0);
    DrawSprite(20, 10, s, 100);
    // A negative width mirrors in place: the picture still covers columns 30 to 33 rather than
    // reaching left of 30.
    DrawSpriteStretched(BLEND_TEX, 30, 10, -4, 4, s, 0, 0, 4, 4, 0xFFFFFFFF, 0);
    readBack();
    expectAt(10, 10, {255, 0, 0}, 0, "frame 0, left");
    expectAt(13, 13, {0, 255, 0}, 0, "frame 0, right");
    expectAt(20, 10, {0, 0, 255}, 0, "frame 1");
    expectAt(30, 10, {0, 255, 0}, 0, "mirrored: green on the left");
    expectAt(33, 10, {255, 0, 0}, 0, "mirrored: red on the right");
    expectAt(34, 10, {0, 0, 0}, 0, "nothing beyond the 4 pixels");
    s->Release();
}

TEST_F(Render, TintAlphaAndAdditive) {
    CSprite* white = GetSprite(solid("white.tga", 8, 8, 0xFFFFFFFF).c_str());
    CSprite* red = GetSprite(solid("red.tga", 8, 8, 0xFF640000).c_str());
    DrawSpriteTinted(BLEND_TEX_TINT, 0, 0, white, 0xFF8040C0, 0);
    CAnimState st;
    st.sprite = white;
    st.drawFlags = 0;
    DrawAnimScaled(20, 0, st, 128, 1.0f, -1); // alpha-faded over black
    st.sprite = red;
    st.drawFlags = ANIM_ADDITIVE;
    DrawAnim(40, 0, st);
    // 0x64 is 100, so two draws on the same spot give 100 + 100 = 200, below the 255 where the sum
    // would be cut off.
    DrawAnim(40, 0, st);
    readBack();
    expectAt(4, 4, {128, 64, 192}, 2, "tinted");
    expectAt(24, 4, {128, 128, 128}, 2, "half alpha over black");
    expectAt(44, 4, {200, 0, 0}, 2, "two additive draws add up");
    white->Release();
    red->Release();
}

TEST_F(Render, RotationAndScale) {
    CSprite* bar = GetSprite(solid("bar.tga", 20, 4, 0xFFFFFFFF).c_str());
    CAnimState st;
    st.sprite = bar;
    DrawAnimRotated(100.0f, 100.0f, 1.0f, 1.0f, 300, st, 1.5707964f);
    readBack();
    int x0, y0, x1, y1;
    litBox(&x0, &y0, &x1, &y1);
    EXPECT_NEAR(x1 - x0 + 1, 4, 1) << "turned a quarter: 4 wide";
    EXPECT_NEAR(y1 - y0 + 1, 20, 1) << "and 20 tall";
    EXPECT_NEAR((x0 + x1) / 2.0, 99.5, 1.0);

    ASSERT_EQ(grFrameStart(), 0);
    // st keeps its default flags, which centre the picture: 20 x 4 times 2.5 is 50 x 10, covering
    // 50 - 25 = 25 to 74 across and 50 - 5 = 45 to 54 down.
    DrawAnimScaled(50, 50, st, 300, 2.5f, -1); // centred, 50 x 10
    readBack();
    litBox(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 25);
    EXPECT_EQ(x1, 74);
    EXPECT_EQ(y0, 45);
    EXPECT_EQ(y1, 54);
    bar->Release();
}

TEST_F(Render, ClippedAtTheScreenEdge) {
    std::vector<uint32_t> p(100 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 100; ++x)
            p[size_t(y) * 100 + x] = x < 40 ? 0xFFFF0000u : 0xFF00FF00u;
    CSprite* s = GetSprite(picture("edge.tga", 100, 2, p).c_str());
    // The 40 red columns fall left of the screen; green columns 40 to 99 land on 0 to 59, so 60 is
    // the first black one.
    DrawSprite(-40, 0, s, 0);
    readBack();
    expectAt(0, 0, {0, 255, 0}, 0, "the right 60 pixels");
    expectAt(59, 1, {0, 255, 0}, 0, "");
    expectAt(60, 0, {0, 0, 0}, 0, "");
    s->Release();
}

TEST_F(Render, LineOfTextInABakedFont) {
    // The tool sits beside the game in the build folder; the font comes with the build's
    // packages (fonts-dejavu-core).
    std::string tool = std::string(TT_BUILD_DIR) + "/fontbake";
    std::string out = dir + "/fonts/test.png";
    // Range 33-126 is printable ASCII without the space. The two bands become the two styles
    // checked below, white above yellow. Only standard output is silenced, so the tool's errors
    // still show.
    std::string cmd = "'" + tool +
                      "' --font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --size 14 --ranges 33-126" +
                      " --band fill=FFFFFF --band fill=FFFF00 --out '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "fontbake could not bake DejaVu Sans";
    CGraphFont* f = GetFont(out.c_str());
    ASSERT_NE(f, nullptr);
    ASSERT_GT(LineHeight(f), 10);
    EXPECT_EQ(f->table.styleCount, 2);
    int width = TextWidth(f, u"Hello, elves!");
    DrawText(BLEND_TEX, f, 10, 20, u"Hello, elves!", 0xFFFFFFFF, 0, -1, -1);
    readBack();
    int x0, y0, x1, y1;
    litBox(&x0, &y0, &x1, &y1);
    ASSERT_GE(x1, 0) << "the text left some pixels";
    EXPECT_GE(x0, 10);
    EXPECT_LE(x1, 10 + width);
    EXPECT_GE(y0, 20);
    EXPECT_LE(y1, 20 + LineHeight(f));
    // The limits above would also pass for text crammed together or cut short, so more than three
    // quarters of the measured width must be spanned.
    EXPECT_GT(x1 - x0, width * 3 / 4);
    // Normal style is white: no pixel leans to yellow.
    int bright = 0;
    // White text smoothed over black stays grey, with red equal to blue, while yellow has no blue.
    // The count of bright pixels keeps an empty screen from passing.
    for (uint32_t c : px) {
        Rgb g = rgbOf(c);
        EXPECT_LE(std::abs(g.r - g.b), 2);
        bright += g.r > 200;
    }
    EXPECT_GT(bright, 20);

    // The active style reads the lower band: yellow.
    ASSERT_EQ(grFrameStart(), 0);
    DrawText(BLEND_TEX, f, 10, 20, u"Hello, elves!", 0xFFFFFFFF, 2, -1, -1);
    readBack();
    int yellow = 0;
    for (uint32_t c : px) {
        Rgb g = rgbOf(c);
        yellow += g.r > 200 && g.g > 200 && g.b < 40;
    }
    EXPECT_GT(yellow, 20);
    FontRelease(f);
}

} // namespace
