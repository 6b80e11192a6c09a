// What every picture format shares: the base reader, the conversion into texture formats,
// the dithering, and the choice of reader by file name.
#include "graphics/image.h"
#include "graphics/image_convert.h"
#include "graphics/image_prefetch.h"

#include "files/file.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The part of a region that lies inside both the picture and the texture: an alpha
// picture of another size, or a piece reaching past the picture, is never read outside.
struct Span {
    int x0, y0, x1, y1; // region-relative, half-open
};
bool clipRegion(const sImageRegion& r, int picW, int picH, Span* s) {
    if (!r.dest || !r.format || r.format->bytesPerPixel <= 0 || r.format->bytesPerPixel > 4)
        return false;
    s->x0 = std::max({0, -r.srcX, -r.destX});
    s->y0 = std::max({0, -r.srcY, -r.destY});
    s->x1 = std::min({r.width, picW - r.srcX, r.destW - r.destX});
    s->y1 = std::min({r.height, picH - r.srcY, r.destH - r.destY});
    return s->x0 < s->x1 && s->y0 < s->y1;
}

// n pixels of row y from column x, as 8-bit red, green, blue and the value each gives as an
// alpha source: the alpha byte where the picture has one, otherwise the blue value (so a
// colour picture used as an alpha picture gives its blue channel, and a paletted one the
// blue of its palette entry). out holds 4 bytes per pixel.
void decodeRow(const sPixelRows& rows, int x, int y, int n, uint8_t* out) {
    const uint8_t* p = rows.top + ptrdiff_t(y) * rows.stride;
    switch (rows.layout) {
    case ePixelLayout::RGBA8:
        std::memcpy(out, p + size_t(x) * 4, size_t(n) * 4);
        break;
    case ePixelLayout::RGB8:
        for (p += size_t(x) * 3; n-- > 0; p += 3, out += 4)
            out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[2];
        break;
    case ePixelLayout::BGRA8:
        for (p += size_t(x) * 4; n-- > 0; p += 4, out += 4)
            out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = p[3];
        break;
    case ePixelLayout::BGR8:
        for (p += size_t(x) * 3; n-- > 0; p += 3, out += 4)
            out[0] = p[2], out[1] = p[1], out[2] = p[0], out[3] = p[0];
        break;
    case ePixelLayout::XRGB1555:
        for (p += size_t(x) * 2; n-- > 0; p += 2, out += 4) {
            unsigned v = unsigned(p[0] | (p[1] << 8));
            out[0] = uint8_t(((v >> 10) & 31) << 3);
            out[1] = uint8_t(((v >> 5) & 31) << 3);
            out[2] = out[3] = uint8_t((v & 31) << 3);
        }
        break;
    case ePixelLayout::Indexed8: {
        const uint8_t* palette = rows.palette;
        for (p += x; n-- > 0; ++p, out += 4) {
            const uint8_t* e = palette + size_t(*p) * 3;
            out[0] = e[0], out[1] = e[1], out[2] = e[2], out[3] = e[2];
        }
        break;
    }
    case ePixelLayout::None:
        break;
    }
}

// A destination format reduced to what storing one pixel needs: each 8-bit channel loses
// its low `drop` bits and moves to its shift; a channel not written has mask 0. Bits
// outside the channels written stay as they are.
struct Packer {
    uint32_t keep = ~0u;
    uint32_t mask[4] = {};
    uint8_t drop[4] = {}, shift[4] = {};
    bool wholeBytes = true; // every channel written is 8 bits on a byte of its own
};

Packer packerFor(const sTexFormat& f, bool colour) {
    Packer k;
    for (int c = colour ? 0 : 3; c < (colour ? 3 : 4); ++c) {
        int bits = std::min<int>(f.bits[c], 8);
        if (bits == 0)
            continue;
        k.mask[c] = ((1u << bits) - 1u) << f.shift[c];
        k.drop[c] = uint8_t(8 - bits);
        k.shift[c] = f.shift[c];
        k.keep &= ~k.mask[c];
        k.wholeBytes = k.wholeBytes && bits == 8 && f.shift[c] % 8 == 0 && f.shift[c] / 8 < f.bytesPerPixel;
    }
    return k;
}

// Texture memory is little-endian (the byte at the lowest address holds bits 0..7).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are packed for a little-endian machine");
template <int Bpp> uint32_t loadPixel(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, Bpp);
    return v;
}
template <int Bpp> void storePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, Bpp); }

// Any format: each pixel read, its channels replaced, written back. The packing is copied
// into locals first: stores through a byte pointer could alias it and force reloads.
template <int Bpp> void packRow(const Packer& k, const uint8_t* px, int n, uint8_t* d) {
    const uint32_t keep = k.keep, m0 = k.mask[0], m1 = k.mask[1], m2 = k.mask[2], m3 = k.mask[3];
    const int d0 = k.drop[0], d1 = k.drop[1], d2 = k.drop[2], d3 = k.drop[3];
    const int s0 = k.shift[0], s1 = k.shift[1], s2 = k.shift[2], s3 = k.shift[3];
    for (; n-- > 0; px += 4, d += Bpp) {
        uint32_t v = loadPixel<Bpp>(d) & keep;
        v |= (uint32_t(px[0] >> d0) << s0 & m0) | (uint32_t(px[1] >> d1) << s1 & m1) |
             (uint32_t(px[2] >> d2) << s2 & m2) | (uint32_t(px[3] >> d3) << s3 & m3);
        storePixel<Bpp>(d, v);
    }
}

// Formats whose channels are whole bytes (the usual 32- and 24-bit ones): plain byte stores.
void storeColourBytes(const Packer& k, const uint8_t* px, int n, uint8_t* d, int bpp) {
    const int r = k.shift[0] / 8, g = k.shift[1] / 8, b = k.shift[2] / 8;
    for (; n-- > 0; px += 4, d += bpp)
        d[r] = px[0], d[g] = px[1], d[b] = px[2];
}
void storeAlphaBytes(const Packer& k, const uint8_t* px, int n, uint8_t* d, int bpp) {
    const int a = k.shift[3] / 8;
    for (; n-- > 0; px += 4, d += bpp)
        d[a] = px[3];
}

void packInto(const Packer& k, bool colour, const uint8_t* px, int n, uint8_t* d, int bpp) {
    if (k.wholeBytes && colour && k.mask[0] && k.mask[1] && k.mask[2])
        return storeColourBytes(k, px, n, d, bpp);
    if (k.wholeBytes && !colour)
        return storeAlphaBytes(k, px, n, d, bpp);
    switch (bpp) {
    case 1:
        return packRow<1>(k, px, n, d);
    case 2:
        return packRow<2>(k, px, n, d);
    case 3:
        return packRow<3>(k, px, n, d);
    default:
        return packRow<4>(k, px, n, d);
    }
}

// Black pixels become fully transparent, all others fully opaque.
void maskFromColour(uint8_t* px, int n) {
    for (; n-- > 0; px += 4)
        px[3] = (px[0] | px[1] | px[2]) ? 255 : 0;
}

// Writes the colour (or the alpha) of the region's pixels that lie inside the picture.
void convertRegion(const sPixelRows& rows, int picW, int picH, const sImageRegion& r, bool colour, bool ownMask) {
    Span s;
    if (rows.layout == ePixelLayout::None || !clipRegion(r, picW, picH, &s))
        return;
    const sTexFormat& f = *r.format;
    if (!colour && f.bits[3] == 0)
        return;
    Packer k = packerFor(f, colour);
    int n = s.x1 - s.x0;
    std::vector<uint8_t> line;
    // Pictures already in the row layout are read in place.
    bool inPlace = rows.layout == ePixelLayout::RGBA8 && !ownMask;
    if (!inPlace)
        line.resize(size_t(n) * 4);
    for (int y = s.y0; y < s.y1; ++y) {
        const uint8_t* px = line.data();
        if (inPlace) {
            px = rows.top + ptrdiff_t(r.srcY + y) * rows.stride + ptrdiff_t(r.srcX + s.x0) * 4;
        } else {
            decodeRow(rows, r.srcX + s.x0, r.srcY + y, n, line.data());
            if (ownMask)
                maskFromColour(line.data(), n);
        }
        packInto(k, colour, px, n, r.dest + size_t(r.destY + y) * r.pitch + size_t(r.destX + s.x0) * f.bytesPerPixel,
                 f.bytesPerPixel);
    }
}

} // namespace

void ditherRows(uint8_t* px, int w, int h, int stride, const int channelOrder[3], const int bits[3]) {
    std::vector<int> err(size_t(w + 2) * 2 * 3, 0);
    for (int y = 0; y < h; ++y) {
        int* cur = &err[size_t(y & 1) * (w + 2) * 3];
        int* nxt = &err[size_t((y + 1) & 1) * (w + 2) * 3];
        std::fill(nxt, nxt + (w + 2) * 3, 0);
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px + (size_t(y) * w + x) * stride;
            for (int c = 0; c < 3; ++c) {
                int keep = std::clamp(bits[c], 1, 8);
                int v = std::clamp(p[channelOrder[c]] + cur[(x + 1) * 3 + c] / 16, 0, 255);
                int q = v & ~((1 << (8 - keep)) - 1);
                p[channelOrder[c]] = uint8_t(q);
                int e = v - q;
                cur[(x + 2) * 3 + c] += e * 7;
                nxt[x * 3 + c] += e * 3;
                nxt[(x + 1) * 3 + c] += e * 5;
                nxt[(x + 2) * 3 + c] += e;
            }
        }
    }
}

bool readWholeFile(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path || !*path)
        return false;
    unsigned char* data = nullptr;
    int n = fileReadAll(path, &data);
    if (n > 0 && data)
        out.assign(data, data + n);
    fileRelease(data);
    return n > 0;
}

// --- the base: every operation answers -1 --------------------------------------------------

cFileImage::~cFileImage() = default;
int cFileImage::LoadFile(const char*) { return -1; }
int cFileImage::LoadMemory(const uint8_t*, size_t) { return -1; }
int cFileImage::Save(const char*, const void*, int, int, int) { return -1; }
void cFileImage::Free() {}
int cFileImage::CopyRows(uint8_t*, int) { return -1; }
const uint8_t* cFileImage::GetPalette() { return nullptr; }
int cFileImage::WriteOwnAlpha(const sImageRegion&) { return -1; }
int cFileImage::WriteAlphaTo(const sImageRegion&) { return -1; }
int cFileImage::WriteColourTo(const sImageRegion&) { return -1; }
int cFileImage::Dither(int, int, int) { return -1; }
int cFileImage::HasNoPalette() { return 0; }
int cFileImage::HasOwnAlpha() { return 0; }
sPixelRows cFileImage::Rows() const { return {}; }

// Each channel is brought to 8 bits, then reduced to the destination's bits by dropping low
// bits; row by row, with the picture's layout and the destination's packing chosen once.
int cFileImage::writeColour(const sImageRegion& r) const {
    convertRegion(Rows(), std::abs(width), std::abs(height), r, true, false);
    return 0;
}

int cFileImage::writeAlpha(const sImageRegion& r, bool ownMask) const {
    convertRegion(Rows(), std::abs(width), std::abs(height), r, false, ownMask);
    return 0;
}

// --- the factory -----------------------------------------------------------------------

cFileImage* OpenImage(const char* path) {
    if (!path)
        return nullptr;
    std::string lower(path);
    for (char& c : lower)
        c = plat::asciiLower(c);
    if (lower.find(".tga") != std::string::npos)
        return new cTGAImage;
    if (lower.find(".jpg") != std::string::npos)
        return new cJPGImage;
    if (lower.find(".png") != std::string::npos)
        return new cPNGImage;
    return nullptr;
}

cFileImage* ReadImage(const char* path) {
    if (!path || !*path)
        return nullptr;
    cFileImage* decodedAhead = nullptr;
    if (TakePrefetchedPicture(path, &decodedAhead))
        return decodedAhead;
    unsigned char* data = nullptr;
    int n = fileReadAll(path, &data);
    if (n <= 0 || !data) {
        fileRelease(data);
        return nullptr;
    }
    cFileImage* img = OpenImage(path);
    if (!img) {
        fileRelease(data);
        plat::messageBox("unknown file format", path);
        return nullptr;
    }
    int r = img->LoadMemory(data, size_t(n));
    fileRelease(data);
    if (r != 0) {
        delete img;
        return nullptr;
    }
    return img;
}
