#include "support/picture.h"

#include "support/game_run.h"

#include <algorithm>
#include <fstream>

#include <stb_image.h>

namespace tt::test {

Picture loadPng(const std::string& path) {
    Picture p;
    int comp = 0;
    std::string bytes = readFile(path);
    // The 4 asks for RGBA whatever the file holds; comp receives the file's own channel count and
    // is not used.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                                &p.width, &p.height, &comp, 4);
    if (!data) {
        // A failed load is a picture of size zero without pixels, so callers check the size before
        // at().
        p.width = p.height = 0;
        return p;
    }
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const unsigned char* c = data + i * 4;
        // Bytes 11 22 33 44 (R, G, B, A) become 0x44112233.
        p.pixels[i] = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    }
    stbi_image_free(data);
    return p;
}

bool writeTga(const std::string& path, int width, int height, const std::vector<uint32_t>& argb, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        argb.size() != size_t(width) * size_t(height) || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    std::string bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bool alpha = bitsPerPixel == 32;
    bytes[16] = char(bitsPerPixel);
    bytes[17] = alpha ? 0x28 : 0x20; // top row first, 8 alpha bits or none
    bytes.reserve(bytes.size() + argb.size() * 4);
    for (uint32_t px : argb) {
        bytes.push_back(char(px & 0xFF));
        bytes.push_back(char(px >> 8 & 0xFF));
        bytes.push_back(char(px >> 16 & 0xFF));
        if (alpha)
            bytes.push_back(char(px >> 24 & 0xFF));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

bool writeSolidTga(const std::string& path, int width, int height, uint32_t argb) {
    // A negative side counts as 0 here, so no huge vector is asked for; writeTga then refuses the
    // size.
    return writeTga(path, width, height,
                    std::vector<uint32_t>(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), argb));
}

} // namespace tt::test
