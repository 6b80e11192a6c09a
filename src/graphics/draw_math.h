#pragma once
// The arithmetic of the sprite drawing calls, free of any device: clipping a destination
// against the clip rectangle with the source cut in proportion, mirroring, the split of a
// picture stored in several pieces, the half-texel inset of magnified pictures, and the
// colour helpers. draw.cpp turns the results into vertices.
#include <cstdint>

struct sClip {
    int x = 0, y = 0, width = 0, height = 0;
};

// A destination clipped to the clip rectangle and the matching part of the source.
// Destination and source are both given left-to-right, top-to-bottom; a mirror flag says
// that the destination's left (top) edge shows the source's right (bottom) edge.
struct sClipped {
    float dx0, dy0, dx1, dy1; // on screen
    float sx0, sy0, sx1, sy1; // in pixels of the frame
    bool mirrorX, mirrorY;
    // Where the clipped destination lies within the unclipped one, 0..1 from its left
    // (top) edge on screen; for corner colours.
    float fx0, fy0, fx1, fy1;
};

// Destination (x, y, w, h) - a negative w or h mirrors, the destination still starting at
// x, y and extending by the absolute size - and source (sx, sy, sw, sh). false when nothing
// is left to draw (a size of 0, or wholly outside the clip rectangle).
bool ClipSpriteRect(float x, float y, float w, float h, float sx, float sy, float sw, float sh, const sClip& clip,
                    sClipped* out);

// A source rectangle must lie inside the frame for the stretched calls.
inline bool SourceInsideFrame(int sx, int sy, int sw, int sh, int frameW, int frameH) {
    return sx >= 0 && sy >= 0 && sx + sw <= frameW && sy + sh <= frameH;
}

// One piece of a picture on a texture page.
struct sPieceRect {
    int x, y;         // inside the picture
    int pageX, pageY; // on the page
    int width, height;
};

// A quad ready for the vertex stream: the screen rectangle (before the -0.5 shift), the
// texture coordinates of its left/right and top/bottom edges (page pixels / page size,
// already swapped when mirrored) and its place in the unclipped destination.
struct sTexQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float fx0, fy0, fx1, fy1;
    int piece; // index into the pieces given
};

// Splits a clipped draw into one quad per piece that overlaps the source. frameTop is the
// picture row where the frame starts. Cut edges between pieces are rounded to whole pixels
// so that neighbouring pieces meet without a gap. Returns the number of quads written
// (at most maxOut).
int SplitIntoPieces(const sClipped& c, int frameTop, const sPieceRect* pieces, int pieceCount, int pageSize,
                    sTexQuad* out, int maxOut);

// Each channel c0 + (k * (c1 - c0)) >> 8 with k = f * 256 rounded.
uint32_t LerpColour(uint32_t c0, uint32_t c1, float f);
// The colour at (fx, fy) of a rectangle whose corners are top-left, top-right,
// bottom-right, bottom-left.
uint32_t CornerColour(const uint32_t corners[4], float fx, float fy);

// Untextured primitives: a line whose two ends lie beyond the same side of the clip
// rectangle is not drawn; an outline of positive size wholly outside it is not drawn.
bool LineOutsideClip(int x0, int y0, int x1, int y1, const sClip& clip);
bool RectOutsideClip(int x0, int y0, int x1, int y1, const sClip& clip);

// Alpha 0..255 as a colour with all four channels a; above 255: white.
inline uint32_t AlphaColour(int a) {
    if (a > 255)
        return 0xFFFFFFFFu;
    uint32_t v = uint32_t(a < 0 ? 0 : a);
    return v << 24 | v << 16 | v << 8 | v;
}
