// PNG pictures, decoded into 8-bit red, green, blue, alpha rows: the game's own pictures
// (8-bit RGB or RGBA, not interlaced) by libdeflate and a row unfilter, several times as
// fast as stb_image's own inflater; every other kind, and anything the quick path does not
// take, with stb_image.
#include "graphics/image.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter in place; prior is the row above, unfiltered (zeros above the first).
bool unfilterRow(int filter, uint8_t* row, const uint8_t* prior, size_t bytes, int bpp) {
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = size_t(bpp); i < bytes; ++i)
            row[i] = uint8_t(row[i] + row[i - size_t(bpp)]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(row[i] + ((i >= size_t(bpp) ? row[i - size_t(bpp)] : 0) + prior[i]) / 2);
        return true;
    case 4:
        for (size_t i = 0; i < bytes; ++i) {
            bool left = i >= size_t(bpp);
            row[i] =
                uint8_t(row[i] + paeth(left ? row[i - size_t(bpp)] : 0, prior[i], left ? prior[i - size_t(bpp)] : 0));
        }
        return true;
    default:
        return false;
    }
}

// The quick path: an 8-bit RGB or RGBA picture without interlacing, with no chunks but its
// header, data, end and ancillary ones other than transparency, its data inflated in one call into a buffer of exactly
// the size it must have. Null for anything else, or when the data does not come out exactly right (stb_image then
// decides).
uint8_t* decodeCommonPng(const uint8_t* data, size_t size, int* width, int* height) {
    if (size < 33 || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return nullptr;
    const uint32_t w = bigEndian32(data + 16), h = bigEndian32(data + 20);
    const uint8_t depth = data[24], colourType = data[25], interlace = data[28];
    if (depth != 8 || (colourType != 2 && colourType != 6) || interlace != 0 || w == 0 || h == 0 ||
        w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide) || uint64_t(w) * h > uint64_t(kMaxImagePixels))
        return nullptr;
    const int channels = colourType == 6 ? 4 : 3;
    // The data as one run: a picture of one data chunk is read where it lies.
    std::vector<uint8_t> joined;
    const uint8_t* compressed = nullptr;
    size_t compressedSize = 0;
    bool ended = false;
    for (size_t pos = 33; pos + 12 <= size && !ended;) {
        const uint32_t len = bigEndian32(data + pos);
        const uint8_t* kind = data + pos + 4;
        if (len > size - pos - 12)
            return nullptr;
        const bool critical = (kind[0] & 0x20) == 0;
        if (std::memcmp(kind, "IDAT", 4) == 0) {
            if (compressed && joined.empty())
                joined.assign(compressed, compressed + compressedSize);
            if (!compressed)
                compressed = kind + 4;
            else
                joined.insert(joined.end(), kind + 4, kind + 4 + len);
            compressedSize += len;
        } else if (std::memcmp(kind, "IEND", 4) == 0) {
            ended = true;
        } else if (critical || std::memcmp(kind, "tRNS", 4) == 0) {
            return nullptr;
        }
        pos += 12 + size_t(len);
    }
    if (!ended || !compressed)
        return nullptr;
    if (!joined.empty())
        compressed = joined.data();
    const size_t stride = size_t(w) * size_t(channels);
    const size_t rawSize = size_t(h) * (stride + 1);
    std::unique_ptr<uint8_t[]> raw(new uint8_t[rawSize]); // every byte is written by the inflater
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (!inflater)
        return nullptr;
    // Exactly the rows' size, or stb_image decides (it refuses data that comes out longer).
    const libdeflate_result result =
        libdeflate_zlib_decompress(inflater, compressed, compressedSize, raw.get(), rawSize, nullptr);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS)
        return nullptr;
    auto* out = static_cast<uint8_t*>(std::malloc(size_t(w) * h * 4)); // freed as stb_image's pictures are
    if (!out)
        return nullptr;
    std::vector<uint8_t> zeros(stride, 0);
    const uint8_t* prior = zeros.data();
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = raw.get() + size_t(y) * (stride + 1);
        if (!unfilterRow(row[0], row + 1, prior, stride, channels)) {
            std::free(out);
            return nullptr;
        }
        uint8_t* dest = out + size_t(y) * w * 4;
        if (channels == 4) {
            std::memcpy(dest, row + 1, stride);
        } else {
            for (uint32_t x = 0; x < w; ++x) {
                std::memcpy(dest + size_t(x) * 4, row + 1 + size_t(x) * 3, 3);
                dest[size_t(x) * 4 + 3] = 255;
            }
        }
        prior = row + 1;
    }
    *width = int(w);
    *height = int(h);
    return out;
}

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

void cPNGImage::FreeDecoded::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

int cPNGImage::LoadMemory(const uint8_t* data, size_t size) {
    Free();
    if (!data || size == 0 || size > size_t(INT32_MAX))
        return 1;
    int w = 0, h = 0, n = 0;
    // Read the size first: a damaged header must not make the decoder allocate gigabytes.
    if (!pngChunksFit(data, size) || !stbi_info_from_memory(data, int(size), &w, &h, &n) || w <= 0 || h <= 0 ||
        w > kMaxImageSide || h > kMaxImageSide || int64_t(w) * h > kMaxImagePixels)
        return 1;
    stbi_uc* px = decodeCommonPng(data, size, &w, &h);
    if (!px)
        px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (!px)
        return 1;
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        stbi_image_free(px);
        return 1;
    }
    rgba_.reset(px);
    width = w;
    height = h;
    bitsPerPixel = 32;
    return 0;
}

void cPNGImage::Free() {
    rgba_.reset();
    width = height = bitsPerPixel = 0;
}

sPixelRows cPNGImage::Rows() const {
    if (!rgba_)
        return {};
    return {ePixelLayout::RGBA8, rgba_.get(), ptrdiff_t(width) * 4, nullptr};
}

int cPNGImage::WriteAlphaTo(const sImageRegion& r) { return !rgba_ ? -1 : writeAlpha(r, false); }
int cPNGImage::WriteColourTo(const sImageRegion& r) { return !rgba_ ? -1 : writeColour(r); }
