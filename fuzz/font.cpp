// Font description files: any bytes must read into a usable table, and measuring and laying
// out text with it must stay inside the table and the picture.
#include "graphics/font_desc.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes choose the picture size, the rest is the description.
    int picW = size > 0 ? data[0] * 4 : 256;
    int picH = size > 1 ? data[1] * 2 : 64;
    const uint8_t* desc = size > 2 ? data + 2 : data;
    size_t descSize = size > 2 ? size - 2 : 0;

    sFontTable t;
    ReadFontDescription(desc, descSize, picW, picH, &t);
    if (t.glyphs.size() != size_t(t.tableSize) || (t.tableSize != 256 && t.tableSize != 65536))
        std::abort();
    for (const sGlyph& g : t.glyphs)
        if (g.width != 0 && (g.x < 0 || g.width < 0 || g.x + g.width > picW))
            std::abort();

    char16_t text[64];
    size_t n = 0;
    for (size_t i = 0; i + 1 < descSize && n < 63; i += 2)
        text[n++] = char16_t(desc[i] | desc[i + 1] << 8);
    text[n] = 0;
    for (size_t i = 0; i < n; ++i)
        if (text[i] == 0)
            text[i] = u'A';
    FontTextWidth(t, text, int(n / 2));
    for (int style = 0; style < 4; ++style) {
        FontLayoutLine(t, 10, 10, text, style, style - 1, 1 - style, [&](const sGlyphPlacement& g) {
            if (g.sx < 0 || g.sx + g.sw > picW)
                std::abort();
        });
        FontLayoutLineScaled(t, 10, 10, 1.5f, 0.5f, text, style, 0, 0, [](const sGlyphPlacement&) {});
    }
    ForEachTextLine(text, [](const char16_t*, int) {});
    return 0;
}
