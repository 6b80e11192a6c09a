#pragma once
// Texture pages: 256 x 256 textures shared by many pictures, in cells of 16 x 16 pixels
// placed first-fit, and the loading of a sprite's picture onto them.
#include "graphics/device.h"

#include <cstdint>

class CTexturePage {
public:
    static constexpr int kSize = 256, kCell = 16, kCells = kSize / kCell;
    CTexturePage(const sTexFormat& format, int width = kSize, int height = kSize);
    ~CTexturePage();
    CTexturePage(const CTexturePage&) = delete;
    CTexturePage& operator=(const CTexturePage&) = delete;

    // First fit of a w x h block; the top-left cell, or false when there is no room.
    bool FindRoom(int w, int h, int* cellX, int* cellY) const;
    void MarkCells(int px, int py, int w, int h, uint8_t used);
    int UsedCells() const;

    int width, height;
    gpu::TextureId texture = 0;
    sTexFormat format;
    uint8_t cells[kCells * kCells] = {};
};

// Where one piece of a picture lies on a page.
struct sSpritePiece {
    int16_t x = 0, y = 0;         // inside the picture
    int16_t pageX = 0, pageY = 0; // on the page
    int16_t width = 0, height = 0;
    CTexturePage* page = nullptr;
};

// The picture half of a sprite: its files, size, animation and placement. The sprite
// classes build on it; the device keeps every one registered so that a change of mode can
// reload their pixels from the files.
class CPlaneAnim {
public:
    static constexpr int kMaxPieces = 96, kNameSize = 64;
    CPlaneAnim();
    virtual ~CPlaneAnim(); // frees the texture cells
    void SetNames(const char* name, const char* picture, const char* alpha);

    int16_t width = 0, height = 0; // one frame
    int32_t period = 0, frames = 1, references = 1;
    char name[kNameSize] = {}, picture[kNameSize] = {}, alpha[kNameSize] = {};
    int16_t srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    sSpritePiece pieces[kMaxPieces];
};

// The sprite registry (shared by pictures and fonts) and the page registry.
CBaseCounterManager<CPlaneAnim>& grSprites();
CBaseCounterManager<CTexturePage>& grPages();

// Places a w x h block of the picture at (x, y) on pages of the format: blocks over 256 are
// cut into pieces of at most 256 x 256, row by row. false when the sprite ran out of pieces.
bool PlaceBlock(CPlaneAnim* sprite, const sTexFormat& format, int x, int y, int w, int h);
// (Re)loads the sprite's picture and alpha picture onto pages.
void LoadSpritePixels(CPlaneAnim* sprite);
// Frees the sprite's cells; a page left empty is deleted and its registry entry emptied.
void ReleaseSpritePixels(CPlaneAnim* sprite);
// Writes a page as a 24-bit TGA file; false when it cannot be written.
bool SavePage(CTexturePage* page, const char* path);
// The alpha file beside a picture: "data/menu/start.jpg" -> "data/menu/_start.tga".
void MakeAlphaName(const char* picture, char* out, int outSize);
