// Drawing animation states: the frame from the state's timer, the blend from its flags.
#include "graphics/anim.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/draw_math.h"
#include "graphics/sprite.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

uint32_t blendOf(const CAnimState& s) { return (s.drawFlags & ANIM_ADDITIVE) ? BLEND_TEX_ADDITIVE : BLEND_TEX_FADE; }
int signX(const CAnimState& s) { return (s.drawFlags & ANIM_MIRROR_X) ? -1 : 1; }
int signY(const CAnimState& s) { return (s.drawFlags & ANIM_MIRROR_Y) ? -1 : 1; }
bool centred(const CAnimState& s) { return (s.drawFlags & ANIM_CENTRED) != 0; }
// Rounds to the nearest integer, halves to the even one in the default rounding mode: 2.5 gives 2,
// 3.5 gives 4.
int rintInt(float v) { return int(std::lrint(v)); }

// The frame's source points, with an inset on every side, around the perimeter.
void framePoints(const CSprite* sp, float inset, float uv[8]) {
    float w = float(sp->width), h = float(sp->height);
    // Top left, top right, bottom right, bottom left: the same order as the corner arrays of
    // DrawAnimRotated and DrawAnimPivot, so point i belongs to corner i.
    const float p[8] = {inset, inset, w - inset, inset, w - inset, h - inset, inset, h - inset};
    for (int i = 0; i < 8; ++i)
        uv[i] = p[i];
}

// Mirroring a free quad swaps its source points.
void mirrorPoints(const CAnimState& s, float uv[8]) {
    if (s.drawFlags & ANIM_MIRROR_X) {
        // Even places hold x: the top corners trade theirs, then the bottom ones. With both mirror
        // flags set the two swaps add up to a half turn.
        std::swap(uv[0], uv[2]);
        std::swap(uv[6], uv[4]);
    }
    if (s.drawFlags & ANIM_MIRROR_Y) {
        std::swap(uv[1], uv[7]);
        std::swap(uv[3], uv[5]);
    }
}

} // namespace

void DrawAnim(int x, int y, const CAnimState& s) {
    const CSprite* sp = s.sprite;
    if (!sp)
        return;
    int w = sp->width, h = sp->height;
    // Halves are whole pixels: a frame 33 wide centred on x = 100 starts at 84.
    if (centred(s))
        x -= w / 2, y -= h / 2;
    // A mirrored axis is passed on as a negative size, while x and y remain the top left corner of
    // the unmirrored frame.
    DrawSpriteStretched(blendOf(s), x, y, w * signX(s), h * signY(s), sp, 0, 0, w, h, kWhite, AnimFrameTime(s));
}

void DrawAnimF(float x, float y, const CAnimState& s) {
    const CSprite* sp = s.sprite;
    if (!sp)
        return;
    int w = sp->width, h = sp->height;
    // The halves are cut to whole pixels as in DrawAnim, so an odd-sized frame does not shift by
    // half a pixel between the two.
    if (centred(s))
        x -= float(w / 2), y -= float(h / 2);
    const uint32_t white[4] = {kWhite, kWhite, kWhite, kWhite};
    DrawSpriteF(blendOf(s), x, y, float(w * signX(s)), float(h * signY(s)), sp, 0, 0, w, h, white, nullptr,
                AnimFrameTime(s));
}

void DrawAnimScaled(int x, int y, const CAnimState& s, int alpha, float scale, int frame) {
    const CSprite* sp = s.sprite;
    if (!sp)
        return;
    int w = rintInt(scale * float(sp->width)), h = rintInt(scale * float(sp->height));
    // A negative scale gives a negative size; its absolute value keeps the centring offset the
    // same as for the positive scale.
    if (centred(s))
        x -= std::abs(w) / 2, y -= std::abs(h) / 2;
    DrawSpriteStretched(blendOf(s), x, y, w * signX(s), h * signY(s), sp, 0, 0, sp->width, sp->height,
                        AlphaColour(alpha), AnimTimeForFrame(s, frame));
}

void DrawAnimAnchored(int x, int y, const CAnimState& s, float sx, float sy, int alpha, int ax, int ay) {
    const CSprite* sp = s.sprite;
    if (!sp)
        return;
    int width = sp->width, height = sp->height;
    int w = rintInt(sx * float(width)), h = rintInt(sy * float(height));
    if (centred(s)) {
        x -= std::abs(w) / 2, y -= std::abs(h) / 2;
    } else {
        // The size difference moves to the side away from the anchor: width 100, sx 0.5 and ax 1
        // shift x by 50, so the right edge stays at x + 100. With ax 0 the left edge stays.
        x += (width - w) * ax;
        y += (height - h) * ay;
    }
    DrawSpriteStretched(blendOf(s), x, y, w * signX(s), h * signY(s), sp, 0, 0, width, height, AlphaColour(alpha),
                        AnimFrameTime(s));
}

void DrawAnimCorner(int x, int y, int alpha, int frame, int dx, int dy, const CAnimState& s) {
    const CSprite* sp = s.sprite;
    if (!sp || dx * dy == 0)
        return;
    int w = sp->width, h = sp->height;
    // Zero is already ruled out, so this is a positive dx: the frame's right edge lies on x. A
    // negative dx leaves its left edge there. The centring flag plays no part.
    if (dx >= 0)
        x -= w;
    if (dy >= 0)
        y -= h;
    DrawSpriteStretched(blendOf(s), x, y, w * signX(s), h * signY(s), sp, 0, 0, w, h, AlphaColour(alpha),
                        AnimTimeForFrame(s, frame));
}

void DrawAnimRotated(float x, float y, float sx, float sy, int alpha, const CAnimState& s, float angle) {
    const CSprite* sp = s.sprite;
    if (!sp)
        return;
    float hw = sx * float(sp->width) / 2, hh = sy * float(sp->height) / 2;
    float c = std::cos(angle), sn = std::sin(angle);
    const float corners[8] = {-hw, -hh, hw, -hh, hw, hh, -hw, hh};
    float xy[8];
    for (int i = 0; i < 4; ++i) {
        float px = corners[i * 2], py = corners[i * 2 + 1];
        // The y axis points down, so a positive angle turns clockwise: corner (10, 0) turned by a
        // quarter lands at (0, 10), below the centre.
        xy[i * 2] = x + px * c - py * sn;
        xy[i * 2 + 1] = y + px * sn + py * c;
    }
    float uv[8];
    framePoints(sp, 0, uv);
    // Mirroring changes the source points and not the corners, so it does not reverse the turn.
    mirrorPoints(s, uv);
    uint32_t col = AlphaColour(alpha);
    const uint32_t colours[4] = {col, col, col, col};
    DrawQuad(blendOf(s), xy, sp, uv, colours, nullptr, AnimFrameTime(s));
}

void DrawAnimPivot(float sx, float sy, const CAnimState& s, int x, int y, float a1, int kx, int ky, float a2,
                   int alpha) {
    const CSprite* sp = s.sprite;
    if (!sp)
        return;
    float hw = float(sp->width) / 2, hh = float(sp->height) / 2;
    // With kx -1, 0 or 1 the pivot is on the left edge, the centre line or the right edge; for a
    // sprite 40 wide, 1 gives 20.
    float kxp = float(kx) * hw, kyp = float(ky) * hh; // the point that stays put
    float c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
    const float corners[8] = {-hw, -hh, hw, -hh, hw, hh, -hw, hh};
    float xy[8];
    for (int i = 0; i < 4; ++i) {
        float px = corners[i * 2] - kxp, py = corners[i * 2 + 1] - kyp;
        // Into the axes turned by a1, scale, and back.
        float u = px * c1 + py * s1, v = -px * s1 + py * c1;
        // With a1 = 0, sx = 2, kx = -1 and a width of 40, the right corner is 40 from the pivot,
        // becomes 80 and ends at 60 from the centre; the left one stays at -20.
        u *= sx, v *= sy;
        px = u * c1 - v * s1 + kxp;
        py = u * s1 + v * c1 + kyp;
        // Then turned by a2 about the centre.
        xy[i * 2] = float(x) + px * c2 - py * s2;
        // This turn is about the centre, so a pivot off the centre moves with it.
        xy[i * 2 + 1] = float(y) + px * s2 + py * c2;
    }
    float uv[8];
    // The inset of one pixel keeps the source points off the frame's outermost edge, unlike in
    // DrawAnimRotated.
    framePoints(sp, 1, uv);
    mirrorPoints(s, uv);
    uint32_t col = AlphaColour(alpha);
    const uint32_t colours[4] = {col, col, col, col};
    DrawQuad(blendOf(s), xy, sp, uv, colours, nullptr, AnimFrameTime(s));
}
