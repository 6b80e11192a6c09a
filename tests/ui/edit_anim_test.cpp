// The edit box (typing, editing keys, limits, the blinking cursor) and the key-frame window.
#include "controls_fixture.h"

#include <algorithm>

#include "graphics/font.h"
#include "graphics/sprite.h"
#include "ui/controls.h"

namespace {

class Edit : public ctl::Scratch {
protected:
    void SetUp() override {
        // The base comes first: it creates the folder that font() writes into.
        Scratch::SetUp();
        // Every letter and digit is 10 wide; other characters are missing from the font.
        fontPath_ = font("edit", 20, 10);
    }
    // A box inside a recording parent, 200 wide, with the test font.
    UIEditIE* box(const std::string& keys = "") {
        // The extra keys land in the same section, after the common ones, so each must end with
        // its own newline, as in "strsize=5\n".
        std::string path = write("edit.ini", "[EditPlayer]\nxs=200\nys=30\nfont=" + fontPath_ + "\n" + keys);
        auto* b = new UIEditIE;
        b->Load(path.c_str(), "EditPlayer");
        parent_.AddChild(b);
        b->font = GetFont(fontPath_.c_str()); // AddChild gave it the parent's (none)
        return b;
    }
    // Sums OnChar's answers, 1 for a character taken and 0 for one refused, so the result can be
    // below the length of `s`.
    int type(UIEditIE* b, const std::u16string& s) {
        int accepted = 0;
        for (char16_t c : s)
            accepted += b->OnChar(c, 1);
        return accepted;
    }
    std::string fontPath_;
    ctl::Recorder parent_;
};

// After "abd" the cursor is at 3; Left moves it to 2, and the "c" goes in before the "d" and
// pushes the cursor back to 3.
TEST_F(Edit, TypingInsertsAtTheCursor) {
    UIEditIE* b = box();
    EXPECT_EQ(type(b, u"abd"), 3);
    EXPECT_EQ(b->cursor, 3);
    b->OnKeyDown(VK_LEFT, 0);
    EXPECT_EQ(type(b, u"c"), 1);
    EXPECT_EQ(std::u16string(b->text), u"abcd");
    EXPECT_EQ(b->cursor, 3);
}

TEST_F(Edit, RefusedCharacters) {
    UIEditIE* b = box();
    EXPECT_EQ(b->OnChar('#', 1), 0);          // not in the font
    EXPECT_EQ(b->OnChar(VK_BACKSPACE, 1), 0); // keys that also come as characters
    EXPECT_EQ(b->OnChar(VK_ENTER, 1), 0);
    // Above 0xFFFF, so it does not fit in one char16_t of the text.
    EXPECT_EQ(b->OnChar(0x1F600, 1), 0);
    // The refusals above must leave the text empty, or the count of fitting letters below would
    // start from something else.
    EXPECT_EQ(b->text[0], 0);
    // 200 wide: 19 letters (190) fit, the 20th would reach the edge.
    EXPECT_EQ(type(b, std::u16string(25, u'x')), 19);
    EXPECT_EQ(b->TextLength(), 19);
}

// A strsize of 5 leaves room for 4 characters and the terminator, and 1 leaves room for none. With
// 0, -3 or 5000 the length is not what stops typing: the box's width does, at 19 letters of 10.
TEST_F(Edit, MaximumLengthCountsTheTerminator) {
    struct Case {
        const char* strsize;
        int typed;
    };
    for (Case c : {Case{"5", 4}, Case{"1", 0}, Case{"0", 19}, Case{"-3", 19}, Case{"5000", 19}}) {
        UIEditIE* b = box(std::string("strsize=") + c.strsize + "\n");
        EXPECT_EQ(type(b, std::u16string(30, u'a')), c.typed) << c.strsize;
        parent_.RemoveChild(b);
    }
}

// The result tells whether the key was handled, not whether anything changed: Left at 0 and Right
// at 4 answer 1 without moving, while Backspace at 0 and Delete at 4 answer 0.
TEST_F(Edit, EditingKeys) {
    struct Case {
        int cursorBefore, code, result, cursorAfter;
        const char16_t* text;
    };
    const Case cases[] = {
        {2, VK_BACKSPACE, 1, 1, u"acd"}, {0, VK_BACKSPACE, 0, 0, u"abcd"}, {1, VK_DELETE, 1, 1, u"acd"},
        {4, VK_DELETE, 0, 4, u"abcd"},   {1, VK_END, 1, 4, u"abcd"},       {3, VK_HOME, 1, 0, u"abcd"},
        {0, VK_LEFT, 1, 0, u"abcd"},     {4, VK_RIGHT, 1, 4, u"abcd"},     {2, VK_RIGHT, 1, 3, u"abcd"},
        {2, 'A', 0, 2, u"abcd"},         {9, VK_BACKSPACE, 1, 3, u"abc"}, // a cursor set beyond the end stands at the
                                                                          // end
    };
    for (const Case& c : cases) {
        UIEditIE* b = box();
        b->SetTextW(u"abcd");
        // Written straight to the field, after the text is set, so a value past the end such as 9
        // reaches the key handler. CursorPosition then gives the place in the text: Backspace
        // removes the "d" and leaves 3.
        b->cursor = int16_t(c.cursorBefore);
        EXPECT_EQ(b->OnKeyDown(c.code, 0), c.result) << c.code << " at " << c.cursorBefore;
        EXPECT_EQ(b->CursorPosition(), c.cursorAfter) << c.code << " at " << c.cursorBefore;
        EXPECT_EQ(std::u16string(b->text), c.text) << c.code << " at " << c.cursorBefore;
        parent_.RemoveChild(b);
    }
}

// Only the release of Enter is sent to the parent, under the control's section name; releasing
// another key answers 0 and sends nothing.
TEST_F(Edit, EnterReleaseSendsTheCommand) {
    UIEditIE* b = box();
    EXPECT_EQ(b->OnKeyUp('A', 0), 0);
    EXPECT_TRUE(parent_.commands.empty());
    EXPECT_EQ(b->OnKeyUp(VK_ENTER, 0), 1);
    EXPECT_EQ(parent_.commands, std::vector<std::string>{"EditPlayer"});
}

TEST_F(Edit, CursorColourAndSetValue) {
    UIEditIE* b = box("CursorR=16\nCursorG=32\nCursorA=128\n");
    // Packed as alpha, red, green, blue: 128 is 0x80, 16 is 0x10, 32 is 0x20, and the blue left
    // out of the layout counts as 0xFF.
    EXPECT_EQ(b->cursorColour, 0x801020FFu);
    EXPECT_EQ(b->maxLength, 1024);
    // SetValue rounds to the nearest whole number (3.6 gives 4) and keeps it between 0 and
    // maxLength. The text is empty here, so its length is not the bound.
    b->SetValue(3.6f);
    EXPECT_EQ(b->cursor, 4);
    b->SetValue(5000.0f);
    EXPECT_EQ(b->cursor, 1024);
    b->SetValue(-2.0f);
    EXPECT_EQ(b->cursor, 0);
}

// The cursor shows while time / 512 is odd: 511 gives 0 and 1024 gives 2, both hidden, while 512
// and 1023 give 1 and 1536 and 2047 give 3, all shown.
TEST_F(Edit, CursorBlinksEvery512MillisecondsWhileActive) {
    UIEditIE* b = box();
    b->state = UI_ACTIVE;
    struct Case {
        int time;
        bool shown;
    };
    for (Case c : {Case{0, false}, Case{511, false}, Case{512, true}, Case{1023, true}, Case{1024, false},
                   Case{1536, true}, Case{2047, true}}) {
        b->time = c.time;
        EXPECT_EQ(b->CursorVisible(), c.shown) << c.time;
    }
    b->state = UI_NORMAL;
    // At 600 an active box would show its cursor (600 / 512 is 1), so it is the state that hides
    // it here.
    b->time = 600;
    EXPECT_FALSE(b->CursorVisible());
}

class KeyFrames : public ctl::Scratch {};

// Frame 0 needs no time, but frame 2 without one ends the list, so frame 3 is not reached although
// it has a time. A missing file still counts one frame.
TEST_F(KeyFrames, ReadingStopsAtTheFirstLaterFrameWithoutTime) {
    std::string path = write("anim.ini", "[0]\nx=5\ny=6\nvisible=1\n[1]\ntime=100\nx=10\n[2]\nx=99\n[3]\ntime=300\n");
    sKeyFrame f[UI_KEY_FRAMES];
    ASSERT_EQ(ReadKeyFrames(path.c_str(), f), 2);
    EXPECT_EQ(f[0].x, 5);
    EXPECT_EQ(f[0].y, 6);
    EXPECT_EQ(f[0].visible, 1);
    EXPECT_EQ(f[1].time, 100);
    EXPECT_EQ(f[1].x, 10);
    EXPECT_EQ(ReadKeyFrames((folder_ + "/missing.ini").c_str(), f), 1);
}

// Coordinates are clamped to the 16-bit range while reading. Half way between -32768 and 32767 is
// -0.5, which rounds down to -1; for y, 32767 - 32774 / 2 gives 16380. The x distance of 65535
// does not itself fit in 16 bits.
TEST_F(KeyFrames, PositionsAreKeptToTheScreenRangeAndStillPlay) {
    std::string path = write("anim.ini", "[0]\nx=-2147483648\ny=40000\n[1]\ntime=1000\nx=2147483647\ny=-7\n");
    sKeyFrame f[UI_KEY_FRAMES];
    ASSERT_EQ(ReadKeyFrames(path.c_str(), f), 2);
    EXPECT_EQ(f[0].x, -32768);
    EXPECT_EQ(f[0].y, 32767);
    EXPECT_EQ(f[1].x, 32767);
    EXPECT_EQ(f[1].y, -7);
    UIAnimWnd w;
    std::copy(f, f + 2, w.frames);
    w.frameCount = 2;
    w.time = 500; // half way: the whole range halved, no overflow on the way
    // A step of 0 places the window for the time just set.
    w.Update(0);
    EXPECT_EQ(w.x, -1);
    EXPECT_EQ(w.y, 16380);
}

// The 40 sections have rising times, so nothing but the limit ends the reading; without it,
// writing would run past the end of `f`.
TEST_F(KeyFrames, AtMostThirtyTwoFrames) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "[" + std::to_string(i) + "]\ntime=" + std::to_string(i * 10) + "\n";
    std::string path = write("anim.ini", text);
    sKeyFrame f[UI_KEY_FRAMES];
    EXPECT_EQ(ReadKeyFrames(path.c_str(), f), 32);
}

// The last frame's time is the length of the loop: 1000 plays as 0, and 1999 as 999, where x is
// 99.9 and y 0.1, rounded down to 99 and 0.
TEST_F(KeyFrames, WindowFollowsTheFramesAndLoops) {
    write("anim.ini", "[0]\nx=0\ny=100\nvisible=1\n[1]\ntime=1000\nx=100\ny=0\nvisible=0\n");
    std::string layout = write("menu.ini", "[Snow]\nanimkey=" + folder_ + "/anim.ini\n");
    UIAnimWnd w;
    w.Load(layout.c_str(), "Snow");
    ASSERT_EQ(w.frameCount, 2);
    struct Case {
        int time, x, y;
    };
    for (Case c : {Case{500, 50, 50}, Case{1000, 0, 100}, Case{250, 25, 75}, Case{1999, 99, 0}, Case{1, 0, 99}}) {
        w.time = c.time;
        w.Update(25);
        EXPECT_EQ(w.x, c.x) << c.time;
        EXPECT_EQ(w.y, c.y) << c.time; // moving up rounds down too
        EXPECT_FALSE(w.IsHidden());    // frame 0 is visible
        // The position comes from the time before the step is added (500 gives x 50, not 52), and
        // the stored time runs on past the loop's end, 1999 becoming 2024.
        EXPECT_EQ(w.time, c.time + 25);
    }
}

// Times of 0 and -50 give no positive length to play time 10 in, so x stays at the layout's 3
// instead of taking 7 or 9 from a frame.
TEST_F(KeyFrames, FramesWithoutLengthDoNotMoveTheWindow) {
    write("anim.ini", "[0]\ntime=0\nx=7\n[1]\ntime=-50\nx=9\n");
    std::string layout = write("menu.ini", "[A]\nx=3\nanimkey=" + folder_ + "/anim.ini\n");
    UIAnimWnd w;
    w.Load(layout.c_str(), "A");
    w.time = 10;
    w.Update(25);
    EXPECT_EQ(w.x, 3);
}

} // namespace
