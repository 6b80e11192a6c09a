// PNG pictures, decoded with stb_image into 8-bit red, green, blue, alpha rows.
#include "graphics/image.h"

#include <cstring>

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
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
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
