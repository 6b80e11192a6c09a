// The layout reader: controls by type, the keys read when a control is created, fonts,
// relative placement; layout edit mode on a real layout file; the preview screen.
#include "controls_fixture.h"
#include "support/game_run.h"

#include <algorithm>
#include <typeinfo>

#include "graphics/font.h"
#include "graphics/sprite.h"
#include "ui/layout.h"
#include "ui/layout_preview.h"
#include "ui/switches.h"

namespace {

using ctl::Recorder;

class LayoutReader : public ctl::Scratch {
protected:
    static int32_t at(int x, int y) { return plat::packPosition(x, y); }
};

TEST_F(LayoutReader, TypeChoosesTheControl) {
    struct Case {
        const char* type;
        const std::type_info* kind; // null: no control
    };
    const Case cases[] = {
        {"sprite", &typeid(UIWndSprite)},
        {"Sprite", &typeid(UIWndSprite)},
        {"ieButton", &typeid(UIWndButtonIE)},
        {"IEBUTTON", &typeid(UIWndButtonIE)},
        {"text", &typeid(UITextStatic)},
        {"switch", &typeid(UISwitch)},
        {"progress", &typeid(UIProgress)},
        {"switchselect", &typeid(UISwitchSelect)},
        {"ieEdit", &typeid(UIEditIE)},
        {"animwnd", &typeid(UIAnimWnd)},
        {"button", nullptr},
        {"", nullptr},
        {"sprite ", nullptr},
    };
    for (const Case& c : cases) {
        std::string path = write("menu.ini", std::string("[C]\ntype=") + c.type + "\n");
        Recorder parent;
        UIWnd* w = CreateControl(path.c_str(), "C", &parent, false);
        if (!c.kind) {
            EXPECT_EQ(w, nullptr) << c.type;
            EXPECT_EQ(parent.ChildCount(), 0);
            continue;
        }
        ASSERT_NE(w, nullptr) << c.type;
        EXPECT_EQ(typeid(*w), *c.kind) << c.type;
        EXPECT_EQ(parent.Child(0), w);
        EXPECT_EQ(parent.selected, 0);
        EXPECT_STREQ(w->name, "C");
    }
}

TEST_F(LayoutReader, MissingSectionOrFileMakesNothing) {
    std::string path = write("menu.ini", "[C]\ntype=sprite\n");
    Recorder parent;
    EXPECT_EQ(CreateControl(path.c_str(), "Other", &parent, false), nullptr);
    EXPECT_EQ(CreateControl((folder_ + "/none.ini").c_str(), "C", &parent, false), nullptr);
    EXPECT_EQ(parent.ChildCount(), 0);
}

TEST_F(LayoutReader, StageSelectAndIsIgnore) {
    std::string path = write("menu.ini", "[Plain]\ntype=sprite\nxs=50\nys=20\n"
                                         "[Live]\ntype=sprite\nstage=1\nselect=6\nxs=50\nys=20\n"
                                         "[Hidden]\ntype=sprite\nstage=1\nisIgnore=1\nxs=50\nys=20\n"
                                         "[Odd]\ntype=sprite\nstage=9\n");
    Recorder parent;
    UIWnd* plain = CreateControl(path.c_str(), "Plain", &parent, false);
    UIWnd* live = CreateControl(path.c_str(), "Live", &parent, false);
    UIWnd* hidden = CreateControl(path.c_str(), "Hidden", &parent, false);
    UIWnd* odd = CreateControl(path.c_str(), "Odd", &parent, false);
    EXPECT_EQ(plain->state, UI_IGNORE);
    EXPECT_EQ(live->state, UI_NORMAL);
    EXPECT_EQ(live->SelectValue(), 2);
    EXPECT_TRUE(hidden->IsHidden());
    EXPECT_FALSE(hidden->HitTest(10, 10));
    EXPECT_EQ(odd->state, UI_IGNORE); // not one of the four states

    // The control without a stage neither takes the selection nor a click.
    plain->state = UI_IGNORE;
    parent.Select(0, 1);
    EXPECT_EQ(parent.SelectedChild(), live);
    parent.HoverSelect(5, 5);
    EXPECT_EQ(parent.SelectedChild(), live);
    EXPECT_EQ(plain->OnKeyDown(VK_LBUTTON, at(5, 5)), 0);
}

TEST_F(LayoutReader, AControlHasItsOwnFontOrElseItsParents) {
    std::string big = font("big", 30, 15), small = font("small", 12, 6);
    std::string path =
        write("menu.ini", "[Main]\nfont=" + big + "\n[Own]\ntype=text\nfont=" + small +
                              "\n[Inherits]\ntype=text\n[Sw]\ntype=switch\nfont=" + small + "\n0=item\n[item]\n");
    Recorder screen;
    screen.Load(path.c_str(), "Main");
    ASSERT_EQ(LineHeight(screen.font), 30);
    UIWnd* own = CreateControl(path.c_str(), "Own", &screen, false);
    UIWnd* inherits = CreateControl(path.c_str(), "Inherits", &screen, false);
    UIWnd* sw = CreateControl(path.c_str(), "Sw", &screen, false);
    EXPECT_EQ(LineHeight(own->font), 12);
    EXPECT_EQ(LineHeight(inherits->font), 30);
    EXPECT_EQ(LineHeight(sw->font), 12);
    // Each holder counts once: the big font is held by the screen and Inherits, the small
    // one by Own, Sw and Sw's item.
    EXPECT_EQ(screen.font->references, 2);
    EXPECT_EQ(own->font->references, 3);
}

TEST_F(LayoutReader, AControlsFontIsLoadedOnce) {
    // The control's own loading and the layout reader both read "font": the second must take
    // the font the first holds, not free it and read the glyph sheet again. A missing sheet
    // says "file not found" once for every time it is loaded.
    std::string boxes = write("boxes.txt", "");
    std::string path = write("menu.ini", "[Main]\n[Label]\ntype=text\nfont=missing.png\n");
    setenv("PLAT_MSGBOX", ("capture:" + boxes).c_str(), 1);
    Recorder screen;
    screen.Load(path.c_str(), "Main");
    UIWnd* label = CreateControl(path.c_str(), "Label", &screen, false);
    setenv("PLAT_MSGBOX", "stderr", 1);
    ASSERT_NE(label->font, nullptr);
    EXPECT_EQ(label->font->references, 1);
    EXPECT_EQ(read(boxes), "file not found\tmissing.png\n");
}

TEST_F(LayoutReader, RelativePlacementMovesTheControlAndItsParts) {
    std::string path = write("menu.ini", "[Main]\nx=100\ny=50\n[Label]\ntype=text\nx=10\ny=20\n"
                                         "[Sw]\ntype=switch\nx=10\ny=20\n0=a\n[a]\nx=4\n"
                                         "[Sel]\ntype=switchselect\nx=10\ny=20\nxs=100\n0=a\n"
                                         "[left]\nxs=10\n[right]\nxs=10\n");
    Recorder screen;
    screen.Load(path.c_str(), "Main");
    UIWnd* label = CreateControl(path.c_str(), "Label", &screen, true);
    EXPECT_EQ(label->x, 110);
    EXPECT_EQ(label->y, 70);
    auto* sw = static_cast<UISwitch*>(CreateControl(path.c_str(), "Sw", &screen, true));
    EXPECT_EQ(sw->CurrentItem()->x, 114);
    EXPECT_EQ(sw->CurrentItem()->y, 70);
    auto* sel = static_cast<UISwitchSelect*>(CreateControl(path.c_str(), "Sel", &screen, true));
    EXPECT_EQ(sel->left->x, 110);
    EXPECT_EQ(sel->right->x, 110 + 100 - 10);
    EXPECT_EQ(sel->CurrentItem()->x, 110 + 10 + 4);
    UIWnd* absolute = CreateControl(path.c_str(), "Label", &screen, false);
    EXPECT_EQ(absolute->x, 10);
}

TEST_F(LayoutReader, WindowsOutsideTheTree) {
    std::string small = font("small", 12, 6);
    std::string path = write("menu.ini", "[Tip]\ntype=ieButton\nstage=2\nfont=" + small + "\n[No]\ntype=x\n");
    UIWnd* w = CreateWindow(path.c_str(), "Tip");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parent, nullptr);
    EXPECT_EQ(w->state, UI_ACTIVE);
    EXPECT_EQ(LineHeight(w->font), 12);
    EXPECT_EQ(w->font->references, 1);
    delete w;
    EXPECT_EQ(CreateWindow(path.c_str(), "No"), nullptr);
}

// Layout edit mode on the preview layout: mark a control with a click, nudge it with the
// arrow keys, write it back with F2.
class EditMode : public LayoutReader {
protected:
    void SetUp() override {
        LayoutReader::SetUp();
        path_ = write("preview.ini", ctl::previewLayout());
    }
    void TearDown() override {
        delete screen_;
        LayoutReader::TearDown();
    }
    // A fresh preview screen; one built before in the same test goes (with the pictures and
    // fonts it holds, which a later test would otherwise find still loaded under its names).
    UILayoutPreview* build(bool relative) {
        delete screen_;
        screen_ = new UILayoutPreview;
        screen_->echo = false;
        screen_->Build(path_.c_str(), "Main", relative);
        return screen_;
    }
    // A key press and release as the shell delivers them.
    void key(int code, int32_t param = 0) {
        screen_->OnKeyDown(code, param);
        screen_->OnKeyUp(code, param);
    }
    int keyInt(const char* section, const char* k) {
        iniReleaseAll();
        return iniGetInt(path_.c_str(), section, k, -999);
    }
    std::string path_;
    UILayoutPreview* screen_ = nullptr;
};

TEST_F(EditMode, MarkNudgeAndWriteBack) {
    build(false);
    UIWnd* play = screen_->FindChild("Play");
    ASSERT_NE(play, nullptr);
    uiSetEditMode(true);
    key(VK_LBUTTON, at(50, 50));
    EXPECT_TRUE(play->IsMarked());
    EXPECT_EQ(play->state, UI_NORMAL) << "no press in edit mode";
    key(VK_RIGHT);
    key(VK_RIGHT);
    key(VK_UP);
    plat::setKeyDown(VK_SHIFT, true);
    key(VK_DOWN);
    plat::setKeyDown(VK_SHIFT, false);
    key(VK_RIGHT, int32_t(1u << 29)); // Alt: wider
    key(VK_UP, int32_t(1u << 29));    // Alt: lower
    EXPECT_EQ(play->x, 42);
    EXPECT_EQ(play->y, 49);
    EXPECT_EQ(play->xs, 121);
    EXPECT_EQ(play->ys, 39);
    EXPECT_EQ(screen_->FindChild("Name")->x, 40) << "only the marked control moves";
    key(VK_F2);
    EXPECT_FALSE(play->IsMarked());
    EXPECT_EQ(keyInt("Play", "x"), 42);
    EXPECT_EQ(keyInt("Play", "y"), 49);
    EXPECT_EQ(keyInt("Play", "xs"), 121);
    EXPECT_EQ(keyInt("Play", "ys"), 39);
    // The rest of the file is as it was.
    EXPECT_EQ(keyInt("Name", "x"), 40);
    EXPECT_EQ(keyInt("Volume", "xs"), 216);
    EXPECT_EQ(std::string(iniGetString(path_.c_str(), "Play", "press", "")), "ctl-preview/red.tga");
    // Unmarked: the arrows do nothing.
    key(VK_RIGHT);
    EXPECT_EQ(play->x, 42);
}

// What F2 writes changes only the lines of what moved: the file keeps its line ends (LF or
// CRLF), its comments and the blank lines between its sections.
TEST_F(EditMode, WritingBackKeepsTheFormOfTheFile) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CRLF");
        std::string text;
        for (char c : ctl::previewLayout())
            text += c == '\n' ? eol : std::string(1, c);
        path_ = write("preview.ini", text);
        build(false);
        uiSetEditMode(true);
        key(VK_LBUTTON, at(50, 50));
        key(VK_RIGHT);
        key(VK_RIGHT);
        key(VK_DOWN);
        key(VK_F2);
        iniReleaseAll();
        std::string expected = text;
        const std::string place = "[Play]" + eol + "type=sprite" + eol + "stage=1" + eol + "x=40" + eol + "y=40";
        ASSERT_NE(expected.find(place), std::string::npos);
        expected.replace(expected.find(place), place.size(),
                         "[Play]" + eol + "type=sprite" + eol + "stage=1" + eol + "x=42" + eol + "y=41");
        EXPECT_EQ(tt::test::readFile(path_), expected);
    }
}

TEST_F(EditMode, EveryKindTakesTheEditKeys) {
    build(false);
    uiSetEditMode(true);
    struct Case {
        const char* name;
        int x, y;
    };
    for (Case c : {Case{"Sound", 45, 125}, Case{"Volume", 45, 205}, Case{"Name", 45, 265}}) {
        UIWnd* w = screen_->FindChild(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        key(VK_LBUTTON, at(c.x, c.y));
        ASSERT_TRUE(w->IsMarked()) << c.name;
        int x = w->x;
        key(VK_RIGHT);
        EXPECT_EQ(w->x, x + 1) << c.name;
        key(VK_F2);
        EXPECT_EQ(keyInt(c.name, "x"), x + 1) << c.name;
    }
}

TEST_F(EditMode, RelativeControlsAreWrittenRelativeToTheScreen) {
    std::string text = ctl::previewLayout();
    text.replace(text.find("x=0\ny=0"), 7, "x=100\ny=50");
    path_ = write("preview.ini", text);
    build(true);
    UIWnd* play = screen_->FindChild("Play");
    ASSERT_EQ(play->x, 140);
    uiSetEditMode(true);
    key(VK_LBUTTON, at(150, 100));
    ASSERT_TRUE(play->IsMarked());
    key(VK_DOWN);
    key(VK_F2);
    EXPECT_EQ(play->x, 140);
    EXPECT_EQ(play->y, 91);
    EXPECT_EQ(keyInt("Play", "x"), 40);
    EXPECT_EQ(keyInt("Play", "y"), 41);
    // Read again, the file puts the control back where the edit left it.
    iniReleaseAll();
    build(true);
    UIWnd* again = screen_->FindChild("Play");
    EXPECT_EQ(again->x, 140);
    EXPECT_EQ(again->y, 91);
}

class Preview : public EditMode {
protected:
    void SetUp() override {
        EditMode::SetUp();
        ctl::writePreviewPictures(".");
    }
    void move(int x, int y, int buttons = 0) { screen_->OnMouseMove(buttons, at(x, y)); }
};

TEST_F(Preview, BuildsTheControlsOfTheFile) {
    build(false);
    std::vector<std::string> names;
    for (int i = 0; i < screen_->ChildCount(); ++i)
        names.emplace_back(screen_->Child(i)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Play", "Sound", "Volume", "Name"}));
    EXPECT_EQ(screen_->FindChild("Sound")->ChildCount(), 2);
    EXPECT_EQ(screen_->FindChild("Play")->xs, 120);
    EXPECT_EQ(LineHeight(screen_->FindChild("Name")->font), 20);
}

// What the shell decodes ahead of building a layout must be what building it loads: every
// picture and font its controls register, each once, and nothing else.
TEST_F(Preview, ThePicturesListedAheadAreTheOnesTheControlsLoad) {
    std::string text = ctl::previewLayout();
    const std::string left = picture("cap_left.tga", 8, 40), right = picture("cap_right.tga", 8, 40);
    const std::string title = font("title.tga", 30, 12);
    text += "\n[Wide]\ntype=ieButton\nstage=1\nx=300\ny=40\nxs=200\nnormal=ctl-preview/blue.tga\nleftnormal=" + left +
            "\nrightnormal=" + right + "\nleftpress=" + left + "\n[Heading]\ntype=text\nx=300\ny=100\nfont=" + title +
            "\nname=Hello\n";
    path_ = write("preview.ini", text);
    const std::vector<std::string> listed = LayoutPictures(path_.c_str());
    build(false);
    std::vector<std::string> loaded;
    auto& sprites = grSprites();
    for (int i = 0; i < sprites.Capacity(); ++i)
        if (CPlaneAnim* s = sprites.At(i))
            loaded.emplace_back(s->picture);
    std::vector<std::string> sortedListed = listed;
    std::sort(sortedListed.begin(), sortedListed.end());
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(sortedListed, loaded);
    EXPECT_EQ(listed.front(), "ctl-preview/font.tga") << "in file order, the screen's own font first";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), left), 1);
}

TEST_F(Preview, AutomaticPlacement) {
    UIWnd* absolute = makeLayoutPreview(path_.c_str(), nullptr);
    EXPECT_EQ(absolute->FindChild("Play")->x, 40);
    delete absolute;
    std::string text = ctl::previewLayout();
    text.replace(text.find("x=0\ny=0"), 7, "x=100\ny=50");
    path_ = write("preview.ini", text);
    UIWnd* relative = makeLayoutPreview(path_.c_str(), "main");
    EXPECT_EQ(relative->FindChild("Play")->x, 140);
    delete relative;
}

TEST_F(Preview, CommandsArriveInOrder) {
    build(false);
    // Hover and click the button.
    move(60, 60);
    EXPECT_EQ(screen_->FindChild("Play")->state, UI_ACTIVE);
    key(VK_LBUTTON, at(60, 60));
    // The switch: a click steps from its last item to the first.
    move(60, 130);
    key(VK_LBUTTON, at(60, 130));
    // The slider: press at its middle, drag to three quarters, release.
    move(148, 210);
    screen_->OnKeyDown(VK_LBUTTON, at(148, 210));
    move(198, 210, 1);
    screen_->OnKeyUp(VK_LBUTTON, at(198, 210));
    // The edit box: type and confirm.
    move(60, 270);
    for (char16_t c : std::u16string(u"Ab1"))
        screen_->OnChar(c, 1);
    key(VK_ENTER);
    EXPECT_EQ(screen_->commands, (std::vector<std::string>{
                                     "command Play",
                                     "command Sound item=0",
                                     "command Volume value=0.50",
                                     "command Volume value=0.75",
                                     "command Volume value=0.75",
                                     "command Name text=Ab1",
                                 }));
}

} // namespace
