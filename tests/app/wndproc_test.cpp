/*
 * Feeds messages straight into appWndProc and compares what reaches the window tree with a list of
 * expected lines. RecordingRoot stands in as the root and writes one line for each key, character
 * or mouse move it is handed; what the procedure keeps for itself shows up in app() or in the ui
 * modes instead. The joystick cases check the same key events twice: through a virtual SDL pad and
 * the window procedure, and directly from pairs of pad positions.
 */
#include "app/app_state.h"
#include "app/joystick.h"
#include "app/wndproc.h"
#include "ui/UIWnd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::Msg;

struct RecordingRoot : UIWnd {
    std::vector<std::string> log;
    int OnKeyDown(int code, int32_t param) override {
        log.push_back("down " + std::to_string(code) + " " + std::to_string(param));
        return 0;
    }
    int OnKeyUp(int code, int32_t) override {
        log.push_back("up " + std::to_string(code));
        return 0;
    }
    int OnChar(int code, int32_t) override {
        log.push_back("char " + std::to_string(code));
        return 0;
    }
    int OnMouseMove(int buttons, int32_t pos) override {
        log.push_back("move " + std::to_string(buttons) + " " + std::to_string(pos));
        return 0;
    }
};

class WindowProcedure : public ::testing::Test {
protected:
    RecordingRoot* root = nullptr;
    void SetUp() override {
        root = new RecordingRoot;
        app().root = root;
        // Without this flag the procedure routes nothing, and every log would stay empty.
        app().inputReady = true;
        // The ui modes live outside app(), so resetting app() in TearDown does not clear them.
        uiSetBoundsMode(false);
        uiSetEditMode(false);
    }
    // The requests a test leaves (full screen, screenshot) would be acted on by the next
    // test's frames: the shell's state goes back to a fresh start.
    void TearDown() override {
        delete app().root;
        app() = AppState{};
    }
    void type(const std::string& text) {
        // The cast through uint8_t keeps a character above 127 from becoming a huge code by sign
        // extension.
        for (char c : text)
            appWndProc(Msg{plat::MSG_CHAR, uint32_t(uint8_t(c)), 1});
    }
};

TEST_F(WindowProcedure, MouseButtonsBecomeKeysWithThePackedPosition) {
    int32_t pos = plat::packPosition(-3, 700);
    appWndProc(Msg{plat::MSG_LBUTTONDOWN, 1, pos});
    appWndProc(Msg{plat::MSG_RBUTTONUP, 0, pos});
    appWndProc(Msg{plat::MSG_MBUTTONDOWN, 0x10, pos});
    appWndProc(Msg{plat::MSG_MOUSEMOVE, 5, pos});
    std::string p = std::to_string(pos);
    // Left, right and middle arrive as key codes 1, 2 and 4. A press carries the position, not the
    // button flags in wParam; a move carries both.
    EXPECT_EQ(root->log, (std::vector<std::string>{"down 1 " + p, "up 2", "down 4 " + p, "move 5 " + p}));
}

TEST_F(WindowProcedure, AltEnterAsksForFullScreenAndReachesNobody) {
    appWndProc(Msg{plat::MSG_SYSKEYDOWN, 13, int32_t(1u | plat::KEY_ALT_BIT)});
    EXPECT_TRUE(app().fullScreenToggleRequested);
    EXPECT_TRUE(root->log.empty());
    // Enter without Alt, and Alt without Enter, are still routed: the pair alone is held back.
    appWndProc(Msg{plat::MSG_KEYDOWN, 13, 1});
    appWndProc(Msg{plat::MSG_SYSKEYDOWN, 18, int32_t(1u | plat::KEY_ALT_BIT)}); // a lone Alt
    EXPECT_EQ(root->log,
              (std::vector<std::string>{"down 13 1", "down 18 " + std::to_string(int32_t(1u | plat::KEY_ALT_BIT))}));
}

// F12 takes a screenshot: neither its press nor its release reaches the window tree (a
// control must never see a key come up that did not go down); other keys pass both ways.
TEST_F(WindowProcedure, TheScreenshotKeyReachesTheTreeNeitherDownNorUp) {
    struct Case {
        const char* what;
        std::vector<Msg> messages;
        std::vector<std::string> routed;
        bool screenshot;
    };
    const int32_t alt = int32_t(1u | plat::KEY_ALT_BIT);
    const Case cases[] = {
        {"F12 pressed and released", {{plat::MSG_KEYDOWN, 123, 1}, {plat::MSG_KEYUP, 123, 1}}, {}, true},
        {"F12 with Alt", {{plat::MSG_SYSKEYDOWN, 123, alt}, {plat::MSG_SYSKEYUP, 123, alt}}, {}, true},
        {"F12 released alone", {{plat::MSG_KEYUP, 123, 1}}, {}, false},
        {"F11 passes both ways",
         {{plat::MSG_KEYDOWN, 122, 1}, {plat::MSG_KEYUP, 122, 1}},
         {"down 122 1", "up 122"},
         false},
    };
    for (const Case& c : cases) {
        root->log.clear();
        // Cleared for each case, or the request left by an earlier F12 would hide a wrong answer
        // in the later ones.
        app().screenshotRequested = false;
        for (const Msg& m : c.messages)
            appWndProc(m);
        EXPECT_EQ(root->log, c.routed) << c.what;
        EXPECT_EQ(app().screenshotRequested, c.screenshot) << c.what;
    }
    app().screenshotRequested = false;
}

TEST_F(WindowProcedure, NothingIsRoutedBeforeStartUpIsComplete) {
    app().inputReady = false;
    appWndProc(Msg{plat::MSG_KEYDOWN, 65, 1});
    appWndProc(Msg{plat::MSG_LBUTTONDOWN, 1, 0});
    EXPECT_TRUE(root->log.empty());
}

TEST_F(WindowProcedure, DebugWordsInAnyCaseActInsteadOfTyping) {
    type("uibound");
    EXPECT_TRUE(uiBoundsMode());
    // The first six characters were already passed on as they came; the seventh completes the word
    // and is swallowed.
    EXPECT_EQ(root->log.size(), 6u) << "the word's last character is not passed on";
    type("UIBOUND");
    EXPECT_FALSE(uiBoundsMode());
    root->log.clear();
    uiSetBoundsMode(true);
    // Bounds mode is switched on first so that its flip by this word can be seen.
    type("uiEdit");
    EXPECT_TRUE(uiEditMode());
    EXPECT_FALSE(uiBoundsMode()) << "uiedit flips the bounds mode on its own";
    // A finished word leaves nothing behind: the next character is passed on as usual.
    type("x");
    EXPECT_EQ(root->log.back(), "char 120");
}

TEST_F(WindowProcedure, DeactivationMinimisesOnceAndActivationRearms) {
    app().minimize = 1;
    appWndProc(Msg{plat::MSG_ACTIVATEAPP, 0, 0});
    EXPECT_EQ(app().active, 0);
    // The sign tells the state: 1 asks for minimising on deactivation, -1 says it has been done. A
    // further minimise message must leave -1 alone, and restoring brings back 1.
    EXPECT_EQ(app().minimize, -1);
    appWndProc(Msg{plat::MSG_SIZE, plat::SIZE_MINIMIZED, 0});
    EXPECT_EQ(app().minimize, -1);
    appWndProc(Msg{plat::MSG_SIZE, plat::SIZE_RESTORED, 0});
    EXPECT_EQ(app().active, 1);
    EXPECT_EQ(app().minimize, 1);
    app().minimize = 0;
}

TEST_F(WindowProcedure, AVirtualPadPressesKeysThroughTheWindowProcedure) {
    // SDL drops joystick input of an application without focus unless this hint is set.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Two axes, four buttons and no hat.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    joystickStart(); // at rest: nothing is sent
    joystickPoll();
    EXPECT_TRUE(root->log.empty());
    // SDL's axis runs from -32768 to 32767, the game's position from 0 with its centre at 32767,
    // so 32768 is added: -2 becomes 32766, one below the centre, and 30 becomes 32798, centre +
    // 31.
    SDL_JoystickSetVirtualAxis(pad, 0, -2); // one below the centre
    SDL_JoystickSetVirtualButton(pad, 2, 1);
    joystickPoll();
    SDL_JoystickSetVirtualAxis(pad, 0, 30); // centre + 31: at rest again
    SDL_JoystickSetVirtualButton(pad, 2, 0);
    joystickPoll();
    SDL_JoystickSetVirtualAxis(pad, 1, 31); // centre + 32 down
    joystickPoll();
    // Within one poll the button's event comes before the axis's.
    EXPECT_EQ(root->log, (std::vector<std::string>{"down 14 15", "down 59 15", "up 14", "up 59", "down 61 15"}));
    joystickStop();
    // The pad is closed before its virtual device is taken away.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
}

TEST(JoystickKeys, ButtonsAndAxisZones) {
    const uint32_t centre = 32767;
    struct Case {
        uint32_t fromX, toX, fromButtons, toButtons;
        std::vector<std::string> events;
    };
    // The zone of rest runs from the centre to centre + 31 and is not symmetrical. Crossing from
    // one side to the other in one step releases the old key before pressing the new one. A button
    // held in both positions, such as 8 in the last case, gives no event.
    const std::vector<Case> cases = {
        {centre, centre - 1, 0, 0, {"down 59 15"}},  // one below the centre is pushed
        {centre, centre + 31, 0, 0, {}},             // still at rest
        {centre, centre + 32, 0, 0, {"down 58 15"}}, // pushed right
        {centre + 32, centre - 40, 0, 0, {"up 58 0", "down 59 15"}},
        {centre - 1, centre, 0, 0, {"up 59 0"}},
        {centre, centre, 0, 1 | 4, {"down 10 15", "down 14 15"}},
        {centre, centre, 2 | 8, 8, {"up 11 15"}},
    };
    for (const Case& c : cases) {
        plat::JoystickPosition last, now;
        last.x = c.fromX, now.x = c.toX;
        last.y = now.y = centre;
        last.buttons = c.fromButtons, now.buttons = c.toButtons;
        std::vector<std::string> got;
        joystickKeyEvents(last, now, [&](bool down, int code, int lParam) {
            got.push_back(std::string(down ? "down " : "up ") + std::to_string(code) + " " + std::to_string(lParam));
        });
        EXPECT_EQ(got, c.events) << c.fromX << " -> " << c.toX;
    }
}

TEST(JoystickKeys, YAxisUsesItsOwnKeys) {
    plat::JoystickPosition last, now;
    last.x = now.x = last.y = 32767;
    now.y = 0;
    std::vector<int> codes;
    joystickKeyEvents(last, now, [&](bool, int code, int) { codes.push_back(code); });
    EXPECT_EQ(codes, std::vector<int>{60});
    last.y = 0, now.y = 65535;
    codes.clear();
    joystickKeyEvents(last, now, [&](bool, int code, int) { codes.push_back(code); });
    // The callback drops the direction: 60 is the release of the upper end, 61 the press of the
    // lower.
    EXPECT_EQ(codes, (std::vector<int>{60, 61}));
}

} // namespace
