#pragma once
// Every drawing call of the game. Each writes its quads, lines or points into the device's
// vertex stream and draws at once, so later calls cover earlier ones. Nothing is drawn
// outside a frame. Times t are milliseconds: the frame shown is
// ((|t| mod period) * frames) / period of the sprite. Colours are ARGB.
#include <cstdint>

class CSprite;

// --- sprites ---------------------------------------------------------------------------
// Negative widths mirror horizontally, negative heights vertically; the destination still
// starts at x, y. Destinations are clipped to the clip rectangle, the source in proportion.
void DrawSprite(int x, int y, const CSprite* sprite, int t);
void DrawSpriteTinted(uint32_t blend, int x, int y, const CSprite* sprite, uint32_t colour, int t);
// The w x h part of the frame at (sx, sy), unscaled.
void DrawSpriteRegion(uint32_t blend, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy,
                      uint32_t colour, int t);
// The source rectangle (inside the frame, or nothing is drawn) stretched to the destination.
void DrawSpriteStretched(uint32_t blend, int x, int y, int w, int h, const CSprite* sprite, int sx, int sy, int sw,
                         int sh, uint32_t colour, int t);
void DrawSpriteScaledWhite(int x, int y, int w, int h, const CSprite* sprite, int sx, int sy, int sw, int sh, int t);
// Float destination; colours of the corners top-left, top-right, bottom-right, bottom-left
// (interpolated where clipped); speculars are added to the result (null: none).
void DrawSpriteF(uint32_t blend, float x, float y, float w, float h, const CSprite* sprite, int sx, int sy, int sw,
                 int sh, const uint32_t colours[4], const uint32_t speculars[4], int t);
// A free quadrilateral: corners xy (x, y pairs) and source points uv (frame pixels) around
// the perimeter from the top-left; not clipped.
void DrawQuad(uint32_t blend, const float xy[8], const CSprite* sprite, const float uv[8], const uint32_t colours[4],
              const uint32_t speculars[4], int t);

// --- untextured ------------------------------------------------------------------------
void DrawPoint(int x, int y, uint32_t colour);
void DrawLine(int x0, int y0, int x1, int y1, uint32_t colour);
// Outline of a rectangle as a closed line strip.
void DrawRect(int x0, int y0, int x1, int y1, uint32_t colour);
void FillRect(int x0, int y0, int x1, int y1, uint32_t colour);
// Developer overlay text (8-bit), in a small built-in font, clipped to the clip rectangle.
void DrawDebugText(int x, int y, const char* text, uint32_t colour);
