// Sprites whose transparency comes from a separate picture: the input is a colour picture
// and an alpha picture (any of TGA, PNG and JPEG, told apart by their first bytes, as the
// game's names would), loaded as one sprite on the device, cut into frames and drawn.
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "support/fuzz_game.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* extensionFor(const std::string& bytes) {
    if (bytes.size() >= 4 && bytes.compare(0, 4, "\x89PNG") == 0)
        return ".png";
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8)
        return ".jpg";
    return ".tga";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startDrawing();
    fuzz::Halves in = fuzz::splitInput(data, size);
    std::string colour = std::string("sprite") + extensionFor(in.first);
    std::string alpha = std::string("_sprite") + extensionFor(in.second);
    if (!fuzz::writeFile(colour, in.first) || !fuzz::writeFile(alpha, in.second))
        return 0;
    CSprite* s = GetSprite(colour.c_str(), alpha.c_str(), true);
    if (!s)
        return 0;
    int frames = size > 0 ? 1 + data[size - 1] % 8 : 1;
    SetAnimation(s, 100, frames);
    grFrameStart();
    for (int t : {0, 50, 399})
        DrawSprite(-7, 13, s, t);
    DrawSpriteTinted(0, 600, 470, s, 0x80FF8040u, 0);
    DrawSpriteStretched(0, 5, 5, -300, 2, s, 1, 1, 3, 3, 0xFFFFFFFFu, 0);
    grFlip();
    Release(s);
    return 0;
}
