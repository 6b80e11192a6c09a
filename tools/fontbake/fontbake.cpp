// fontbake: makes a bitmap font for the game from a scalable font file (TrueType, OpenType,
// anything FreeType reads): the glyph sheet as a 32-bit PNG and its description (".fh")
// beside it. Up to four style bands, each with its own fill, outline and shadow, so that a
// button's normal, active and pressed looks come from one sheet.
//
//   fontbake --font FILE --size PX --out data/fonts/name.png [options]
//     --ranges 33-126,160-255   character codes to bake (default: Latin-1, 33-126,160-255)
//     --band SPEC               one style band (repeat up to four times); SPEC is a comma list:
//                               fill=RRGGBB[AA]  outline=RRGGBB[AA]:WIDTH  shadow=RRGGBB[AA]:DX:DY
//     --width PX                wrap glyph rows at this width (single-band fonts only)
//     --spacing PX              extra advance after every glyph (default 0)
#include "platform/fs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Colour {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Band {
    Colour fill;
    Colour outline;
    int outlineWidth = 0;
    Colour shadow{0, 0, 0, 160};
    int shadowDx = 0, shadowDy = 0;
    bool hasShadow = false;
};

struct Glyph {
    uint32_t code = 0;
    int w = 0, h = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage; // w x h
    int cellX = 0, cellY = 0;      // on the sheet
};

[[noreturn]] void fail(const std::string& msg) {
    std::fprintf(stderr, "fontbake: %s\n", msg.c_str());
    std::exit(1);
}

bool parseColour(const std::string& s, Colour* c) {
    if (s.size() != 6 && s.size() != 8)
        return false;
    for (char ch : s)
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
    if (s.size() == 6)
        v = v << 8 | 0xFF;
    c->r = uint8_t(v >> 24), c->g = uint8_t(v >> 16), c->b = uint8_t(v >> 8), c->a = uint8_t(v);
    return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p - start));
        if (p == std::string::npos)
            return out;
        start = p + 1;
    }
}

int parseInt(const std::string& s, const char* what) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < -4096 || v > 4096)
        fail(std::string("bad number for ") + what + ": '" + s + "'");
    return int(v);
}

Band parseBand(const std::string& spec) {
    Band b;
    for (const std::string& part : split(spec, ',')) {
        if (part.empty())
            continue;
        size_t eq = part.find('=');
        if (eq == std::string::npos)
            fail("band part without '=': " + part);
        std::string key = part.substr(0, eq);
        std::vector<std::string> v = split(part.substr(eq + 1), ':');
        if (key == "fill") {
            if (v.size() != 1 || !parseColour(v[0], &b.fill))
                fail("fill=RRGGBB[AA] expected: " + part);
        } else if (key == "outline") {
            if (v.size() != 2 || !parseColour(v[0], &b.outline))
                fail("outline=RRGGBB[AA]:WIDTH expected: " + part);
            b.outlineWidth = parseInt(v[1], "outline width");
            if (b.outlineWidth < 0 || b.outlineWidth > 16)
                fail("outline width must be 0..16");
        } else if (key == "shadow") {
            if (v.size() != 3 || !parseColour(v[0], &b.shadow))
                fail("shadow=RRGGBB[AA]:DX:DY expected: " + part);
            b.shadowDx = parseInt(v[1], "shadow dx");
            b.shadowDy = parseInt(v[2], "shadow dy");
            if (std::abs(b.shadowDx) > 16 || std::abs(b.shadowDy) > 16)
                fail("shadow offsets must be -16..16");
            b.hasShadow = true;
        } else {
            fail("unknown band part: " + key);
        }
    }
    return b;
}

std::vector<uint32_t> parseRanges(const std::string& s) {
    std::vector<uint32_t> codes;
    for (const std::string& r : split(s, ',')) {
        if (r.empty())
            continue;
        std::vector<std::string> ab = split(r, '-');
        if (ab.size() > 2)
            fail("bad range: " + r);
        long a = std::strtol(ab[0].c_str(), nullptr, 0);
        long b = ab.size() == 2 ? std::strtol(ab[1].c_str(), nullptr, 0) : a;
        if (a < 0 || b > 0xFFFF || a > b)
            fail("ranges must lie within 0..65535: " + r);
        for (long c = a; c <= b; ++c)
            if (c >= 33) // codes below 33 draw nothing; the space's advance is written on its own line
                codes.push_back(uint32_t(c));
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// Over-compositing of a colour with coverage onto an RGBA pixel.
void blendOver(uint8_t* px, const Colour& c, int coverage) {
    int a = c.a * coverage / 255;
    if (a == 0)
        return;
    int da = px[3];
    int outA = a + da * (255 - a) / 255;
    if (outA == 0)
        return;
    const uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        px[i] = uint8_t((src[i] * a + px[i] * da * (255 - a) / 255) / outA);
    px[3] = uint8_t(outA);
}

// Coverage grown by r pixels (a round brush).
std::vector<uint8_t> dilate(const std::vector<uint8_t>& src, int w, int h, int r) {
    if (r == 0)
        return src;
    std::vector<uint8_t> out(src.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -r; dy <= r && best < 255; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (dx * dx + dy * dy > r * r + r)
                        continue;
                    int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                        best = std::max(best, int(src[size_t(sy) * w + sx]));
                }
            out[size_t(y) * w + x] = uint8_t(best);
        }
    return out;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putBigEndian(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// A 32-bit PNG with every row unfiltered and zlib's strongest compression: a glyph sheet is
// mostly transparent runs, which compress best unfiltered, and unfiltered rows are the
// cheapest for the game to decode (about a third of the time of adaptively filtered ones).
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rows;
    rows.reserve((size_t(w) * 4 + 1) * size_t(h));
    for (int y = 0; y < h; ++y) {
        rows.push_back(0); // filter type: none
        const uint8_t* row = rgba.data() + size_t(y) * w * 4;
        rows.insert(rows.end(), row, row + size_t(w) * 4);
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, uint32_t(w));
    putBigEndian(header, uint32_t(h));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits a channel, RGBA, deflate, no filter, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return plat::writeFileAtomic(path, png.data(), png.size());
}

void usage() {
    std::fprintf(stderr, "usage: fontbake --font FILE --size PX --out PICTURE.png [--ranges 33-126,160-255]\n"
                         "                [--band fill=RRGGBB[AA],outline=RRGGBB[AA]:W,shadow=RRGGBB[AA]:DX:DY]...\n"
                         "                [--width PX] [--spacing PX] [--fallback FILE]...\n"
                         "  --fallback FILE  take the characters the font lacks from FILE (may be repeated)\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string fontPath, outPath, ranges = "33-126,160-255";
    std::vector<std::string> fallbackPaths;
    int size = 0, wrapWidth = 0, spacing = 0;
    std::vector<Band> bands;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--font")
            fontPath = value();
        else if (a == "--fallback")
            fallbackPaths.push_back(value());
        else if (a == "--size")
            size = parseInt(value(), "size");
        else if (a == "--out")
            outPath = value();
        else if (a == "--ranges")
            ranges = value();
        else if (a == "--band")
            bands.push_back(parseBand(value()));
        else if (a == "--width")
            wrapWidth = parseInt(value(), "width");
        else if (a == "--spacing")
            spacing = parseInt(value(), "spacing");
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            fail("unknown option " + a);
        }
    }
    if (fontPath.empty() || outPath.empty() || size <= 0 || size > 512) {
        usage();
        fail("--font, --out and a --size of 1..512 are needed");
    }
    if (bands.empty())
        bands.push_back(Band{});
    if (bands.size() > 4)
        fail("at most four style bands");
    std::vector<uint32_t> codes = parseRanges(ranges);

    FT_Library lib;
    if (FT_Init_FreeType(&lib))
        fail("FreeType did not start");
    FT_Face face;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &face))
        fail("cannot read the font file " + fontPath);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)))
        fail("the font has no size " + std::to_string(size));
    // Characters the font lacks come from the fallback fonts, in the order given, drawn on
    // the main font's baseline.
    std::vector<FT_Face> faces{face};
    for (const std::string& path : fallbackPaths) {
        FT_Face extra;
        if (FT_New_Face(lib, path.c_str(), 0, &extra))
            fail("cannot read the fallback font file " + path);
        if (FT_Set_Pixel_Sizes(extra, 0, FT_UInt(size)))
            fail("the fallback font has no size " + std::to_string(size));
        faces.push_back(extra);
    }

    // The room every band needs around a glyph: the widest outline and shadow.
    int grow = 0, shL = 0, shR = 0, shT = 0, shB = 0;
    for (const Band& b : bands) {
        grow = std::max(grow, b.outlineWidth);
        if (b.hasShadow) {
            shL = std::max(shL, -b.shadowDx), shR = std::max(shR, b.shadowDx);
            shT = std::max(shT, -b.shadowDy), shB = std::max(shB, b.shadowDy);
        }
    }
    int ascender = int(face->size->metrics.ascender >> 6);
    int descender = int(-(face->size->metrics.descender >> 6));
    int lineHeight = ascender + descender + 2 * grow + shT + shB;
    int baseline = grow + shT + ascender; // from the top of a line

    // The space: nothing to draw, but the font's own advance (the game otherwise gives a
    // space half the line height, far too wide once outline and shadow bands are in it).
    int spaceAdvance = -1;
    for (FT_Face f : faces)
        if (FT_UInt index = FT_Get_Char_Index(f, ' '); index != 0 && FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
            spaceAdvance = int(f->glyph->advance.x >> 6) + spacing;
            break;
        }

    std::vector<Glyph> glyphs;
    for (uint32_t code : codes) {
        FT_Face from = nullptr;
        FT_UInt index = 0;
        for (FT_Face f : faces)
            if ((index = FT_Get_Char_Index(f, code)) != 0) {
                from = f;
                break;
            }
        if (!from || FT_Load_Glyph(from, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
            continue;
        FT_GlyphSlot slot = from->glyph;
        Glyph g;
        g.code = code;
        g.advance = int(slot->advance.x >> 6) + spacing;
        int bw = int(slot->bitmap.width), bh = int(slot->bitmap.rows);
        // The cell: the bitmap plus outline and shadow room, the full line height tall.
        g.w = std::max(1, bw) + 2 * grow + shL + shR;
        g.h = lineHeight;
        g.left = int(slot->bitmap_left) - grow - shL;
        g.coverage.assign(size_t(g.w) * g.h, 0);
        int ox = grow + shL, oy = baseline - int(slot->bitmap_top);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                int dy = oy + y, dx = ox + x;
                if (dy < 0 || dy >= g.h || dx < 0 || dx >= g.w)
                    continue;
                const uint8_t* row = slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch;
                uint8_t v =
                    slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
                g.coverage[size_t(dy) * g.w + dx] = v;
            }
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty())
        fail("the font has none of the characters asked for");

    // Placement: one row for banded fonts (the bands are stacked a line height apart);
    // a single band may wrap at --width, rows one line height apart with no spare row.
    int sheetW = 0, rows = 1, x = 0;
    bool wrap = bands.size() == 1 && wrapWidth > 0;
    for (Glyph& g : glyphs) {
        if (wrap && x > 0 && x + g.w > wrapWidth)
            ++rows, x = 0;
        g.cellX = x;
        g.cellY = (rows - 1) * lineHeight;
        x += g.w;
        sheetW = std::max(sheetW, x);
    }
    int bandCount = int(bands.size());
    int sheetH = rows * lineHeight * bandCount;
    if (sheetW > 16384 || sheetH > 16384)
        fail("the sheet would be larger than 16384 pixels; use a smaller size or fewer characters");

    std::vector<uint8_t> rgba(size_t(sheetW) * sheetH * 4, 0);
    for (int bi = 0; bi < bandCount; ++bi) {
        const Band& b = bands[size_t(bi)];
        int bandTop = bi * rows * lineHeight;
        for (const Glyph& g : glyphs) {
            std::vector<uint8_t> grown = dilate(g.coverage, g.w, g.h, b.outlineWidth);
            auto put = [&](const std::vector<uint8_t>& cov, const Colour& c, int dx, int dy) {
                for (int y = 0; y < g.h; ++y)
                    for (int xx = 0; xx < g.w; ++xx) {
                        int sx = xx - dx, sy = y - dy;
                        if (sx < 0 || sy < 0 || sx >= g.w || sy >= g.h)
                            continue;
                        int v = cov[size_t(sy) * g.w + sx];
                        if (v)
                            blendOver(&rgba[(size_t(bandTop + g.cellY + y) * sheetW + g.cellX + xx) * 4], c, v);
                    }
            };
            if (b.hasShadow)
                put(grown, b.shadow, b.shadowDx, b.shadowDy);
            if (b.outlineWidth > 0)
                put(grown, b.outline, 0, 0);
            put(g.coverage, b.fill, 0, 0);
        }
    }
    size_t outSlash = outPath.find_last_of('/');
    if (outSlash != std::string::npos && outSlash > 0)
        plat::makeDirectories(outPath.substr(0, outSlash));
    if (!writePng(outPath, sheetW, sheetH, rgba))
        fail("cannot write " + outPath);

    // The description: "<size> <line height> <glyph count>", then "code x y pre width post",
    // the space first (no width, its advance as the post-offset). More than 256 glyph lines,
    // or any code above 255, needs the large table.
    int announced = int(glyphs.size()) + (spaceAdvance >= 0 ? 1 : 0);
    if (glyphs.back().code > 255)
        announced = std::max(announced, 257);
    std::string fh = std::to_string(size) + " " + std::to_string(lineHeight) + " " + std::to_string(announced) + "\n";
    if (spaceAdvance >= 0)
        fh += "32 0 0 0 0 " + std::to_string(spaceAdvance) + "\n";
    for (const Glyph& g : glyphs) {
        int pre = g.left, post = g.advance - g.left - g.w;
        fh += std::to_string(g.code) + " " + std::to_string(g.cellX) + " " + std::to_string(g.cellY) + " " +
              std::to_string(pre) + " " + std::to_string(g.w) + " " + std::to_string(post) + "\n";
    }
    std::string fhPath = outPath;
    size_t slash = fhPath.find_last_of("/\\"), dot = fhPath.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        fhPath.resize(dot);
    fhPath += ".fh";
    if (!plat::writeFileAtomic(fhPath, fh.data(), fh.size()))
        fail("cannot write " + fhPath);

    std::printf("%s: %d x %d, %d glyphs, line height %d, %d band%s\n%s\n", outPath.c_str(), sheetW, sheetH,
                int(glyphs.size()), lineHeight, bandCount, bandCount == 1 ? "" : "s", fhPath.c_str());
    for (FT_Face f : faces)
        FT_Done_Face(f);
    FT_Done_FreeType(lib);
    return 0;
}
