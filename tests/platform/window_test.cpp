/*
 * Feeds hand-made SDL events to the platform layer and checks the messages the game would take
 * from the queue, then checks the key mapping by itself. The window is made once and shared by the
 * MessageQueue tests, so held keys and waiting messages pass from one test to the next unless
 * SetUp clears them. A test queues events with the key, button, motion and text helpers, drain()
 * pumps SDL and collects the translated messages, and the test compares their ids, wParam and
 * lParam. The KeyMap tests call virtualKeyFor directly.
 */
#include "platform/input.h"
#include "platform/keymap.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

using plat::Msg;

class MessageQueue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before videoInit and with overwriting on, so a value already in the environment does
        // not count.
        setenv("PLAT_GPU", "null", 1);
        ASSERT_TRUE(plat::videoInit());
        plat::WindowDesc desc;
        desc.title = "Queue test";
        desc.clientWidth = 320;
        desc.clientHeight = 200;
        ASSERT_TRUE(plat::createMainWindow(desc));
    }
    static void TearDownTestSuite() { plat::videoDone(); }

    // Every test starts with no key held: a test that ends with Alt down (Alt+F4) would keep
    // the next one's typed text from arriving, as a held Alt does.
    void SetUp() override {
        key(false, SDL_SCANCODE_LALT, SDLK_LALT);
        drain();
    }

    static std::vector<Msg> drain() {
        std::vector<Msg> out;
        SDL_PumpEvents();
        Msg m;
        // Size and activation messages can come from the window itself at any time and would upset
        // the exact counts in the tests, so they are left out.
        while (plat::peekMessage(m))
            if (m.id != plat::MSG_SIZE && m.id != plat::MSG_ACTIVATEAPP)
                out.push_back(m);
        return out;
    }

    static void key(bool down, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        // The modifiers travel in the event: a test holds Alt or Ctrl for one key by passing mod,
        // without pressing the modifier key first.
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    static void button(bool down, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void motion(int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        SDL_PushEvent(&e);
    }
    static void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds a fixed array, so a longer string is cut to fit and still ends in NUL.
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
};

TEST_F(MessageQueue, KeysCarryVirtualKeyCodesAndMessageBits) {
    key(true, SDL_SCANCODE_A, SDLK_a);
    key(true, SDL_SCANCODE_A, SDLK_a, 0, true);
    key(false, SDL_SCANCODE_A, SDLK_a);
    auto msgs = drain();
    // Three events give three messages: a letter key makes no MSG_CHAR of its own, since its
    // character comes with a text event.
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].id, plat::MSG_KEYDOWN);
    EXPECT_EQ(msgs[0].wParam, 65u);
    // The mask keeps the repeat count in the low 16 bits and the flags in bits 29 to 31, and
    // leaves out the bits between them. A first press has count 1 and no flags.
    EXPECT_EQ(uint32_t(msgs[0].lParam) & 0xE000FFFFu, 1u);
    EXPECT_EQ(uint32_t(msgs[1].lParam) & plat::KEY_PREVIOUS_BIT, plat::KEY_PREVIOUS_BIT);
    EXPECT_EQ(msgs[2].id, plat::MSG_KEYUP);
    // A release carries count 1 with bits 30 and 31 set.
    EXPECT_EQ(uint32_t(msgs[2].lParam) & 0xE000FFFFu, 0xC0000001u);
}

TEST_F(MessageQueue, AltMakesSystemKeysWithBit29AndNoCharacters) {
    key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    text("x"); // text typed while Alt alone is held never reaches the game
    key(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
    auto msgs = drain();
    // Alt+Return gives one message, the text none, and the plain Return a key message followed by
    // its character.
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].id, plat::MSG_SYSKEYDOWN);
    EXPECT_EQ(msgs[0].wParam, 13u);
    EXPECT_TRUE(uint32_t(msgs[0].lParam) & plat::KEY_ALT_BIT);
    EXPECT_EQ(msgs[1].id, plat::MSG_KEYDOWN);
    EXPECT_FALSE(uint32_t(msgs[1].lParam) & plat::KEY_ALT_BIT);
    EXPECT_EQ(msgs[2].id, plat::MSG_CHAR);
    EXPECT_EQ(msgs[2].wParam, 13u);
}

TEST_F(MessageQueue, AltF4Closes) {
    key(true, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    auto msgs = drain();
    // The key message still comes first; the close request follows it.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].id, plat::MSG_SYSKEYDOWN);
    EXPECT_EQ(msgs[0].wParam, 115u);
    EXPECT_EQ(msgs[1].id, plat::MSG_CLOSE);
}

TEST_F(MessageQueue, ControlCharactersAreMadeFromKeys) {
    struct Case {
        SDL_Scancode sc;
        SDL_Keycode sym;
        Uint16 mod;
        uint32_t ch;
    };
    // Ctrl with a letter gives its place in the alphabet, A 1 and Z 26, with either Ctrl key. Ctrl
    // turns Backspace from 8 into 127.
    for (const Case& c : {Case{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 8}, Case{SDL_SCANCODE_TAB, SDLK_TAB, 0, 9},
                          Case{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 27}, Case{SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 1},
                          Case{SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, 26},
                          Case{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, 127}}) {
        key(true, c.sc, c.sym, c.mod);
        auto msgs = drain();
        ASSERT_EQ(msgs.size(), 2u) << c.ch;
        EXPECT_EQ(msgs[1].id, plat::MSG_CHAR);
        EXPECT_EQ(msgs[1].wParam, c.ch);
    }
}

TEST_F(MessageQueue, TextArrivesAsUtf16Units) {
    text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"); // a é € 😀
    auto msgs = drain();
    std::vector<uint32_t> units;
    for (auto& m : msgs)
        if (m.id == plat::MSG_CHAR)
            units.push_back(m.wParam);
    // The last character, U+1F600, needs two messages. Less 0x10000 it is 0xF600; the upper ten
    // bits, 0x3D, give 0xD83D and the lower ten, 0x200, give 0xDE00.
    EXPECT_EQ(units, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
}

TEST_F(MessageQueue, MouseButtonsAndPackedPositions) {
    button(true, SDL_BUTTON_LEFT, 10, 20);
    button(true, SDL_BUTTON_RIGHT, 11, 21);
    button(false, SDL_BUTTON_MIDDLE, 12, 22);
    button(true, SDL_BUTTON_X1, 12, 22);     // not a game button
    button(false, SDL_BUTTON_LEFT, 500, 20); // outside the window: dropped
    // The last pixel inside the 320 x 200 window.
    motion(319, 199, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK);
    motion(-1, 5, 0);
    auto msgs = drain();
    // Seven events went in; the X1 press, the release at x 500 and the motion to x -1 leave no
    // message.
    ASSERT_EQ(msgs.size(), 4u);
    EXPECT_EQ(msgs[0].id, plat::MSG_LBUTTONDOWN);
    EXPECT_EQ(msgs[0].lParam, plat::packPosition(10, 20));
    EXPECT_EQ(msgs[1].id, plat::MSG_RBUTTONDOWN);
    EXPECT_EQ(msgs[2].id, plat::MSG_MBUTTONUP);
    EXPECT_EQ(msgs[3].id, plat::MSG_MOUSEMOVE);
    // SDL's masks have middle as 2 and right as 4, so the flags must be translated, not copied.
    EXPECT_EQ(msgs[3].wParam & 0x13u, plat::MK_LBUTTON | plat::MK_RBUTTON | plat::MK_MBUTTON);
    EXPECT_EQ(plat::positionX(msgs[3].lParam), 319);
    EXPECT_EQ(plat::positionY(msgs[3].lParam), 199);
}

TEST_F(MessageQueue, LetterboxedPictureMapsMouseToBackBufferPixels) {
    // A 1024 x 768 back buffer shown at half size, 40 pixels from the left.
    plat::setPresentedArea(40, 0, 512, 384, 1024, 768);
    motion(40, 0, 0);
    // 256 pixels into a picture 512 wide is half of 1024, so x is 512; in the same way y is 192 *
    // 768 / 384 = 384.
    motion(40 + 256, 192, 0);
    motion(39, 10, 0); // in the border
    auto msgs = drain();
    // Reset before the checks: a failed ASSERT leaves the test at once, and the area would stay in
    // force for the tests after it.
    plat::setPresentedArea(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].lParam, plat::packPosition(0, 0));
    EXPECT_EQ(msgs[1].lParam, plat::packPosition(512, 384));
}

// An offscreen window has no pointer over it, wherever SDL's own mouse was put: asked where
// the pointer rests, the queue is told nothing (a real display is tested whole, in tests/e2e).
TEST_F(MessageQueue, NoPointerOffscreenIsToldAsNothing) {
    SDL_WarpMouseInWindow(plat::sdlMainWindow(), 100, 50);
    // Takes away any motion the warp itself caused, so the last check sees only what
    // postPointerPosition adds.
    drain();
    EXPECT_FALSE(plat::postPointerPosition());
    EXPECT_TRUE(drain().empty());
}

TEST_F(MessageQueue, KeyStateFollowsTheMessagesTaken) {
    key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    drain();
    EXPECT_TRUE(plat::isKeyDown(16));
    // Left and right Shift share code 16, so releasing the right one ends the state the left one
    // began.
    key(false, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    drain();
    EXPECT_FALSE(plat::isKeyDown(16));
}

TEST(KeyMap, NoKeyboardKeyProducesTheMouseOrJoystickCodes) {
    const std::set<int> reserved{1, 2, 4, 10, 11, 14, 15, 58, 59, 60, 61};
    std::set<int> seen;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        // Keypad keys change their code with Num Lock, so each scancode is tried both ways.
        for (Uint16 mod : {Uint16(0), Uint16(KMOD_NUM)}) {
            SDL_Keysym k{};
            k.scancode = SDL_Scancode(sc);
            k.sym = SDL_GetKeyFromScancode(k.scancode);
            k.mod = mod;
            int vk = plat::virtualKeyFor(k);
            EXPECT_FALSE(reserved.count(vk)) << "scancode " << sc << " gives " << vk;
            if (vk)
                seen.insert(vk);
        }
    }
    // Without this half, a mapping that gave 0 for every key would pass the loop above.
    for (int vk : {8, 9, 13, 16, 17, 18, 27, 32, 35, 36, 37, 38, 39, 40, 46, 48, 57, 65, 90, 112, 113, 123})
        EXPECT_TRUE(seen.count(vk)) << vk;
}

TEST(KeyMap, KeypadFollowsNumLock) {
    SDL_Keysym k{};
    k.scancode = SDL_SCANCODE_KP_7;
    k.sym = SDLK_KP_7;
    EXPECT_EQ(plat::virtualKeyFor(k), 36);
    k.mod = KMOD_NUM;
    // Keypad digits start at 96, so 7 gives 103; without Num Lock the same key is Home, 36.
    EXPECT_EQ(plat::virtualKeyFor(k), 103);
    k.scancode = SDL_SCANCODE_KP_5;
    k.sym = SDLK_KP_5;
    k.mod = 0;
    EXPECT_EQ(plat::virtualKeyFor(k), 12);
}

} // namespace
