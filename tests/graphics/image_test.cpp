#include "files/file.h"
#include "graphics/image.h"
#include "graphics/texture.h"
#include "support/fake_device.h"
#include "support/scratch.h"

#include <stb_image_write.h>

#include <memory>
#include <vector>

namespace {

using gpu::Format;

// An uncompressed TGA in memory. pixels are raw file bytes, rows in file order.
std::vector<uint8_t> tga(int w, int h, int bits, const std::vector<uint8_t>& pixels, bool topDown = true,
                         const std::vector<uint8_t>* palette = nullptr) {
    std::vector<uint8_t> f(18, 0);
    f[1] = palette ? 1 : 0;
    f[2] = palette ? 1 : 2;
    f[12] = uint8_t(w), f[13] = uint8_t(w >> 8), f[14] = uint8_t(h), f[15] = uint8_t(h >> 8);
    f[16] = uint8_t(bits);
    f[17] = topDown ? 0x20 : 0;
    if (palette)
        f.insert(f.end(), palette->begin(), palette->end());
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

class Pictures : public FakeDevice {
protected:
    // Also the current folder: the debug dump writes "gerr.log" and its pages beside the game.
    tt::test::ScratchCurrentFolder scratch{"img"};
    std::string dir = scratch.path();
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string p = dir + "/" + name;
        EXPECT_TRUE(fileWriteAll(p.c_str(), bytes.data(), bytes.size()));
        return p;
    }
    uint32_t texel(const sSpritePiece& piece, int x, int y) {
        gpu::TextureLock lk = fake.lock(piece.page->texture);
        int bpp = piece.page->format.bytesPerPixel;
        const uint8_t* p = lk.bits + size_t(piece.pageY + y) * lk.pitch + size_t(piece.pageX + x) * bpp;
        uint32_t v = 0;
        for (int i = 0; i < bpp; ++i)
            v |= uint32_t(p[i]) << (8 * i);
        return v;
    }
    std::unique_ptr<CPlaneAnim> load(const std::string& pic, const std::string& alpha) {
        auto s = std::make_unique<CPlaneAnim>();
        s->SetNames(pic.c_str(), pic.c_str(), alpha.c_str());
        LoadSpritePixels(s.get());
        return s;
    }
};

TEST(ImageFactory, DecidesByContainmentTgaFirst) {
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {{"Data\\Menu\\Start.PNG", "png"}, {"title.tga.jpg", "tga"}, {"a.JPG", "jpg"}, {"x.png.jpg", "jpg"},
                 {"readme.txt", nullptr},          {"tga", nullptr}};
    for (const Case& c : cases) {
        std::unique_ptr<cFileImage> img(OpenImage(c.name));
        const char* got = !img                                  ? nullptr
                          : dynamic_cast<cTGAImage*>(img.get()) ? "tga"
                          : dynamic_cast<cJPGImage*>(img.get()) ? "jpg"
                                                                : "png";
        EXPECT_STREQ(got, c.kind) << c.name;
    }
}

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

TEST(TgaReader, RowOrderChannelsAndBadFiles) {
    // 2 x 2, 24 bits, stored bottom-up: the first stored row is the bottom one.
    std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, /*top*/ 7, 8, 9, 10, 11, 12};
    cTGAImage img;
    auto file = tga(2, 2, 24, px, false);
    ASSERT_EQ(img.LoadMemory(file.data(), file.size()), 0);
    std::vector<uint8_t> rows(12);
    ASSERT_EQ(img.CopyRows(rows.data(), 6), 0);
    EXPECT_EQ(rows[0], 7);
    EXPECT_EQ(rows[6], 1);
    EXPECT_EQ(img.HasNoPalette(), 1);

    // A header that claims more pixels than the file holds, damaged headers.
    auto shortFile = file;
    shortFile.pop_back();
    EXPECT_NE(img.LoadMemory(shortFile.data(), shortFile.size()), 0);
    auto rle = file;
    rle[2] = 10;
    EXPECT_NE(img.LoadMemory(rle.data(), rle.size()), 0);
    auto oddBits = file;
    oddBits[16] = 15;
    EXPECT_NE(img.LoadMemory(oddBits.data(), oddBits.size()), 0);
    EXPECT_NE(img.LoadMemory(file.data(), 17), 0);
    auto paletteMissing = file;
    paletteMissing[1] = 1;
    EXPECT_NE(img.LoadMemory(paletteMissing.data(), paletteMissing.size()), 0);
}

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
    ASSERT_EQ(n, 18 + 18);
    EXPECT_EQ(data[2], 2);
    EXPECT_EQ(data[12], 2);
    EXPECT_EQ(data[14], 3);
    EXPECT_EQ(data[16], 24);
    EXPECT_EQ(data[17], 0x20);
    cTGAImage r;
    ASSERT_EQ(r.LoadMemory(data, size_t(n)), 0);
    fileRelease(data);
    uint8_t back[18];
    ASSERT_EQ(r.CopyRows(back, 6), 0);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 18), std::vector<uint8_t>(px, px + 18));
    ASSERT_EQ(w.Save(path.c_str(), px, 24, 2, 3), 0);
    n = fileReadAll(path.c_str(), &data);
    EXPECT_EQ(data[17], 8);
    fileRelease(data);
}

TEST_F(Pictures, ColourConversionDropsLowBitsAndHonoursThePitch) {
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
    auto s = load(put("p.tga", tga(2, 1, 16, px)), put("a.tga", tga(2, 1, 24, alpha)));
    ASSERT_EQ(s->pieces[0].page->format.code, Format::A8R8G8B8);
    EXPECT_EQ(texel(s->pieces[0], 0, 0), 0x80F80008u);
    EXPECT_EQ(texel(s->pieces[0], 1, 0), 0x1000F800u);
    EXPECT_EQ(shownBoxes(), "");
}

void appendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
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
    ASSERT_EQ(std::string(lying.begin() + long(idat) + 4, lying.begin() + long(idat) + 8), "IDAT");
    lying[idat] = 0x40;
    cPNGImage bad;
    EXPECT_NE(bad.LoadMemory(lying.data(), lying.size()), 0);
    EXPECT_NE(bad.LoadMemory(png.data(), png.size() - 5), 0) << "a file cut inside its last chunk";
}

TEST_F(Pictures, PngCarriesItsAlphaAndJpegIsOpaque) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> rgba = {200, 100, 50, 128, 10, 20, 30, 255};
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(appendBytes, &png, 2, 1, 4, rgba.data(), 8));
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
    ASSERT_EQ(s->pieces[0].page->format.code, grColourFormat().code);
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
    pal[5 * 3 + 2] = 0xFF, pal[5 * 3 + 1] = 0, pal[5 * 3] = 0; // entry 5 red (stored B, G, R)
    std::vector<uint8_t> px = {5, 0, 7};
    auto s = load(put("m.tga", tga(3, 1, 8, px, true, &pal)), dir + "/none.tga");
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
    EXPECT_EQ(shownBoxes(), "x-size of texture != x-size of alpha\t" + dir + "/big.tga\n" +
                                "y-size of texture != y-size of alpha\t" + dir + "/big.tga\n");
    EXPECT_EQ(texel(s->pieces[0], 1, 3), 0xC0404040u);
    EXPECT_EQ(texel(s->pieces[0], 3, 3) >> 24, 0u); // no alpha there
}

TEST_F(Pictures, MissingPicturesAndUnknownKinds) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    auto s = load(dir + "/nothere.tga", dir + "/_nothere.tga");
    EXPECT_EQ(s->width, 0);
    EXPECT_EQ(s->pieces[0].page, nullptr);
    EXPECT_EQ(shownBoxes(), "file not found\t" + dir + "/nothere.tga\n");
    std::remove(boxes.c_str());
    std::string odd = put("pic.bmp", {1, 2, 3});
    EXPECT_EQ(ReadImage(odd.c_str()), nullptr);
    EXPECT_EQ(shownBoxes(), "unknown file format\t" + odd + "\n");
    // Damaged files of every kind give no picture, silently.
    std::remove(boxes.c_str());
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
    EXPECT_EQ(page->UsedCells(), 16 * 7 + 3 * 7 + 4 + 1);
    ReleaseSpritePixels(&wide);
    EXPECT_EQ(page->UsedCells(), 5);
    ReleaseSpritePixels(&a);
    ReleaseSpritePixels(&b);
    EXPECT_EQ(grPages().At(0), nullptr); // an empty page is deleted

    // A freed page's registry slot goes to the next new page.
    CPlaneAnim full1, full2, next;
    ASSERT_TRUE(PlaceBlock(&full1, f, 0, 0, 256, 256));
    ASSERT_TRUE(PlaceBlock(&full2, f, 0, 0, 256, 256));
    EXPECT_EQ(grPages().IndexOf(full1.pieces[0].page), 0);
    EXPECT_EQ(grPages().IndexOf(full2.pieces[0].page), 1);
    ReleaseSpritePixels(&full1);
    EXPECT_EQ(grPages().At(0), nullptr);
    ASSERT_TRUE(PlaceBlock(&next, f, 0, 0, 16, 16));
    EXPECT_EQ(grPages().IndexOf(next.pieces[0].page), 0);
    // A page of another format is never shared.
    CPlaneAnim other;
    ASSERT_TRUE(PlaceBlock(&other, grAlphaFormat(), 0, 0, 16, 16));
    EXPECT_NE(other.pieces[0].page, next.pieces[0].page);
}

TEST_F(Pictures, PiecesOfAHugePictureRunOutSafely) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    CPlaneAnim s;
    EXPECT_FALSE(PlaceBlock(&s, grColourFormat(), 0, 0, 256 * 10, 256 * 10)); // 100 pieces
    EXPECT_NE(s.pieces[CPlaneAnim::kMaxPieces - 1].page, nullptr);
}

TEST_F(Pictures, ModeChangeReloadsRegisteredSpritesAndDoneDeletesThem) {
    ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    std::vector<uint8_t> px(8 * 8 * 4, 0x7F);
    std::string path = put("r.tga", tga(8, 8, 32, px));
    auto* s = new CPlaneAnim;
    s->SetNames(path.c_str(), path.c_str(), (dir + "/_r.tga").c_str());
    grSprites().Add(s);
    LoadSpritePixels(s);
    ASSERT_NE(s->pieces[0].page, nullptr);
    ASSERT_EQ(grInit(640, 480, 32, 1), 0);
    ASSERT_NE(s->pieces[0].page, nullptr);
    EXPECT_EQ(texel(s->pieces[0], 7, 7), 0x7F7F7F7Fu);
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
    ASSERT_TRUE(SavePage(s->pieces[0].page, out.c_str()));
    std::unique_ptr<cFileImage> img(ReadImage(out.c_str()));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 256);
    EXPECT_EQ(img->bitsPerPixel, 24);
    std::vector<uint8_t> all(256 * 256 * 3);
    ASSERT_EQ(img->CopyRows(all.data(), 256 * 3), 0);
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
    s->SetNames("dumped", path.c_str(), (dir + "/_dump.tga").c_str());
    int index = grSprites().Add(s);
    LoadSpritePixels(s);
    grDBGOut();
    std::ifstream log("gerr.log");
    std::string text(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(text.find("Sprite[" + std::to_string(index) + "]: 8x4x1   dumped\n"), std::string::npos) << text;
    EXPECT_NE(text.find("STATISTICS:\nSetMaterial = 0\nSetTexture = 0\n"), std::string::npos);
    EXPECT_NE(text.find("NumberVertex = 0\n"), std::string::npos);
    std::unique_ptr<cFileImage> page(ReadImage("000.tga"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 256);
}

} // namespace
