// Clipping, mirroring, the split into pieces and the colour helpers of the drawing calls.
#include "graphics/draw_math.h"

#include <gtest/gtest.h>

namespace {

// The right and bottom edges are exclusive: a sprite starting at x = 1024 or y = 768 is already
// outside.
const sClip kScreen{0, 0, 1024, 768};

TEST(ClipSpriteRect, InsideIsUnchanged) {
    sClipped c;
    ASSERT_TRUE(ClipSpriteRect(10, 20, 64, 32, 0, 0, 64, 32, kScreen, &c));
    EXPECT_FLOAT_EQ(c.dx0, 10);
    EXPECT_FLOAT_EQ(c.dx1, 74);
    EXPECT_FLOAT_EQ(c.dy0, 20);
    EXPECT_FLOAT_EQ(c.dy1, 52);
    EXPECT_FLOAT_EQ(c.sx0, 0);
    EXPECT_FLOAT_EQ(c.sx1, 64);
    EXPECT_FALSE(c.mirrorX);
    EXPECT_FALSE(c.mirrorY);
}

// A negative width does not move the sprite left of x: it covers 100 to 164. The clipped source
// stays in ascending order with mirrorX set, and SplitIntoPieces does the flip by swapping u0 and
// u1.
TEST(ClipSpriteRect, NegativeWidthMirrorsIntoThePixelsRightOfX) {
    sClipped c;
    ASSERT_TRUE(ClipSpriteRect(100, 0, -64, 32, 0, 0, 64, 32, kScreen, &c));
    EXPECT_FLOAT_EQ(c.dx0, 100);
    EXPECT_FLOAT_EQ(c.dx1, 164);
    EXPECT_TRUE(c.mirrorX);
    EXPECT_FLOAT_EQ(c.sx0, 0);
    EXPECT_FLOAT_EQ(c.sx1, 64);

    sTexQuad q;
    sPieceRect piece{0, 0, 0, 0, 64, 32};
    ASSERT_EQ(SplitIntoPieces(c, 0, &piece, 1, 256, &q, 1), 1);
    EXPECT_FLOAT_EQ(q.u0, 64 / 256.0f) << "the left edge shows the right end of the picture";
    EXPECT_FLOAT_EQ(q.u1, 0);
}

TEST(ClipSpriteRect, LeftCutTakesTheRightPartOfTheSource) {
    // 40 pixels left of the clip edge, 100 wide: the right 60 pixels from the right 60 %.
    sClipped c;
    sClip clip{100, 0, 500, 500};
    // The cut is a fraction of the drawn width, (100 - 60) / 100 = 0.4, which is then applied to
    // the source: 0.4 * 50 = 20. fx0 and fx1 keep the visible part as fractions of the full width.
    ASSERT_TRUE(ClipSpriteRect(60, 0, 100, 10, 0, 0, 50, 10, clip, &c));
    EXPECT_FLOAT_EQ(c.dx0, 100);
    EXPECT_FLOAT_EQ(c.dx1, 160);
    EXPECT_FLOAT_EQ(c.sx0, 20) << "40 % of a 50-pixel source is cut";
    EXPECT_FLOAT_EQ(c.sx1, 50);
    EXPECT_FLOAT_EQ(c.fx0, 0.4f);
    EXPECT_FLOAT_EQ(c.fx1, 1.0f);
}

TEST(ClipSpriteRect, MirroredLeftCutTakesTheLeftOfTheSource) {
    sClipped c;
    // The sprite covers -40 to 60 and loses its left 40 pixels. Mirrored, those show the source's
    // right end, so columns 60 to 100 go and 0 to 60 remain.
    ASSERT_TRUE(ClipSpriteRect(-40, 0, -100, 10, 0, 0, 100, 10, kScreen, &c));
    EXPECT_FLOAT_EQ(c.dx0, 0);
    EXPECT_FLOAT_EQ(c.dx1, 60);
    EXPECT_FLOAT_EQ(c.sx0, 0);
    EXPECT_FLOAT_EQ(c.sx1, 60);
}

TEST(ClipSpriteRect, BottomAndVerticalMirror) {
    sClipped c;
    // Rows 748 to 788 are cut at 768, losing the lower 20. Mirrored, those show the source's first
    // 20 rows, which leaves 20 to 40.
    ASSERT_TRUE(ClipSpriteRect(0, 748, 10, -40, 0, 0, 10, 40, kScreen, &c));
    EXPECT_FLOAT_EQ(c.dy1, 768);
    EXPECT_TRUE(c.mirrorY);
    EXPECT_FLOAT_EQ(c.sy0, 20) << "the top edge shows the bottom; the bottom half is cut";
    EXPECT_FLOAT_EQ(c.sy1, 40);
}

// Touching is not overlapping: x = -20 with width 20 ends exactly at the clip's left edge and is
// rejected. The mirrored case covers the same pixels, so it is rejected too.
TEST(ClipSpriteRect, NothingToDraw) {
    sClipped c;
    struct {
        const char* what;
        float x, y, w, h;
    } cases[] = {{"zero width", 0, 0, 0, 10},
                 {"zero height", 0, 0, 10, 0},
                 {"left of the clip", -20, 0, 20, 10},
                 {"right of the clip", 1024, 0, 20, 10},
                 {"above", 0, -10, 20, 10},
                 {"below", 0, 768, 20, 10},
                 {"mirrored, left of the clip", -20, 0, -20, 10}};
    for (auto& k : cases)
        EXPECT_FALSE(ClipSpriteRect(k.x, k.y, k.w, k.h, 0, 0, 20, 10, kScreen, &c)) << k.what;
}

// A source that ends exactly on the frame's edge is inside; shifted by one, 1 + 64 = 65 exceeds
// 64.
TEST(SourceInsideFrame, Bounds) {
    EXPECT_TRUE(SourceInsideFrame(0, 0, 64, 32, 64, 32));
    EXPECT_FALSE(SourceInsideFrame(1, 0, 64, 32, 64, 32));
    EXPECT_FALSE(SourceInsideFrame(0, 0, 64, 33, 64, 32));
    EXPECT_FALSE(SourceInsideFrame(-1, 0, 10, 10, 64, 32));
}

TEST(SplitIntoPieces, TwoPiecesMeetWithoutAGap) {
    // A 300 x 100 picture as 256 x 100 and 44 x 100, the second on another page.
    sPieceRect pieces[2] = {{0, 0, 0, 0, 256, 100}, {256, 0, 16, 32, 44, 100}};
    sClipped c;
    ASSERT_TRUE(ClipSpriteRect(10, 5, 300, 100, 0, 0, 300, 100, kScreen, &c));
    sTexQuad q[4];
    ASSERT_EQ(SplitIntoPieces(c, 0, pieces, 2, 256, q, 4), 2);
    EXPECT_FLOAT_EQ(q[0].x0, 10);
    EXPECT_FLOAT_EQ(q[0].x1, 266);
    EXPECT_FLOAT_EQ(q[1].x0, 266);
    EXPECT_FLOAT_EQ(q[1].x1, 310);
    EXPECT_FLOAT_EQ(q[1].u0, 16 / 256.0f);
    EXPECT_FLOAT_EQ(q[1].u1, 60 / 256.0f);
    EXPECT_FLOAT_EQ(q[1].v0, 32 / 256.0f);

    // Mirrored, the first piece goes to the right.
    ASSERT_TRUE(ClipSpriteRect(10, 5, -300, 100, 0, 0, 300, 100, kScreen, &c));
    ASSERT_EQ(SplitIntoPieces(c, 0, pieces, 2, 256, q, 4), 2);
    // The mirrored first piece keeps its 256 pixels but ends at the right edge: 310 - 256 = 54.
    EXPECT_FLOAT_EQ(q[0].x0, 54);
    EXPECT_FLOAT_EQ(q[0].x1, 310);
    EXPECT_FLOAT_EQ(q[1].x0, 10);
    EXPECT_FLOAT_EQ(q[1].x1, 54);

    // Scaled by a third, the cut lands between pixels and is rounded on both sides.
    ASSERT_TRUE(ClipSpriteRect(0, 0, 100, 100, 0, 0, 300, 100, kScreen, &c));
    ASSERT_EQ(SplitIntoPieces(c, 0, pieces, 2, 256, q, 4), 2);
    // 256 / 3 = 85.33 rounds to 85 for the end of one piece and the start of the next; rounding
    // them differently would leave a gap or an overlap.
    EXPECT_FLOAT_EQ(q[0].x1, 85);
    EXPECT_FLOAT_EQ(q[1].x0, 85);
    EXPECT_FLOAT_EQ(q[1].x1, 100);
}

TEST(SplitIntoPieces, FrameRowsAndPiecesOutsideTheSource) {
    // Four frames of 32 rows in one 64 x 128 picture; frame 2 starts at row 64.
    sPieceRect piece{0, 0, 64, 0, 64, 128};
    sClipped c;
    ASSERT_TRUE(ClipSpriteRect(0, 0, 64, 32, 0, 0, 64, 32, kScreen, &c));
    sTexQuad q;
    // The row offset is added to the source rows before they are matched with the pieces: 0 to 32
    // becomes 64 to 96.
    ASSERT_EQ(SplitIntoPieces(c, 64, &piece, 1, 256, &q, 1), 1);
    EXPECT_FLOAT_EQ(q.v0, 64 / 256.0f);
    EXPECT_FLOAT_EQ(q.v1, 96 / 256.0f);
    EXPECT_FLOAT_EQ(q.u0, 64 / 256.0f);

    // This piece starts at picture row 256 while the source covers rows 0 to 32, so no quad is
    // written.
    sPieceRect lower{0, 256, 0, 0, 64, 10};
    EXPECT_EQ(SplitIntoPieces(c, 0, &lower, 1, 256, &q, 1), 0) << "a piece the source does not reach";
}

// The inset keeps filtering from reaching neighbouring texels on the page. It depends on the
// magnification of each axis: 4 texels over 8 pixels give 0.5 * 0.5 = 0.25, and 4 over 4 give
// none.
TEST(SplitIntoPieces, MagnifiedTexturesAreInsetByHalfATexelScaled) {
    sPieceRect piece{0, 0, 0, 0, 4, 4};
    sClipped c;
    ASSERT_TRUE(ClipSpriteRect(0, 0, 8, 4, 0, 0, 4, 4, kScreen, &c));
    sTexQuad q;
    ASSERT_EQ(SplitIntoPieces(c, 0, &piece, 1, 256, &q, 1), 1);
    EXPECT_FLOAT_EQ(q.u0, 0.25f / 256) << "half a texel times (1 - 4 / 8)";
    EXPECT_FLOAT_EQ(q.u1, 3.75f / 256);
    EXPECT_FLOAT_EQ(q.v0, 0) << "not magnified vertically";
    EXPECT_FLOAT_EQ(q.v1, 4.0f / 256);
}

// The factor is scaled to 256ths, so 0.5 becomes 128, and 128 * 255 >> 8 = 127, or 0x7F. Equal
// ends have a difference of 0 and come back exactly, whatever the factor.
TEST(LerpColour, Channels) {
    EXPECT_EQ(LerpColour(0xFF000000, 0xFFFFFFFF, 0.5f), 0xFF7F7F7Fu);
    EXPECT_EQ(LerpColour(0x00000000, 0xFF804020, 0.0f), 0u);
    EXPECT_EQ(LerpColour(0xFFFFFFFF, 0x00000000, 0.5f), 0x7F7F7F7Fu)
        << "255 + (128 * -255 >> 8): the shift floors -127.5 to -128";
    EXPECT_EQ(LerpColour(0x10203040, 0x10203040, 0.37f), 0x10203040u);
}

// The corners run clockwise, so the bottom left (0, 1) is index 3 and the bottom right is index 2;
// row by row order would swap these two.
TEST(CornerColour, BilinearAroundThePerimeter) {
    const uint32_t c[4] = {0xFF000000, 0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF}; // TL, TR, BR, BL
    EXPECT_EQ(CornerColour(c, 0, 0), c[0]);
    EXPECT_EQ(CornerColour(c, 1, 0), c[1]);
    EXPECT_EQ(CornerColour(c, 1, 1), c[2]);
    EXPECT_EQ(CornerColour(c, 0, 1), c[3]);
}

// A line is skipped only when both ends lie beyond the same side, a cheap test that may keep a
// line that misses the clip. x = 100 already counts as beyond the exclusive right edge.
TEST(UntexturedClip, LinesAndRects) {
    sClip clip{0, 0, 100, 100};
    EXPECT_TRUE(LineOutsideClip(-5, 10, -1, 90, clip));
    EXPECT_TRUE(LineOutsideClip(100, 10, 150, 90, clip));
    EXPECT_FALSE(LineOutsideClip(-5, 10, 50, 90, clip)) << "crossing lines are drawn";
    EXPECT_FALSE(LineOutsideClip(-5, -5, 105, 105, clip)) << "ends beyond different sides";
    EXPECT_TRUE(RectOutsideClip(120, 10, 130, 20, clip));
    EXPECT_FALSE(RectOutsideClip(90, 10, 130, 20, clip));
    EXPECT_FALSE(RectOutsideClip(130, 20, 120, 10, clip)) << "only rectangles of positive size are skipped";
}

// The alpha is copied into all four bytes, after being limited to 0 through 255 so that 256 or -3
// cannot spill into other channels.
TEST(AlphaColour, Values) {
    EXPECT_EQ(AlphaColour(0), 0u);
    EXPECT_EQ(AlphaColour(128), 0x80808080u);
    EXPECT_EQ(AlphaColour(255), 0xFFFFFFFFu);
    EXPECT_EQ(AlphaColour(256), 0xFFFFFFFFu);
    EXPECT_EQ(AlphaColour(-3), 0u);
}

} // namespace
