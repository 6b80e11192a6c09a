#pragma once
// Pictures for tests: screenshots read back, and small TGA files written byte by byte (not
// through the game's own writer, so that a fault there cannot hide in the fixtures).
#include <cstdint>
#include <string>
#include <vector>

namespace tt::test {

// A decoded picture, 0xAARRGGBB, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
Picture loadPng(const std::string& path);
// The pixels of two pictures of one size that differ inside the rectangle (x0, y0)-(x1, y1).
inline size_t differingIn(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// An uncompressed 32-bit TGA with 8 alpha bits, top row first; `argb` holds width * height
// pixels 0xAARRGGBB. bitsPerPixel 24 leaves the alpha out. False when the file cannot be
// written.
bool writeTga(const std::string& path, int width, int height, const std::vector<uint32_t>& argb, int bitsPerPixel = 32);
// The same, every pixel one colour.
bool writeSolidTga(const std::string& path, int width, int height, uint32_t argb = 0xFFFFFFFF);

} // namespace tt::test
