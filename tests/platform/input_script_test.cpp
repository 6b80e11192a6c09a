#include "platform/input_script.h"

#include <SDL.h>
#include <gtest/gtest.h>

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

} // namespace
