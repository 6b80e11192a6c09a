#pragma once
// Bitmap fonts: a glyph picture and its description file ("name.fh" beside the picture),
// shared through the sprite registry like any picture. Text is 16-bit.
#include "graphics/font_desc.h"
#include "graphics/sprite.h"

class CGraphFont : public CSpriteExt {
public:
    ~CGraphFont() override;
    // The glyph tables, line height, space width and band count (the sprite's period holds
    // the band count too).
    sFontTable table;
};

// The description file of a font picture: the extension replaced by "fh".
void FontDescriptionPath(const char* picture, char* out, int outSize);

// Width of the first maxChars characters (all when negative), up to the terminating 0.
int TextWidth(const CGraphFont* font, const char16_t* text, int maxChars = -1);
int LineHeight(const CGraphFont* font);
// One line. style 0..3 chooses the band (and 3, pressed, drops the text a pixel); xAlign
// and yAlign: 0 centre, above 0 right or bottom, below 0 left or top of the text at x, y.
void DrawText(uint32_t blend, const CGraphFont* font, int x, int y, const char16_t* text, uint32_t colour, int style,
              int xAlign, int yAlign);
void DrawTextScaled(uint32_t blend, const CGraphFont* font, int x, int y, float scaleX, float scaleY,
                    const char16_t* text, uint32_t colour, int style, int xAlign, int yAlign);
