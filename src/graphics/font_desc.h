#pragma once
// The glyph tables of a bitmap font and the reader of its description file (".fh"), plus the
// measuring and layout of one line of text. Pure: the font picture's size comes in as
// numbers, so everything here runs without a device.
#include <cstddef>
#include <cstdint>
#include <vector>

struct sGlyph {
    int32_t x = 0, y = 0;                 // in the picture
    int32_t width = 0, pre = 0, post = 0; // advance = pre + width + post
};

struct sFontTable {
    int glyphCount = 0; // announced by the header
    int tableSize = 0;  // 256, or 65536 for more than 256 glyphs
    int lineHeight = 0;
    int spaceWidth = 0;         // advance of codes below 33: the described space, else line height / 2
    int styleCount = 0;         // bands stacked in the picture
    std::vector<sGlyph> glyphs; // tableSize entries; codes not described are all 0

    const sGlyph* Find(uint32_t code) const { return code < glyphs.size() ? &glyphs[code] : nullptr; }
};

// Reads a description (the whole file's bytes) for a picture of the given size. Never
// fails: missing numbers read as 0, a missing or empty file gives a font without glyphs.
void ReadFontDescription(const uint8_t* data, size_t size, int pictureWidth, int pictureHeight, sFontTable* out);

// The band a style (0..3, the drawing window's state plus its select value) draws from.
int FontBandForStyle(int styleCount, int style);

// Width of the first maxChars characters (all of them when maxChars is negative), up to
// the terminating 0.
int FontTextWidth(const sFontTable& t, const char16_t* text, int maxChars);

// One glyph of a laid-out line: where it goes and where it comes from in the picture.
struct sGlyphPlacement {
    int x, y, w, h;     // destination
    int sx, sy, sw, sh; // source in the picture
};

// Lays out one line as DrawText does: alignment (0 centre, above 0 right or bottom, below
// 0 left or top), the pressed style's 1-pixel drop, the band. Calls emit(placement) for
// every glyph to draw; answers the number of glyphs.
template <class Emit>
int FontLayoutLine(const sFontTable& t, int x, int y, const char16_t* text, int style, int xAlign, int yAlign,
                   Emit&& emit) {
    if (!text)
        return 0;
    long long px = x; // wide: a long text of wide glyphs must not overflow
    if (xAlign == 0)
        px -= FontTextWidth(t, text, -1) / 2;
    else if (xAlign > 0)
        px -= FontTextWidth(t, text, -1);
    if (style == 3)
        y += 1;
    if (yAlign == 0)
        y -= t.lineHeight / 2;
    else if (yAlign > 0)
        y -= t.lineHeight;
    int bandTop = FontBandForStyle(t.styleCount, style) * t.lineHeight;
    int n = 0;
    for (const char16_t* p = text; *p; ++p) {
        uint32_t code = *p;
        if (code < 33) {
            px += t.spaceWidth;
            continue;
        }
        const sGlyph* g = t.Find(code);
        if (!g)
            continue;
        long long gx = px + g->pre;
        if (g->width != 0 && gx > -(1LL << 30) && gx < (1LL << 30)) {
            emit(sGlyphPlacement{int(gx), y, g->width, t.lineHeight, g->x, bandTop + g->y, g->width, t.lineHeight});
            ++n;
        }
        px += g->pre + g->width + g->post;
    }
    return n;
}

// The same with scale factors (nothing when either is 0).
template <class Emit>
int FontLayoutLineScaled(const sFontTable& t, int x, int y, float scaleX, float scaleY, const char16_t* text, int style,
                         int xAlign, int yAlign, Emit&& emit);

// Splits a text at its "<>" line breaks: calls line(start, length) for every line.
template <class Line> void ForEachTextLine(const char16_t* text, Line&& line) {
    if (!text)
        return;
    const char16_t* start = text;
    const char16_t* p = text;
    for (; *p; ++p) {
        if (p[0] == u'<' && p[1] == u'>') {
            line(start, int(p - start));
            start = p + 2;
            ++p;
        }
    }
    line(start, int(p - start));
}

#include "graphics/font_desc_inl.h"
