#include "graphics/device.h"

#include "platform/fs.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

bool grSaveScreenshot(const char* path) {
    if (!path || !*path)
        return false;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!grReadBackBuffer(px, &w, &h))
        return false;
    return grSavePicture(path, px, w, h);
}

bool grSavePicture(const char* path, const std::vector<uint32_t>& px, int w, int h) {
    if (!path || !*path || w <= 0 || h <= 0 || px.size() != size_t(w) * size_t(h))
        return false;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        rgb[i * 3 + 0] = uint8_t(px[i] >> 16);
        rgb[i * 3 + 1] = uint8_t(px[i] >> 8);
        rgb[i * 3 + 2] = uint8_t(px[i]);
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(append, &png, w, h, 3, rgb.data(), w * 3))
        return false;
    return plat::writeFileAtomic(path, png.data(), png.size());
}
