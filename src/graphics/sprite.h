#pragma once
// Sprites: named pictures, loaded once and shared by reference count, whose animation
// frames are stacked vertically. CPlaneAnim (texture.h) holds the picture fields and its
// placement on texture pages; CSprite adds the counting; CSpriteExt is what the registry
// holds; fonts (CGraphFont, font.h) derive from it.
#include "graphics/draw.h"
#include "graphics/texture.h"

#include <cstdint>

class CSprite : public CPlaneAnim {
public:
    // One more reference; answers the new count.
    int AddRef();
    // One reference less; at exactly 0 the sprite leaves the registry and is deleted.
    // Answers the new count.
    int Release();
    int Width() const { return width; }   // of one frame
    int Height() const { return height; } // of one frame
    int Frames() const { return frames; }
    int Period() const { return period; }
};

class CSpriteExt : public CSprite {
public:
    ~CSpriteExt() override;
};

class CGraphFont;

// Picture by file name; empty name gives none. A sprite already registered under the name
// (compared as a path: any case, '/' equal to '\') gets one more reference, and with
// reload its pixels are loaded again. Otherwise a new sprite is registered and loaded (also
// when the file is missing: it then has size 0 and draws nothing). alphaName: the alpha
// picture, or null for the one beside the picture ("_" + name + ".tga").
CSprite* GetSprite(const char* name, const char* alphaName = nullptr, bool reload = false);
void AddRef(CSprite* sprite);
// None is ignored.
void Release(CSprite* sprite);
// Stores period and frames (frames below 1 count as 1); the frame height becomes the
// picture height / frames. Answers the frame height; the remainder goes to *remainder.
int SetAnimation(CSprite* sprite, int period, int frames, int* remainder = nullptr);
int GetPeriod(const CSprite* sprite);       // 0 without a sprite
const char* GetName(const CSprite* sprite); // "" without a sprite
// The registered sprite of that name, without taking a reference; none when absent.
CSprite* FindSprite(const char* name);
// Registers a new sprite under name (alpha picture alphaName, or the one derived from the
// name) and loads its pixels; GetSprite and GetFont make theirs with it.
void RegisterSprite(CSprite* sprite, const char* name, const char* alphaName);
// Number of registered sprites and fonts.
int SpriteCount();

// Font by picture path; each call holds one reference (released with Release or FontRelease).
CGraphFont* GetFont(const char* name, const char* alphaName = nullptr);
void FontAddRef(CGraphFont* font);
void FontRelease(CGraphFont* font);
