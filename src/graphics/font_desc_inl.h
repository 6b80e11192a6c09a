/*
 * Lays out one line of text at a scale, emitting a scaled destination and an unscaled picture
 * source for each glyph with a width.
 */
#pragma once
// Scaled text layout (included by font_desc.h).
#include <cmath>

template <class Emit>
int FontLayoutLineScaled(const sFontTable& t, int x, int y, float scaleX, float scaleY, const char16_t* text, int style,
                         int xAlign, int yAlign, Emit&& emit) {
    if (!text || scaleX == 0 || scaleY == 0)
        return 0;
    // The pen stays fractional and only emitted positions are rounded, so errors don't add up:
    // advances of 5 at scale 1.5 from 0 land at 0, 8 and 15.
    float fx = float(x);
    if (xAlign == 0)
        fx -= scaleX * float(FontTextWidth(t, text, -1)) * 0.5f;
    else if (xAlign > 0)
        fx -= scaleX * float(FontTextWidth(t, text, -1));
    if (style == 3)
        y += 1;
    int h = int(std::lround(scaleY * float(t.lineHeight)));
    if (yAlign == 0)
        y -= h / 2;
    else if (yAlign > 0)
        y -= h;
    // Bands are found in the picture, so this uses the unscaled line height, not h.
    int bandTop = FontBandForStyle(t.styleCount, style) * t.lineHeight;
    int n = 0;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t code = *p;
        if (code < 33) {
            fx += scaleX * float(t.spaceWidth);
            continue;
        }
        const sGlyph* g = t.Find(code);
        if (!g)
            continue;
        if (g->width != 0) {
            emit(sGlyphPlacement{int(std::lround(fx + scaleX * float(g->pre))), y,
                                 int(std::lround(scaleX * float(g->width))), h, g->x, bandTop + g->y, g->width,
                                 t.lineHeight});
            ++n;
        }
        // Glyphs of zero width are not emitted but still advance the pen.
        fx += scaleX * float(g->pre + g->width + g->post);
    }
    return n;
}
