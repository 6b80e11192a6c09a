/*
 * Loads a scratch picture and font and checks their sizes: nine characters, the space included, at
 * 10 each make a width of 90.
 */
#include "controls_fixture.h"
#include "graphics/font.h"
#include "graphics/sprite.h"
namespace {
class Probe : public ctl::Scratch {};
TEST_F(Probe, Headless) {
    std::string p = picture("a.tga", 30, 12);
    CSprite* s = GetSprite(p.c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Width(), 30);
    EXPECT_EQ(s->Height(), 12);
    s->Release();
    std::string f = font("f", 20, 10);
    CGraphFont* g = GetFont(f.c_str());
    EXPECT_EQ(LineHeight(g), 20);
    EXPECT_EQ(TextWidth(g, u"abcd efgh"), 90);
    FontRelease(g);
}
}
