#include "app/app_state.h"
#include "app/frame_pacer.h"
#include "app/joystick.h"
#include "platform/clock.h"
#include "shared/timer.h"
#include "ui/UIWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

struct CountingWnd : UIWnd {
    int updates = 0, renders = 0;
    int Update(int ms) override {
        EXPECT_EQ(ms, 25);
        ++updates;
        return UIWnd::Update(ms);
    }
    int Render() override {
        ++renders;
        return 0;
    }
};

// Drives appFrame on a fake clock.
class FrameLoop : public ::testing::Test {
protected:
    uint32_t now = 0;
    CountingWnd* root = nullptr;

    // The fake clock goes in before timerInit, so the first frame measures from `at`. app() holds
    // the root, and TearDown deletes it from there.
    void start(uint32_t at) {
        now = at;
        plat::setClock([this] { return now; });
        timerInit();
        app().stepAccumulator = 0;
        root = new CountingWnd;
        app().root = root;
    }
    int frameAfter(uint32_t ms) {
        now += ms;
        int before = root->updates;
        EXPECT_EQ(appFrame(), 0);
        return root->updates - before;
    }
    void TearDown() override {
        delete app().root;
        app() = AppState{};
        // The clock's lambda captures this fixture, so it must not outlive it.
        plat::setClock(nullptr);
    }
};

TEST_F(FrameLoop, FirstFrameRunsUpToThirteenStepsThenAtMostTwelve) {
    start(1000);
    EXPECT_EQ(frameAfter(5000), 13); // 300 ms cap, and the step at accumulator 0
    // The first frame steps at 300, 275 and so on down to 0, which is 13 steps, and leaves -25.
    // Now -25 + 300 = 275 gives 12.
    EXPECT_EQ(frameAfter(5000), 12);
    EXPECT_EQ(frameAfter(300), 12);
    EXPECT_EQ(root->renders, 3);
}

TEST_F(FrameLoop, StepsAverageElapsedTimeAndRunAtAccumulatorZero) {
    start(0);
    EXPECT_EQ(frameAfter(0), 1) << "accumulator exactly 0 still steps";
    EXPECT_EQ(app().stepAccumulator, -25);
    EXPECT_EQ(frameAfter(10), 0);
    EXPECT_EQ(frameAfter(15), 1); // the accumulator reached 0 again
    int steps = 0;
    for (int i = 0; i < 100; ++i)
        steps += frameAfter(16);
    EXPECT_NEAR(steps, 100 * 16 / 25, 1);
}

TEST_F(FrameLoop, ClockWrapAroundIsOneOrdinaryFrame) {
    start(0xFFFFFFF0u);
    frameAfter(0);
    // The clock goes from 0xFFFFFFF0 to 0x22, and the unsigned difference is still 50. The
    // accumulator goes from -25 to 25 and steps at 25 and at 0.
    EXPECT_EQ(frameAfter(50), 2) << "50 ms across the wrap of the 32-bit clock";
}

struct RemovesRoot : UIWnd {
    int Update(int) override {
        // This deletes the object whose Update is running, so no member may be touched afterwards.
        delete app().root; // as the main menu's exit does
        app().root = nullptr;
        return 1;
    }
};

TEST_F(FrameLoop, GoneRootClosesWithinTheFrame) {
    start(0);
    delete app().root;
    app().root = new RemovesRoot;
    root = nullptr;
    now += 100;
    EXPECT_EQ(appFrame(), 1);
}

TEST(PlayerFolderName, KeepsLettersDigitsAndSpacesAndTheLength) {
    struct Case {
        const char* name;
        const char* folder;
    };
    // Each byte that is not kept becomes one space: \xe9 and the space after it give two.
    for (const Case& c : {Case{"Tinsel Trails", "Tinsel Trails"}, Case{"Game.", "Game "}, Case{"a-b_c.d", "a b c d"},
                          Case{"Caf\xe9 9", "Caf  9"}, Case{"", ""}})
        EXPECT_EQ(playerFolderName(c.name), c.folder) << c.name;
}

TEST(WindowPlacement, OutsideTheScreenCentres) {
    struct Case {
        int pos, screen, size, expected;
    };
    // A position outside 0..screen-1 gives (screen - size) / 2, rounded towards zero: (1024 -
    // 1025) / 2 is 0.
    for (const Case& c : {Case{-1, 1024, 800, 112}, Case{1024, 1024, 800, 112}, Case{0, 1024, 800, 0},
                          Case{1023, 1024, 800, 1023}, Case{-5, 1024, 1025, 0},
                          // Sizes from a damaged file must not overflow the centring.
                          Case{-1, 1024, INT_MIN, 1073742336}, Case{INT_MIN, INT_MIN, INT_MAX, -2147483647},
                          Case{INT_MAX, 1024, -2147483647, 1073742335}})
        EXPECT_EQ(windowPlacement(c.pos, c.screen, c.size), c.expected) << c.pos;
}

TEST(ClientSize, ASavedSizeTheDeviceCannotMakeFallsBackToGameIniThenTheDefault) {
    struct Case {
        int savedW, savedH, iniW, iniH, w, h;
        bool fellBack;
    };
    // A pair is taken or dropped whole, with sides from 1 to 16384: 800x0 does not keep its 800.
    for (const Case& c : {Case{800, 600, 1024, 768, 800, 600, false}, Case{16384, 1, 0, 0, 16384, 1, false},
                          Case{16385, 600, 640, 480, 640, 480, true}, Case{800, 0, 640, 480, 640, 480, true},
                          Case{-800, 600, 640, 480, 640, 480, true}, Case{INT_MIN, 600, 640, 480, 640, 480, true},
                          Case{800, 99999, 0, 0, 1024, 768, true}, Case{0, 0, 20000, 480, 1024, 768, true}}) {
        ClientSize s = chooseClientSize(c.savedW, c.savedH, c.iniW, c.iniH);
        EXPECT_EQ(s.width, c.w) << c.savedW << "x" << c.savedH;
        EXPECT_EQ(s.height, c.h) << c.savedW << "x" << c.savedH;
        EXPECT_EQ(s.fellBack, c.fellBack) << c.savedW << "x" << c.savedH;
    }
}

TEST(ClientSize, AWindowLargerThanTheDesktopsFreeAreaIsScaledDownWithItsAspect) {
    struct Case {
        int w, h, areaW, areaH, fitW, fitH;
        bool scaled;
    };
    for (const Case& c : {Case{1024, 768, 1366, 740, 986, 740, true}, Case{1024, 768, 1366, 768, 1024, 768, false},
                          Case{2048, 768, 1024, 768, 1024, 384, true}, Case{800, 600, 0, 0, 800, 600, false},
                          Case{16384, 16384, 100, 50, 50, 50, true}}) {
        ClientSize s = fitClientSize(c.w, c.h, c.areaW, c.areaH);
        EXPECT_EQ(s.width, c.fitW) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(s.height, c.fitH) << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(s.fellBack, c.scaled) << c.w << "x" << c.h;
    }
}

TEST(FramePacer, FramesComeAtTheRefreshRateAndAFarBehindGameStartsAFreshRhythm) {
    FramePacer pacer(60);
    EXPECT_EQ(pacer.msUntilDue(1000), 0) << "the first frame is due at once";
    pacer.frameRan(1000);
    EXPECT_EQ(pacer.msUntilDue(1000), 17);
    EXPECT_EQ(pacer.msUntilDue(1010), 7);
    EXPECT_EQ(pacer.msUntilDue(1017), 0);
    // Sixty frames each run as soon as due take one second, not more: lateness is paid back.
    uint32_t now = 1000;
    for (int i = 0; i < 60; ++i) {
        now += uint32_t(pacer.msUntilDue(now));
        pacer.frameRan(now);
    }
    EXPECT_NEAR(double(now - 1000), 1000.0, 17.0);
    pacer.frameRan(now + 500); // a long stall
    EXPECT_EQ(pacer.msUntilDue(now + 500), 17) << "no burst of frames to catch up";
    FramePacer wrapping(0); // unknown rate: 60 Hz
    wrapping.frameRan(0xFFFFFFF8u);
    EXPECT_EQ(wrapping.msUntilDue(4), 5) << "across the clock's wrap";
}

TEST(Pad, TheStickHasADeadZoneAndSpeedsUpToTheEdge) {
    EXPECT_EQ(padCursorStep(32767), 0.0f);
    EXPECT_EQ(padCursorStep(32767 + 7000), 0.0f);
    float small = padCursorStep(32767 + 12000), full = padCursorStep(65535);
    EXPECT_GT(small, 0.0f);
    EXPECT_LT(small, 1.0f) << "a small push aims";
    EXPECT_FLOAT_EQ(full, kPadCursorTopSpeed);
    EXPECT_FLOAT_EQ(padCursorStep(0), -kPadCursorTopSpeed);
}

TEST(Pad, MenusGetKeysAndALevelKeepsAForItsPointer) {
    struct Case {
        uint32_t buttons, padButtons;
        bool inLevel;
        std::vector<int> downs;
    };
    for (const Case& c :
         {Case{0, plat::PAD_DOWN, false, {VK_DOWN}}, Case{1, 0, false, {VK_ENTER}}, Case{2, 0, false, {VK_ESCAPE}},
          Case{1 | 2, 0, true, {}}, Case{0, plat::PAD_START | plat::PAD_SHOULDER, true, {'P', 'F'}},
          Case{0, plat::PAD_LEFT | plat::PAD_RIGHT | plat::PAD_UP, true, {VK_UP, VK_LEFT, VK_RIGHT}}}) {
        plat::JoystickPosition before, after;
        after.buttons = c.buttons;
        after.padButtons = c.padButtons;
        std::vector<int> downs, ups;
        padKeyEvents(before, after, c.inLevel, [&](bool down, int key, int) { (down ? downs : ups).push_back(key); });
        EXPECT_EQ(downs, c.downs) << c.buttons << "/" << c.padButtons;
        padKeyEvents(after, before, c.inLevel, [&](bool down, int key, int) { (down ? downs : ups).push_back(key); });
        for (int key : c.downs)
            EXPECT_NE(std::find(ups.begin(), ups.end(), key), ups.end()) << key << " comes up again";
    }
}

} // namespace
