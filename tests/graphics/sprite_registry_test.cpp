// The sprite registry and the vertices the drawing calls write, on the scripted backend.
#include "graphics/anim.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "graphics/sprite.h"
#include "support/fake_device.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the registry and the drawing calls against a fake backend and checks what it recorded. A
// test writes a small TGA into the scratch folder, gets a sprite by its path, draws it and reads
// the outcome from fake.draws and fake.store. Draws reach the backend only after grFrameStart, so
// the drawing tests open a frame first. Sprites are counted by reference, so a test gives back
// what it got.
class Sprites : public FakeDevice {
protected:
    std::string dir = scratch.path();

    void SetUp() override {
        FakeDevice::SetUp();
        ASSERT_EQ(grInit(640, 480, 32, 0), 0);
    }
    std::string picture(const char* name, int w, int h, uint32_t argb = 0xFFFFFFFFu) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(tt::test::writeSolidTga(path, w, h, argb)) << path;
        return path;
    }
    // First vertex of the latest draw, in strip order: v[0] top-left, v[1] top-right, v[3]
    // bottom-right for an unturned quad. There must have been a draw, and the pointer has to be
    // fetched again after the next one.
    const gpu::Vertex* lastQuad() const {
        const auto& d = fake.draws.back();
        return &fake.store.vertices[size_t(d.first)];
    }
    size_t drawsDuring(void (*f)(const CSprite*), const CSprite* s) {
        size_t before = fake.draws.size();
        f(s);
        return fake.draws.size() - before;
    }
};

TEST_F(Sprites, SharedByNameAsAPath) {
    std::string p = picture("Ball.tga", 8, 8);
    CSprite* a = GetSprite(p.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Width(), 8);
    EXPECT_EQ(a->references, 1);
    std::string other = p;
    for (char& c : other)
        if (c == '/')
            c = '\\';
    other.replace(other.size() - 8, 8, "BALL.TGA");
    EXPECT_EQ(GetSprite(other.c_str()), a) << "any case, either slash";
    EXPECT_EQ(a->references, 2);
    EXPECT_EQ(GetSprite(""), nullptr);
    EXPECT_EQ(GetSprite(nullptr), nullptr);
    // Two gets, two releases: the count goes 2, 1, 0. FindSprite takes no reference of its own, or
    // the second release would leave the sprite registered.
    Release(a);
    EXPECT_EQ(FindSprite(p.c_str()), a);
    Release(a);
    EXPECT_EQ(FindSprite(p.c_str()), nullptr) << "at 0 the sprite leaves the registry";
    Release(nullptr);
}

TEST_F(Sprites, ReleasedThenLoadedAgainFromTheFile) {
    std::string p = picture("grow.tga", 8, 8);
    CSprite* a = GetSprite(p.c_str());
    a->Release();
    picture("grow.tga", 16, 4);
    CSprite* b = GetSprite(p.c_str());
    ASSERT_NE(b, nullptr);
    // The size is compared rather than the address, since a new sprite may land where the freed
    // one was.
    EXPECT_EQ(b->Width(), 16) << "a new sprite reads the file again";
    EXPECT_EQ(b->Height(), 4);
    b->Release();
}

TEST_F(Sprites, MissingFileGivesAnEmptySpriteThatDrawsNothing) {
    CSprite* s = GetSprite((dir + "/missing.png").c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width(), 0);
    EXPECT_NE(shownBoxes().find("file not found"), std::string::npos);
    ASSERT_EQ(grFrameStart(), 0);
    size_t before = fake.draws.size();
    DrawSprite(0, 0, s, 0);
    EXPECT_EQ(fake.draws.size(), before);
    s->Release();
}

TEST_F(Sprites, SetAnimationSplitsThePictureIntoFrames) {
    CSprite* s = GetSprite(picture("strip.tga", 8, 30).c_str());
    int rem = -1;
    // 30 rows in 4 frames: 30 / 4 = 7 rows each, with 2 left over. The later call with 0 frames
    // divides the whole 30 rows again, not the 7 set here.
    EXPECT_EQ(SetAnimation(s, 400, 4, &rem), 7);
    EXPECT_EQ(rem, 2);
    EXPECT_EQ(s->Height(), 7);
    EXPECT_EQ(GetPeriod(s), 400);
    EXPECT_EQ(SetAnimation(s, 400, 0), 30) << "no frames counts as one";
    EXPECT_STREQ(GetName(s), (dir + "/strip.tga").c_str());
    s->Release();
}

TEST_F(Sprites, NothingIsDrawnOutsideAFrame) {
    CSprite* s = GetSprite(picture("a.tga", 8, 8).c_str());
    size_t before = fake.draws.size();
    DrawSprite(0, 0, s, 0);
    DrawRect(0, 0, 10, 10, 0xFFFFFFFF);
    FillRect(0, 0, 10, 10, 0xFFFFFFFF);
    EXPECT_EQ(fake.draws.size(), before);
    s->Release();
}

TEST_F(Sprites, QuadVerticesForAFrame) {
    CSprite* s = GetSprite(picture("frames.tga", 16, 64).c_str());
    SetAnimation(s, 400, 4);
    ASSERT_EQ(grFrameStart(), 0);
    // 250 in a period of 400 with 4 frames: 250 * 4 / 400 = 2.5, cut to 2. A frame has 64 / 4 = 16
    // rows, so the quad ends at 10 + 16 - 0.5 = 25.5 and 20 + 16 - 0.5 = 35.5.
    DrawSprite(10, 20, s, 250); // frame 2 of 4
    const gpu::Vertex* v = lastQuad();
    EXPECT_EQ(fake.draws.back().prim, gpu::Prim::TriangleStrip);
    EXPECT_EQ(fake.draws.back().primCount, 2);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f) << "shifted by half a pixel";
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[3].x, 25.5f);
    EXPECT_FLOAT_EQ(v[3].y, 35.5f);
    EXPECT_FLOAT_EQ(v[0].z, 0.5f);
    EXPECT_FLOAT_EQ(v[0].rhw, 0.5f);
    const sSpritePiece& p = s->pieces[0];
    // Texture coordinates are fractions of a 256-texel page: frame 2 starts 2 * 16 = 32 rows below
    // the piece's own place on it.
    EXPECT_FLOAT_EQ(v[0].v, (p.pageY + 32) / 256.0f);
    EXPECT_FLOAT_EQ(v[3].v, (p.pageY + 48) / 256.0f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    s->Release();
}

TEST_F(Sprites, WidePictureIsOneQuadPerPiece) {
    CSprite* s = GetSprite(picture("wide.tga", 300, 20).c_str());
    ASSERT_EQ(grFrameStart(), 0);
    size_t before = fake.draws.size();
    DrawSprite(0, 0, s, 0);
    EXPECT_EQ(fake.draws.size() - before, 2u);
    before = fake.draws.size();
    // Screen column 0 now shows picture column 280, so only columns 280 to 299 are visible, and
    // they lie in the second piece.
    DrawSprite(-280, 0, s, 0);
    EXPECT_EQ(fake.draws.size() - before, 1u) << "only the piece still on screen";
    before = fake.draws.size();
    // The source is 301 wide in a picture of 300: one column too many drops the whole draw instead
    // of being cut to fit.
    DrawSpriteStretched(BLEND_TEX, 0, 0, 10, 10, s, 0, 0, 301, 20, 0xFFFFFFFF, 0);
    EXPECT_EQ(fake.draws.size(), before) << "a source past the frame draws nothing";
    s->Release();
}

TEST_F(Sprites, AnimationStatesChooseBlendMirrorAndPlace) {
    CSprite* s = GetSprite(picture("anim.tga", 20, 10).c_str());
    CAnimState st;
    st.sprite = s;
    st.drawFlags = ANIM_CENTRED | ANIM_MIRROR_X | ANIM_ADDITIVE;
    st.timer.flags = 0;
    ASSERT_EQ(grFrameStart(), 0);
    DrawAnim(100, 100, st);
    const gpu::Vertex* v = lastQuad();
    EXPECT_FLOAT_EQ(v[0].x, 89.5f) << "centred: 100 - 20 / 2";
    EXPECT_FLOAT_EQ(v[0].y, 94.5f);
    EXPECT_GT(v[0].u, v[1].u) << "mirrored";
    EXPECT_EQ(fake.state(gpu::RS::DestBlend), gpu::blend::One) << "additive";

    st.drawFlags = 0;
    // Without ANIM_CENTRED the point is the top-left corner: 20 x 10 at scale 2 spans 50 to 90 and
    // 60 to 80, less half a pixel. Alpha 128 is 0x80 and goes into all four channels, so colour
    // fades with it.
    DrawAnimScaled(50, 60, st, 128, 2.0f, -1);
    v = lastQuad();
    EXPECT_FLOAT_EQ(v[0].x, 49.5f);
    EXPECT_FLOAT_EQ(v[3].x, 89.5f);
    EXPECT_FLOAT_EQ(v[3].y, 79.5f);
    EXPECT_EQ(v[0].diffuse, 0x80808080u);

    // Anchored at the bottom-right: the smaller picture keeps that corner.
    DrawAnimAnchored(0, 0, st, 0.5f, 0.5f, 300, 1, 1);
    // Half of 20 x 10 is 10 x 5; with the corner held at (20, 10) it starts at (10, 5), less half
    // a pixel.
    v = lastQuad();
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 4.5f);
    EXPECT_FLOAT_EQ(v[3].x, 19.5f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu) << "alpha above 255 leaves the picture untouched";

    size_t before = fake.draws.size();
    DrawAnimCorner(10, 10, 255, -1, 0, 1, st);
    EXPECT_EQ(fake.draws.size(), before) << "no direction";
    DrawAnimCorner(30, 40, 255, -1, 1, -1, st);
    v = lastQuad();
    EXPECT_FLOAT_EQ(v[0].x, 9.5f) << "dx > 0: left of the corner";
    EXPECT_FLOAT_EQ(v[0].y, 39.5f) << "dy < 0: below the corner";

    DrawAnimRotated(100, 100, 1, 1, 255, st, 1.5707964f);
    v = lastQuad();
    EXPECT_NEAR(v[0].x, 104.5f, 1e-3) << "top-left corner (-10, -5) turned clockwise to (5, -10)";
    EXPECT_NEAR(v[0].y, 89.5f, 1e-3);

    // The pivot at the right-middle stays put whatever the scale.
    DrawAnimPivot(0.5f, 2.0f, st, 100, 100, 0, 1, 0, 0, 255);
    // (100, 100) is the centre of the unscaled picture, so the pivot lies at (110, 100). Scaled to
    // 10 x 20, the picture reaches left to 100 and up to 90, less half a pixel.
    v = lastQuad();
    EXPECT_NEAR(v[1].x, 109.5f, 1e-3) << "right edge at the pivot";
    EXPECT_NEAR(v[0].x, 99.5f, 1e-3) << "half as wide";
    EXPECT_NEAR(v[0].y, 89.5f, 1e-3) << "twice as tall about the pivot's row";
    s->Release();
}

TEST_F(Sprites, UntexturedPrimitives) {
    ASSERT_EQ(grFrameStart(), 0);
    DrawRect(10, 10, 20, 30, 0xFFFF0000);
    EXPECT_EQ(fake.draws.back().prim, gpu::Prim::LineStrip);
    EXPECT_EQ(fake.draws.back().primCount, 4);
    EXPECT_EQ(fake.state(gpu::RS::AlphaBlendEnable), 0u) << "opaque colour: flat, opaque";
    size_t before = fake.draws.size();
    // Both shapes lie wholly outside the 640 x 480 screen, one to the right and one to the left,
    // so neither reaches the backend.
    DrawRect(700, 10, 720, 30, 0xFFFF0000);
    DrawLine(-5, 0, -1, 100, 0xFFFFFFFF);
    EXPECT_EQ(fake.draws.size(), before);
    DrawLine(0, 0, 10, 10, 0x80FFFFFF);
    EXPECT_EQ(fake.state(gpu::RS::AlphaBlendEnable), 1u) << "translucent colour";
    FillRect(0, 0, 4, 4, 0xFF00FF00);
    const gpu::Vertex* v = lastQuad();
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[3].y, 3.5f);
    EXPECT_EQ(fake.state(gpu::RS::AlphaBlendEnable), 1u) << "FillRect is always translucent";
    before = fake.draws.size();
    DrawDebugText(5, 5, "FPS 60", 0xFFFFFF00);
    EXPECT_GT(fake.draws.size(), before);
}

TEST_F(Sprites, FontsAreSpritesWithAGlyphTable) {
    std::string pic = picture("font.tga", 64, 40);
    // The first line carries the line height, 20, and the 2 bands. 65 is 'A' and 66 is 'B'; the
    // last three numbers of a glyph line add up to its advance, 1 + 12 + 2 = 15 and 0 + 8 + 0 = 8.
    // The space has no line and still takes 10.
    std::ofstream(dir + "/font.fh") << "0 20 2\n65 0 0 1 12 2\n66 20 0 0 8 0\n";
    CGraphFont* f = GetFont(pic.c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LineHeight(f), 20);
    EXPECT_EQ(TextWidth(f, u"AB B"), 15 + 8 + 10 + 8);
    EXPECT_EQ(f->table.styleCount, 2);
    EXPECT_EQ(GetPeriod(f), 2) << "the band count sits in the period";
    EXPECT_EQ(GetFont(pic.c_str()), f);
    EXPECT_EQ(f->references, 2);
    // This GetSprite takes a third reference on the same object, which is why three releases
    // follow below.
    EXPECT_EQ(static_cast<CSprite*>(f), GetSprite(pic.c_str())) << "one registry for pictures and fonts";
    ASSERT_EQ(grFrameStart(), 0);
    size_t before = fake.draws.size();
    // The space advances but gives no quad, so three characters make two draws. The picture's 40
    // rows hold two bands of 20, and style 3 reads the second.
    DrawText(BLEND_TEX, f, 0, 0, u"A B", 0xFFFFFFFF, 3, -1, -1);
    EXPECT_EQ(fake.draws.size() - before, 2u);
    const gpu::Vertex* v = lastQuad();
    EXPECT_FLOAT_EQ(v[0].y, 0.5f) << "pressed: a pixel lower";
    EXPECT_FLOAT_EQ(v[0].v, (f->pieces[0].pageY + 20) / 256.0f) << "from the lower band";
    before = fake.draws.size();
    DrawTextScaled(BLEND_TEX, f, 0, 0, 0, 1, u"AB", 0xFFFFFFFF, 0, -1, -1);
    EXPECT_EQ(fake.draws.size(), before);
    EXPECT_EQ(TextWidth(nullptr, u"AB"), 0);
    EXPECT_EQ(LineHeight(nullptr), 0);
    FontRelease(f);
    FontRelease(f);
    Release(static_cast<CSprite*>(f));
    EXPECT_EQ(FindSprite(pic.c_str()), nullptr);
    EXPECT_EQ(GetFont(""), nullptr);
}

TEST_F(Sprites, FontWithoutDescriptionHasNoGlyphs) {
    CGraphFont* f = GetFont(picture("bare.tga", 16, 16).c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(LineHeight(f), 0);
    EXPECT_EQ(TextWidth(f, u"abc"), 0);
    FontRelease(f);
}

TEST(FontDescriptionPath, ExtensionReplaced) {
    char out[80];
    FontDescriptionPath("data/fonts/main.png", out, sizeof out);
    EXPECT_STREQ(out, "data/fonts/main.fh");
    // The only dot belongs to the folder name, so nothing is cut off and .fh is appended.
    FontDescriptionPath("data/fonts.v2/main", out, sizeof out);
    EXPECT_STREQ(out, "data/fonts.v2/main.fh");
}

} // namespace
