// What every picture format shares: the base reader, the conversion into texture formats,
// the dithering, and the choice of reader by file name.
#include "graphics/image.h"
#include "graphics/image_convert.h"

#include "files/file.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

uint32_t loadPixel(const uint8_t* p, int bpp) {
    uint32_t v = 0;
    for (int i = 0; i < bpp; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}
void storePixel(uint8_t* p, int bpp, uint32_t v) {
    for (int i = 0; i < bpp; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// The part of a region that lies inside both the picture and the texture: an alpha
// picture of another size, or a piece reaching past the picture, is never read outside.
struct Span {
    int x0, y0, x1, y1; // region-relative, half-open
};
bool clipRegion(const sImageRegion& r, int picW, int picH, Span* s) {
    if (!r.dest || !r.format || r.format->bytesPerPixel <= 0)
        return false;
    s->x0 = std::max({0, -r.srcX, -r.destX});
    s->y0 = std::max({0, -r.srcY, -r.destY});
    s->x1 = std::min({r.width, picW - r.srcX, r.destW - r.destX});
    s->y1 = std::min({r.height, picH - r.srcY, r.destH - r.destY});
    return s->x0 < s->x1 && s->y0 < s->y1;
}

uint32_t channelMask(int bits, int shift) { return bits ? ((1u << bits) - 1u) << shift : 0; }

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
void cFileImage::Sample(int, int, uint8_t rgb[3], uint8_t* alpha) const {
    rgb[0] = rgb[1] = rgb[2] = 0;
    *alpha = 0;
}

// Each channel brought to 8 bits, then reduced to the destination's bits by dropping low
// bits; bits outside the three colour channels are left as they are.
int cFileImage::writeColour(const sImageRegion& r) const {
    Span s;
    if (!clipRegion(r, std::abs(width), std::abs(height), &s))
        return 0;
    const sTexFormat& f = *r.format;
    int bpp = f.bytesPerPixel;
    uint32_t keep =
        ~(channelMask(f.bits[0], f.shift[0]) | channelMask(f.bits[1], f.shift[1]) | channelMask(f.bits[2], f.shift[2]));
    for (int y = s.y0; y < s.y1; ++y) {
        uint8_t* d = r.dest + size_t(r.destY + y) * r.pitch + size_t(r.destX + s.x0) * bpp;
        for (int x = s.x0; x < s.x1; ++x, d += bpp) {
            uint8_t rgb[3], a;
            Sample(r.srcX + x, r.srcY + y, rgb, &a);
            uint32_t v = loadPixel(d, bpp) & keep;
            for (int c = 0; c < 3; ++c)
                if (f.bits[c])
                    v |= uint32_t(rgb[c] >> (8 - std::min<int>(f.bits[c], 8))) << f.shift[c];
            storePixel(d, bpp, v);
        }
    }
    return 0;
}

int cFileImage::writeAlpha(const sImageRegion& r, bool ownMask) const {
    Span s;
    if (!clipRegion(r, std::abs(width), std::abs(height), &s))
        return 0;
    const sTexFormat& f = *r.format;
    if (f.bits[3] == 0)
        return 0;
    int bpp = f.bytesPerPixel;
    uint32_t mask = channelMask(f.bits[3], f.shift[3]);
    for (int y = s.y0; y < s.y1; ++y) {
        uint8_t* d = r.dest + size_t(r.destY + y) * r.pitch + size_t(r.destX + s.x0) * bpp;
        for (int x = s.x0; x < s.x1; ++x, d += bpp) {
            uint8_t rgb[3], a;
            Sample(r.srcX + x, r.srcY + y, rgb, &a);
            if (ownMask)
                a = (rgb[0] | rgb[1] | rgb[2]) ? 255 : 0;
            uint32_t v = loadPixel(d, bpp) & ~mask;
            v |= (uint32_t(a >> (8 - std::min<int>(f.bits[3], 8))) << f.shift[3]) & mask;
            storePixel(d, bpp, v);
        }
    }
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
