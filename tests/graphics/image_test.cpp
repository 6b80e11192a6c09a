/*
 * Small pictures are built in memory and passed through the readers, the texture writers, sprite
 * loading and page placement, and the results are compared with values worked out apart from that
 * code. Reader and converter tests need no device. The fixture tests call grInit() before they
 * load or place anything, because it settles the texture formats; they then write files to a
 * scratch folder, load sprites from them and read texels back through the fake device. The
 * conversion test pairs the table from conversionSources() with the rule in expectedPixel(), so
 * both must agree on the channel order red, green, blue, alpha.
 */
#include "files/file.h"
#include "graphics/image.h"
#include "graphics/texture.h"
#include "support/fake_device.h"
#include "support/scratch.h"

#include <stb_image_write.h>

#include <array>
#include <csetjmp>
#include <memory>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

using gpu::Format;

// An uncompressed TGA in memory. pixels are raw file bytes, rows in file order.
std::vector<uint8_t> tga(int w, int h, int bits, const std::vector<uint8_t>& pixels, bool topDown = true,
                         const std::vector<uint8_t>* palette = nullptr) {
    // An 18-byte header, zeroed, so fields not set below read as 0. That includes the palette's
    // length and entry size; the callers that give a palette pass 256 entries of 3 bytes.
    std::vector<uint8_t> f(18, 0);
    f[1] = palette ? 1 : 0;
    // Type 1 is a paletted picture and type 2 holds its colours directly. A grey picture needs
    // type 3, which a caller patches in afterwards.
    f[2] = palette ? 1 : 2;
    // Sizes are stored low byte first: a width of 300 becomes 44, 1 (1 * 256 + 44).
    f[12] = uint8_t(w), f[13] = uint8_t(w >> 8), f[14] = uint8_t(h), f[15] = uint8_t(h >> 8);
    f[16] = uint8_t(bits);
    // Bit 5 says that the first stored row is the top one; with the bit clear the first stored row
    // is the bottom one.
    f[17] = topDown ? 0x20 : 0;
    if (palette)
        f.insert(f.end(), palette->begin(), palette->end());
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// Fixture for tests that need the fake device and real files. Each test gets its own scratch
// folder, and the helpers write a file, load it as a sprite and read back single texels.
class Pictures : public FakeDevice {
protected:
    // Also the current folder: the debug dump writes "gerr.log" and its pages beside the game.
    tt::test::ScratchCurrentFolder scratch{"img"};
    // Initialised from scratch, so it must stay declared after it: members are built in the order
    // of declaration.
    std::string dir = scratch.path();
    // Writes the bytes into the scratch folder and returns the full path, ready for load() or
    // ReadImage(). A failed write marks the test as failed but does not stop it.
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string p = dir + "/" + name;
        EXPECT_TRUE(fileWriteAll(p.c_str(), bytes.data(), bytes.size()));
        return p;
    }
    // Takes x and y within the piece and adds the piece's place on its page. Rows are stepped by
    // the lock's pitch, which can be more than width times bytes per pixel. The bytes are joined
    // lowest first, so an A8R8G8B8 texel reads as 0xAARRGGBB and a 16-bit one fills the low half.
    uint32_t texel(const sSpritePiece& piece, int x, int y) {
        gpu::TextureLock lk = fake.lock(piece.page->texture);
        int bpp = piece.page->format.bytesPerPixel;
        const uint8_t* p = lk.bits + size_t(piece.pageY + y) * lk.pitch + size_t(piece.pageX + x) * bpp;
        uint32_t v = 0;
        for (int i = 0; i < bpp; ++i)
            v |= uint32_t(p[i]) << (8 * i);
        return v;
    }
    // Runs the normal sprite loading on a sprite that is not added to grSprites(), so the returned
    // pointer is its owner. A sprite comes back even when the picture cannot be read; its first
    // piece then has no page, so tests check that before they use texel().
    std::unique_ptr<CPlaneAnim> load(const std::string& pic, const std::string& alpha) {
        auto s = std::make_unique<CPlaneAnim>();
        s->SetNames(pic.c_str(), pic.c_str(), alpha.c_str());
        LoadSpritePixels(s.get());
        return s;
    }
};

// The extension is looked for anywhere in the name, ignoring case, in the order .tga, .jpg, .png.
// So "title.tga.jpg" opens as a TGA and "x.png.jpg" as a JPEG, while "tga" without its dot matches
// nothing.
TEST(ImageFactory, DecidesByContainmentTgaFirst) {
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {{"Data\\Menu\\Start.PNG", "png"}, {"title.tga.jpg", "tga"}, {"a.JPG", "jpg"}, {"x.png.jpg", "jpg"},
                 {"readme.txt", nullptr},          {"tga", nullptr}};
    for (const Case& c : cases) {
        std::unique_ptr<cFileImage> img(OpenImage(c.name));
        // An object that is neither TGA nor JPEG counts as PNG here. For an unknown kind both
        // sides are null, which EXPECT_STREQ accepts as equal.
        const char* got = !img                                  ? nullptr
                          : dynamic_cast<cTGAImage*>(img.get()) ? "tga"
                          : dynamic_cast<cJPGImage*>(img.get()) ? "jpg"
                                                                : "png";
        EXPECT_STREQ(got, c.kind) << c.name;
    }
}

// The alpha name is the folder, then "/_", the bare name and ".tga". The last separator becomes a
// forward slash while earlier ones stay as they were. A name without an extension just gains one,
// and a dot in a folder name, as in "a.b", is not taken for an extension.
TEST(AlphaName, BesideThePictureWithAnUnderscore) {
    struct Case {
        const char* pic;
        const char* alpha;
    } cases[] = {{"data/menu/start.jpg", "data/menu/_start.tga"},
                 {"data\\fx\\snow", "data\\fx/_snow.tga"},
                 {"logo.png", "_logo.tga"},
                 {"data/a.b/c.jpg", "data/a.b/_c.tga"}};
    for (const Case& c : cases) {
        char out[64];
        MakeAlphaName(c.pic, out, sizeof out);
        EXPECT_STREQ(out, c.alpha);
    }
}

// Rows come out top first whatever their order in the file, and a damaged file is refused by a
// nonzero result. One reader object is loaded again and again, so an earlier good load must not
// make a later bad one succeed.
TEST(TgaReader, RowOrderChannelsAndBadFiles) {
    // 2 x 2, 24 bits, stored bottom-up: the first stored row is the bottom one.
    std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, /*top*/ 7, 8, 9, 10, 11, 12};
    cTGAImage img;
    auto file = tga(2, 2, 24, px, false);
    ASSERT_EQ(img.LoadMemory(file.data(), file.size()), 0);
    std::vector<uint8_t> rows(12);
    // The second argument is the distance between output rows in bytes: 2 pixels of 3 bytes. The
    // top row, stored last and starting with 7, must land at rows[0], and the bottom row at
    // rows[6].
    ASSERT_EQ(img.CopyRows(rows.data(), 6), 0);
    EXPECT_EQ(rows[0], 7);
    EXPECT_EQ(rows[6], 1);
    EXPECT_EQ(img.HasNoPalette(), 1);

    // A header that claims more pixels than the file holds, damaged headers.
    auto shortFile = file;
    // The header asks for 12 pixel bytes after its own 18, and 29 bytes in all are one too few.
    shortFile.pop_back();
    EXPECT_NE(img.LoadMemory(shortFile.data(), shortFile.size()), 0);
    auto rle = file;
    // Type 10 is the run-length packed form of type 2, which the reader refuses.
    rle[2] = 10;
    EXPECT_NE(img.LoadMemory(rle.data(), rle.size()), 0);
    auto oddBits = file;
    oddBits[16] = 15;
    EXPECT_NE(img.LoadMemory(oddBits.data(), oddBits.size()), 0);
    // One byte less than the header itself.
    EXPECT_NE(img.LoadMemory(file.data(), 17), 0);
    auto paletteMissing = file;
    // The header now promises a palette, but the 12 bytes that follow have no room for one.
    paletteMissing[1] = 1;
    EXPECT_NE(img.LoadMemory(paletteMissing.data(), paletteMissing.size()), 0);
}

// Save() takes the row order from the sign of the height: a negative one marks the rows as top
// first. The height stored in the file is positive either way.
TEST(TgaWriter, HeaderAndRoundTrip) {
    tt::test::ScratchFolder scratch{"tgaw"};
    std::string path = scratch.file("out.tga");
    uint8_t px[2 * 3 * 3];
    for (int i = 0; i < 18; ++i)
        px[i] = uint8_t(i * 10);
    cTGAImage w;
    ASSERT_EQ(w.Save(path.c_str(), px, 24, 2, -3), 0);
    unsigned char* data = nullptr;
    int n = fileReadAll(path.c_str(), &data);
    // 18 header bytes and 2 * 3 pixels of 3 bytes each, with no padding between rows.
    ASSERT_EQ(n, 18 + 18);
    EXPECT_EQ(data[2], 2);
    EXPECT_EQ(data[12], 2);
    EXPECT_EQ(data[14], 3);
    EXPECT_EQ(data[16], 24);
    EXPECT_EQ(data[17], 0x20);
    cTGAImage r;
    ASSERT_EQ(r.LoadMemory(data, size_t(n)), 0);
    // The buffer from fileReadAll() goes back through fileRelease(), and must do so before data is
    // used for the second read below.
    fileRelease(data);
    uint8_t back[18];
    ASSERT_EQ(r.CopyRows(back, 6), 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 18), std::vector<uint8_t>(px, px + 18));
    ASSERT_EQ(w.Save(path.c_str(), px, 24, 2, 3), 0);
    n = fileReadAll(path.c_str(), &data);
    // With a positive height bit 5 is clear, so the same bytes now count as bottom row first.
    EXPECT_EQ(data[17], 8);
    fileRelease(data);
}

TEST_F(Pictures, ColourConversionDropsLowBitsAndHonoursThePitch) {
    // Both settings must be in place before grInit(), which chooses the colour format from the
    // desktop's. The extra 16 bytes per row catch a writer that takes the row length for the
    // pitch.
    fake.store.pitchPad = 16;
    fake.desktop.format = Format::R5G6B5;
    ASSERT_EQ(grInit(640, 480, 16, 0), 0);
    ASSERT_EQ(grColourFormat().code, Format::R5G6B5);
    // 3 x 2, 24 bits: colours chosen so that each channel has low bits to drop.
    std::vector<uint8_t> px = {0xFF, 0xFF, 0xFF, 0x07, 0x03, 0xF8, 0x18, 0x84, 0x21,
                               0x00, 0x00, 0x00, 0x08, 0x04, 0x08, 0xFF, 0x00, 0x00};
    auto s = load(put("c.tga", tga(3, 2, 24, px)), dir + "/none.tga");
    ASSERT_NE(s->pieces[0].page, nullptr);
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    // Low bits are cut off, not rounded. The second pixel is red F8, green 03, blue 07: green and
    // blue shift down to 0 and the texel is 0xF800, where rounding would have given blue 1.
    auto rgb565 = [](int r, int g, int b) { return uint32_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); };
    EXPECT_EQ(texel(s->pieces[0], 0, 0), 0xFFFFu);
    EXPECT_EQ(texel(s->pieces[0], 1, 0), rgb565(0xF8, 0x03, 0x07));
    EXPECT_EQ(texel(s->pieces[0], 2, 0), rgb565(0x21, 0x84, 0x18));
    EXPECT_EQ(texel(s->pieces[0], 0, 1), 0u);
    EXPECT_EQ(texel(s->pieces[0], 1, 1), rgb565(0x08, 0x04, 0x08));
    EXPECT_EQ(texel(s->pieces[0], 2, 1), rgb565(0, 0, 0xFF));
}

TEST_F(Pictures, SixteenBitSourceAndSeparateAlphaFromTheBlueChannel) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    // 16-bit: red at bit 10, blue lowest; (31, 0, 1) and (0, 31, 0).
    std::vector<uint8_t> px = {0x01, 0x7C, 0xE0, 0x03};
    std::vector<uint8_t> alpha = {0x80, 0, 0, 0x10, 0xFF, 0xFF}; // blue bytes 0x80 and 0x10
    // The first pixel is 0x7C01, so red is 31 and blue 1. Five-bit values are moved up by three
    // with zeros below, giving 0xF8 and 0x08 rather than stretching 31 to 0xFF. The alpha is the
    // blue byte alone: the second pixel gets 0x10 although its green and red are 0xFF.
    auto s = load(put("p.tga", tga(2, 1, 16, px)), put("a.tga", tga(2, 1, 24, alpha)));
    ASSERT_EQ(s->pieces[0].page->format.code, Format::A8R8G8B8);
    EXPECT_EQ(texel(s->pieces[0], 0, 0), 0x80F80008u);
    EXPECT_EQ(texel(s->pieces[0], 1, 0), 0x1000F800u);
    EXPECT_EQ(shownBoxes(), "");
}

// The encoder may hand over its output in several parts, so each call adds to what is already
// there.
void appendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// What libjpeg itself decodes (the reader must hand over exactly these values).
std::vector<uint8_t> libjpegRgb(const std::vector<uint8_t>& file) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The standard error handler ends the process on a fatal error, so this helper is for
    // well-formed files such as those the encoder has just made.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must come after jpeg_read_header(), which sets the default colour space, and before
    // jpeg_start_decompress(), which fixes the output.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<uint8_t> rgb(size_t(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines() advances output_scanline, so the row's place is worked out anew
        // each time round.
        JSAMPROW row = rgb.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

// A small picture in one source layout, with what each pixel must give: 8-bit red, green,
// blue, and its value as an alpha source.
struct ConversionSource {
    const char* name;
    std::unique_ptr<cFileImage> image;
    std::vector<std::array<uint8_t, 4>> truth; // top row first
    bool ownMask = false;                      // WriteOwnAlpha makes black transparent
};

// Width and height differ, so a mix-up of the two shows in the result.
constexpr int kSrcW = 6, kSrcH = 5;

// A repeatable byte for a pixel and channel, wrapping at 256. For (1, 2, 2) the sum is 47 + 182 +
// 58 + 39 + 7 = 333, which gives 77. The files and their truth are both made from it, so it must
// depend on nothing but its arguments.
uint8_t wobble(int x, int y, int c) { return uint8_t(x * 47 + y * 91 + c * 29 + (x ^ y) * 13 + 7); }

std::vector<ConversionSource> conversionSources() {
    std::vector<ConversionSource> out;
    // Loads the image and takes ownership of it. The file bytes are often gone by the time the
    // source is used, so a reader must keep its own pixels. A failed load is reported by name, and
    // the source is still added.
    auto add = [&](const char* name, cFileImage* img, const std::vector<uint8_t>& file,
                   std::vector<std::array<uint8_t, 4>> truth, bool ownMask = false) {
        EXPECT_EQ(img->LoadMemory(file.data(), file.size()), 0) << name;
        out.push_back({name, std::unique_ptr<cFileImage>(img), std::move(truth), ownMask});
    };
    const int n = kSrcW * kSrcH;
    for (int bits : {32, 24}) {
        for (bool topDown : {true, false}) {
            std::vector<uint8_t> px;
            std::vector<std::array<uint8_t, 4>> truth;
            for (int i = 0; i < n; ++i) { // in file order
                int x = i % kSrcW, fileRow = i / kSrcW;
                // TGA stores blue, green, red and then alpha, so channel 0 of wobble() is blue
                // here and channel 2 is red.
                px.insert(px.end(), {wobble(x, fileRow, 0), wobble(x, fileRow, 1), wobble(x, fileRow, 2)});
                if (bits == 32)
                    px.push_back(wobble(x, fileRow, 3));
            }
            for (int i = 0; i < n; ++i) {
                // The truth is listed top row first. In a bottom-up file row 0 of the picture is
                // the last stored row, number 4 of 0 to 4.
                int x = i % kSrcW, y = i / kSrcW, fileRow = topDown ? y : kSrcH - 1 - y;
                uint8_t b = wobble(x, fileRow, 0);
                // A picture without alpha of its own serves as an alpha source through its blue
                // channel, so blue stands in the fourth place for 24 bits.
                truth.push_back(
                    {wobble(x, fileRow, 2), wobble(x, fileRow, 1), b, bits == 32 ? wobble(x, fileRow, 3) : b});
            }
            add(bits == 32 ? (topDown ? "TGA 32 top-down" : "TGA 32 bottom-up")
                           : (topDown ? "TGA 24 top-down" : "TGA 24 bottom-up"),
                new cTGAImage, tga(kSrcW, kSrcH, bits, px, topDown), truth);
        }
    }
    {
        std::vector<uint8_t> px;
        std::vector<std::array<uint8_t, 4>> truth;
        for (int i = 0; i < n; ++i) {
            // The first pixel has bytes 7 and 36, so v is 0x0724: blue 4, green 25 and red 1,
            // which become 32, 200 and 8. The top bit belongs to no colour and has no effect on
            // the truth.
            unsigned v = unsigned(wobble(i % kSrcW, i / kSrcW, 0)) << 8 | wobble(i % kSrcW, i / kSrcW, 1);
            px.insert(px.end(), {uint8_t(v), uint8_t(v >> 8)});
            uint8_t b = uint8_t((v & 31) << 3);
            truth.push_back({uint8_t((v >> 10 & 31) << 3), uint8_t((v >> 5 & 31) << 3), b, b});
        }
        add("TGA 16", new cTGAImage, tga(kSrcW, kSrcH, 16, px), truth);
    }
    {
        std::vector<uint8_t> pal(768);
        for (size_t i = 0; i < pal.size(); ++i)
            pal[i] = uint8_t(i * 7 + 3); // stored blue, green, red
        pal[0] = pal[1] = pal[2] = 0;    // entry 0 black: the picture is its own mask
        std::vector<uint8_t> px;
        std::vector<std::array<uint8_t, 4>> truth;
        for (int i = 0; i < n; ++i) {
            // Every fourth pixel uses the black entry, so black really occurs in the picture.
            // Neighbouring palette bytes differ by 7, so no entry other than 0 has three zeros and
            // the mask stays predictable.
            uint8_t e = i % 4 == 0 ? 0 : wobble(i % kSrcW, i / kSrcW, 2);
            px.push_back(e);
            const uint8_t* entry = &pal[size_t(e) * 3];
            truth.push_back({entry[2], entry[1], entry[0], entry[0]});
        }
        add("TGA 8 paletted", new cTGAImage, tga(kSrcW, kSrcH, 8, px, true, &pal), truth, true);
        std::vector<uint8_t> grey = tga(kSrcW, kSrcH, 8, px);
        // The builder wrote type 2 for want of a palette. With type 3 the same bytes are
        // brightness values, and each gives red, green, blue and alpha alike.
        grey[2] = 3; // grey, no palette
        std::vector<std::array<uint8_t, 4>> ramp;
        for (uint8_t e : px)
            ramp.push_back({e, e, e, e});
        add("TGA 8 grey", new cTGAImage, grey, ramp);
    }
    {
        std::vector<uint8_t> rgba;
        std::vector<std::array<uint8_t, 4>> truth;
        for (int i = 0; i < n; ++i) {
            // PNG holds red first, unlike TGA, and keeps its own alpha, so the four bytes are the
            // truth as they stand.
            std::array<uint8_t, 4> p = {wobble(i % kSrcW, i / kSrcW, 0), wobble(i % kSrcW, i / kSrcW, 1),
                                        wobble(i % kSrcW, i / kSrcW, 2), wobble(i % kSrcW, i / kSrcW, 3)};
            rgba.insert(rgba.end(), p.begin(), p.end());
            truth.push_back(p);
        }
        std::vector<uint8_t> png;
        stbi_write_png_to_func(appendBytes, &png, kSrcW, kSrcH, 4, rgba.data(), kSrcW * 4);
        add("PNG", new cPNGImage, png, truth);

        std::vector<uint8_t> rgb, jpg;
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        stbi_write_jpg_to_func(appendBytes, &jpg, kSrcW, kSrcH, 3, rgb.data(), 90);
        // JPEG does not keep the exact input, so the truth is what libjpeg decodes from the same
        // file and not the rgb that went in.
        std::vector<uint8_t> decoded = libjpegRgb(jpg);
        std::vector<std::array<uint8_t, 4>> jtruth;
        for (size_t i = 0; i < decoded.size(); i += 3)
            jtruth.push_back({decoded[i], decoded[i + 1], decoded[i + 2], decoded[i + 2]});
        add("JPEG", new cJPGImage, jpg, jtruth);
    }
    return out;
}

// The rule every writer follows, pixel by pixel: each channel at 8 bits loses its low bits
// and goes to its place; bits outside the channels written keep what the texture held.
uint32_t expectedPixel(uint32_t before, const sTexFormat& f, const std::array<uint8_t, 4>& p, bool colour, bool alpha) {
    // Starting from the old value keeps alpha intact in a colour pass and leaves unused bits
    // alone. For a 5-bit red at bit 11 the mask is 0xF800, and 0x21 becomes 4, placed as 0x2000.
    // With a single alpha bit, 0x80 gives 1 and 0x7F gives 0.
    uint32_t v = before;
    for (int c = 0; c < 4; ++c) {
        if (f.bits[c] == 0 || (c < 3 && !colour) || (c == 3 && !alpha))
            continue;
        uint32_t mask = ((1u << f.bits[c]) - 1u) << f.shift[c];
        v = (v & ~mask) | (uint32_t(p[size_t(c)] >> (8 - f.bits[c])) << f.shift[c]);
    }
    return v;
}

// Writes each source into each format over a patterned texture, then checks the whole texture:
// texels inside the region against the rule, and the others against their old value. The own-mask
// pass runs for sources that have a mask.
TEST(PixelConversion, EverySourceLayoutIntoEveryTextureFormatIsExact) {
    const Format formats[] = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R8G8B8, Format::A4R4G4B4,
                              Format::A1R5G5B5, Format::X1R5G5B5, Format::R5G6B5};
    // A piece that starts inside the picture and reaches past its right and bottom edges,
    // placed away from the texture's corner on rows with padding.
    constexpr int texW = 9, texH = 7, padding = 3;
    for (ConversionSource& src : conversionSources()) {
        for (Format code : formats) {
            sTexFormat f = grDescribeFormat(code);
            ASSERT_GT(f.bytesPerPixel, 0);
            const int bpp = f.bytesPerPixel, pitch = texW * bpp + padding;
            enum Pass { ColourOnly, ColourThenAlpha, ColourThenOwnMask };
            for (Pass pass : {ColourOnly, ColourThenAlpha, ColourThenOwnMask}) {
                if (pass == ColourThenOwnMask && !src.ownMask)
                    continue;
                SCOPED_TRACE(std::string(src.name) + " into format " + std::to_string(int(code)) + " pass " +
                             std::to_string(int(pass)));
                std::vector<uint8_t> tex(size_t(pitch) * texH);
                // A changing pattern instead of zeros, so that a stray write or a wrongly cleared
                // bit shows up.
                for (size_t i = 0; i < tex.size(); ++i)
                    tex[i] = uint8_t(i * 37 + 11);
                const std::vector<uint8_t> before = tex;
                sImageRegion r;
                // Picture pixel (2, 1) goes to texel (3, 2). The region asks for 6 columns and 5
                // rows, but from there the picture has only 4 of each, so columns 3 to 6 and rows
                // 2 to 5 are written and the rest must stay as it was.
                r.srcX = 2, r.srcY = 1, r.width = kSrcW, r.height = kSrcH;
                r.dest = tex.data(), r.pitch = pitch, r.format = &f;
                r.destX = 3, r.destY = 2, r.destW = texW, r.destH = texH;
                ASSERT_EQ(src.image->WriteColourTo(r), 0);
                bool alphaWritten = false;
                // Alpha goes on after colour. A nonzero result means that no alpha was written,
                // and the texel must then still hold its old alpha bits.
                if (pass == ColourThenAlpha)
                    alphaWritten = src.image->WriteAlphaTo(r) == 0;
                if (pass == ColourThenOwnMask)
                    alphaWritten = src.image->WriteOwnAlpha(r) == 0;
                int wrong = 0;
                for (int ty = 0; ty < texH; ++ty)
                    for (int tx = 0; tx < texW; ++tx) {
                        size_t at = size_t(ty) * pitch + size_t(tx) * bpp;
                        uint32_t was = 0, now = 0;
                        for (int i = 0; i < bpp; ++i) {
                            was |= uint32_t(before[at + size_t(i)]) << (8 * i);
                            now |= uint32_t(tex[at + size_t(i)]) << (8 * i);
                        }
                        int sx = r.srcX + tx - r.destX, sy = r.srcY + ty - r.destY;
                        uint32_t want = was;
                        if (tx >= r.destX && ty >= r.destY && sx < kSrcW && sy < kSrcH) {
                            std::array<uint8_t, 4> p = src.truth[size_t(sy) * kSrcW + size_t(sx)];
                            // A picture that is its own mask is clear where all three colours are
                            // 0 and opaque everywhere else, whatever its blue value.
                            if (pass == ColourThenOwnMask)
                                p[3] = (p[0] | p[1] | p[2]) ? 255 : 0;
                            want = expectedPixel(was, f, p, true, alphaWritten);
                        }
                        // Each wrong texel is counted, but only the first three are printed, so
                        // one fault does not flood the log.
                        if (now != want && ++wrong <= 3)
                            ADD_FAILURE()
                                << "texel " << tx << "," << ty << " is " << std::hex << now << ", not " << want;
                    }
                EXPECT_EQ(wrong, 0);
                // Padding bytes at each row's end are never touched.
                for (int ty = 0; ty < texH; ++ty)
                    for (int i = texW * bpp; i < pitch; ++i)
                        ASSERT_EQ(tex[size_t(ty) * pitch + size_t(i)], before[size_t(ty) * pitch + size_t(i)]);
            }
        }
    }
}

TEST(PngDecoder, AChunkThatClaimsMoreThanTheFileHoldsGivesNoPicture) {
    std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 4, 4, 4, rgba.data(), 16));
    cPNGImage good;
    ASSERT_EQ(good.LoadMemory(png.data(), png.size()), 0);
    // The first chunk after the header (IHDR is 25 bytes from offset 8) is the pixel data:
    // make its length claim a gigabyte.
    std::vector<uint8_t> lying = png;
    size_t idat = 8 + 25;
    // Makes sure the encoder put the pixel data straight after the header chunk; otherwise the
    // next line would damage some other field.
    ASSERT_EQ(std::string(lying.begin() + long(idat) + 4, lying.begin() + long(idat) + 8), "IDAT");
    // Chunk lengths are stored high byte first, so this byte alone adds 0x40000000.
    lying[idat] = 0x40;
    cPNGImage bad;
    EXPECT_NE(bad.LoadMemory(lying.data(), lying.size()), 0);
    // The closing chunk takes 12 bytes, so losing 5 cuts away its checksum and the last letter of
    // its type.
    EXPECT_NE(bad.LoadMemory(png.data(), png.size() - 5), 0) << "a file cut inside its last chunk";
}

TEST_F(Pictures, PngCarriesItsAlphaAndJpegIsOpaque) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> rgba = {200, 100, 50, 128, 10, 20, 30, 255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 2, 1, 4, rgba.data(), 8));
    // No alpha file is there, so the alpha comes from the PNG itself: 200, 100, 50, 128 becomes
    // 0x80C86432.
    auto s = load(put("a.png", png), dir + "/_a.tga");
    ASSERT_EQ(s->pieces[0].page->format.code, Format::A8R8G8B8);
    EXPECT_EQ(texel(s->pieces[0], 0, 0), 0x80C86432u);
    EXPECT_EQ(texel(s->pieces[0], 1, 0), 0xFF0A141Eu);

    std::vector<uint8_t> rgb(16 * 16 * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 250; // red
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(stbi_write_jpg_to_func(appendBytes, &jpg, 16, 16, 3, rgb.data(), 95));
    s = load(put("r.jpg", jpg), dir + "/_r.tga");
    EXPECT_EQ(s->width, 16);
    // With neither alpha of its own nor an alpha file, the JPEG goes to a page of the plain colour
    // format.
    ASSERT_EQ(s->pieces[0].page->format.code, grColourFormat().code);
    // A texel from the middle of a single-coloured picture, compared with some slack because JPEG
    // is not exact.
    uint32_t t = texel(s->pieces[0], 8, 8);
    EXPECT_NEAR(int(t >> 16 & 255), 250, 6);
    EXPECT_LE(int(t >> 8 & 255), 6);
    EXPECT_LE(int(t & 255), 6);
    // A truncated JPEG gives no picture.
    cJPGImage cut;
    EXPECT_NE(cut.LoadMemory(jpg.data(), jpg.size() / 3), 0);
}

TEST_F(Pictures, PalettedPictureWithBlackIsItsOwnMask) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> pal(768, 0);
    for (int i = 1; i < 256; ++i)
        pal[size_t(i) * 3] = pal[size_t(i) * 3 + 1] = pal[size_t(i) * 3 + 2] = uint8_t(i);
    // Red is the third byte of an entry. The other entries are greys equal to their index, so
    // entry 7 shows as 0x070707 and entry 0 is black.
    pal[5 * 3 + 2] = 0xFF, pal[5 * 3 + 1] = 0, pal[5 * 3] = 0; // entry 5 red (stored B, G, R)
    std::vector<uint8_t> px = {5, 0, 7};
    auto s = load(put("m.tga", tga(3, 1, 8, px, true, &pal)), dir + "/none.tga");
    // What counts is whether a pixel uses black, not whether the palette holds it: the second
    // picture has the same palette but no pixel on entry 0, and gets the colour format.
    ASSERT_EQ(s->pieces[0].page->format.code, grMaskFormat().code);
    EXPECT_EQ(texel(s->pieces[0], 0, 0), 0xFFFF0000u);
    EXPECT_EQ(texel(s->pieces[0], 1, 0), 0x00000000u);
    EXPECT_EQ(texel(s->pieces[0], 2, 0), 0xFF070707u);
    // Without black in use: the colour format.
    px = {5, 7, 7};
    s = load(put("n.tga", tga(3, 1, 8, px, true, &pal)), dir + "/none.tga");
    EXPECT_EQ(s->pieces[0].page->format.code, grColourFormat().code);
}

TEST_F(Pictures, AlphaOfAnotherSizeIsReportedAndClipped) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> px(4 * 4 * 3, 0x40);
    std::vector<uint8_t> alpha(2 * 6 * 3, 0xC0);
    auto s = load(put("big.tga", tga(4, 4, 24, px)), put("small.tga", tga(2, 6, 24, alpha)));
    // Each axis that differs gives its own message, and both name the picture, not the alpha file.
    // The picture is loaded all the same.
    EXPECT_EQ(shownBoxes(), "x-size of texture != x-size of alpha\t" + dir + "/big.tga\n" +
                                "y-size of texture != y-size of alpha\t" + dir + "/big.tga\n");
    // The alpha is 2 wide and 6 high, the picture 4 by 4. Column 1 is covered in all four rows;
    // column 3 lies beyond the alpha and stays at 0.
    EXPECT_EQ(texel(s->pieces[0], 1, 3), 0xC0404040u);
    EXPECT_EQ(texel(s->pieces[0], 3, 3) >> 24, 0u); // no alpha there
}

TEST_F(Pictures, MissingPicturesAndUnknownKinds) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    auto s = load(dir + "/nothere.tga", dir + "/_nothere.tga");
    EXPECT_EQ(s->width, 0);
    EXPECT_EQ(s->pieces[0].page, nullptr);
    EXPECT_EQ(shownBoxes(), "file not found\t" + dir + "/nothere.tga\n");
    // Clears the messages recorded so far, so the next check sees only what follows.
    std::remove(boxes.c_str());
    std::string odd = put("pic.bmp", {1, 2, 3});
    EXPECT_EQ(ReadImage(odd.c_str()), nullptr);
    EXPECT_EQ(shownBoxes(), "unknown file format\t" + odd + "\n");
    // Damaged files of every kind give no picture, silently.
    std::remove(boxes.c_str());
    // One set of 19 bytes under three names: long enough for a TGA header but with a bad type, and
    // starting like a JPEG without being one. Unlike an unknown kind, a damaged file shows no
    // message.
    for (const char* name : {"bad.tga", "bad.jpg", "bad.png"})
        EXPECT_EQ(
            ReadImage(put(name, {0xFF, 0xD8, 0xFF, 0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}).c_str()),
            nullptr)
            << name;
    EXPECT_EQ(shownBoxes(), "");
}

TEST_F(Pictures, PagePlacementFirstFitAndPieces) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    const sTexFormat& f = grColourFormat();
    CPlaneAnim wide, a, b;
    // Pages are 256 pixels square and are handed out in cells of 16, so a block is cut at every
    // 256 pixels: 300 gives pieces of 256 and 44. A height of 100 takes 7 cells, or 112 pixels,
    // which is where the second piece starts.
    ASSERT_TRUE(PlaceBlock(&wide, f, 0, 0, 300, 100));
    EXPECT_EQ(wide.pieces[0].width, 256);
    EXPECT_EQ(wide.pieces[0].height, 100);
    EXPECT_EQ(wide.pieces[1].x, 256);
    EXPECT_EQ(wide.pieces[1].width, 44);
    EXPECT_EQ(wide.pieces[1].height, 100);
    EXPECT_EQ(wide.pieces[2].page, nullptr);
    // The 44-wide piece goes below the first (7 cell rows down), 3 cells wide.
    CTexturePage* page = wide.pieces[0].page;
    EXPECT_EQ(wide.pieces[1].page, page);
    EXPECT_EQ(wide.pieces[1].pageX, 0);
    EXPECT_EQ(wide.pieces[1].pageY, 112);
    // 20 x 20 takes 2 x 2 cells, first fit right of it; 16 x 16 then goes right of that.
    ASSERT_TRUE(PlaceBlock(&a, f, 0, 0, 20, 20));
    EXPECT_EQ(a.pieces[0].page, page);
    EXPECT_EQ(a.pieces[0].pageX, 48);
    EXPECT_EQ(a.pieces[0].pageY, 112);
    ASSERT_TRUE(PlaceBlock(&b, f, 0, 0, 16, 16));
    EXPECT_EQ(b.pieces[0].pageX, 80);
    EXPECT_EQ(b.pieces[0].pageY, 112);
    // Whole cells are counted, however little of them a piece fills: 112 for the wide piece, 21
    // for the narrow one, then 4 and 1. Releasing the first sprite must return 133 of these 138.
    EXPECT_EQ(page->UsedCells(), 16 * 7 + 3 * 7 + 4 + 1);
    ReleaseSpritePixels(&wide);
    EXPECT_EQ(page->UsedCells(), 5);
    ReleaseSpritePixels(&a);
    ReleaseSpritePixels(&b);
    EXPECT_EQ(grPages().At(0), nullptr); // an empty page is deleted

    // A freed page's registry slot goes to the next new page.
    CPlaneAnim full1, full2, next;
    // Each of these blocks fills a page completely, so the second has to open a new one.
    ASSERT_TRUE(PlaceBlock(&full1, f, 0, 0, 256, 256));
    ASSERT_TRUE(PlaceBlock(&full2, f, 0, 0, 256, 256));
    EXPECT_EQ(grPages().IndexOf(full1.pieces[0].page), 0);
    EXPECT_EQ(grPages().IndexOf(full2.pieces[0].page), 1);
    ReleaseSpritePixels(&full1);
    // The slot is emptied but not closed up, so the second page keeps its index 1.
    EXPECT_EQ(grPages().At(0), nullptr);
    ASSERT_TRUE(PlaceBlock(&next, f, 0, 0, 16, 16));
    EXPECT_EQ(grPages().IndexOf(next.pieces[0].page), 0);
    // A page of another format is never shared.
    CPlaneAnim other;
    ASSERT_TRUE(PlaceBlock(&other, grAlphaFormat(), 0, 0, 16, 16));
    // The page in slot 0 has just one cell in use, so it is the format that keeps the new block
    // off it, not a lack of room.
    EXPECT_NE(other.pieces[0].page, next.pieces[0].page);
}

TEST_F(Pictures, PiecesOfAHugePictureRunOutSafely) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    CPlaneAnim s;
    // When the piece slots run out the call returns false, but pieces placed up to then stay in
    // the sprite, through to its last slot.
    EXPECT_FALSE(PlaceBlock(&s, grColourFormat(), 0, 0, 256 * 10, 256 * 10)); // 100 pieces
    EXPECT_NE(s.pieces[CPlaneAnim::kMaxPieces - 1].page, nullptr);
}

TEST_F(Pictures, ModeChangeReloadsRegisteredSpritesAndDoneDeletesThem) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> px(8 * 8 * 4, 0x7F);
    std::string path = put("r.tga", tga(8, 8, 32, px));
    auto* s = new CPlaneAnim;
    s->SetNames(path.c_str(), path.c_str(), (dir + "/_r.tga").c_str());
    // From here the sprite list owns the sprite and grDone() deletes it, so the test must neither
    // delete it nor read through s after that call.
    grSprites().Add(s);
    LoadSpritePixels(s);
    ASSERT_NE(s->pieces[0].page, nullptr);
    // The second grInit() reloads the listed sprite by itself; the test does not call
    // LoadSpritePixels() again.
    ASSERT_EQ(grInit(640, 480, 32, 1), 0);
    ASSERT_NE(s->pieces[0].page, nullptr);
    EXPECT_EQ(texel(s->pieces[0], 7, 7), 0x7F7F7F7Fu);
    // One live texture after two loads shows that the page from before the mode change was
    // released.
    EXPECT_EQ(fake.store.liveCount(), 1u);
    grDone();
    EXPECT_EQ(grSprites().IndexOf(s), -1);
    EXPECT_EQ(fake.store.liveCount(), 0u);
}

TEST_F(Pictures, SavePageWritesA24BitPicture) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> px = {10, 20, 30, 255};
    auto s = load(put("one.tga", tga(1, 1, 32, px)), dir + "/none.tga");
    std::string out = dir + "/page.tga";
    // The whole page is saved, not just the sprite, and its alpha is left out: a 32-bit page
    // becomes a 24-bit file.
    ASSERT_TRUE(SavePage(s->pieces[0].page, out.c_str()));
    std::unique_ptr<cFileImage> img(ReadImage(out.c_str()));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 256);
    EXPECT_EQ(img->bitsPerPixel, 24);
    std::vector<uint8_t> all(256 * 256 * 3);
    ASSERT_EQ(img->CopyRows(all.data(), 256 * 3), 0);
    // The sprite is the first thing placed, so its one pixel is in the page's top left corner. The
    // bytes are in TGA order, blue first.
    EXPECT_EQ(all[0], 10);
    EXPECT_EQ(all[1], 20);
    EXPECT_EQ(all[2], 30);
}

} // namespace

namespace {

TEST_F(Pictures, DebugDumpListsSpritesSavesPagesAndCounters) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> px(8 * 4 * 4, 0x55);
    std::string path = put("dump.tga", tga(8, 4, 32, px));
    auto* s = new CPlaneAnim;
    // The first name differs from the file path here, which shows that the log prints that name
    // and not the path.
    s->SetNames("dumped", path.c_str(), (dir + "/_dump.tga").c_str());
    int index = grSprites().Add(s);
    LoadSpritePixels(s);
    // Writes to the current folder, which the fixture has pointed at the scratch folder; the
    // relative names below rely on that. Nothing has been drawn, so the counters are 0.
    grDBGOut();
    std::ifstream log("gerr.log");
    std::string text(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(text.find("Sprite[" + std::to_string(index) + "]: 8x4x1   dumped\n"), std::string::npos) << text;
    EXPECT_NE(text.find("STATISTICS:\nSetMaterial = 0\nSetTexture = 0\n"), std::string::npos);
    EXPECT_NE(text.find("NumberVertex = 0\n"), std::string::npos);
    // The dump numbers its page files. The small sprite needs a single page, and it is saved at
    // the full width of 256.
    std::unique_ptr<cFileImage> page(ReadImage("000.tga"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 256);
}

} // namespace
