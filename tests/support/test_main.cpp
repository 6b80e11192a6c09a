// The main of every test binary: headless defaults, and a scratch folder of its own that is
// the player-data home and the current folder while the tests run, so that no test can touch
// the real home or leave a file wherever it was started from.
#include "files/log.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern "C" const char* __asan_default_options() {
    // Mesa's software rasterizer keeps a few allocations to the end of the process.
    return "detect_leaks=0";
}

namespace {

// The developer log stays open, once written, in the folder that was current at its first
// write: a test that made the game log something would have every later test's log lines
// land in its scratch folder. Each test starts and ends with the log closed and at its
// default, "gerr.log" in the folder current at the next write.
class FreshLogPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { logSetFile("gerr.log"); }
    void OnTestEnd(const ::testing::TestInfo&) override { logSetFile("gerr.log"); }
};

} // namespace

int main(int argc, char** argv) {
    for (const char* kv : {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "PLAT_MSGBOX=stderr", "PLAT_CRASH=off",
                           "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1"}) {
        std::string s = kv;
        auto eq = s.find('=');
        setenv(s.substr(0, eq).c_str(), s.substr(eq + 1).c_str(), 0);
    }
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0); // for the game processes the tests start
    // The game takes its language from the locale: the tests' runs speak English whatever
    // the machine's, unless a test chooses one.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C", 1);
    setenv("TT_TEST_DATA", TT_TEST_DATA_DIR, 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshLogPerTest);
    tt::test::ScratchCurrentFolder home("home");
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/xdg").c_str(), 1);
    return RUN_ALL_TESTS();
}
