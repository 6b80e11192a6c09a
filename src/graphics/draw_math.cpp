#include "graphics/draw_math.h"

#include <algorithm>
#include <cmath>

bool ClipSpriteRect(float x, float y, float w, float h, float sx, float sy, float sw, float sh, const sClip& clip,
                    sClipped* out) {
    if (w == 0 || h == 0 || sw == 0 || sh == 0 || !(w == w) || !(h == h))
        return false;
    float aw = std::fabs(w), ah = std::fabs(h);
    float cx0 = float(clip.x), cy0 = float(clip.y);
    float cx1 = float(clip.x + clip.width), cy1 = float(clip.y + clip.height);
    float dx0 = std::max(x, cx0), dx1 = std::min(x + aw, cx1);
    float dy0 = std::max(y, cy0), dy1 = std::min(y + ah, cy1);
    if (!(dx0 < dx1) || !(dy0 < dy1))
        return false;

    sClipped c;
    c.dx0 = dx0, c.dx1 = dx1, c.dy0 = dy0, c.dy1 = dy1;
    c.mirrorX = w < 0, c.mirrorY = h < 0;
    c.fx0 = (dx0 - x) / aw, c.fx1 = (dx1 - x) / aw;
    c.fy0 = (dy0 - y) / ah, c.fy1 = (dy1 - y) / ah;
    // The source edge each destination edge shows; mirrored, the left edge shows the
    // source's right end.
    float kx = sw / aw, ky = sh / ah;
    if (!c.mirrorX) {
        c.sx0 = sx + (dx0 - x) * kx;
        c.sx1 = sx + (dx1 - x) * kx;
    } else {
        c.sx0 = sx + (x + aw - dx1) * kx;
        c.sx1 = sx + (x + aw - dx0) * kx;
    }
    if (!c.mirrorY) {
        c.sy0 = sy + (dy0 - y) * ky;
        c.sy1 = sy + (dy1 - y) * ky;
    } else {
        c.sy0 = sy + (y + ah - dy1) * ky;
        c.sy1 = sy + (y + ah - dy0) * ky;
    }
    *out = c;
    return true;
}

namespace {

// One axis of a piece: the destination span, the texture span and the fractions.
struct Span {
    float d0, d1, t0, t1, f0, f1;
};

// Maps the part [a, b) of the source (already cut to the piece) to the destination.
// s0..s1: the clipped source, d0..d1: the clipped destination, f0..f1: its fractions.
// pieceStart / pageStart move source pixels to page pixels; magnified sources get their
// texture coordinates moved inwards by half a texel times (1 - source / destination).
Span mapAxis(float a, float b, float s0, float s1, float d0, float d1, float f0, float f1, bool mirror, int pieceStart,
             int pageStart, float scaleSrcPerDst, int pageSize) {
    Span sp;
    float k = (d1 - d0) / (s1 - s0); // destination pixels per source pixel
    float kf = (f1 - f0) / (s1 - s0);
    float da, db, fa, fb;
    if (!mirror) {
        da = d0 + (a - s0) * k, db = d0 + (b - s0) * k;
        fa = f0 + (a - s0) * kf, fb = f0 + (b - s0) * kf;
    } else {
        da = d0 + (s1 - b) * k, db = d0 + (s1 - a) * k;
        fa = f0 + (s1 - b) * kf, fb = f0 + (s1 - a) * kf;
    }
    // Edges inside the draw (cuts between pieces) go to whole pixels.
    if (a > s0 || b < s1) {
        if (!mirror) {
            if (a > s0)
                da = std::round(da);
            if (b < s1)
                db = std::round(db);
        } else {
            if (b < s1)
                da = std::round(da);
            if (a > s0)
                db = std::round(db);
        }
    }
    float ta = float(pageStart) + (a - float(pieceStart));
    float tb = float(pageStart) + (b - float(pieceStart));
    if (scaleSrcPerDst < 1.0f) {
        float inset = 0.5f * (1.0f - scaleSrcPerDst);
        ta += inset, tb -= inset;
    }
    ta /= float(pageSize), tb /= float(pageSize);
    sp.d0 = da, sp.d1 = db, sp.f0 = fa, sp.f1 = fb;
    if (!mirror)
        sp.t0 = ta, sp.t1 = tb;
    else
        sp.t0 = tb, sp.t1 = ta;
    return sp;
}

} // namespace

int SplitIntoPieces(const sClipped& c, int frameTop, const sPieceRect* pieces, int pieceCount, int pageSize,
                    sTexQuad* out, int maxOut) {
    float sx0 = c.sx0, sx1 = c.sx1;
    float sy0 = c.sy0 + float(frameTop), sy1 = c.sy1 + float(frameTop);
    float scaleX = (sx1 - sx0) / (c.dx1 - c.dx0);
    float scaleY = (sy1 - sy0) / (c.dy1 - c.dy0);
    int n = 0;
    for (int i = 0; i < pieceCount && n < maxOut; ++i) {
        const sPieceRect& p = pieces[i];
        float a = std::max(sx0, float(p.x)), b = std::min(sx1, float(p.x + p.width));
        float ay = std::max(sy0, float(p.y)), by = std::min(sy1, float(p.y + p.height));
        if (!(a < b) || !(ay < by))
            continue;
        Span h = mapAxis(a, b, sx0, sx1, c.dx0, c.dx1, c.fx0, c.fx1, c.mirrorX, p.x, p.pageX, scaleX, pageSize);
        Span v = mapAxis(ay, by, sy0, sy1, c.dy0, c.dy1, c.fy0, c.fy1, c.mirrorY, p.y, p.pageY, scaleY, pageSize);
        if (!(h.d0 < h.d1) || !(v.d0 < v.d1))
            continue; // a sliver that rounds away
        out[n++] = sTexQuad{h.d0, v.d0, h.d1, v.d1, h.t0, v.t0, h.t1, v.t1, h.f0, v.f0, h.f1, v.f1, i};
    }
    return n;
}

uint32_t LerpColour(uint32_t c0, uint32_t c1, float f) {
    int k = int(std::lround(f * 256.0f));
    uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int a = int((c0 >> shift) & 0xFF), b = int((c1 >> shift) & 0xFF);
        int v = a + ((k * (b - a)) >> 8);
        v = std::clamp(v, 0, 255);
        r |= uint32_t(v) << shift;
    }
    return r;
}

uint32_t CornerColour(const uint32_t c[4], float fx, float fy) {
    if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3])
        return c[0];
    uint32_t top = LerpColour(c[0], c[1], fx);
    uint32_t bottom = LerpColour(c[3], c[2], fx);
    return LerpColour(top, bottom, fy);
}

bool LineOutsideClip(int x0, int y0, int x1, int y1, const sClip& c) {
    int right = c.x + c.width, bottom = c.y + c.height;
    return (x0 < c.x && x1 < c.x) || (x0 >= right && x1 >= right) || (y0 < c.y && y1 < c.y) ||
           (y0 >= bottom && y1 >= bottom);
}

bool RectOutsideClip(int x0, int y0, int x1, int y1, const sClip& c) {
    if (x1 <= x0 || y1 <= y0)
        return false;
    return x1 < c.x || x0 >= c.x + c.width || y1 < c.y || y0 >= c.y + c.height;
}
