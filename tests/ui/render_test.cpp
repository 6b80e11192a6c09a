// What the controls draw, on a real OpenGL context (SDL's offscreen driver, Mesa llvmpipe).
#include "controls_fixture.h"

#include "graphics/device.h"
#include "platform/window.h"
#include "support/gl_window.h"
#include "ui/controls.h"
#include "ui/layout.h"
#include "ui/layout_preview.h"
#include "ui/switches.h"

namespace {

// W and H size the window and the drawing device alike, and W is also the row length by which at()
// finds a pixel.
constexpr int W = 320, H = 320;
constexpr uint32_t kBlack = 0x000000;

class Drawing : public ctl::Scratch {
protected:
    // Set once for the suite and shared by its tests, since the window is opened a single time
    // while the device is set up anew for each test.
    static inline bool haveGL = false;

    static void SetUpTestSuite() { haveGL = tt::test::openGlWindow(W, H); }
    static void TearDownTestSuite() { plat::videoDone(); }
    void SetUp() override {
        Scratch::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs, which is why it asks
        // haveGL again before it closes the device.
        if (!haveGL)
            GTEST_FAIL() << "no OpenGL window (SDL_VIDEODRIVER=offscreen gives one on Mesa)";
        ASSERT_EQ(grInit(W, H, 32, 0), 0);
    }
    void TearDown() override {
        // The screen goes before grDone, while the device its controls draw with is still open.
        // After a test that never got to build() the pointer is null and the delete does nothing.
        delete screen_;
        screen_ = nullptr;
        if (haveGL)
            grDone();
        Scratch::TearDown();
    }
    // Draws the screen on a black frame and reads it back.
    void draw() {
        // A failed ASSERT leaves only this helper, not the calling test, so later pixel checks may
        // then read an old or empty frame_. The back buffer is read before the flip, because its
        // contents are not defined afterwards.
        ASSERT_EQ(grFrameStart(), 0);
        screen_->Render();
        int w = 0, h = 0;
        ASSERT_TRUE(grReadBackBuffer(frame_, &w, &h));
        ASSERT_EQ(w, W);
        grFlip();
    }
    // Drops the alpha byte, so wanted colours are written as 0xRRGGBB. There is no range check:
    // draw() must have filled frame_, and x and y must lie inside the window.
    uint32_t at(int x, int y) const { return frame_[size_t(y) * W + size_t(x)] & 0xFFFFFF; }
    static uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFF; }
    // Stretched pictures are filtered: their edge pixels may take a little of the next.
    bool near(int x, int y, uint32_t want) const {
        // Compares channel by channel: 0x05FA00 passes for 0x00FF00, being 5 off in two channels.
        // The casts to int come before the subtraction so that a difference may be negative.
        uint32_t got = at(x, y);
        for (int shift : {0, 8, 16}) {
            int d = int(got >> shift & 255) - int(want >> shift & 255);
            if (d < -8 || d > 8)
                return false;
        }
        return true;
    }

    // Meant to be called once in a test: the layout goes to the same menu.ini each time, and
    // screen_ holds the one screen that TearDown deletes.
    void build(const std::string& layout) {
        std::string path = write("menu.ini", layout);
        auto* s = new UILayoutPreview;
        s->echo = false;
        s->Build(path.c_str(), "Main", false);
        screen_ = s;
    }
    UIWnd* screen_ = nullptr;
    std::vector<uint32_t> frame_;
};

TEST_F(Drawing, ThreePartButtonStretchesItsMiddleBetweenTheCaps) {
    std::string l = picture("l.tga", 6, 20, 0xFFFF0000), m = picture("m.tga", 4, 20, 0xFF00FF00),
                r = picture("r.tga", 8, 20, 0xFF0000FF);
    // The caps keep their own widths and the middle takes the rest: left 10 to 15, right 102 to
    // 109, and the 4-pixel middle picture stretched over 16 to 101. With no ys given the height is
    // the pictures' 20, so row 30 is the first one below.
    build("[B]\ntype=ieButton\nstage=1\nx=10\ny=10\nxs=100\nnormal=" + m + "\nleftnormal=" + l + "\nrightnormal=" + r +
          "\n");
    draw();
    EXPECT_EQ(at(10, 15), 0xFF0000u);
    EXPECT_EQ(at(15, 15), 0xFF0000u);
    EXPECT_EQ(at(16, 15), 0x00FF00u);
    EXPECT_TRUE(near(101, 15, 0x00FF00u));
    EXPECT_EQ(at(102, 15), 0x0000FFu);
    EXPECT_EQ(at(109, 15), 0x0000FFu);
    EXPECT_EQ(at(110, 15), kBlack);
    EXPECT_EQ(at(50, 30), kBlack); // drawn at the picture's own height
}

TEST_F(Drawing, SpritePictureSizeAndPlacement) {
    std::string p = picture("p.tga", 4, 4, 0xFFFFFF00);
    // The 4 x 4 picture is drawn 20 x 10 inside the 100 x 40 window. Alignment 1 puts it at the
    // right end, 10 + 100 - 20 = 90 to 109, and alignment 0 centres it, 10 + (40 - 10) / 2 = 25 to
    // 34.
    build("[Right]\ntype=sprite\nstage=1\nx=10\ny=10\nxs=100\nys=40\nxsSpr=20\nysSpr=10\nxalignSpr=1\nyalignSpr=0"
          "\nnormal=" +
          p +
          "\n"
          "[Hidden]\ntype=sprite\nstage=1\nisIgnore=1\nx=10\ny=100\nnormal=" +
          p + "\n");
    draw();
    EXPECT_EQ(at(89, 30), kBlack);
    EXPECT_EQ(at(90, 25), 0xFFFF00u);
    EXPECT_TRUE(near(107, 32, 0xFFFF00u));
    EXPECT_EQ(at(100, 24), kBlack);
    EXPECT_EQ(at(100, 35), kBlack);
    EXPECT_EQ(at(11, 101), kBlack); // hidden
}

TEST_F(Drawing, ButtonTextLinesAreTwoLineHeightsApart) {
    std::string f = font("f", 20, 10);
    // Lines are 20 high and letters 10 wide, so "ab" covers x 10 to 29 and y 100 to 119, and "cd"
    // starts at 140. The window is only 10 high, which does not cut the text.
    build("[Main]\nfont=" + f +
          "\n[T]\ntype=sprite\nstage=1\nx=10\ny=100\nxs=200\nys=10\nxalign=-1\nyalign=-1\n"
          "name=ab<>cd\n");
    draw();
    EXPECT_EQ(at(12, 105), 0xFFFFFFu); // "ab"
    EXPECT_EQ(at(29, 119), 0xFFFFFFu);
    EXPECT_EQ(at(32, 110), kBlack);    // two letters only: the mark is not drawn
    EXPECT_EQ(at(12, 130), kBlack);    // the line between
    EXPECT_EQ(at(12, 145), 0xFFFFFFu); // "cd", forty pixels lower
    EXPECT_EQ(at(29, 159), 0xFFFFFFu);
}

TEST_F(Drawing, LabelWrapsIntoLinesOneLineHeightApart) {
    std::string f = font("f", 20, 10);
    // "aaaa bbbb" is 90 wide and fits into 100; with " cccc" it would be 140. The second line
    // starts at y 30, one line height down, where a button's text would go down two.
    build("[Main]\nfont=" + f +
          "\n[L]\ntype=text\nstage=1\nx=10\ny=10\nxs=100\nys=40\nxalign=-1\nyalign=-1\n"
          "name=aaaa bbbb cccc\n");
    draw();
    EXPECT_EQ(at(12, 15), 0xFFFFFFu);
    EXPECT_EQ(at(95, 15), 0xFFFFFFu); // "aaaa bbbb" ends at 100
    EXPECT_EQ(at(105, 15), kBlack);
    EXPECT_EQ(at(12, 35), 0xFFFFFFu); // "cccc" on the second line
    EXPECT_EQ(at(55, 35), kBlack);
}

TEST_F(Drawing, EditCursorBlinksAfterTheText) {
    std::string f = font("f", 20, 10), back = picture("e.tga", 4, 30, 0xFF101060);
    build("[Main]\nfont=" + f +
          "\n[E]\ntype=ieEdit\nstage=2\nx=10\ny=10\nxs=200\nys=30\nxalign=-1\n"
          "CursorR=255\nCursorG=0\nCursorB=0\nnormal=" +
          back + "\nactive=" + back + "\n");
    auto* e = static_cast<UIEditIE*>(screen_->FindChild("E"));
    for (char16_t c : std::u16string(u"abc"))
        e->OnChar(c, 1);
    // Moves the cursor from behind "c" to before it, so it is drawn over the left edge of that
    // letter at x 30.
    e->OnKeyDown(VK_LEFT, 0);
    // The clock is set by hand to pick a phase of the blinking: shown at 600, hidden at 1100. Each
    // change needs a new draw(), as at() reads the last frame kept.
    e->time = 600;
    draw();
    EXPECT_EQ(at(31, 25), 0xFF0000u); // after two letters: x + 20
    EXPECT_EQ(at(35, 25), 0xFFFFFFu);
    e->time = 1100;
    draw();
    EXPECT_EQ(at(31, 25), 0xFFFFFFu);
}

TEST_F(Drawing, SliderTrackAndThumb) {
    std::string e = picture("e.tga", 216, 10, 0xFF303030), fl = picture("f.tga", 216, 10, 0xFFE08020),
                t = picture("t.tga", 16, 16, 0xFFFF00FF);
    // Item 0 is the empty track, 1 the filled one and 2 the thumb.
    build("[V]\ntype=progress\nstage=2\nx=40\ny=200\nxs=216\nys=20\n0=E\n1=F\n2=T\n"
          "[E]\nnormal=" +
          e + "\nactive=" + e + "\n[F]\nnormal=" + fl + "\nactive=" + fl + "\n[T]\nnormal=" + t + "\nactive=" + t +
          "\n");
    screen_->FindChild("V")->SetValue(0.25f);
    draw();
    // The thumb's centre at 48 + 50 = 98.
    EXPECT_EQ(at(60, 210), rgb(0xFFE08020));
    // The 16-pixel thumb covers y 202 to 217 and the 10-pixel track only 205 to 214, so row 203
    // meets the thumb alone.
    EXPECT_EQ(at(98, 203), rgb(0xFFFF00FF));
    EXPECT_EQ(at(120, 210), rgb(0xFF303030));
    EXPECT_EQ(at(250, 210), rgb(0xFF303030));
    EXPECT_EQ(at(120, 203), kBlack); // the track is centred, thinner than the slider
}

TEST_F(Drawing, SwitchDrawsOnlyItsCurrentItem) {
    std::string a = picture("a.tga", 10, 10, 0xFFFF0000), b = picture("b.tga", 10, 10, 0xFF00FF00);
    // The switch starts on its last item, B, whose x counts from the switch: 10 + 20 = 30 to 39. A
    // would cover 10 to 19, so black at 15 shows it was left out.
    build("[S]\ntype=switch\nstage=1\nx=10\ny=10\n0=A\n1=B\n[A]\nnormal=" + a + "\n[B]\nx=20\nnormal=" + b + "\n");
    draw();
    EXPECT_EQ(at(15, 15), kBlack);
    EXPECT_EQ(at(35, 15), 0x00FF00u);
}

} // namespace
