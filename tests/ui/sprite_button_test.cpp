// Sprite windows, buttons with prompts and labels: their state machine, commands, keys and
// text layout.
#include "controls_fixture.h"

#include "graphics/font.h"
#include "graphics/sprite.h"
#include "ui/controls.h"

namespace {

using ctl::Recorder;

class SpriteButton : public ctl::Scratch {
protected:
    // A button inside a recording parent, at (100, 50) sized 80 x 30.
    UIWndSprite* addButton(Recorder& parent, int state) {
        // The button becomes the parent's child 0, the one parent.Select(0, 0) picks. Its state is
        // set after AddChild, so the test starts from exactly the state it asked for.
        auto* b = new UIWndSprite;
        b->SetName("btnPlay");
        b->x = 100;
        b->y = 50;
        b->xs = 80;
        b->ys = 30;
        parent.AddChild(b);
        b->state = uint8_t(state);
        return b;
    }
    // Packs a point into the single number that mouse keys carry as their parameter. Points are in
    // screen coordinates, not relative to the button.
    static int32_t at(int x, int y) { return plat::packPosition(x, y); }
};

TEST_F(SpriteButton, EnterPressesOnlyASelectedButtonAndReleaseSendsOneCommand) {
    Recorder parent;
    UIWndSprite* b = addButton(parent, UI_NORMAL);
    EXPECT_EQ(b->OnKeyDown(VK_ENTER, 0), 0);
    EXPECT_EQ(b->state, UI_NORMAL);

    // The press only changes the state; the command goes to the parent on release, and the
    // parent's answer comes back as the result of OnKeyUp.
    b->state = UI_ACTIVE;
    EXPECT_EQ(b->OnKeyDown(VK_ENTER, 0), 1);
    EXPECT_EQ(b->state, UI_PRESS);
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_EQ(b->OnKeyUp(VK_ENTER, 0), 1); // the parent's answer
    EXPECT_EQ(b->state, UI_ACTIVE);
    EXPECT_EQ(parent.commands, std::vector<std::string>{"btnPlay"});
}

TEST_F(SpriteButton, MouseNeedsToHitTheButton) {
    Recorder parent;
    UIWndSprite* b = addButton(parent, UI_ACTIVE);
    // The button covers x 100 to 179 and y 50 to 79: 99 is the first column outside, and (179, 79)
    // the last pixel inside.
    EXPECT_EQ(b->OnKeyDown(VK_LBUTTON, at(99, 60)), 0);
    EXPECT_EQ(b->state, UI_ACTIVE);
    EXPECT_EQ(b->OnKeyDown(VK_LBUTTON, at(179, 79)), 1);
    EXPECT_EQ(b->state, UI_PRESS);
    // Released outside: no command, the press stays until the mouse moves off.
    EXPECT_EQ(b->OnKeyUp(VK_LBUTTON, at(300, 60)), 0);
    EXPECT_EQ(b->state, UI_PRESS);
    EXPECT_TRUE(parent.commands.empty());
    // The parent ends the press here, not the button. The state falls back to active, not normal,
    // because the button stays selected with no other control under the pointer.
    parent.HoverSelect(300, 60);
    EXPECT_EQ(b->state, UI_ACTIVE);
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(SpriteButton, PressPlaysTheActiveToPressSoundReleasePlaysNothing) {
    Recorder parent;
    UIWndSprite* b = addButton(parent, UI_NORMAL);
    std::snprintf(b->sndNormalActive, sizeof b->sndNormalActive, "hover");
    std::snprintf(b->sndActivePress, sizeof b->sndActivePress, "click");
    // Selecting goes from normal to active and plays "hover", Enter goes from active to press and
    // plays "click". The whole list is compared, so a sound on release would show up as a third
    // entry.
    parent.Select(0, 0);
    b->OnKeyDown(VK_ENTER, 0);
    b->OnKeyUp(VK_ENTER, 0);
    EXPECT_EQ(ctl::g_sounds, (std::vector<std::string>{"hover", "click"}));
}

TEST_F(SpriteButton, IgnoredButtonTakesNoInput) {
    Recorder parent;
    UIWndSprite* b = addButton(parent, UI_IGNORE);
    EXPECT_EQ(b->OnKeyDown(VK_ENTER, 0), 0);
    // Set again so that the release is tried from the ignored state, whatever the key press before
    // it did.
    b->state = UI_IGNORE;
    EXPECT_EQ(b->OnKeyUp(VK_ENTER, 0), 0);
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(SpriteButton, KeysGoToTheSelectedChildFirst) {
    Recorder parent;
    UIWndSprite* outer = addButton(parent, UI_ACTIVE);
    auto* inner = new UIWndSprite;
    inner->SetName("inner");
    outer->AddChild(inner);
    // The outer button offers a key to its selected child first and acts itself only when the
    // child does not take it. Both are active here, so only that order decides which one is
    // pressed.
    inner->state = UI_ACTIVE;
    EXPECT_EQ(outer->OnKeyDown(VK_ENTER, 0), 1);
    EXPECT_EQ(inner->state, UI_PRESS);
    EXPECT_EQ(outer->state, UI_ACTIVE); // handled below, the outer button is not pressed
    EXPECT_EQ(outer->OnKeyUp(VK_ENTER, 0), 1);
    EXPECT_EQ(parent.commands, std::vector<std::string>{"inner"}); // through outer to the parent
}

TEST_F(SpriteButton, LoadReadsThePictureKeys) {
    // A negative height is kept with its sign. Section b has none of the picture keys and shows
    // the defaults: size 0 and alignment -1.
    std::string path = write("menu.ini", "[a]\nxsSpr=40\nysSpr=-20\nxalignSpr=0\nyalignSpr=1\n[b]\nx=1\n");
    UIWndSprite a, b;
    a.Load(path.c_str(), "a");
    b.Load(path.c_str(), "b");
    EXPECT_EQ(a.sprW, 40);
    EXPECT_EQ(a.sprH, -20);
    EXPECT_EQ(a.sprXAlign, 0);
    EXPECT_EQ(a.sprYAlign, 1);
    EXPECT_EQ(b.sprW, 0);
    EXPECT_EQ(b.sprH, 0);
    EXPECT_EQ(b.sprXAlign, -1);
    EXPECT_EQ(b.sprYAlign, -1);
}

TEST_F(SpriteButton, LongSectionNamesStillReadTheirKeys) {
    // The window keeps 23 characters of the name, but its keys come from the whole section.
    std::string path = write("menu.ini", "[aVeryLongSectionNameOfThirtyC]\nxsSpr=12\nxFont=2\n");
    // Were the keys looked up under the shortened name, the section would not be found and the
    // values would be the defaults, 0 and 1.0.
    UITextStatic t;
    t.Load(path.c_str(), "aVeryLongSectionNameOfThirtyC");
    EXPECT_STREQ(t.name, "aVeryLongSectionNameOfT");
    EXPECT_EQ(t.sprW, 12);
    EXPECT_FLOAT_EQ(t.textScaleX, 2.0f);
}

TEST_F(SpriteButton, PromptShowsOnlyWhileActiveOrPressed) {
    // Both buttons name the same [tip] section, yet each loads a prompt window of its own, so one
    // can show while the other is hidden.
    std::string path = write("menu.ini", "[btn]\nprompt=tip\n[tip]\nx=5\nname=Hello\n");
    Recorder parent;
    auto* a = new UIWndButtonPrompt;
    a->Load(path.c_str(), "btn");
    parent.AddChild(a);
    auto* b = new UIWndButtonPrompt;
    b->Load(path.c_str(), "btn");
    parent.AddChild(b);
    ASSERT_NE(a->prompt, nullptr);
    EXPECT_EQ(a->prompt->state, UI_IGNORE);
    EXPECT_EQ(a->prompt->x, 5);
    EXPECT_EQ(std::u16string(a->prompt->text), u"Hello");
    // The prompt hangs on its own pointer outside the child list, so walking the children does not
    // reach it; the button itself must show and hide it.
    EXPECT_EQ(a->prompt->parent, nullptr); // not a child
    EXPECT_EQ(a->ChildCount(), 0);

    parent.Select(0, 0);
    EXPECT_FALSE(a->prompt->IsHidden());
    EXPECT_TRUE(b->prompt->IsHidden());
    parent.Select(1, 0);
    EXPECT_TRUE(a->prompt->IsHidden());
    EXPECT_FALSE(b->prompt->IsHidden());
}

TEST_F(SpriteButton, APromptNamingItselfIsLoadedAFewLevelsDeepOnly) {
    // Each prompt loaded from this section asks for another one, so loading would never end
    // without a depth limit.
    std::string path = write("menu.ini", "[loop]\nprompt=loop\n");
    UIWndButtonIE b;
    b.Load(path.c_str(), "loop");
    int depth = 0;
    // Follows the chain to the first button without a prompt. The checks accept one to four
    // levels, so the exact limit may change within that range.
    for (UIWndButtonPrompt* p = &b; p->prompt; p = p->prompt)
        ++depth;
    EXPECT_GT(depth, 0);
    EXPECT_LE(depth, 4);
}

TEST_F(SpriteButton, ThreePartButtonLoadsItsCaps) {
    std::string l = picture("l.tga", 6, 30), r = picture("r.tga", 8, 30);
    // Only two of the cap keys are given: leftnormal belongs in slot 5 and rightpress in slot 11.
    // The other slots from 4 to 11 must stay null, which would reveal a key loaded into the wrong
    // place.
    std::string path = write("menu.ini", "[b]\nleftnormal=" + l + "\nrightpress=" + r + "\n");
    UIWndButtonIE b;
    b.Load(path.c_str(), "b");
    ASSERT_NE(b.pictures[5], nullptr);
    EXPECT_EQ(b.pictures[5]->Width(), 6);
    ASSERT_NE(b.pictures[11], nullptr);
    EXPECT_EQ(b.pictures[11]->Width(), 8);
    for (int i : {4, 6, 7, 8, 9, 10})
        EXPECT_EQ(b.pictures[i], nullptr) << i;
    EXPECT_EQ(b.xs, 0); // caps do not size the button
}

TEST_F(SpriteButton, TextScaleBelowZeroBecomesZero) {
    // A scale below zero is raised to 0, not reset to the default of 1, which is what the empty
    // section u gets.
    std::string path = write("menu.ini", "[t]\nxFont=-2\nyFont=1.5\n[u]\n");
    UITextStatic t, u;
    t.Load(path.c_str(), "t");
    u.Load(path.c_str(), "u");
    EXPECT_FLOAT_EQ(t.textScaleX, 0.0f);
    EXPECT_FLOAT_EQ(t.textScaleY, 1.5f);
    EXPECT_FLOAT_EQ(u.textScaleX, 1.0f);
    EXPECT_FLOAT_EQ(u.textScaleY, 1.0f);
}

TEST(WindowText, LinesSplitAtTheBreakMark) {
    EXPECT_EQ(uiSplitLines(u"Play<>again"), (std::vector<std::u16string>{u"Play", u"again"}));
    // The mark is "<" directly followed by ">"; either sign alone is plain text.
    EXPECT_EQ(uiSplitLines(u"a < b > c"), (std::vector<std::u16string>{u"a < b > c"}));
    // Empty pieces are kept, so two marks give three lines, and an empty text still gives one
    // line. uiWrapText differs there: it returns no lines for an empty text.
    EXPECT_EQ(uiSplitLines(u"<><>"), (std::vector<std::u16string>{u"", u"", u""}));
    EXPECT_EQ(uiSplitLines(u""), (std::vector<std::u16string>{u""}));
}

class Wrap : public ctl::Scratch {
protected:
    void SetUp() override {
        Scratch::SetUp();
        // Line height 20 (spaces 10 wide), every letter 10 wide: a 4-letter word is 40.
        font_ = GetFont(font("body", 20, 10).c_str());
    }
    void TearDown() override {
        // Released before the base fixture is torn down, in the reverse order of SetUp.
        FontRelease(font_);
        Scratch::TearDown();
    }
    CGraphFont* font_ = nullptr;
};

TEST_F(Wrap, LabelLines) {
    struct Case {
        const char16_t* text;
        float scale;
        int width;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"aaaa bbbb cccc", 1.0f, 100, {u"aaaa bbbb", u"cccc"}},
        {u"aaaa bbbb cccc", 1.0f, 140, {u"aaaa bbbb cccc"}},
        {u"aaaa bbbb cccc", 2.0f, 100, {u"aaaa", u"bbbb", u"cccc"}},
        {u"aaaaaaaaaaaaaa", 1.0f, 100, {u"aaaaaaaaaaaaaa"}},       // one word overflows
        {u"aaaaaaaaaaaa bb", 1.0f, 100, {u"aaaaaaaaaaaa", u"bb"}}, // cut at the space itself
        {u"aa<>bb cc", 1.0f, 100, {u"aa", u"bb cc"}},
        {u"aaaa bbbb cccc<>dd", 1.0f, 100, {u"aaaa bbbb", u"cccc", u"dd"}}, // measured before a break too
        {u"", 1.0f, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiWrapText(font_, c.text, c.scale, c.width), c.lines) << std::string(c.text, c.text + 3);
}

TEST_F(Wrap, AFontWithItsOwnSpaceBreaksAtThatWidth) {
    // The same font, but its description gives the space an advance of 2: three 4-letter
    // words are 124 wide instead of 140.
    std::string picture = font("spaced", 20, 10);
    std::string fh = read(folder_ + "/spaced.fh");
    size_t header = fh.find('\n');
    // Replaces only the header line and adds an entry for character 32, the space; the letters'
    // entries stay as they were. This has to happen before GetFont reads the description.
    fh = "0 20 63\n32 0 0 0 0 2\n" + fh.substr(header + 1);
    write("spaced.fh", fh);
    CGraphFont* spaced = GetFont(picture.c_str());
    ASSERT_NE(spaced, nullptr);
    // Twelve letters of 10 and two spaces of 2 make 124, exactly the width passed to the wrapping
    // below.
    EXPECT_EQ(TextWidth(spaced, u"aaaa bbbb cccc"), 124);
    EXPECT_EQ(uiWrapText(spaced, u"aaaa bbbb cccc", 1.0f, 124), (std::vector<std::u16string>{u"aaaa bbbb cccc"}));
    EXPECT_EQ(uiWrapText(font_, u"aaaa bbbb cccc", 1.0f, 124), (std::vector<std::u16string>{u"aaaa bbbb", u"cccc"}))
        << "without a described space, half the line height";
    FontRelease(spaced);
}

TEST_F(Wrap, AtMostThirtyTwoLines) {
    std::u16string text;
    // Forty marks give 41 pieces, more than the limit; the lines past the 32nd are dropped.
    for (int i = 0; i < 40; ++i)
        text += u"aaaa<>";
    EXPECT_EQ(uiWrapText(font_, text.c_str(), 1.0f, 100).size(), 32u);
}

TEST(Arrows, Directions) {
    struct Case {
        int code, dx, dy;
    };
    for (Case c : {Case{37, -1, 0}, Case{38, 0, -1}, Case{39, 1, 0}, Case{40, 0, 1}, Case{13, 0, 0}}) {
        // Both start at 9, a value no direction has, so the test also shows that zeros are
        // written, even for code 13, which is no arrow.
        int dx = 9, dy = 9;
        ArrowDirection(c.code, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.code;
        EXPECT_EQ(dy, c.dy) << c.code;
    }
}

TEST(Placement, CentreAtMovesTheWindowAndItsChildren) {
    UIWnd w;
    w.x = 10;
    w.y = 10;
    w.xs = 40;
    w.ys = 20;
    auto* child = new UIWnd;
    child->x = 15;
    child->y = 12;
    w.AddChild(child);
    // The window's middle goes to the point: x is 100 - 40 / 2 = 80 and y is 100 - 20 / 2 = 90.
    // The child is not centred itself but shifted by the same 70 and 80, from (15, 12) to (85,
    // 92).
    CentreAt(&w, 100, 100);
    EXPECT_EQ(w.x, 80);
    EXPECT_EQ(w.y, 90);
    EXPECT_EQ(child->x, 85);
    EXPECT_EQ(child->y, 92);
}

} // namespace
