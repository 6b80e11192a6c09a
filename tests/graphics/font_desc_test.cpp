// The font description reader, measuring, band selection and the layout of a line.
#include "graphics/font_desc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the bytes of the text are passed, without a terminator, so the reader has to stop by the
// length. The picture size matters to callers: it decides which glyphs fit and how many style
// bands there are.
sFontTable read(const std::string& text, int picW = 256, int picH = 32) {
    sFontTable t;
    ReadFontDescription(reinterpret_cast<const uint8_t*>(text.data()), text.size(), picW, picH, &t);
    return t;
}

// The announced count and the number of lines are separate so that a test can make them disagree.
// Codes run upwards from firstCode, and each glyph is 4 wide with no offsets, in the six-number
// form: code, x, y, pre, width, post.
std::string manyGlyphs(int announced, int lines, int firstCode) {
    std::string s = "0 20 " + std::to_string(announced) + "\n";
    for (int i = 0; i < lines; ++i)
        s += std::to_string(firstCode + i) + " 0 0 0 4 0\n";
    return s;
}

TEST(FontDescription, GlyphLineForms) {
    // The second glyph line ends with the text itself, straight after its fifth number, which is
    // one of the endings that select the five-number form.
    sFontTable t = read("0 20 2\n65 10 0 1 12 2\n66 30 0 12 20");
    EXPECT_EQ(t.lineHeight, 20);
    EXPECT_EQ(t.glyphCount, 2);
    const sGlyph& a = t.glyphs[65];
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.pre, 1);
    EXPECT_EQ(a.width, 12);
    EXPECT_EQ(a.post, 2);
    const sGlyph& b = t.glyphs[66];
    EXPECT_EQ(b.x, 30);
    EXPECT_EQ(b.width, 12) << "five numbers: width then an unused number";
    EXPECT_EQ(b.pre, 0);
    EXPECT_EQ(b.post, 0);
    // The measured width is the whole advance, pre + width + post: 1 + 12 + 2 = 15. B has no
    // offsets, so its advance is its width.
    EXPECT_EQ(FontTextWidth(t, u"A", -1), 15);
    EXPECT_EQ(FontTextWidth(t, u"B", -1), 12);
}

TEST(FontDescription, FiveNumbersEndedByCarriageReturnOrTrailingBlank) {
    // The carriage return directly after the fifth number must count as a line end; otherwise 12
    // would be taken as pre and 20 as width.
    sFontTable crlf = read("0 20 2\r\n66 30 0 12 20\r\n67 50 0 7 20\r\n");
    EXPECT_EQ(crlf.glyphs[66].width, 12);
    EXPECT_EQ(crlf.glyphs[67].width, 7);
    EXPECT_EQ(crlf.glyphs[67].x, 50);
    // Anything after the fifth number, even a blank, means the six-number form.
    sFontTable blank = read("0 20 1\n66 30 0 12 20 \n");
    EXPECT_EQ(blank.glyphs[66].pre, 12);
    EXPECT_EQ(blank.glyphs[66].width, 20);
    EXPECT_EQ(blank.glyphs[66].post, 0);
}

TEST(FontDescription, AnyNonNumericSeparatesAndPointsAreSkipped) {
    sFontTable t = read("v1.5, 18; 1\n\t  65:x=4,y=-0 pre=-1 w=9.75 post=3\n", 256, 18);
    EXPECT_EQ(t.lineHeight, 18) << "1.5 reads as 1 and the .5 is skipped";
    EXPECT_EQ(t.glyphs[65].x, 4);
    EXPECT_EQ(t.glyphs[65].pre, -1);
    EXPECT_EQ(t.glyphs[65].width, 9);
    EXPECT_EQ(t.glyphs[65].post, 3);
}

TEST(FontDescription, TableSizeFromTheGlyphCount) {
    // An announced count of 300 exceeds 256 and selects the large table. The codes run from 100 to
    // 399, so the last one is past the end of a small table.
    sFontTable big = read(manyGlyphs(300, 300, 100));
    EXPECT_EQ(big.tableSize, 65536);
    EXPECT_EQ(big.glyphs.size(), 65536u);
    EXPECT_EQ(big.glyphs[399].width, 4);

    // Exactly 256 announced glyphs still get the small table. The three lines hold codes 254, 255
    // and 256, so the last falls just outside it.
    sFontTable small = read(manyGlyphs(256, 3, 254));
    EXPECT_EQ(small.tableSize, 256);
    EXPECT_EQ(small.glyphs[254].width, 4);
    EXPECT_EQ(small.glyphs[255].width, 4);
    EXPECT_EQ(FontTextWidth(small, u"\u0100", -1), 0) << "code 256 ended the reading and is outside the table";

    // A code beyond the table ends the reading: later lines are not read.
    sFontTable stop = read("0 20 3\n65 0 0 0 4 0\n300 0 0 0 4 0\n66 0 0 0 4 0\n");
    EXPECT_EQ(stop.glyphs[65].width, 4);
    EXPECT_EQ(stop.glyphs[66].width, 0);
}

TEST(FontDescription, NoMoreLinesThanAnnounced) {
    // The header announces one glyph, so the line for 66 is left unread although it is well
    // formed.
    sFontTable t = read("0 20 1\n65 0 0 0 4 0\n66 0 0 0 4 0\n");
    EXPECT_EQ(t.glyphs[65].width, 4);
    EXPECT_EQ(t.glyphs[66].width, 0);
}

TEST(FontDescription, GlyphsBeyondThePictureAreDropped) {
    // The first two glyphs sit on either side of the limit: 250 + 6 = 256 is accepted, 251 + 6 =
    // 257 is not. A dropped glyph leaves its entry cleared, x included, and reading goes on.
    sFontTable t = read("0 20 3\n65 250 0 0 6 0\n66 251 0 0 6 0\n67 -4 0 0 6 0\n", 256, 20);
    EXPECT_EQ(t.glyphs[65].width, 6) << "250 + 6 = 256 still fits";
    EXPECT_EQ(t.glyphs[66].width, 0);
    EXPECT_EQ(t.glyphs[66].x, 0);
    EXPECT_EQ(t.glyphs[67].width, 0) << "a negative x reads outside the picture";
}

TEST(FontDescription, StyleBandsAndSpaceWidth) {
    // With glyphs at y 0, the picture height over the line height of 20 is rounded to the nearest
    // count: 29 gives one band and 30 gives two. A glyph at y 20 in a picture 40 high brings the
    // count down to one, because its row is already in use.
    struct {
        int picH, maxY, want;
    } cases[] = {{20, 0, 1}, {40, 0, 2}, {60, 0, 3}, {80, 0, 4}, {29, 0, 1}, {30, 0, 2}, {40, 20, 1}};
    for (auto c : cases) {
        std::string s = "0 20 1\n65 0 " + std::to_string(c.maxY) + " 0 4 0\n";
        sFontTable t = read(s, 256, c.picH);
        EXPECT_EQ(t.styleCount, c.want) << "picture " << c.picH << ", largest y " << c.maxY;
        EXPECT_EQ(t.spaceWidth, 10);
    }
    EXPECT_EQ(read("0 21 0\n").spaceWidth, 10) << "integer half";
}

TEST(FontDescription, ASpaceInTheDescriptionGivesTheSpaceWidth) {
    struct {
        const char* spaceLine; // "" when the description has none
        int want;
    } cases[] = {
        {"", 10},                 // half the line height
        {"32 0 0 0 0 6\n", 6},    // the baked form: no width, the advance as post-offset
        {"32 0 0 1 2 3\n", 6},    // pre + width + post
        {"32 0 0 7 99\n", 7},     // the five-number form: its width
        {"32 300 0 0 4 0\n", 10}, // beyond the picture: dropped, the rule stands
        {"32 0 0 0 0 0\n", 0},    // a space described as nothing is nothing
    };
    for (auto c : cases) {
        // The space line sits between A and B so that misreading its length would damage B. Three
        // glyphs are announced even when the space line is empty, which leaves two lines to read.
        std::string text = "0 20 3\n65 10 0 1 12 2\n" + std::string(c.spaceLine) + "66 30 0 0 8 0\n";
        sFontTable t = read(text);
        EXPECT_EQ(t.spaceWidth, c.want) << c.spaceLine;
        // The tab takes the same advance as the space. With a space of 6 the sum is 15 + 6 + 8 + 6
        // + 8 = 43.
        EXPECT_EQ(FontTextWidth(t, u"A B\tB", -1), 15 + c.want + 8 + c.want + 8) << c.spaceLine;
        EXPECT_EQ(t.glyphs[66].width, 8) << "the glyph after the space line is still read";
    }
}

TEST(FontDescription, EmptyOrMissing) {
    sFontTable t;
    // Null data of size zero must still leave a usable table of 256 empty entries, since measuring
    // looks characters up in it afterwards.
    ReadFontDescription(nullptr, 0, 0, 0, &t);
    EXPECT_EQ(t.tableSize, 256);
    EXPECT_EQ(t.lineHeight, 0);
    EXPECT_EQ(FontTextWidth(t, u"Hello", -1), 0);
    sFontTable cut = read("0 20 5\n65 1");
    EXPECT_EQ(cut.glyphs[65].x, 1) << "a cut line reads its missing numbers as 0";
    EXPECT_EQ(cut.glyphs[65].width, 0);
}

TEST(FontBandForStyle, EveryCount) {
    // Rows are band counts and columns are styles. With two bands, styles 0 and 1 share the upper
    // one and 2 and 3 the lower; with three, only styles 0 and 1 share. Counts of 0 and 1 leave
    // band 0 for each style.
    const int want[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 2}, {0, 1, 2, 3}};
    for (int count = 0; count <= 4; ++count)
        for (int style = 0; style < 4; ++style)
            EXPECT_EQ(FontBandForStyle(count, style), want[count][style]) << count << " bands, style " << style;
    EXPECT_EQ(FontBandForStyle(4, 7), 3) << "never a band the picture does not have";
    EXPECT_EQ(FontBandForStyle(3, -2), 0);
}

// The lines under test use two glyphs of different shape: A advances 15 but draws 12 pixels
// starting 1 to the right, and B advances and draws 8. This keeps an error in the offsets apart
// from one in the widths.
class FontLayout : public ::testing::Test {
protected:
    sFontTable t = read("0 20 2\n65 10 0 1 12 2\n66 30 0 0 8 0\n", 256, 40); // two bands

    // Collects the placements in the order they are emitted. For xa and ya, -1 puts the line after
    // the given point, 0 centres it there and 1 ends it there.
    std::vector<sGlyphPlacement> layout(const char16_t* text, int style, int xa, int ya, int x = 100, int y = 50) {
        std::vector<sGlyphPlacement> out;
        FontLayoutLine(t, x, y, text, style, xa, ya, [&](const sGlyphPlacement& g) { out.push_back(g); });
        return out;
    }
};

TEST_F(FontLayout, SpacesAndTabsAdvanceByHalfTheLineHeight) {
    // Five characters give three placements, because the space and the tab move the pen without
    // emitting a glyph.
    auto g = layout(u"A\tB B", 0, -1, -1);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].x, 101) << "pre-offset";
    EXPECT_EQ(g[1].x, 100 + 15 + 10);
    EXPECT_EQ(g[2].x, 100 + 15 + 10 + 8 + 10);
    EXPECT_EQ(FontTextWidth(t, u"A\tB B", -1), 15 + 10 + 8 + 10 + 8);
}

TEST_F(FontLayout, ADescribedSpaceAdvancesPlainAndScaledLines) {
    // Replaces the fixture's table with one whose space advances 4, so that the default of 10
    // would show up as a wrong position.
    t = read("0 20 3\n32 0 0 0 0 4\n65 10 0 1 12 2\n66 30 0 0 8 0\n", 256, 40);
    auto g = layout(u"A B", 0, -1, -1);
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[1].x, 100 + 15 + 4);
    auto centred = layout(u"A B", 0, 0, -1);
    // The line is 27 wide and the half is an integer, 13, so A lands at 101 - 13 = 88.
    EXPECT_EQ(centred[0].x, 101 - (15 + 4 + 8) / 2) << "alignment measures with the same space";
    std::vector<sGlyphPlacement> scaled;
    FontLayoutLineScaled(t, 100, 50, 2.0f, 2.0f, u"A B", 0, -1, -1,
                         [&](const sGlyphPlacement& p) { scaled.push_back(p); });
    ASSERT_EQ(scaled.size(), 2u);
    EXPECT_EQ(scaled[1].x, 100 + 2 * (15 + 4));
}

TEST_F(FontLayout, MaxCharsMeasuresOnlyTheFirstCharacters) {
    // The limit counts characters, not pixels: A, B and A give 38. A limit past the end stops at
    // the terminator, and -1, used elsewhere, measures the whole text.
    EXPECT_EQ(FontTextWidth(t, u"ABABABABAB", 3), 15 + 8 + 15);
    EXPECT_EQ(FontTextWidth(t, u"AB", 10), 23);
    EXPECT_EQ(FontTextWidth(t, u"AB", 0), 0);
}

TEST_F(FontLayout, AlignmentAndBands) {
    auto left = layout(u"AB", 0, -1, -1);
    auto centre = layout(u"AB", 0, 0, 0);
    auto right = layout(u"AB", 0, 1, 1);
    // The width of 23 halves to 11, so A moves from 101 to 90; right alignment moves it by the
    // full 23, to 78. Vertically the same rule uses the line height of 20.
    EXPECT_EQ(centre[0].x, left[0].x - 23 / 2);
    EXPECT_EQ(right[0].x, left[0].x - 23);
    EXPECT_EQ(left[0].y, 50);
    EXPECT_EQ(centre[0].y, 40);
    EXPECT_EQ(right[0].y, 30);
    EXPECT_EQ(left[0].sy, 0) << "normal state: the upper band";

    // With two bands, active and pressed text read the same source row, so only the one-pixel drop
    // in y tells them apart.
    auto active = layout(u"A", 2, -1, -1);
    auto pressed = layout(u"A", 3, -1, -1);
    EXPECT_EQ(active[0].sy, 20) << "active: the lower band";
    EXPECT_EQ(active[0].y, 50);
    EXPECT_EQ(pressed[0].sy, 20);
    EXPECT_EQ(pressed[0].y, 51) << "pressed text sits a pixel lower";
    EXPECT_EQ(pressed[0].sx, 10);
    EXPECT_EQ(pressed[0].sw, 12);
    EXPECT_EQ(pressed[0].h, 20);
}

TEST_F(FontLayout, ScaledLine) {
    std::vector<sGlyphPlacement> out;
    auto emit = [&](const sGlyphPlacement& g) { out.push_back(g); };
    // A zero scale must emit nothing as well as return 0, since the next call appends to the same
    // vector and its size is checked afterwards.
    EXPECT_EQ(FontLayoutLineScaled(t, 100, 50, 0, 1, u"AB", 0, -1, -1, emit), 0);
    // The result counts emitted glyphs, so the space is left out of the 2.
    EXPECT_EQ(FontLayoutLineScaled(t, 100, 50, 2, 1.5f, u"A B", 0, -1, 0, emit), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x, 102);
    EXPECT_EQ(out[0].w, 24);
    EXPECT_EQ(out[0].h, 30);
    // Centring uses the scaled height: 50 - 30 / 2 = 35.
    EXPECT_EQ(out[0].y, 35);
    EXPECT_EQ(out[1].x, 100 + 30 + 20);
    EXPECT_EQ(out[1].sw, 8) << "the source stays unscaled";
}

TEST(TextLines, SplitAtLineBreaks) {
    std::vector<std::u16string> lines;
    // The callback gets a pointer and a length into the text, not a terminated string. Two breaks
    // in a row give an empty line, and a lone "<" at the end remains part of the text.
    ForEachTextLine(u"one<>two<><>three<", [&](const char16_t* s, int n) { lines.emplace_back(s, size_t(n)); });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], u"one");
    EXPECT_EQ(lines[1], u"two");
    EXPECT_EQ(lines[2], u"");
    EXPECT_EQ(lines[3], u"three<");
}

} // namespace
