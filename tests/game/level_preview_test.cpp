// The level preview: a level's objects and bounds on a real OpenGL frame (SDL's offscreen
// driver, Mesa llvmpipe).
#include "files/ini.h"
#include "game/balance.h"
#include "game/level_preview.h"
#include "graphics/device.h"
#include "platform/fs.h"
#include "platform/window.h"

#include "support/gl_window.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Game;

// The size of the window and of the device, and the row length that at() uses to find a pixel.
constexpr int W = 320, H = 240;

// The suite opens one window, and each test then works in a scratch folder of its own, writes a
// level there, makes the preview by number and reads single pixels of the rendered frame. Levels
// and switches are found by relative path, so the current folder is part of the setup.
class LevelPreview : public ::testing::Test {
protected:
    // Set once for the suite. Tests that read pixels fail without a window, while those that look
    // only at the object list still run.
    static inline bool haveGL = false;

    static void SetUpTestSuite() { haveGL = tt::test::openGlWindow(W, H); }
    static void TearDownTestSuite() { plat::videoDone(); }

    void SetUp() override {
        start_ = plat::currentDirectory();
        const std::string& dir = scratch_.path();
        ASSERT_TRUE(plat::makeDirectories(dir + "/data/maps"));
        ASSERT_TRUE(plat::setCurrentDirectory(dir));
        iniReleaseAll();
    }
    // Game_Show_Bound ends up in the global testSwitches, so without this reset a test that turns
    // it on would draw bounds in the next one too. The old folder is restored before the scratch
    // folder is destroyed.
    void TearDown() override {
        iniReleaseAll();
        testSwitches = sTestSwitches{};
        plat::setCurrentDirectory(start_);
    }
    static void write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(plat::writeFileAtomic(path, text.data(), text.size()));
        iniReleaseAll();
    }
    // Runs one complete frame, reading the pixels back before the device is closed. Without a
    // device it records a failure and answers an empty vector, so callers must check the size
    // before they use at().
    std::vector<uint32_t> render(UIWnd* screen) {
        std::vector<uint32_t> px;
        if (grInit(W, H, 32, 0) != 0 || grFrameStart() != 0) {
            ADD_FAILURE() << "no device";
            return px;
        }
        screen->Render();
        int w = 0, h = 0;
        EXPECT_TRUE(grReadBackBuffer(px, &w, &h));
        grDone();
        return px;
    }
    // Rows follow one another from the top, so (100, 80) is entry 80 * 320 + 100 = 25700. The top
    // byte is masked off and only the colour is compared.
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) {
        return px[size_t(y) * W + size_t(x)] & 0xFFFFFF;
    }

    tt::test::ScratchFolder scratch_{"level"};
    std::string start_;
};

// Goals has no type, so this makes three objects. The fence covers x 80 to 120 and y 70 to 90, and
// the circle of the tree reaches x = 200 + 30 = 230; the pixel checks below use these numbers.
const char* kMap = "[Goals]\r\ngifts=3\r\n"
                   "[Fence]\r\ntype=barrier\r\nx=100\r\ny=80\r\nboundXS=20\r\nboundYS=10\r\n"
                   "[Spruce]\r\ntype=tree\r\nx=200\r\ny=150\r\nisCircle=1\r\nboundXS=30\r\nlayer=10\r\n"
                   "[Place]\r\ntype=bonusPlace\r\nx=50\r\ny=200\r\nboundXS=6\r\nboundYS=6\r\n";

TEST_F(LevelPreview, LoadsLevelNInDrawOrder) {
    write("data/maps/map3.ini", kMap);
    std::unique_ptr<UIWnd> screen(makeLevelPreview(3));
    auto* preview = dynamic_cast<UILevelPreview*>(screen.get());
    ASSERT_NE(preview, nullptr);
    const cObjectList& list = preview->Level().objects;
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list[0]->sectionName, "Fence");
    EXPECT_STREQ(list[1]->sectionName, "Spruce");
    EXPECT_STREQ(list[2]->sectionName, "Place"); // hidden: last
    EXPECT_EQ(screen->Update(25), 0);
    EXPECT_FLOAT_EQ(list[1]->x, 200); // no play: nothing moves
}

TEST_F(LevelPreview, AMissingLevelIsAnEmptyScreen) {
    std::unique_ptr<UIWnd> screen(makeLevelPreview(99));
    EXPECT_EQ(dynamic_cast<UILevelPreview*>(screen.get())->Level().objects.Count(), 0);
    screen->Render(); // outside a frame: draws nothing, and does not fail
}

TEST_F(LevelPreview, TheOverlayDrawsEveryBound) {
    if (!haveGL)
        GTEST_FAIL() << "no OpenGL window (SDL_VIDEODRIVER=offscreen gives one on Mesa)";
    write("data/maps/map3.ini", kMap);
    // Each round uses just one of the two ways to ask for the overlay: first the caller's argument
    // with an empty test.ini, then the switch with the argument false.
    for (bool fromSwitch : {false, true}) {
        SCOPED_TRACE(fromSwitch ? "Game_Show_Bound in data/test.ini" : "asked for by the caller");
        write("data/test.ini", fromSwitch ? "[main]\r\nGame_Show_Bound=1\r\n" : "");
        std::unique_ptr<UIWnd> screen(makeLevelPreview(3, !fromSwitch));
        std::vector<uint32_t> px = render(screen.get());
        ASSERT_EQ(px.size(), size_t(W * H));
        EXPECT_EQ(at(px, 100, 80), 0x00FF00u) << "centre of the fence";
        EXPECT_EQ(at(px, 80, 70), 0xFF0000u) << "corner 0";
        EXPECT_EQ(at(px, 80, 90), 0x0000FFu) << "corner 3";
        EXPECT_EQ(at(px, 100, 70), 0xFFFFFFu) << "top edge";
        EXPECT_EQ(at(px, 230, 150), 0xFFFFFFu) << "the tree's circle";
        EXPECT_EQ(at(px, 50, 200), 0x00FF00u) << "the hidden bonus place has its bound drawn too";
        EXPECT_EQ(at(px, 150, 120), 0u) << "nothing between";
    }
}

// Samples the centre and top edge of the fence, which are green and white with the overlay. The
// scratch folder is new, so there is no test.ini to turn it on.
TEST_F(LevelPreview, WithoutTheOverlayNoBoundsAreDrawn) {
    if (!haveGL)
        GTEST_FAIL() << "no OpenGL window (SDL_VIDEODRIVER=offscreen gives one on Mesa)";
    write("data/maps/map3.ini", kMap);
    std::unique_ptr<UIWnd> screen(makeLevelPreview(3));
    std::vector<uint32_t> px = render(screen.get());
    ASSERT_EQ(px.size(), size_t(W * H));
    EXPECT_EQ(at(px, 100, 80), 0u);
    EXPECT_EQ(at(px, 100, 70), 0u);
}

// The direction is sampled 25 pixels right of the point (160, 120). Half of 180 degrees lies on
// either side, so the limits are sampled 25 pixels above and below it, at y 95 and 145, and (185,
// 95) falls between two lines.
TEST_F(LevelPreview, ASpawningPointShowsItsDirectionAndSpread) {
    if (!haveGL)
        GTEST_FAIL() << "no OpenGL window (SDL_VIDEODRIVER=offscreen gives one on Mesa)";
    // Heading right with a spread of 180 degrees: the limits point straight up and down.
    write("data/maps/map3.ini", "[Gate]\r\ntype=source\r\nx=160\r\ny=120\r\ndir_x=1\r\nangle=180\r\n");
    write("data/test.ini", "[main]\r\nGame_Show_Bound=1\r\n");
    std::unique_ptr<UIWnd> screen(makeLevelPreview(3));
    std::vector<uint32_t> px = render(screen.get());
    ASSERT_EQ(px.size(), size_t(W * H));
    EXPECT_EQ(at(px, 158, 118), 0x00FF00u) << "the box at the point";
    EXPECT_EQ(at(px, 185, 120), 0xFF0000u) << "its direction";
    EXPECT_EQ(at(px, 160, 95), 0x00FFFFu) << "the spread's first limit";
    EXPECT_EQ(at(px, 160, 145), 0xFFFFFFu) << "the spread's second limit";
    EXPECT_EQ(at(px, 185, 95), 0u) << "nothing between";
}

} // namespace
