#include "graphics/texture.h"

#include "graphics/image.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// --- pages ---------------------------------------------------------------------------

CTexturePage::CTexturePage(const sTexFormat& f, int w, int h) : width(w), height(h), format(f) {
    if (gpu::Backend* be = grBackend())
        texture = be->createTexture(w, h, f.code);
}

CTexturePage::~CTexturePage() {
    if (texture)
        if (gpu::Backend* be = grBackend())
            be->releaseTexture(texture);
}

// A block takes whole cells, so its size is rounded up: 20 x 16 pixels need (20 + 15) / 16 = 2
// columns and (16 + 15) / 16 = 1 row. The cells are not claimed here; the caller must follow with
// MarkCells.
bool CTexturePage::FindRoom(int w, int h, int* cellX, int* cellY) const {
    int cw = (w + kCell - 1) / kCell, ch = (h + kCell - 1) / kCell;
    int colsAvail = width / kCell, rowsAvail = height / kCell;
    if (w <= 0 || h <= 0 || cw > colsAvail || ch > rowsAvail)
        return false;
    for (int cy = 0; cy + ch <= rowsAvail; ++cy)
        for (int cx = 0; cx + cw <= colsAvail; ++cx) {
            bool free = true;
            for (int y = cy; y < cy + ch && free; ++y)
                for (int x = cx; x < cx + cw && free; ++x)
                    free = cells[y * kCells + x] == 0;
            if (free) {
                *cellX = cx;
                *cellY = cy;
                return true;
            }
        }
    return false;
}

// Takes pixels, while FindRoom answers in cells. The far edge is rounded up as in FindRoom, so
// freeing a piece with the rectangle it was placed with clears exactly the cells it took.
void CTexturePage::MarkCells(int px, int py, int w, int h, uint8_t used) {
    int cx0 = px / kCell, cy0 = py / kCell;
    int cx1 = std::min(kCells, (px + w + kCell - 1) / kCell), cy1 = std::min(kCells, (py + h + kCell - 1) / kCell);
    for (int y = std::max(0, cy0); y < cy1; ++y)
        for (int x = std::max(0, cx0); x < cx1; ++x)
            cells[y * kCells + x] = used;
}

int CTexturePage::UsedCells() const {
    int n = 0;
    for (uint8_t c : cells)
        n += c ? 1 : 0;
    return n;
}

CBaseCounterManager<CTexturePage>& grPages() {
    // Built on first use, so static objects elsewhere can call this before main without depending
    // on initialization order.
    static CBaseCounterManager<CTexturePage> r;
    return r;
}

CBaseCounterManager<CPlaneAnim>& grSprites() {
    static CBaseCounterManager<CPlaneAnim> r;
    return r;
}

// --- the picture half of a sprite --------------------------------------------------------

CPlaneAnim::CPlaneAnim() = default;
CPlaneAnim::~CPlaneAnim() { ReleaseSpritePixels(this); }

// A null name becomes empty, and a long one is cut to 63 characters and the terminator.
static void copyName(char* dst, const char* src) { std::snprintf(dst, CPlaneAnim::kNameSize, "%s", src ? src : ""); }

void CPlaneAnim::SetNames(const char* n, const char* p, const char* a) {
    copyName(name, n);
    copyName(picture, p);
    copyName(alpha, a);
}

void MakeAlphaName(const char* picture, char* out, int outSize) {
    std::string p = picture ? picture : "";
    // Both separators count, and the dot is looked for in the file name alone, so a dot in a
    // folder name is not taken for an extension.
    size_t slash = p.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? "" : p.substr(0, slash);
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    size_t dot = file.rfind('.');
    file = (dot == std::string::npos ? file : file.substr(0, dot)) + ".tga";
    // A picture without a folder keeps its alpha beside it, not in the root folder.
    std::string result = slash == std::string::npos ? "_" + file : folder + "/_" + file;
    std::snprintf(out, size_t(outSize), "%s", result.c_str());
}

// --- placement -----------------------------------------------------------------------

static bool placeOne(CPlaneAnim* s, const sTexFormat& f, int x, int y, int w, int h) {
    // Pieces fill from slot 0 without gaps; loading and releasing stop at the first slot with no
    // page.
    int slot = 0;
    while (slot < CPlaneAnim::kMaxPieces && s->pieces[slot].page)
        ++slot;
    if (slot == CPlaneAnim::kMaxPieces)
        return false;
    auto& pages = grPages();
    // The first pass tries the pages at hand. If none has room a page is added, and the second
    // pass finds it: an empty page can take a block from PlaceBlock, which cuts them to at most
    // 256 x 256.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < pages.Capacity(); ++i) {
            CTexturePage* p = pages.At(i);
            int cx, cy;
            // The registry may have empty entries. FindRoom comes last, after the cheap tests, and
            // sets cx and cy only when it succeeds.
            if (!p || p->width != CTexturePage::kSize || p->height != CTexturePage::kSize || p->format.code != f.code ||
                !p->FindRoom(w, h, &cx, &cy))
                continue;
            p->MarkCells(cx * CTexturePage::kCell, cy * CTexturePage::kCell, w, h, 1);
            sSpritePiece& piece = s->pieces[slot];
            piece.x = int16_t(x), piece.y = int16_t(y);
            piece.pageX = int16_t(cx * CTexturePage::kCell), piece.pageY = int16_t(cy * CTexturePage::kCell);
            piece.width = int16_t(w), piece.height = int16_t(h);
            piece.page = p;
            return true;
        }
        if (pass == 0)
            pages.Add(new CTexturePage(f));
    }
    return false;
}

// A 600 x 300 block is cut at x 0, 256 and 512 and at y 0 and 256, giving six pieces, the last one
// 88 x 44. On false the pieces already placed stay with the sprite until ReleaseSpritePixels.
bool PlaceBlock(CPlaneAnim* s, const sTexFormat& f, int x, int y, int w, int h) {
    if (!s || w <= 0 || h <= 0)
        return false;
    constexpr int S = CTexturePage::kSize;
    for (int by = 0; by < h; by += S)
        for (int bx = 0; bx < w; bx += S)
            if (!placeOne(s, f, x + bx, y + by, std::min(S, w - bx), std::min(S, h - by)))
                return false;
    return true;
}

// The cells a piece takes: its rectangle on the page rounded up to whole cells.
static gpu::TextureRect cellsOf(const sSpritePiece& piece) {
    constexpr int C = CTexturePage::kCell;
    // A piece at pageX 32 and 20 wide ends at 52; (52 + 15) / 16 * 16 = 64, so its cells are 32
    // wide.
    int right = std::min<int>(piece.page->width, (piece.pageX + piece.width + C - 1) / C * C);
    int bottom = std::min<int>(piece.page->height, (piece.pageY + piece.height + C - 1) / C * C);
    return {piece.pageX, piece.pageY, right - piece.pageX, bottom - piece.pageY};
}

// Sets every bit of a rectangle of a locked page to 0: transparent black in every format.
static void clearTexels(const gpu::TextureLock& lk, const sTexFormat& f, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    for (int row = y; row < y + h; ++row)
        std::memset(lk.bits + size_t(row) * lk.pitch + size_t(x) * f.bytesPerPixel, 0, size_t(w) * f.bytesPerPixel);
}

// Linear filtering at a picture's edge reads the texels just outside it, so cells that are
// not part of a picture must hold nothing: freed cells are cleared here, and a picture clears
// the rest of its last cells when it is loaded.
static void clearFreedCells(const sSpritePiece& piece) {
    gpu::Backend* be = grBackend();
    if (!be || !piece.page->texture)
        return;
    gpu::TextureLock lk = be->lock(piece.page->texture, gpu::LockUse::Write);
    if (!lk.bits)
        return;
    gpu::TextureRect cells = cellsOf(piece);
    clearTexels(lk, piece.page->format, cells.x, cells.y, cells.width, cells.height);
    be->unlock(piece.page->texture, cells);
    grTextureChanged();
}

// Works in three steps: free the cells of the pieces, clear the texels on pages still in use, then
// delete the empty pages. Freeing comes first because UsedCells must already show the final state
// when the second step asks it.
void ReleaseSpritePixels(CPlaneAnim* s) {
    if (!s)
        return;
    CTexturePage* touched[CPlaneAnim::kMaxPieces];
    int n = 0, pieces = 0;
    for (; pieces < CPlaneAnim::kMaxPieces && s->pieces[pieces].page; ++pieces) {
        sSpritePiece& piece = s->pieces[pieces];
        piece.page->MarkCells(piece.pageX, piece.pageY, piece.width, piece.height, 0);
        // A page holding several pieces is listed once, or it would be deleted twice.
        if (std::find(touched, touched + n, piece.page) == touched + n)
            touched[n++] = piece.page;
    }
    // A page left empty goes away with its texture; only pages that stay need clearing.
    for (int i = 0; i < pieces; ++i) {
        if (s->pieces[i].page->UsedCells() > 0)
            clearFreedCells(s->pieces[i]);
        s->pieces[i] = sSpritePiece{};
    }
    for (int i = 0; i < n; ++i)
        if (touched[i]->UsedCells() == 0) {
            // Taken out of the registry before the delete, so placeOne cannot meet a dead pointer
            // there.
            grPages().Remove(touched[i]);
            delete touched[i];
        }
}

// --- loading ---------------------------------------------------------------------------

void LoadSpritePixels(CPlaneAnim* s) {
    if (!s)
        return;
    ReleaseSpritePixels(s);
    if (!s->name[0]) {
        // Made in code: an empty block of the recorded size.
        PlaceBlock(s, grColourFormat(), 0, 0, s->width, s->height);
        s->srcX = s->srcY = 0;
        s->srcW = s->width;
        s->srcH = s->height;
        return;
    }
    std::unique_ptr<cFileImage> pic(ReadImage(s->picture));
    std::unique_ptr<cFileImage> alpha(ReadImage(s->alpha));
    if (pic && alpha) {
        if (std::abs(pic->width) != std::abs(alpha->width))
            plat::messageBox("x-size of texture != x-size of alpha", s->name);
        if (std::abs(pic->height) != std::abs(alpha->height))
            plat::messageBox("y-size of texture != y-size of alpha", s->name);
    }
    cFileImage* colour = pic ? pic.get() : alpha.get();
    // A 32-bit picture is its own alpha picture.
    cFileImage* alphaSrc = alpha.get();
    if (!alphaSrc && pic && pic->bitsPerPixel == 32)
        alphaSrc = pic.get();
    bool ownAlpha = !alphaSrc && pic && pic->HasOwnAlpha();

    if (colour && s->width == 0 && s->height == 0) {
        s->width = int16_t(std::min(std::abs(colour->width), 0x7FFF));
        s->height = int16_t(std::min(std::abs(colour->height), 0x7FFF));
        s->frames = 1;
        s->period = 1;
    }
    if (colour) {
        const sTexFormat& f = alphaSrc ? grAlphaFormat() : ownAlpha ? grMaskFormat() : grColourFormat();
        int bw = s->srcW > 0 ? s->srcW : s->width;
        int bh = s->srcH > 0 ? s->srcH : s->height;
        PlaceBlock(s, f, 0, 0, bw, bh);
        gpu::Backend* be = grBackend();
        for (sSpritePiece& piece : s->pieces) {
            if (!piece.page)
                break;
            if (!be || !piece.page->texture)
                continue;
            gpu::TextureLock lk = be->lock(piece.page->texture, gpu::LockUse::Write);
            if (!lk.bits)
                continue;
            sImageRegion r;
            r.srcX = piece.x, r.srcY = piece.y, r.width = piece.width, r.height = piece.height;
            r.dest = lk.bits, r.pitch = lk.pitch;
            r.destX = piece.pageX, r.destY = piece.pageY;
            r.destW = piece.page->width, r.destH = piece.page->height;
            r.format = &piece.page->format;
            colour->WriteColourTo(r);
            if (alphaSrc)
                alphaSrc->WriteAlphaTo(r);
            else if (ownAlpha)
                pic->WriteOwnAlpha(r);
            // The rest of the piece's last cells is cleared too: it may still hold a picture
            // released earlier. Only the piece's cells changed: the rest of the page is other
            // pictures.
            gpu::TextureRect cells = cellsOf(piece);
            int right = piece.pageX + piece.width, bottom = piece.pageY + piece.height;
            clearTexels(lk, piece.page->format, right, piece.pageY, cells.x + cells.width - right, cells.height);
            clearTexels(lk, piece.page->format, piece.pageX, bottom, piece.width, cells.y + cells.height - bottom);
            be->unlock(piece.page->texture, cells);
            grTextureChanged();
        }
    }
    pic.reset();
    alpha.reset();
    if (s->width == 0)
        plat::messageBox("file not found", s->name);
    if (s->srcW == 0 && s->srcH == 0) {
        s->srcX = s->srcY = 0;
        s->srcW = s->width;
        s->srcH = s->height;
    }
}

bool SavePage(CTexturePage* page, const char* path) {
    gpu::Backend* be = grBackend();
    if (!page || !be || !page->texture)
        return false;
    gpu::TextureLock lk = be->lock(page->texture, gpu::LockUse::ReadWrite);
    if (!lk.bits)
        return false;
    const sTexFormat& f = page->format;
    int bpp = f.bytesPerPixel;
    std::vector<uint8_t> bgr(size_t(page->width) * page->height * 3);
    for (int y = 0; y < page->height; ++y)
        for (int x = 0; x < page->width; ++x) {
            const uint8_t* p = lk.bits + size_t(y) * lk.pitch + size_t(x) * bpp;
            // The texel is put together low byte first, so the bytes 0x34 0x12 become 0x1234;
            // shift and bits then cut out a channel.
            uint32_t v = 0;
            for (int i = 0; i < bpp; ++i)
                v |= uint32_t(p[i]) << (8 * i);
            uint8_t* o = &bgr[(size_t(y) * page->width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                int bits = f.bits[c];
                uint32_t val = bits ? (v >> f.shift[c]) & ((1u << bits) - 1) : 0;
                // Channel 0 goes into the third byte, for the blue-green-red order of a TGA.
                // Values are moved to the top of the byte: a 5-bit 31 becomes 31 << 3 = 248.
                o[2 - c] = uint8_t(bits ? (val << (8 - bits)) : 0);
            }
        }
    be->unlock(page->texture, {}); // read only
    cTGAImage tga;
    return tga.Save(path, bgr.data(), 24, page->width, -page->height) == 0;
}
