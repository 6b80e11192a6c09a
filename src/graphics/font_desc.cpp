#include "graphics/font_desc.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxLine = 256;
constexpr long long kMaxValue = 65535; // glyph fields are 16-bit magnitudes

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Skips to the next digit or '-', reads a decimal integer, then skips the digits, points
// and minus signs that follow. Nothing left: 0, and p stays at the end.
int readNumber(const uint8_t*& p, const uint8_t* end) {
    while (p < end && !isDigit(*p) && *p != '-')
        ++p;
    if (p == end)
        return 0;
    const uint8_t* q = p;
    bool negative = false;
    if (*q == '-')
        negative = true, ++q;
    long long v = 0;
    while (q < end && isDigit(*q)) {
        v = v * 10 + (*q - '0');
        if (v > 0x7FFFFFFF)
            v = 0x7FFFFFFF;
        ++q;
    }
    while (p < end && (isDigit(*p) || *p == '.' || *p == '-'))
        ++p;
    return int(negative ? -v : v);
}

int32_t clampField(int v) { return int32_t(std::clamp<long long>(v, -kMaxValue, kMaxValue)); }

} // namespace

void ReadFontDescription(const uint8_t* data, size_t size, int pictureWidth, int pictureHeight, sFontTable* out) {
    sFontTable& t = *out;
    t = sFontTable{};
    const uint8_t* p = data;
    const uint8_t* end = data ? data + size : data;

    if (p != end) {
        readNumber(p, end); // not used
        t.lineHeight = clampField(readNumber(p, end));
        t.glyphCount = readNumber(p, end);
        // A line break directly after the header's last number.
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    t.tableSize = t.glyphCount > 256 ? 65536 : 256;
    t.glyphs.assign(size_t(t.tableSize), sGlyph{});

    int maxY = 0;
    bool ownSpace = false; // the description gives the space's advance
    for (int i = 0; i < t.glyphCount && p < end; ++i) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
            ++p;
        if (p == end)
            break;
        const uint8_t* lineEnd = p;
        while (lineEnd < end && lineEnd - p < kMaxLine && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        const uint8_t* q = p;
        p = lineEnd;

        int code = readNumber(q, lineEnd);
        int x = readNumber(q, lineEnd);
        int y = readNumber(q, lineEnd);
        int fourth = readNumber(q, lineEnd);
        int fifth = readNumber(q, lineEnd);
        sGlyph g;
        g.x = clampField(x);
        g.y = clampField(y);
        if (q < lineEnd) { // something follows the fifth number: code x y pre width post
            g.pre = clampField(fourth);
            g.width = clampField(fifth);
            g.post = clampField(readNumber(q, lineEnd));
        } else { // code x y width unused
            g.width = clampField(fourth);
        }
        if (code < 0 || code >= t.tableSize)
            break;
        // Glyphs reaching beyond the picture, or of no sensible size, are dropped.
        bool fits = g.x >= 0 && g.width >= 0 && g.x + g.width <= pictureWidth;
        if (!fits)
            g = sGlyph{};
        t.glyphs[size_t(code)] = g;
        if (code == ' ')
            ownSpace = fits;
        maxY = std::max(maxY, int(g.y));
    }

    int bandHeight = t.lineHeight + maxY;
    t.styleCount = bandHeight > 0 ? int(std::lround(double(pictureHeight) / double(bandHeight))) : 1;
    // Half the line height is far too wide for fonts whose line height includes outline and
    // shadow room, so a font that describes its space advances by that space instead.
    const sGlyph& space = t.glyphs[' '];
    t.spaceWidth = ownSpace ? space.pre + space.width + space.post : t.lineHeight / 2;
}

int FontBandForStyle(int styleCount, int style) {
    int band;
    switch (styleCount) {
    case 0:
    case 1:
        band = 0;
        break;
    case 2:
        band = (style == 2 || style == 3) ? 1 : 0;
        break;
    case 3:
        band = style == 0 ? 0 : style - 1;
        break;
    default:
        band = style;
        break;
    }
    return std::clamp(band, 0, std::max(0, styleCount - 1));
}

int FontTextWidth(const sFontTable& t, const char16_t* text, int maxChars) {
    if (!text)
        return 0;
    long long w = 0;
    for (int i = 0; text[i] && (maxChars < 0 || i < maxChars); ++i) {
        uint32_t code = text[i];
        if (code < 33) {
            w += t.spaceWidth;
            continue;
        }
        if (const sGlyph* g = t.Find(code))
            w += g->pre + g->width + g->post;
    }
    return int(std::clamp<long long>(w, -(1LL << 30), 1LL << 30));
}
