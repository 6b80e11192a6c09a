#include "graphics/font.h"

#include "files/file.h"

#include <cstdio>
#include <cstring>
#include <string>

CGraphFont::~CGraphFont() = default;

void FontDescriptionPath(const char* picture, char* out, int outSize) {
    std::string p = picture ? picture : "";
    size_t slash = p.find_last_of("/\\");
    size_t dot = p.rfind('.');
    // A dot counts as an extension only after the last slash: "a.b/font" becomes "a.b/font.fh",
    // while "a/font.tga" becomes "a/font.fh".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        p.resize(dot);
    p += ".fh";
    std::snprintf(out, size_t(outSize), "%s", p.c_str());
}

namespace {

void readDescription(CGraphFont* f) {
    char path[CPlaneAnim::kNameSize + 4];
    FontDescriptionPath(f->picture, path, sizeof path);
    unsigned char* data = nullptr;
    int size = fileReadAll(path, &data);
    // A failed read is passed on as size 0, which leaves a font without glyphs rather than an
    // error.
    ReadFontDescription(data, size > 0 ? size_t(size) : 0, f->width, f->height, &f->table);
    fileRelease(data);
    // One frame: the whole picture; the band count lives in the period.
    f->frames = 1;
    f->period = f->table.styleCount;
}

} // namespace

CGraphFont* GetFont(const char* name, const char* alphaName) {
    if (!name || !name[0])
        return nullptr;
    if (CSprite* s = FindSprite(name)) {
        if (auto* f = dynamic_cast<CGraphFont*>(s)) {
            f->AddRef();
            return f;
        }
        // Registered as a plain picture: the font is made beside it.
    }
    auto* f = new CGraphFont;
    RegisterSprite(f, name, alphaName);
    // Must follow RegisterSprite, because it reads the font's picture name, width and height.
    readDescription(f);
    return f;
}

void FontAddRef(CGraphFont* f) {
    if (f)
        f->AddRef();
}

void FontRelease(CGraphFont* f) {
    if (f)
        f->Release();
}

int TextWidth(const CGraphFont* f, const char16_t* text, int maxChars) {
    return f ? FontTextWidth(f->table, text, maxChars) : 0;
}

int LineHeight(const CGraphFont* f) { return f ? f->table.lineHeight : 0; }

void DrawText(uint32_t blend, const CGraphFont* f, int x, int y, const char16_t* text, uint32_t colour, int style,
              int xAlign, int yAlign) {
    if (!f)
        return;
    FontLayoutLine(f->table, x, y, text, style, xAlign, yAlign, [&](const sGlyphPlacement& g) {
        DrawSpriteStretched(blend, g.x, g.y, g.w, g.h, f, g.sx, g.sy, g.sw, g.sh, colour, 0);
    });
}

void DrawTextScaled(uint32_t blend, const CGraphFont* f, int x, int y, float scaleX, float scaleY, const char16_t* text,
                    uint32_t colour, int style, int xAlign, int yAlign) {
    if (!f)
        return;
    FontLayoutLineScaled(f->table, x, y, scaleX, scaleY, text, style, xAlign, yAlign, [&](const sGlyphPlacement& g) {
        DrawSpriteStretched(blend, g.x, g.y, g.w, g.h, f, g.sx, g.sy, g.sw, g.sh, colour, 0);
    });
}
