#include "support/game_run.h"

#include <stb_image.h>

namespace tt::test {

Picture loadPng(const std::string& path) {
    Picture p;
    int comp = 0;
    std::string bytes = readFile(path);
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                                &p.width, &p.height, &comp, 4);
    if (!data) {
        p.width = p.height = 0;
        return p;
    }
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        const unsigned char* c = data + i * 4;
        p.pixels[i] = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
    }
    stbi_image_free(data);
    return p;
}

} // namespace tt::test
