// Sprite quads, free quads and untextured primitives into the vertex stream.
#include "graphics/draw.h"

#include "graphics/anim.h"
#include "graphics/device.h"
#include "graphics/draw_math.h"
#include "graphics/sprite.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns sprite and shape calls into small vertex batches, each opened with grBeginBatch and sent
// at once with grDrawBatch. The upright sprite calls funnel into drawRect, which clips the
// destination, and then drawClipped, which splits what is left over the sprite's texture pages.
// DrawQuad does its own split because its corners are free, and the untextured calls write their
// vertices directly. No state is kept here between calls: the frame state, clip rectangle and
// stream belong to the device, and outside a frame a call returns before it touches the stream.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kWhites[4] = {kWhite, kWhite, kWhite, kWhite};
const uint32_t kNoSpecular[4] = {0, 0, 0, 0};

bool inFrame() { return grSceneState() == 1; }

sClip clipRect() {
    const sClipRect& c = grClipRect();
    return sClip{c.x, c.y, c.width, c.height};
}

// The list ends at the first piece without a page. Stopping there instead of skipping keeps each
// index in out equal to the index in s->pieces, which drawClipped relies on when it finds the page
// through q.piece. The caller must give out enough room; drawClipped gives it kMaxPieces entries.
int pieceRects(const CPlaneAnim* s, sPieceRect* out) {
    int n = 0;
    for (const sSpritePiece& p : s->pieces) {
        if (!p.page)
            break;
        out[n++] = sPieceRect{p.x, p.y, p.pageX, p.pageY, p.width, p.height};
    }
    return n;
}

// Frames lie one below another, so frame index 2 of a sprite 32 high starts at row 64.
int frameTop(const CSprite* s, int t) { return SpriteFrame(t, s->period, s->frames) * s->height; }

// Textured corners move half a pixel left and up here. flatVertex leaves its coordinates alone, so
// a caller that wants the shift applies it first, as FillRect does.
gpu::Vertex vertex(float x, float y, uint32_t colour, uint32_t specular, float u, float v) {
    return gpu::Vertex{x - 0.5f, y - 0.5f, 0.5f, 0.5f, colour, specular, u, v};
}

// One clipped axis-aligned draw: a quad per piece the source reaches.
void drawClipped(uint32_t blend, const CSprite* s, const sClipped& c, int t, const uint32_t colours[4],
                 const uint32_t speculars[4]) {
    sPieceRect rects[CPlaneAnim::kMaxPieces];
    sTexQuad quads[CPlaneAnim::kMaxPieces];
    int np = pieceRects(s, rects);
    int nq = SplitIntoPieces(c, frameTop(s, t), rects, np, CTexturePage::kSize, quads, CPlaneAnim::kMaxPieces);
    for (int i = 0; i < nq; ++i) {
        const sTexQuad& q = quads[i];
        // Pieces may sit on different pages and a batch binds its textures once, so each piece
        // gets its own batch. A null ends the whole draw, not just this piece.
        gpu::Vertex* v = grBeginBatch(4, blend, s->pieces[q.piece].page->texture);
        if (!v)
            return;
        // Strip order is top-left, top-right, bottom-left, bottom-right, while the colour arrays
        // run round the perimeter. The fractions are measured on the unclipped destination: a
        // sprite 100 wide that loses 25 pixels on the left starts at fx0 = 0.25, so clipping does
        // not shift its gradient.
        v[0] =
            vertex(q.x0, q.y0, CornerColour(colours, q.fx0, q.fy0), CornerColour(speculars, q.fx0, q.fy0), q.u0, q.v0);
        v[1] =
            vertex(q.x1, q.y0, CornerColour(colours, q.fx1, q.fy0), CornerColour(speculars, q.fx1, q.fy0), q.u1, q.v0);
        v[2] =
            vertex(q.x0, q.y1, CornerColour(colours, q.fx0, q.fy1), CornerColour(speculars, q.fx0, q.fy1), q.u0, q.v1);
        v[3] =
            vertex(q.x1, q.y1, CornerColour(colours, q.fx1, q.fy1), CornerColour(speculars, q.fx1, q.fy1), q.u1, q.v1);
        grDrawBatch(gpu::Prim::TriangleStrip, 2);
    }
}

void drawRect(uint32_t blend, float x, float y, float w, float h, const CSprite* s, float sx, float sy, float sw,
              float sh, const uint32_t colours[4], const uint32_t speculars[4], int t) {
    if (!inFrame() || !s || s->width == 0 || s->height == 0)
        return;
    sClipped c;
    if (!ClipSpriteRect(x, y, w, h, sx, sy, sw, sh, clipRect(), &c))
        return;
    drawClipped(blend, s, c, t, colours ? colours : kWhites, speculars ? speculars : kNoSpecular);
}

void drawSolid(uint32_t colour, int x, int y, int w, int h, const CSprite* s, int sx, int sy, int sw, int sh,
               uint32_t blend, int t) {
    // Four equal corners make CornerColour return the colour itself, without interpolation.
    const uint32_t c[4] = {colour, colour, colour, colour};
    drawRect(blend, float(x), float(y), float(w), float(h), s, float(sx), float(sy), float(sw), float(sh), c,
             kNoSpecular, t);
}

// Only alpha 255 takes the opaque word; 254 already blends.
uint32_t flatBlend(uint32_t colour) { return (colour >> 24) < 255 ? BLEND_FLAT_ALPHA : BLEND_FLAT; }

} // namespace

void DrawSprite(int x, int y, const CSprite* s, int t) {
    if (s)
        drawSolid(kWhite, x, y, s->width, s->height, s, 0, 0, s->width, s->height, BLEND_TEX, t);
}

void DrawSpriteTinted(uint32_t blend, int x, int y, const CSprite* s, uint32_t colour, int t) {
    if (s)
        drawSolid(colour, x, y, s->width, s->height, s, 0, 0, s->width, s->height, blend, t);
}

void DrawSpriteRegion(uint32_t blend, int x, int y, int w, int h, const CSprite* s, int sx, int sy, uint32_t colour,
                      int t) {
    // The source size is the destination size without its sign, which keeps the scale at 1 while a
    // negative w still mirrors: w = -40 shows 40 source columns from sx in reverse. A null sprite
    // is caught in drawRect.
    drawSolid(colour, x, y, w, h, s, sx, sy, std::abs(w), std::abs(h), blend, t);
}

void DrawSpriteStretched(uint32_t blend, int x, int y, int w, int h, const CSprite* s, int sx, int sy, int sw, int sh,
                         uint32_t colour, int t) {
    if (!s || !SourceInsideFrame(sx, sy, sw, sh, s->width, s->height))
        return;
    drawSolid(colour, x, y, w, h, s, sx, sy, sw, sh, blend, t);
}

void DrawSpriteScaledWhite(int x, int y, int w, int h, const CSprite* s, int sx, int sy, int sw, int sh, int t) {
    DrawSpriteStretched(BLEND_TEX, x, y, w, h, s, sx, sy, sw, sh, kWhite, t);
}

void DrawSpriteF(uint32_t blend, float x, float y, float w, float h, const CSprite* s, int sx, int sy, int sw, int sh,
                 const uint32_t colours[4], const uint32_t speculars[4], int t) {
    if (!s || !SourceInsideFrame(sx, sy, sw, sh, s->width, s->height))
        return;
    drawRect(blend, x, y, w, h, s, float(sx), float(sy), float(sw), float(sh), colours, speculars, t);
}

void DrawQuad(uint32_t blend, const float xy[8], const CSprite* s, const float uv[8], const uint32_t colours[4],
              const uint32_t speculars[4], int t) {
    if (!inFrame() || !s || s->width == 0 || s->height == 0 || !xy || !uv)
        return;
    colours = colours ? colours : kWhites;
    speculars = speculars ? speculars : kNoSpecular;
    // The source runs from the top-left point along s to the top-right and along r to the
    // bottom-left; each piece it reaches gets the matching part of the quad.
    float top = float(frameTop(s, t));
    // Only uv[0], uv[1], uv[2] and uv[7] are read, so the source is taken as an upright rectangle.
    // Adding top moves it to the current frame without changing dv. A negative du or dv means a
    // mirrored source; zero is turned away because both are divisors below.
    float u0 = uv[0], v0 = uv[1] + top, du = uv[2] - uv[0], dv = uv[7] - uv[1];
    if (du == 0 || dv == 0)
        return;
    // a runs from left to right and b from top to bottom. The corners go round the perimeter, so
    // the bottom edge starts at xy[6], not xy[4].
    auto at = [&](float a, float b, float* px, float* py) { // bilinear over the corners
        float x0 = xy[0] + (xy[2] - xy[0]) * a, y0 = xy[1] + (xy[3] - xy[1]) * a;
        float x1 = xy[6] + (xy[4] - xy[6]) * a, y1 = xy[7] + (xy[5] - xy[7]) * a;
        *px = x0 + (x1 - x0) * b;
        *py = y0 + (y1 - y0) * b;
    };
    float uLo = std::min(u0, u0 + du), uHi = std::max(u0, u0 + du);
    float vLo = std::min(v0, v0 + dv), vHi = std::max(v0, v0 + dv);
    for (const sSpritePiece& p : s->pieces) {
        if (!p.page)
            break;
        float a0 = std::max(uLo, float(p.x)), a1 = std::min(uHi, float(p.x + p.width));
        float b0 = std::max(vLo, float(p.y)), b1 = std::min(vHi, float(p.y + p.height));
        if (!(a0 < a1) || !(b0 < b1))
            continue;
        // Parameters of the piece's edges along the quad, in the order of the source points.
        float sa = (a0 - u0) / du, sb = (a1 - u0) / du;
        float ra = (b0 - v0) / dv, rb = (b1 - v0) / dv;
        // With u0 = 64 and du = -64, a piece over columns 0 to 32 gives sa = 1 and sb = 0.5.
        // Swapping both pairs makes it fill the quad from 0.5 to 1 and show columns 32 down to 0,
        // so each corner keeps its own texture position.
        if (du < 0)
            std::swap(sa, sb), std::swap(a0, a1);
        if (dv < 0)
            std::swap(ra, rb), std::swap(b0, b1);
        const float k = 1.0f / float(CTexturePage::kSize);
        float tu0 = (float(p.pageX) + a0 - float(p.x)) * k, tu1 = (float(p.pageX) + a1 - float(p.x)) * k;
        float tv0 = (float(p.pageY) + b0 - float(p.y)) * k, tv1 = (float(p.pageY) + b1 - float(p.y)) * k;
        gpu::Vertex* v = grBeginBatch(4, blend, p.page->texture);
        if (!v)
            return;
        const float ss[4] = {sa, sb, sa, sb}, rr[4] = {ra, ra, rb, rb};
        const float us[4] = {tu0, tu1, tu0, tu1}, vs[4] = {tv0, tv0, tv1, tv1};
        for (int i = 0; i < 4; ++i) {
            float px, py;
            at(ss[i], rr[i], &px, &py);
            v[i] = vertex(px, py, CornerColour(colours, ss[i], rr[i]), CornerColour(speculars, ss[i], rr[i]), us[i],
                          vs[i]);
        }
        grDrawBatch(gpu::Prim::TriangleStrip, 2);
    }
}

// --- untextured ------------------------------------------------------------------------

namespace {

gpu::Vertex flatVertex(float x, float y, uint32_t colour) { return gpu::Vertex{x, y, 0.5f, 0.5f, colour, 0, 0, 0}; }

} // namespace

void DrawPoint(int x, int y, uint32_t colour) {
    if (!inFrame())
        return;
    if (gpu::Vertex* v = grBeginBatch(1, flatBlend(colour), 0)) {
        v[0] = flatVertex(float(x), float(y), colour);
        grDrawBatch(gpu::Prim::Points, 1);
    }
}

void DrawLine(int x0, int y0, int x1, int y1, uint32_t colour) {
    // A line is dropped only when both ends lie past the same edge; any other goes out at full
    // length, uncut.
    if (!inFrame() || LineOutsideClip(x0, y0, x1, y1, clipRect()))
        return;
    if (gpu::Vertex* v = grBeginBatch(2, flatBlend(colour), 0)) {
        v[0] = flatVertex(float(x0), float(y0), colour);
        v[1] = flatVertex(float(x1), float(y1), colour);
        grDrawBatch(gpu::Prim::Lines, 1);
    }
}

void DrawRect(int x0, int y0, int x1, int y1, uint32_t colour) {
    // RectOutsideClip returns false when x1 <= x0 or y1 <= y0, so such rectangles are still sent.
    if (!inFrame() || RectOutsideClip(x0, y0, x1, y1, clipRect()))
        return;
    if (gpu::Vertex* v = grBeginBatch(5, flatBlend(colour), 0)) {
        v[0] = flatVertex(float(x0), float(y0), colour);
        v[1] = flatVertex(float(x1), float(y0), colour);
        v[2] = flatVertex(float(x1), float(y1), colour);
        v[3] = flatVertex(float(x0), float(y1), colour);
        v[4] = v[0];
        grDrawBatch(gpu::Prim::LineStrip, 4);
    }
}

void FillRect(int x0, int y0, int x1, int y1, uint32_t colour) {
    if (!inFrame())
        return;
    // The translucent word is used whatever the alpha, and there is no clip test. The half-pixel
    // shift matches the one in vertex: x from 10 to 20 is sent as 9.5 to 19.5.
    if (gpu::Vertex* v = grBeginBatch(4, BLEND_FLAT_ALPHA, 0)) {
        float a = float(x0) - 0.5f, b = float(y0) - 0.5f, c = float(x1) - 0.5f, d = float(y1) - 0.5f;
        v[0] = flatVertex(a, b, colour);
        v[1] = flatVertex(c, b, colour);
        v[2] = flatVertex(a, d, colour);
        v[3] = flatVertex(c, d, colour);
        grDrawBatch(gpu::Prim::TriangleStrip, 2);
    }
}
