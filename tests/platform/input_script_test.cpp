#include "platform/input.h"
#include "platform/input_codes.h"
#include "platform/input_script.h"
#include "platform/window.h"
#include "support/game_run.h"
#include "support/scratch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using plat::ScriptEvent;

TEST(InputScript, ReadsEveryEventKindInFrameOrder) {
    // The text line stands first but belongs to frame 20, so it must come out last. The comment
    // ending in a carriage return, the indentation and the empty line must yield neither events
    // nor errors.
    auto parsed = plat::parseInputScript("# a comment\r\n"
                                         "20 text Hello wörld\n"
                                         "  5 move 10 20\n"
                                         "6 click left 10 20\n"
                                         "7 key Return alt\n"
                                         "8 keydown Left shift ctrl\n"
                                         "\n"
                                         "9 close\n");
    // The message after << is evaluated only when the assertion fails, so errors[0] is not touched
    // on an empty list.
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
    std::vector<ScriptEvent::Kind> kinds;
    for (auto& e : parsed.events)
        kinds.push_back(e.kind);
    // Six lines give eight events, because "click" stands for a press and a release and "key" for
    // a key going down and up.
    EXPECT_EQ(kinds, (std::vector<ScriptEvent::Kind>{ScriptEvent::Move, ScriptEvent::Press, ScriptEvent::Release,
                                                     ScriptEvent::KeyDown, ScriptEvent::KeyUp, ScriptEvent::KeyDown,
                                                     ScriptEvent::Close, ScriptEvent::Text}));
    EXPECT_EQ(parsed.events[1].button, SDL_BUTTON_LEFT);
    EXPECT_EQ(parsed.events[3].scancode, SDL_SCANCODE_RETURN);
    // A modifier named without a side means the left-hand key.
    EXPECT_EQ(parsed.events[3].modifiers, KMOD_LALT);
    EXPECT_EQ(parsed.events[5].modifiers, KMOD_LSHIFT | KMOD_LCTRL);
    EXPECT_EQ(parsed.events.back().text, "Hello wörld");
    EXPECT_EQ(parsed.events.back().frame, 20);
}

TEST(InputScript, ReportsEachLineItCannotRead) {
    // In order, the faults are a frame that is no number, an unknown command, a missing
    // coordinate, an unknown key and an unknown mouse button.
    auto parsed = plat::parseInputScript("x move 1 2\n3 jump\n4 move 1\n5 key NoSuchKey\n6 click up 1 2\n7 move 3 4\n");
    ASSERT_EQ(parsed.errors.size(), 5u);
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the line's number, counted from 1.
    EXPECT_EQ(parsed.errors[0].rfind("line 1:", 0), 0u);
    EXPECT_EQ(parsed.errors[4].rfind("line 5:", 0), 0u);
    ASSERT_EQ(parsed.events.size(), 1u) << "the good line still counts";
    EXPECT_EQ(parsed.events[0].x, 3);
}

TEST(InputScript, ModifierKeysByTheirOwnNames) {
    // Here the modifier's name is the key itself and not an addition to another key, so it must
    // give key events with the left-hand scancode. The lines also lack a final newline.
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

TEST(InputScript, ReadsTheSeedFocusTimeRepeatAndPadLines) {
    auto parsed = plat::parseInputScript("seed 4294967295\n"
                                         "1 focus lost\n"
                                         "1 focus gained\n"
                                         "2 time 16.6666660\n"
                                         "3 keydown Keypad_1 shift repeat\n"
                                         "4 pad add\n"
                                         "5 pad axis z -32768\n"
                                         "6 pad button 3 down\n"
                                         "7 pad remove\n");
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
    EXPECT_TRUE(parsed.hasSeed);
    EXPECT_EQ(parsed.seed, 4294967295u);
    std::vector<ScriptEvent::Kind> kinds;
    for (auto& e : parsed.events)
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<ScriptEvent::Kind>{
                         ScriptEvent::FocusLost, ScriptEvent::FocusGained, ScriptEvent::FrameTime, ScriptEvent::KeyDown,
                         ScriptEvent::PadAdd, ScriptEvent::PadAxis, ScriptEvent::PadButton, ScriptEvent::PadRemove}));
    EXPECT_EQ(parsed.events[2].ms, 16.666666f);
    EXPECT_EQ(parsed.events[3].scancode, SDL_SCANCODE_KP_1) << "a key name with a space, written with _";
    EXPECT_EQ(parsed.events[3].modifiers, KMOD_LSHIFT);
    EXPECT_TRUE(parsed.events[3].repeat);
    EXPECT_EQ(parsed.events[5].axis, 2);
    EXPECT_EQ(parsed.events[5].value, -32768);
    EXPECT_EQ(parsed.events[6].button, 3);
    EXPECT_TRUE(parsed.events[6].down);
    // The pad's other buttons by number or by name, in the game-controller numbering.
    for (auto [line, button] : {std::pair{"1 pad button 14 up", 14},
                                {"1 pad button start down", 6},
                                {"1 pad button dpdown down", 12},
                                {"1 pad button rightshoulder up", 10}}) {
        plat::ParsedScript p = plat::parseInputScript(line);
        ASSERT_EQ(p.events.size(), 1u) << line;
        EXPECT_EQ(p.events[0].button, button) << line;
    }

    EXPECT_FALSE(plat::parseInputScript("1 move 2 3\n").hasSeed);
    for (const char* bad :
         {"seed -1", "seed 4294967296", "seed", "seed 5 6", "1 focus", "1 focus away", "1 time 301", "1 time -1",
          "1 time fast", "1 key A repeat", "1 pad", "1 pad axis w 3", "1 pad axis x 32768", "1 pad button 15 down",
          "1 pad button dpmiddle down", "1 pad button 0 held", "1 pad add 2"})
        EXPECT_EQ(plat::parseInputScript(bad).errors.size(), 1u) << bad;
}

// Scripts played through the real message translation: a held modifier key reaches the
// game as its own key message, stays down for the key state and the mouse flags, and
// comes along with every key until it is released.
class ScriptedInput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set ahead of videoInit and the window's creation, so that both run with it in place.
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
        // The order matters: the script's events for frame n go in, SDL gathers what is pending,
        // and then the queue is emptied, so that nothing of frame n turns up among the messages of
        // the next frame.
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

// Turns each message into a short text such as "down 39 alt", so that a failed comparison can be
// read. The number is wParam: the key code for a key message, the bits of held buttons and
// modifiers for a mouse move.
std::vector<std::string> describe(const std::vector<plat::Msg>& msgs) {
    std::vector<std::string> out;
    for (const plat::Msg& m : msgs) {
        const char* name = m.id == plat::MSG_KEYDOWN      ? "down"
                           : m.id == plat::MSG_KEYUP      ? "up"
                           : m.id == plat::MSG_SYSKEYDOWN ? "sysdown"
                           : m.id == plat::MSG_SYSKEYUP   ? "sysup"
                           : m.id == plat::MSG_MOUSEMOVE  ? "move"
                                                          : "other";
        // Means something for key messages only. In a mouse move lParam holds the position, whose
        // bits could look like Alt, so the text leaves the mark out there.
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

    // 16 is the code of Shift, 17 of Ctrl, 18 of Alt and 39 of the right arrow.
    EXPECT_EQ(describe(frame(0)), (std::vector<std::string>{"down 16"}));
    EXPECT_TRUE(plat::isKeyDown(VK_SHIFT));
    // No further "down 16" appears: the held key is announced once and from then on shows only in
    // the state and the flags.
    EXPECT_EQ(describe(frame(1)), (std::vector<std::string>{"down 39", "up 39", "move 4"}))
        << "the mouse's flags carry Shift (4) too";
    EXPECT_TRUE(plat::isKeyDown(VK_SHIFT));
    // Messages keep the script's order within a frame, so Shift is up before the arrow key goes
    // down.
    EXPECT_EQ(describe(frame(2)), (std::vector<std::string>{"up 16", "down 39", "up 39"}));
    EXPECT_FALSE(plat::isKeyDown(VK_SHIFT));
    // Going down, Alt already counts as held and gives a system message; when it comes up it is no
    // longer held, so that message is a plain one.
    EXPECT_EQ(describe(frame(3)), (std::vector<std::string>{"sysdown 18 alt", "up 18"})) << "a lone Alt";
    EXPECT_EQ(describe(frame(4)), (std::vector<std::string>{"down 17"}));
    EXPECT_TRUE(plat::isKeyDown(VK_CTRL));
    // As an addition to another key, Alt sends no message of its own, unlike the lone Alt in frame
    // 3. It still turns both arrow messages into system ones, although Ctrl has been held since
    // frame 4.
    EXPECT_EQ(describe(frame(5)), (std::vector<std::string>{"sysdown 39 alt", "sysup 39 alt"}));
    EXPECT_EQ(describe(frame(6)), (std::vector<std::string>{"up 17"}));
    EXPECT_FALSE(plat::isKeyDown(VK_CTRL));
    // The Alt given along with the arrow key must not stay behind in SDL's own modifier state
    // either.
    EXPECT_EQ(SDL_GetModState() & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT), 0);
}

// What a recording writes reads back as the events that were made: played into the window
// while recording, a script comes out of the recording event for event, with the seed
// and the frame times the run had.
TEST_F(ScriptedInput, ARecordingReadsBackAsTheEventsThatWereMade) {
    // Press and release are at different points, so each must be recorded with its own position.
    // The repeated A, the keypad key, the non-ASCII letters and the second space after "text" are
    // details a careless writer of the format would lose.
    const std::string played = "0 move 10 20\n"
                               "0 press left 10 20\n"
                               "1 release left 12 22\n"
                               "1 keydown shift\n"
                               "2 keydown A\n"
                               "2 keydown A repeat\n"
                               "2 keyup A\n"
                               "3 keyup shift\n"
                               "3 key Return alt ctrl\n"
                               "4 key Keypad_7\n"
                               "4 text  Grüße, elves\n"
                               "5 focus lost\n"
                               "5 focus gained\n"
                               "6 close\n";
    ASSERT_TRUE(plat::inputScriptLoad(folder_.write("played.txt", played)));
    const std::string recording = folder_.file("recorded.txt");
    ASSERT_TRUE(plat::inputRecordStart(recording, 31337));
    // One entry for each of the frames 0 to 6. Two values occur twice in a row, and 0 and 300 are
    // at the ends of the range.
    const float frameTimes[] = {40, 40, 12.5f, 12.5f, 0, 300, 1};
    for (int n = 0; n < 7; ++n) {
        // Called for its effect: the script's events pass through the window while the recording
        // runs, and the returned messages are dropped.
        frame(n);
        plat::inputRecordFrameTime(frameTimes[n]);
    }
    // The recording is ended before its file is read.
    plat::inputRecordStop();

    auto parsed = plat::parseInputScript(tt::test::readFile(recording));
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors[0];
    EXPECT_TRUE(parsed.hasSeed);
    EXPECT_EQ(parsed.seed, 31337u);
    // The expected events come from the same parser as the recorded ones, so "key" lines are split
    // into down and up on both sides before they are compared.
    auto expected = plat::parseInputScript(played).events;
    std::vector<ScriptEvent> got, times;
    for (const auto& e : parsed.events)
        (e.kind == ScriptEvent::FrameTime ? times : got).push_back(e);
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(got.size(), expected.size()) << tt::test::readFile(recording);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(got[i].kind, expected[i].kind);
        EXPECT_EQ(got[i].frame, expected[i].frame);
        EXPECT_EQ(got[i].x, expected[i].x);
        EXPECT_EQ(got[i].y, expected[i].y);
        EXPECT_EQ(got[i].button, expected[i].button);
        EXPECT_EQ(got[i].scancode, expected[i].scancode);
        EXPECT_EQ(got[i].modifiers, expected[i].modifiers);
        EXPECT_EQ(got[i].repeat, expected[i].repeat);
        EXPECT_EQ(got[i].text, expected[i].text);
    }
    // A time line only where the frame time changes.
    std::vector<std::pair<int, float>> timeLines;
    for (const auto& e : times)
        timeLines.emplace_back(e.frame, e.ms);
    // Frame 1 repeats the 40 of frame 0 and frame 3 the 12.5 of frame 2, so neither has a line.
    // The values are exact in binary, which allows comparing floats for equality.
    EXPECT_EQ(timeLines, (std::vector<std::pair<int, float>>{{0, 40}, {2, 12.5f}, {4, 0}, {5, 300}, {6, 1}}));
}

// The messages the game posts for a player (the autoplayer's mouse), recorded, come back out
// of the replayed recording as the same messages at the same frames.
TEST_F(ScriptedInput, PostedMouseMessagesReplayAsTheSameMessages) {
    const auto at = [](int x, int y) { return plat::packPosition(x, y); };
    // Each message is paired with its frame. Frame 2 is left empty to check that a gap survives,
    // and frame 1 has two moves in a row, which must not be merged into one.
    const std::vector<std::pair<int, plat::Msg>> posted = {
        {0, {plat::MSG_MOUSEMOVE, 0, at(30, 40)}},
        {0, {plat::MSG_LBUTTONDOWN, plat::MK_LBUTTON, at(30, 40)}},
        {1, {plat::MSG_MOUSEMOVE, plat::MK_LBUTTON, at(31, 44)}},
        {1, {plat::MSG_MOUSEMOVE, plat::MK_LBUTTON, at(200, 150)}},
        {3, {plat::MSG_LBUTTONUP, 0, at(200, 150)}},
        {3, {plat::MSG_RBUTTONDOWN, plat::MK_RBUTTON, at(5, 6)}},
        {3, {plat::MSG_RBUTTONUP, 0, at(5, 6)}},
        {4, {plat::MSG_CLOSE, 0, 0}},
    };
    // Replaces whatever script was loaded before with one that has no events, so that the
    // recording holds the posted messages alone.
    ASSERT_TRUE(plat::inputScriptLoad(folder_.write("nothing.txt", "")));
    const std::string recording = folder_.file("posted.txt");
    ASSERT_TRUE(plat::inputRecordStart(recording, 7));
    for (int n = 0; n < 5; ++n) {
        // inputRecordMessage is given no frame number, so the frame has to be fed before the
        // messages that belong to it are recorded.
        frame(n);
        for (const auto& [f, m] : posted)
            if (f == n)
                plat::inputRecordMessage(m);
    }
    plat::inputRecordStop();

    ASSERT_TRUE(plat::inputScriptLoad(recording));
    std::vector<std::pair<int, plat::Msg>> replayed;
    for (int n = 0; n < 5; ++n)
        for (const plat::Msg& m : frame(n))
            replayed.emplace_back(n, m);
    // The comparison is complete because the posted list has neither of the two kinds of message
    // that frame() filters out.
    ASSERT_EQ(replayed.size(), posted.size()) << tt::test::readFile(recording);
    for (size_t i = 0; i < posted.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i));
        EXPECT_EQ(replayed[i].first, posted[i].first);
        EXPECT_EQ(replayed[i].second.id, posted[i].second.id);
        // The flags are rebuilt during the replay: a press includes its own button, a move while
        // the left button is held carries MK_LBUTTON, and a release is back at 0.
        EXPECT_EQ(replayed[i].second.wParam, posted[i].second.wParam);
        EXPECT_EQ(replayed[i].second.lParam, posted[i].second.lParam);
    }
}

} // namespace
