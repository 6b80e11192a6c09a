#include "platform/input.h"
#include "platform/input_codes.h"
#include "platform/input_script.h"
#include "platform/window.h"
#include "support/scratch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using plat::ScriptEvent;

TEST(InputScript, ReadsEveryEventKindInFrameOrder) {
    auto parsed = plat::parseInputScript("# a comment\r\n"
                                         "20 text Hello wörld\n"
                                         "  5 move 10 20\n"
                                         "6 click left 10 20\n"
                                         "7 key Return alt\n"
                                         "8 keydown Left shift ctrl\n"
                                         "\n"
                                         "9 close\n");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
    std::vector<ScriptEvent::Kind> kinds;
    for (auto& e : parsed.events)
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<ScriptEvent::Kind>{ScriptEvent::Move, ScriptEvent::Press, ScriptEvent::Release,
                                                     ScriptEvent::KeyDown, ScriptEvent::KeyUp, ScriptEvent::KeyDown,
                                                     ScriptEvent::Close, ScriptEvent::Text}));
    EXPECT_EQ(parsed.events[1].button, SDL_BUTTON_LEFT);
    EXPECT_EQ(parsed.events[3].scancode, SDL_SCANCODE_RETURN);
    EXPECT_EQ(parsed.events[3].modifiers, KMOD_LALT);
    EXPECT_EQ(parsed.events[5].modifiers, KMOD_LSHIFT | KMOD_LCTRL);
    EXPECT_EQ(parsed.events.back().text, "Hello wörld");
    EXPECT_EQ(parsed.events.back().frame, 20);
}

TEST(InputScript, ReportsEachLineItCannotRead) {
    auto parsed = plat::parseInputScript("x move 1 2\n3 jump\n4 move 1\n5 key NoSuchKey\n6 click up 1 2\n7 move 3 4\n");
    ASSERT_EQ(parsed.errors.size(), 5u);
    EXPECT_EQ(parsed.errors[0].rfind("line 1:", 0), 0u);
    EXPECT_EQ(parsed.errors[4].rfind("line 5:", 0), 0u);
    ASSERT_EQ(parsed.events.size(), 1u) << "the good line still counts";
    EXPECT_EQ(parsed.events[0].x, 3);
}

TEST(InputScript, ModifierKeysByTheirOwnNames) {
    struct Case {
        const char* line;
        std::vector<ScriptEvent::Kind> kinds;
        int scancode;
    };
    const Case cases[] = {
        {"3 keydown shift", {ScriptEvent::KeyDown}, SDL_SCANCODE_LSHIFT},
        {"3 keyup ctrl", {ScriptEvent::KeyUp}, SDL_SCANCODE_LCTRL},
        {"3 key alt", {ScriptEvent::KeyDown, ScriptEvent::KeyUp}, SDL_SCANCODE_LALT},
    };
    for (const Case& c : cases) {
        auto parsed = plat::parseInputScript(c.line);
        ASSERT_TRUE(parsed.errors.empty()) << c.line << ": " << parsed.errors[0];
        std::vector<ScriptEvent::Kind> kinds;
        for (const auto& e : parsed.events) {
            kinds.push_back(e.kind);
            EXPECT_EQ(e.scancode, c.scancode) << c.line;
        }
        EXPECT_EQ(kinds, c.kinds) << c.line;
    }
}

// Scripts played through the real message translation: a held modifier key reaches the
// game as its own key message, stays down for the key state and the mouse flags, and
// comes along with every key until it is released.
class ScriptedInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("PLAT_GPU", "null", 1);
        ASSERT_TRUE(plat::videoInit());
        plat::WindowDesc desc;
        desc.title = "Script test";
        desc.clientWidth = 320;
        desc.clientHeight = 200;
        ASSERT_TRUE(plat::createMainWindow(desc));
    }
    static void TearDownTestSuite() { plat::videoDone(); }

    // The messages one frame of the script makes, as the main loop would take them.
    std::vector<plat::Msg> frame(int n) {
        plat::inputScriptFeed(n);
        SDL_PumpEvents();
        std::vector<plat::Msg> out;
        plat::Msg m;
        while (plat::peekMessage(m))
            if (m.id != plat::MSG_SIZE && m.id != plat::MSG_ACTIVATEAPP)
                out.push_back(m);
        return out;
    }
    tt::test::ScratchFolder folder_{"input-script"};
};

std::vector<std::string> describe(const std::vector<plat::Msg>& msgs) {
    std::vector<std::string> out;
    for (const plat::Msg& m : msgs) {
        const char* name = m.id == plat::MSG_KEYDOWN      ? "down"
                           : m.id == plat::MSG_KEYUP      ? "up"
                           : m.id == plat::MSG_SYSKEYDOWN ? "sysdown"
                           : m.id == plat::MSG_SYSKEYUP   ? "sysup"
                           : m.id == plat::MSG_MOUSEMOVE  ? "move"
                                                          : "other";
        bool alt = (uint32_t(m.lParam) & plat::KEY_ALT_BIT) != 0;
        out.push_back(std::string(name) + " " + std::to_string(m.wParam) +
                      (m.id != plat::MSG_MOUSEMOVE && alt ? " alt" : ""));
    }
    return out;
}

TEST_F(ScriptedInput, HeldModifiersReachTheGameAsKeys) {
    std::string script = folder_.write("input.txt", "0 keydown shift\n"
                                                    "1 key Right\n"
                                                    "1 move 10 20\n"
                                                    "2 keyup shift\n"
                                                    "2 key Right\n"
                                                    "3 key alt\n"
                                                    "4 keydown ctrl\n"
                                                    "5 key Right alt\n"
                                                    "6 keyup ctrl\n");
    ASSERT_TRUE(plat::inputScriptLoad(script));

    EXPECT_EQ(describe(frame(0)), (std::vector<std::string>{"down 16"}));
    EXPECT_TRUE(plat::isKeyDown(VK_SHIFT));
    EXPECT_EQ(describe(frame(1)), (std::vector<std::string>{"down 39", "up 39", "move 4"}))
        << "the mouse's flags carry Shift (4) too";
    EXPECT_TRUE(plat::isKeyDown(VK_SHIFT));
    EXPECT_EQ(describe(frame(2)), (std::vector<std::string>{"up 16", "down 39", "up 39"}));
    EXPECT_FALSE(plat::isKeyDown(VK_SHIFT));
    EXPECT_EQ(describe(frame(3)), (std::vector<std::string>{"sysdown 18 alt", "up 18"})) << "a lone Alt";
    EXPECT_EQ(describe(frame(4)), (std::vector<std::string>{"down 17"}));
    EXPECT_TRUE(plat::isKeyDown(VK_CTRL));
    EXPECT_EQ(describe(frame(5)), (std::vector<std::string>{"sysdown 39 alt", "sysup 39 alt"}));
    EXPECT_EQ(describe(frame(6)), (std::vector<std::string>{"up 17"}));
    EXPECT_FALSE(plat::isKeyDown(VK_CTRL));
    EXPECT_EQ(SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT), 0);
}

} // namespace
