#pragma once
// Shared, counted pictures whose frames are stacked vertically, and the drawing calls the
// window tree needs.
#include <cstdint>

class CSprite {
public:
    virtual ~CSprite() = default;
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

class CGraphFont;

// Picture by file name; empty name gives none. Each call holds one reference.
CSprite* GetSprite(const char* name, const char* alphaName = nullptr, bool reload = false);
// Font by name; each call holds one reference (released like a sprite).
CGraphFont* GetFont(const char* name, const char* alphaName = nullptr);
void FontAddRef(CGraphFont* font);
void FontRelease(CGraphFont* font);
// Outline of a rectangle as a closed line strip.
// Milliseconds of one pass through the frames (0 without a sprite).
int GetPeriod(const CSprite* sprite);
void DrawRect(int x0, int y0, int x1, int y1, uint32_t colour);
