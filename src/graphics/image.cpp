#include "graphics/image.h"

#include "files/file.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <jpeglib.h>
}

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
// The decoder copies zero-length chunks from a null buffer (memcpy(0, p, 0)), which is
// harmless but trips the undefined-behaviour checker; address checks stay on.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("nonnull-attribute"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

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

// Floyd-Steinberg error diffusion over 8-bit channels laid out `stride` bytes per pixel.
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

} // namespace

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

// --- TGA -----------------------------------------------------------------------------

int cTGAImage::LoadFile(const char* path) {
    std::vector<uint8_t> data;
    if (!readWholeFile(path, data) || data.empty())
        return 1;
    return LoadMemory(data.data(), data.size());
}

int cTGAImage::LoadMemory(const uint8_t* data, size_t size) {
    Free();
    if (!data || size < 18)
        return 1;
    const uint8_t* h = data;
    int idLength = h[0], mapType = h[1], type = h[2];
    int w = le16(h + 12), ht = le16(h + 14);
    int bits = h[16], desc = h[17];
    // Uncompressed colour-mapped, true-colour and grey pictures only.
    if (type != 1 && type != 2 && type != 3)
        return 1;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 1;
    if (w <= 0 || ht <= 0)
        return 1;
    size_t offset = 18 + size_t(idLength);
    bool paletted = mapType != 0;
    if (paletted)
        offset += 256 * 3;
    size_t need = size_t(w) * ht * (bits / 8);
    if (offset > size || size - offset < need)
        return 1; // the header claims more pixels than the file holds
    file_.assign(data, data + size);
    width = w;
    height = ht;
    bitsPerPixel = bits;
    pixelOffset_ = offset;
    topDown_ = (desc & 0x20) != 0;
    paletted_ = paletted;
    if (paletted) {
        const uint8_t* p = file_.data() + 18 + idLength;
        for (int i = 0; i < 256; ++i) {
            palette_[i * 3 + 0] = p[i * 3 + 2];
            palette_[i * 3 + 1] = p[i * 3 + 1];
            palette_[i * 3 + 2] = p[i * 3 + 0];
        }
    } else {
        for (int i = 0; i < 256; ++i)
            palette_[i * 3] = palette_[i * 3 + 1] = palette_[i * 3 + 2] = uint8_t(i);
    }
    // A paletted 8-bit picture is its own mask when a black entry is used.
    ownAlpha_ = false;
    if (paletted && bits == 8) {
        bool used[256] = {};
        const uint8_t* px = file_.data() + pixelOffset_;
        for (size_t i = 0; i < size_t(w) * ht; ++i)
            used[px[i]] = true;
        for (int i = 0; i < 256 && !ownAlpha_; ++i)
            ownAlpha_ = used[i] && !(palette_[i * 3] | palette_[i * 3 + 1] | palette_[i * 3 + 2]);
    }
    return 0;
}

const uint8_t* cTGAImage::row(int y) const {
    int stored = topDown_ ? y : height - 1 - y;
    return file_.data() + pixelOffset_ + size_t(stored) * width * (bitsPerPixel / 8);
}

void cTGAImage::Sample(int x, int y, uint8_t rgb[3], uint8_t* alpha) const {
    const uint8_t* p = row(y) + size_t(x) * (bitsPerPixel / 8);
    switch (bitsPerPixel) {
    case 32:
        rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
        *alpha = p[3];
        break;
    case 24:
        rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
        *alpha = p[0];
        break;
    case 16: {
        uint16_t v = le16(p);
        rgb[0] = uint8_t(((v >> 10) & 31) << 3);
        rgb[1] = uint8_t(((v >> 5) & 31) << 3);
        rgb[2] = uint8_t((v & 31) << 3);
        *alpha = uint8_t((v & 31) << 3);
        break;
    }
    default: {
        const uint8_t* e = palette_ + size_t(p[0]) * 3;
        rgb[0] = e[0], rgb[1] = e[1], rgb[2] = e[2];
        *alpha = e[2]; // the entry's first stored byte (blue), as for 24-bit sources
        break;
    }
    }
}

int cTGAImage::Save(const char* path, const void* pixels, int bits, int w, int h) {
    if (!path || !pixels || w <= 0 || h == 0 || w > 0xFFFF || std::abs(h) > 0xFFFF ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return 1;
    uint8_t hdr[18] = {};
    hdr[2] = 2;
    hdr[12] = uint8_t(w), hdr[13] = uint8_t(w >> 8);
    int ah = std::abs(h);
    hdr[14] = uint8_t(ah), hdr[15] = uint8_t(ah >> 8);
    hdr[16] = uint8_t(bits);
    hdr[17] = h < 0 ? 0x20 : 8;
    std::vector<uint8_t> out(hdr, hdr + 18);
    const uint8_t* p = static_cast<const uint8_t*>(pixels);
    out.insert(out.end(), p, p + size_t(w) * ah * (bits / 8));
    return fileWriteAll(path, out.data(), out.size()) ? 0 : 1;
}

void cTGAImage::Free() {
    file_.clear();
    file_.shrink_to_fit();
    width = height = bitsPerPixel = 0;
    paletted_ = ownAlpha_ = false;
}

int cTGAImage::CopyRows(uint8_t* dest, int pitch) {
    if (file_.empty() || !dest)
        return -1;
    size_t rowBytes = size_t(width) * (bitsPerPixel / 8);
    for (int y = 0; y < height; ++y)
        std::memcpy(dest + size_t(y) * pitch, row(y), rowBytes);
    return 0;
}

const uint8_t* cTGAImage::GetPalette() { return paletted_ ? palette_ : nullptr; }
int cTGAImage::WriteOwnAlpha(const sImageRegion& r) {
    if (file_.empty())
        return -1;
    if (paletted_ && bitsPerPixel == 8)
        return writeAlpha(r, true);
    return writeAlpha(r, false);
}
int cTGAImage::WriteAlphaTo(const sImageRegion& r) { return file_.empty() ? -1 : writeAlpha(r, false); }
int cTGAImage::WriteColourTo(const sImageRegion& r) { return file_.empty() ? -1 : writeColour(r); }
int cTGAImage::HasNoPalette() { return paletted_ ? 0 : 1; }
int cTGAImage::HasOwnAlpha() { return ownAlpha_ ? 1 : 0; }

int cTGAImage::Dither(int rb, int gb, int bb) {
    if (file_.empty() || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return -1;
    static const int order[3] = {2, 1, 0};
    int bits[3] = {rb, gb, bb};
    ditherRows(file_.data() + pixelOffset_, width, height, bitsPerPixel / 8, order, bits);
    return 0;
}

// --- JPEG ----------------------------------------------------------------------------

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(e->jump, 1);
}
void jpegQuiet(j_common_ptr) {}

// Plain C-style decoding so that the error jump skips no destructor.
bool decodeJpeg(const uint8_t* data, size_t size, uint8_t** out, int* w, int* h) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    *out = nullptr;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegQuiet;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    if (cinfo.image_width > unsigned(kMaxImageSide) || cinfo.image_height > unsigned(kMaxImageSide) ||
        int64_t(cinfo.image_width) * cinfo.image_height > kMaxImagePixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    size_t rowBytes = size_t(cinfo.output_width) * 3;
    *out = static_cast<uint8_t*>(std::malloc(rowBytes * cinfo.output_height));
    if (!*out) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rowp = *out + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &rowp, 1);
    }
    *w = int(cinfo.output_width);
    *h = int(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

int cJPGImage::LoadFile(const char* path) {
    std::vector<uint8_t> data;
    if (!readWholeFile(path, data) || data.empty())
        return 1;
    return LoadMemory(data.data(), data.size());
}

int cJPGImage::LoadMemory(const uint8_t* data, size_t size) {
    Free();
    if (!data || size == 0)
        return 1;
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    if (!decodeJpeg(data, size, &px, &w, &h) || w <= 0 || h <= 0) {
        std::free(px);
        return 1;
    }
    rgb_.assign(px, px + size_t(w) * h * 3);
    std::free(px);
    width = w;
    height = h;
    bitsPerPixel = 24;
    return 0;
}

void cJPGImage::Free() {
    rgb_.clear();
    rgb_.shrink_to_fit();
    width = height = bitsPerPixel = 0;
}

void cJPGImage::Sample(int x, int y, uint8_t rgb[3], uint8_t* alpha) const {
    const uint8_t* p = rgb_.data() + (size_t(y) * width + x) * 3;
    rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
    *alpha = p[2];
}

int cJPGImage::WriteColourTo(const sImageRegion& r) { return rgb_.empty() ? -1 : writeColour(r); }

int cJPGImage::Dither(int rb, int gb, int bb) {
    if (rgb_.empty())
        return -1;
    static const int order[3] = {0, 1, 2};
    int bits[3] = {rb, gb, bb};
    ditherRows(rgb_.data(), width, height, 3, order, bits);
    return 0;
}

// --- PNG -----------------------------------------------------------------------------

namespace {
// True when every chunk's stated length fits in the file: a chunk that claims more than
// is there would make the decoder grow its buffer towards the claim.
bool pngChunksFit(const uint8_t* data, size_t size) {
    size_t pos = 8; // the signature
    while (pos + 12 <= size) {
        uint32_t len =
            uint32_t(data[pos]) << 24 | uint32_t(data[pos + 1]) << 16 | uint32_t(data[pos + 2]) << 8 | data[pos + 3];
        if (len > size - pos - 12)
            return false;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + size_t(len);
    }
    return pos == size;
}
} // namespace

int cPNGImage::LoadMemory(const uint8_t* data, size_t size) {
    Free();
    if (!data || size == 0 || size > size_t(INT32_MAX))
        return 1;
    int w = 0, h = 0, n = 0;
    // Read the size first: a damaged header must not make the decoder allocate gigabytes.
    if (!pngChunksFit(data, size) || !stbi_info_from_memory(data, int(size), &w, &h, &n) || w <= 0 || h <= 0 ||
        w > kMaxImageSide || h > kMaxImageSide || int64_t(w) * h > kMaxImagePixels)
        return 1;
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (!px)
        return 1;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        stbi_image_free(px);
        return 1;
    }
    rgba_.assign(px, px + size_t(w) * h * 4);
    stbi_image_free(px);
    width = w;
    height = h;
    bitsPerPixel = 32;
    return 0;
}

void cPNGImage::Free() {
    rgba_.clear();
    rgba_.shrink_to_fit();
    width = height = bitsPerPixel = 0;
}

void cPNGImage::Sample(int x, int y, uint8_t rgb[3], uint8_t* alpha) const {
    const uint8_t* p = rgba_.data() + (size_t(y) * width + x) * 4;
    rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
    *alpha = p[3];
}

int cPNGImage::WriteAlphaTo(const sImageRegion& r) { return rgba_.empty() ? -1 : writeAlpha(r, false); }
int cPNGImage::WriteColourTo(const sImageRegion& r) { return rgba_.empty() ? -1 : writeColour(r); }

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
