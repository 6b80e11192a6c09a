// The yes/no dialog and the hint dialog, drawn on a real OpenGL context from a scratch game
// folder of their own, with an owner that removes them as a screen would.
#include "files/ini.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "platform/fs.h"
#include "screens/dialog.h"
#include "screens/hint.h"
#include "support/gl_window.h"
#include "support/picture.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>
#include <string>

namespace {

using Game::UIDialog;
using Game::UIHintDialog;
using tt::test::advance;
using tt::test::click;

// A screen that hosts one pop-up: it hears what the pop-up answers and removes it.
class Owner : public UIWnd {
public:
    int OnCommand(UIWnd* source) override {
        heard = source ? source->name : "(none)";
        ++commands;
        if (popup) {
            RemoveChild(popup);
            popup = nullptr;
        }
        return 1;
    }
    template <class Popup> Popup* Open(Popup* made) {
        popup = AddChild(made);
        return made;
    }
    UIWnd* popup = nullptr;
    std::string heard;
    int commands = 0;
};

class Dialogs : public tt::test::ScreenSceneTest {
protected:
    Dialogs() : ScreenSceneTest("dialogs") {}
    Owner owner_;

    void SetUp() override {
        ScreenSceneTest::SetUp();
        plat::makeDirectories(game_.folder().file("data/menu"));
        tt::test::writeSolidTga(game_.folder().file("data/menu/yes.tga"), 40, 20, 0xFF00FF00);
        tt::test::writeSolidTga(game_.folder().file("data/menu/no.tga"), 40, 20, 0xFFFF0000);
        tt::test::writeSolidTga(game_.folder().file("data/menu/mark.tga"), 10, 10, 0xFF0000FF);
        game_.folder().write("data/menu/dialog.ini", "[Main]\nx=20\ny=20\nxs=200\nys=100\n"
                                                     "[Exit]\ntype=text\nx=10\ny=10\nxs=180\nys=30\n"
                                                     "[DialogYes]\ntype=sprite\nstage=1\nx=10\ny=60\n"
                                                     "normal=data/menu/yes.tga\nactive=data/menu/yes.tga\n"
                                                     "press=data/menu/yes.tga\n"
                                                     "[DialogNo]\ntype=sprite\nstage=1\nx=120\ny=60\n"
                                                     "normal=data/menu/no.tga\nactive=data/menu/no.tga\n"
                                                     "press=data/menu/no.tga\n"
                                                     "[Back]\ntype=sprite\n");
        game_.folder().write("data/menu/hint.ini", "[Main]\nx=0\ny=0\nxs=320\nys=240\n"
                                                   "[Content]\nx=100\ny=80\nxs=120\nys=60\n"
                                                   "[GiftsNum]\ntype=text\nx=10\ny=10\nxs=20\nys=20\n"
                                                   "[SecretsNum]\ntype=text\nx=40\ny=10\nxs=20\nys=20\n"
                                                   "[Line]\ntype=sprite\nx=0\ny=40\n"
                                                   "[Tap]\ntype=text\nisIgnore=1\nx=10\ny=200\nxs=100\nys=20\n"
                                                   "[Frame]\ntype=sprite\n");
        game_.folder().write("data/menu/hint3.ini", "[Main]\nx=0\ny=0\n"
                                                    "[Include]\n0=data/menu/hint_more.ini\n"
                                                    "[Mark]\ntype=sprite\nx=5\ny=6\nignore=data/menu/mark.tga\n");
        game_.folder().write("data/menu/hint_more.ini", "[Words]\ntype=text\nx=0\ny=30\nxs=100\nys=20\n");
    }
    void TearDown() override {
        while (UIWnd* child = owner_.Child(0))
            owner_.RemoveChild(child);
        ScreenSceneTest::TearDown();
    }
};

TEST_F(Dialogs, TheAnswerReachesTheOwnerOnlyAfterTheControlsFadeOut) {
    struct Case {
        const char* answer;
        int x, y; // a point on its button: the dialog is at (20, 20)
    };
    for (Case c : {Case{"DialogYes", 40, 90}, Case{"DialogNo", 150, 90}}) {
        SCOPED_TRACE(c.answer);
        owner_.heard.clear();
        owner_.commands = 0;
        UIDialog* dialog = owner_.Open(new UIDialog(&owner_));
        EXPECT_EQ(dialog->parent, &owner_);
        EXPECT_EQ(dialog->CurrentPhase(), UIDialog::OPENING);
        advance(dialog, 25);
        EXPECT_EQ(dialog->CurrentPhase(), UIDialog::OPENING);
        advance(dialog, 25);
        EXPECT_EQ(dialog->CurrentPhase(), UIDialog::OPEN); // 50 ms to open

        click(dialog, c.x, c.y);
        EXPECT_EQ(dialog->CurrentPhase(), UIDialog::CLOSING);
        ASSERT_NE(dialog->Answer(), nullptr);
        EXPECT_STREQ(dialog->Answer()->name, c.answer);
        EXPECT_EQ(owner_.commands, 0); // not yet: the controls fade first

        EXPECT_EQ(advance(dialog, 25), 0);
        EXPECT_NEAR(dialog->ControlAlpha(), 127.5f, 0.01f);
        for (const char* control : {"Exit", "DialogYes", "DialogNo", "Back"})
            EXPECT_EQ(dialog->FindChild(control)->colour, 0x80FFFFFFu) << control;
        EXPECT_EQ(dialog->colour, 0xFFFFFFFFu); // the dialog's own colour is left alone
        const int faded = redOver(dialog, c.x, c.y);
        EXPECT_GT(faded, 0); // half of the button over the dimmed screen
        EXPECT_LT(faded, 255);

        EXPECT_EQ(advance(dialog, 25), 1); // the closing ends: the owner hears and removes it
        EXPECT_EQ(owner_.commands, 1);
        EXPECT_EQ(owner_.heard, c.answer);
        EXPECT_EQ(owner_.ChildCount(), 0);
    }
}

TEST_F(Dialogs, TheDialogDimsTheWholeScreenAndTakesNoClickOutsideItsButtons) {
    UIDialog* dialog = owner_.Open(new UIDialog(&owner_));
    advance(dialog, 50);
    EXPECT_EQ(redOver(dialog, 200, 30), 105);  // white under black at alpha 150
    EXPECT_EQ(redOver(dialog, 200, 121), 105); // two rows below its height as well
    // Outside it too: a box of its own size would show square corners around its panel.
    EXPECT_EQ(redOver(dialog, 300, 30), 105);
    EXPECT_EQ(redOver(dialog, 40, 90), 0); // the green yes button
    click(dialog, 100, 40);                // on the text, not a button
    EXPECT_EQ(dialog->CurrentPhase(), UIDialog::OPEN);
    advance(dialog, 200);
    EXPECT_EQ(owner_.commands, 0);
}

TEST_F(Dialogs, AHintClosesOnlyOnTheFirstClickAfterItsDelay) {
    UIHintDialog* hint = owner_.Open(new UIHintDialog(3, 5, 2, false));
    EXPECT_STREQ(hint->name, "Hint");
    UIWnd* tap = hint->FindChild("Tap");
    ASSERT_NE(tap, nullptr);
    advance(hint, UIHintDialog::kTapDelay - 25);
    for (int code : {1, 2, 32}) // left and right button, a key
        hint->OnKeyDown(code, plat::packPosition(160, 120));
    EXPECT_EQ(owner_.commands, 0);
    EXPECT_TRUE(tap->IsHidden());
    EXPECT_FALSE(hint->CanClose());

    advance(hint, 25);
    EXPECT_TRUE(hint->CanClose());
    EXPECT_FALSE(tap->IsHidden()); // "click to go on"
    EXPECT_EQ(hint->OnKeyDown(1, plat::packPosition(160, 120)), 1);
    EXPECT_EQ(owner_.commands, 1);
    EXPECT_EQ(owner_.heard, "Hint"); // the dialog itself reaches the parent
    EXPECT_EQ(owner_.ChildCount(), 0);
}

TEST_F(Dialogs, TheHintBackdropDarkensInOneSecondOrStartsDark) {
    struct Case {
        bool shownBefore;
        int ms, alpha;
    };
    for (Case c : {Case{false, 0, 0}, Case{false, 500, 75}, Case{false, 1000, 150}, Case{false, 3000, 150},
                   Case{true, 0, 150}, Case{true, 1000, 151}, Case{true, 3000, 151}}) {
        UIHintDialog* hint = owner_.Open(new UIHintDialog(0, 1, 1, c.shownBefore));
        advance(hint, c.ms);
        EXPECT_EQ(hint->BackdropAlpha(), c.alpha) << c.ms << " ms, shown before " << c.shownBefore;
        // White under black at that alpha, away from every control.
        EXPECT_NEAR(redOver(hint, 300, 230), 255 - c.alpha, 1) << c.ms << " ms";
        owner_.RemoveChild(hint);
    }
}

TEST_F(Dialogs, TheHintPageSitsInItsPlaceAndTheGoalLinesShowOnlyOnLevelPages) {
    struct Case {
        int page;
        bool hasPage;
        int pageControls;
        bool goals;
    };
    for (Case c : {Case{3, true, 2, true},    // the page's own control and the included file's
                   Case{7, true, 0, true},    // no such page file: an empty page window
                   Case{0, false, 0, true},   // no page at all
                   Case{31, true, 0, false}}) // the tutorial page replaces the goal lines
    {
        SCOPED_TRACE(c.page);
        UIHintDialog* hint = owner_.Open(new UIHintDialog(c.page, 12, 4, false));
        UIWnd* content = hint->FindChild("Content");
        ASSERT_EQ(content != nullptr, c.hasPage);
        if (content) {
            EXPECT_EQ(content->state, UI_IGNORE);
            EXPECT_EQ(content->x, 100);
            EXPECT_EQ(content->y, 80);
            EXPECT_EQ(content->xs, 120);
            EXPECT_EQ(content->ys, 60);
            EXPECT_EQ(content->ChildCount(), c.pageControls);
        }
        UIWnd* gifts = hint->FindChild("GiftsNum");
        UIWnd* secrets = hint->FindChild("SecretsNum");
        ASSERT_EQ(gifts != nullptr, c.goals);
        ASSERT_EQ(secrets != nullptr, c.goals);
        if (c.goals) {
            EXPECT_EQ(std::u16string(gifts->text), u"12");
            EXPECT_EQ(std::u16string(secrets->text), u"4");
        }
        EXPECT_NE(hint->FindChild("Frame"), nullptr);
        owner_.RemoveChild(hint);
    }
    // The page's controls are placed relative to the page window.
    UIHintDialog* hint = owner_.Open(new UIHintDialog(3, 1, 1, false));
    UIWnd* mark = hint->FindChild("Content")->FindChild("Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->x, 105);
    EXPECT_EQ(mark->y, 86);
    advance(hint, 1000);
    EXPECT_EQ(redOver(hint, 110, 90), 0); // the blue mark, drawn over the darkened screen
}

// The shipped goal lines agree with their counts: "1 hidden secret", "2 hidden secrets".
TEST_F(Dialogs, TheShippedGoalLinesSayOneInTheSingular) {
    tt::test::CurrentFolder shipped(TT_SOURCE_DIR);
    iniReleaseAll();
    struct Case {
        int gifts, secrets;
        const char16_t* giftWords;
        const char16_t* secretWords;
    };
    for (Case c : {Case{1, 1, u"gift to Santa", u"hidden secret"}, Case{5, 2, u"gifts to Santa", u"hidden secrets"},
                   Case{12, 0, u"gifts to Santa", u"hidden secrets"}}) {
        SCOPED_TRACE(c.secrets);
        UIHintDialog* hint = owner_.Open(new UIHintDialog(1, c.gifts, c.secrets, false));
        ASSERT_NE(hint->FindChild("GiftsStr2"), nullptr);
        ASSERT_NE(hint->FindChild("SecretsStr2"), nullptr);
        EXPECT_EQ(std::u16string(hint->FindChild("GiftsStr2")->text), c.giftWords);
        EXPECT_EQ(std::u16string(hint->FindChild("SecretsStr2")->text), c.secretWords);
        owner_.RemoveChild(hint);
    }
    iniReleaseAll();
}

// The shipped layouts at the game's own 1024 x 768, drawn tile by tile on the small test
// window; TT_DIALOG_SHOTS names a folder to keep the pictures in for a look.
TEST_F(Dialogs, TheShippedLayoutsDrawTheirPanels) {
    tt::test::CurrentFolder shipped(TT_SOURCE_DIR);
    iniReleaseAll();
    const char* keep = std::getenv("TT_DIALOG_SHOTS");
    const std::string folder = keep ? keep : game_.path();
    constexpr int GW = 1024, GH = 768;
    struct Shot {
        UIWnd* popup;
        const char* file;
        int x, y;       // a point on its light panel
        int dimX, dimY; // a point of the level behind that it dims
    };
    for (Shot s : {Shot{new UIHintDialog(1, 20, 3, false), "hint1.png", 250, 160, 5, 5},
                   Shot{new UIHintDialog(31, 8, 1, false), "hint31.png", 250, 160, 5, 5},
                   Shot{new UIDialog(&owner_), "dialog.png", 512, 420, 234, 562}}) {
        owner_.Open(s.popup);
        advance(s.popup, 2000);
        std::vector<uint8_t> rgba(size_t(GW) * GH * 4);
        for (int ty = 0; ty < GH; ty += H) {
            for (int tx = 0; tx < GW; tx += W) {
                ASSERT_EQ(grFrameStart(), 0);
                FillRect(0, 0, W, H, 0xFF3060A0); // a stand-in for the level behind
                s.popup->Move(-tx, -ty);
                s.popup->Render();
                s.popup->Move(tx, ty);
                std::vector<uint32_t> tile = backBuffer();
                for (int y = 0; y < H && ty + y < GH; ++y)
                    for (int x = 0; x < W && tx + x < GW; ++x) {
                        uint32_t p = tile[size_t(y) * W + size_t(x)];
                        uint8_t* out = &rgba[(size_t(ty + y) * GW + size_t(tx + x)) * 4];
                        out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p), out[3] = 255;
                    }
            }
        }
        const uint8_t* panel = &rgba[(size_t(s.y) * GW + size_t(s.x)) * 4];
        EXPECT_GT(panel[0] + panel[1] + panel[2], 3 * 150) << s.file << ": the light panel, not the dimmed level";
        const uint8_t* behind = &rgba[(size_t(s.dimY) * GW + size_t(s.dimX)) * 4];
        EXPECT_LT(behind[2], 0x80) << s.file << ": the level behind is dimmed";
        EXPECT_TRUE(stbi_write_png((folder + "/" + s.file).c_str(), GW, GH, 4, rgba.data(), GW * 4)) << s.file;
        owner_.RemoveChild(s.popup);
    }
}

} // namespace
