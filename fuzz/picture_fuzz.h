#pragma once
// Decodes arbitrary bytes as a picture and writes every pixel into a texture of each
// format: a damaged file gives no picture, never a read or write outside the data.
#include "graphics/device.h"
#include "graphics/image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Decoder> int fuzzPicture(const uint8_t* data, size_t size) {
    Decoder img;
    if (img.LoadMemory(data, size) != 0)
        return 0;
    static const gpu::Format formats[] = {gpu::Format::A8R8G8B8, gpu::Format::R5G6B5, gpu::Format::A4R4G4B4};
    const int tw = 64, th = 64;
    for (gpu::Format f : formats) {
        sTexFormat fmt = grDescribeFormat(f);
        std::vector<uint8_t> tex(size_t(tw) * th * fmt.bytesPerPixel + 8);
        sImageRegion r;
        r.srcX = 0, r.srcY = 0, r.width = 300, r.height = 300; // past the picture and the texture
        r.dest = tex.data(), r.pitch = tw * fmt.bytesPerPixel;
        r.destX = 3, r.destY = 5, r.destW = tw, r.destH = th;
        r.format = &fmt;
        img.WriteColourTo(r);
        img.WriteAlphaTo(r);
        img.WriteOwnAlpha(r);
    }
    img.HasOwnAlpha();
    return 0;
}
