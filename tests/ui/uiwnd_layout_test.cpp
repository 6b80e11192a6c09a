// Windows read from real layout files, and layout edit mode writing positions back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "files/ini.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "support/game_run.h"
#include "support/scratch.h"
#include "ui/UIWnd.h"
#include "ui/controls.h"
#include "ui/layout.h"

namespace {

// Each test writes a small menu.ini into its own scratch folder, loads a window from one section
// and compares the fields. The ini data, the Shift key state and the edit mode switch live outside
// the fixture, so they are reset before a test, and the first two again after it.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        iniReleaseAll();
        path_ = folder_ + "/menu.ini";
        plat::setKeyDown(VK_SHIFT, false);
        uiSetEditMode(false);
    }
    void TearDown() override {
        iniReleaseAll();
        plat::setKeyDown(VK_SHIFT, false);
    }
    // Replaces the whole layout file, then releases the ini data so that the next Load reads the
    // new text. The loop over several bodies in one test depends on this, because they all use the
    // same path.
    void write(const std::string& text) {
        ASSERT_TRUE(plat::writeFileAtomic(path_, text.data(), text.size()));
        iniReleaseAll();
    }
    std::string read() const { return tt::test::readFile(path_); }
    tt::test::ScratchFolder scratch_;
    // Members are initialised in declaration order, so scratch_ has to stay above folder_, which
    // takes its path from it. path_ is empty until SetUp fills it.
    std::string folder_ = scratch_.path(), path_;
};

TEST_F(Layout, LoadReadsEveryKey) {
    write("[btnPlay]\r\n"
          "x=120\r\ny=-30\r\nxs=200\r\nys=48\r\n"
          "name=Play now\r\n"
          "select=7\r\n"
          "xalign=-1\r\nyalign=1\r\n"
          "sndNormalActive=menu_hover\r\n"
          "sndActivePress=menu_click\r\n"
          "[other]\r\nx=5\r\n");
    UIWnd w;
    w.Load(path_.c_str(), "btnPlay");
    EXPECT_EQ(w.x, 120);
    EXPECT_EQ(w.y, -30);
    EXPECT_EQ(w.xs, 200);
    EXPECT_EQ(w.ys, 48);
    EXPECT_EQ(std::u16string(w.text), u"Play now");
    EXPECT_EQ(w.SelectValue(), 3); // 7 & 3
    EXPECT_FALSE(w.IsHidden());
    EXPECT_FALSE(w.IsMarked());
    EXPECT_EQ(w.xalign, -1);
    EXPECT_EQ(w.yalign, 1);
    EXPECT_STREQ(w.sndNormalActive, "menu_hover");
    EXPECT_STREQ(w.sndActivePress, "menu_click");
    EXPECT_STREQ(w.name, "btnPlay");
    EXPECT_EQ(std::string(w.layoutPath), path_);
    EXPECT_EQ(w.state, UI_NORMAL);
    EXPECT_EQ(w.colour, 0xFFFFFFFFu);
}

// Out-of-range positions and sizes are kept to the screen range instead of wrapping
// round 16 bits (40000 would otherwise put a control at -25536).
TEST_F(Layout, PositionsAndSizesAreKeptToTheScreenRange) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"-2147483648", -32768}, {"2147483647", 32767}, {"40000", 32767},
                          {"-40000", -32768},      {"32767", 32767},      {"-5", -5}};
    for (const Case& c : cases) {
        std::string body = "[w]\r\ntype=sprite\r\n";
        // The same value goes to each coordinate key, so one pass checks position, size and sprite
        // size together.
        for (const char* key : UI_COORD_KEYS)
            body += std::string(key) + "=" + c.value + "\r\n";
        write(body);
        // The sprite window is used because it has sprW and sprH as well as the four fields of the
        // base window.
        UIWndSprite w;
        w.Load(path_.c_str(), "w");
        EXPECT_EQ(w.x, c.expected) << c.value;
        EXPECT_EQ(w.y, c.expected) << c.value;
        EXPECT_EQ(w.xs, c.expected) << c.value;
        EXPECT_EQ(w.ys, c.expected) << c.value;
        EXPECT_EQ(w.sprW, c.expected) << c.value;
        EXPECT_EQ(w.sprH, c.expected) << c.value;
    }
}

TEST_F(Layout, MissingSectionGivesDefaults) {
    write("[somethingElse]\r\nx=9\r\n");
    UIWnd w;
    // Load still names the window after the section it was asked for, even though there are no
    // keys to read.
    w.Load(path_.c_str(), "absent");
    EXPECT_EQ(w.x, 0);
    EXPECT_EQ(w.xs, 0);
    EXPECT_EQ(w.text[0], 0);
    EXPECT_STREQ(w.name, "absent");
    EXPECT_EQ(w.sndNormalActive[0], 0);
}

TEST_F(Layout, LongNamesAreCutToTheRecord) {
    const std::string section = "abcdefghijklmnopqrstuvwxyz0123"; // 30
    write("[" + section + "]\r\nx=17\r\nsndNormalActive=averyveryverylongname\r\n");
    UIWnd w;
    w.Load(path_.c_str(), section.c_str());
    // The name keeps 23 characters, a to w, and the sound name below keeps 15.
    EXPECT_STREQ(w.name, "abcdefghijklmnopqrstuvw");
    EXPECT_EQ(w.x, 17); // the keys are still read from the full section
    EXPECT_STREQ(w.sndNormalActive, "averyveryverylo");
    // A path of 400 characters is stored as its first 255.
    std::string longPath(400, 'p');
    UIWnd v;
    v.Load(longPath.c_str(), "x");
    EXPECT_EQ(std::string(v.layoutPath), std::string(255, 'p'));
}

TEST_F(Layout, MirrorKeysTakeOnlyOneAndOnlyWithAPicture) {
    write("[w]\r\nxs=10\r\nys=10\r\n"
          "normal=menu/none.tga\r\nnormal_flip_x=1\r\nnormal_flip_y=2\r\n"
          "press=menu/none.tga\r\npress_flip_y=1\r\n"
          "active_flip_x=1\r\nactive_flip_y=1\r\n");
    UIWnd w;
    w.Load(path_.c_str(), "w");
    // normal mirrors horizontally (bit 1), not vertically (2 is not 1); press mirrors
    // vertically (bit 7); active has no picture key so its mirror keys are not read.
    EXPECT_EQ(w.flips, (1u << 1) | (1u << 7));
    EXPECT_EQ(w.xs, 10);
    EXPECT_EQ(w.ys, 10);
}

TEST_F(Layout, SizeStaysZeroWhenNoPictureLoads) {
    // There is no xs or ys key here, so a size could only come from the picture, and the empty
    // sprite has none to give.
    write("[w]\r\npress=menu/missing.tga\r\n");
    UIWnd w;
    w.Load(path_.c_str(), "w");
    ASSERT_NE(w.pictures[3], nullptr) << "a missing picture is an empty sprite";
    EXPECT_EQ(w.pictures[3]->Width(), 0);
    EXPECT_EQ(w.xs, 0);
    EXPECT_EQ(w.ys, 0);
}

TEST_F(Layout, F2WritesThePositionBackAndClearsTheMark) {
    write("; main menu\r\n[btnPlay]\r\nx=120\r\ny=30\r\nname=Play\r\n\r\n[btnQuit]\r\nx=1\r\ny=2\r\n");
    UIWnd w;
    w.Load(path_.c_str(), "btnPlay");
    // The size is set in memory only. The file has no xs or ys for this section, so F2 has to add
    // both keys.
    w.xs = 64;
    w.ys = 16;
    // The window covers x 120 to 183 and y 30 to 45, so the click at 125,35 lands inside and marks
    // it.
    ASSERT_EQ(w.EditKey(VK_LBUTTON, plat::packPosition(125, 35)), 1);
    ASSERT_TRUE(w.IsMarked());
    plat::setKeyDown(VK_SHIFT, true);
    w.EditKey(VK_RIGHT, 0);                // x += 10
    // Bit 29 of the parameter stands for Alt, which turns the arrow from moving into sizing: the
    // height goes from 16 to 26 and y stays.
    w.EditKey(VK_DOWN, int32_t(1u << 29)); // ys += 10
    plat::setKeyDown(VK_SHIFT, false);
    w.EditKey(VK_UP, 0); // y -= 1
    EXPECT_EQ(w.EditKey(VK_F2, 0), 1);
    EXPECT_FALSE(w.IsMarked());

    // Released first so that the values below come from the file and not from data still held in
    // memory.
    iniReleaseAll();
    const char* p = path_.c_str();
    // The default of -1 differs from each expected value, so a key that was not written fails the
    // check.
    EXPECT_EQ(iniGetInt(p, "btnPlay", "x", -1), 130);
    EXPECT_EQ(iniGetInt(p, "btnPlay", "y", -1), 29);
    EXPECT_EQ(iniGetInt(p, "btnPlay", "xs", -1), 64);
    EXPECT_EQ(iniGetInt(p, "btnPlay", "ys", -1), 26);
    EXPECT_STREQ(iniGetString(p, "btnPlay", "name", ""), "Play");
    EXPECT_EQ(iniGetInt(p, "btnQuit", "x", -1), 1); // the neighbour is untouched
    EXPECT_NE(read().find("; main menu"), std::string::npos);

    // Unmarked again: keys are no longer taken.
    EXPECT_EQ(w.EditKey(VK_F2, 0), 0);
}

} // namespace
