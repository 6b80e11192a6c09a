// The game's sound scripts loaded ahead on a thread of their own (the previews do this while
// the window is made) must give the library the loading step gives, while the main thread
// reads other files meanwhile; and a game that stops before the step still waits for them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/file.h"
#include "files/ini.h"
#include "sound/sound.h"
#include "sound/sound_internal.h"

namespace {

// What the library holds, entry by entry: name, flags, variants with their files and
// whether each has samples or a stream.
std::vector<std::string> librarySummary() {
    std::vector<std::string> out;
    std::lock_guard<std::recursive_mutex> hold(snd::lock());
    for (const sSoundEntry* e : snd::library()) {
        if (!e)
            continue;
        std::string line = std::string(e->name) + " flags=" + std::to_string(e->flags);
        for (int i = 0; i < e->variantCount(); ++i) {
            const sSoundVariant& v = e->variants[size_t(i)];
            line += std::string(" | ") + v.file + (v.buffer.valid() ? " samples" : " none") +
                    (v.stream ? " stream" : "") + " bytes=" + std::to_string(v.buffer.valid() ? v.buffer.size() : 0);
        }
        out.push_back(line);
    }
    return out;
}

class ScriptsAhead : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(getcwd(here_, sizeof here_), nullptr);
        ASSERT_EQ(chdir(TT_SOURCE_DIR), 0); // the shipped scripts name their files from here
        iniReleaseAll();
    }
    void TearDown() override {
        sndDone();
        iniReleaseAll();
        EXPECT_EQ(chdir(here_), 0);
    }
    char here_[4096] = {};
};

TEST_F(ScriptsAhead, GiveTheLibraryTheLoadingStepGives) {
    sndGameSetUp();
    const std::vector<std::string> inStep = librarySummary();
    const float soundVolume = sndGetChannelVolume(0), musicVolume = sndGetChannelVolume(1);
    sndDone();
    ASSERT_GT(inStep.size(), 20u);

    sndGameSetUpAhead();
    // The main thread goes on with its own reading meanwhile, as a preview builds its screen.
    for (int round = 0; round < 20; ++round) {
        EXPECT_STREQ(iniGetString("data/menu/kit.ini", "Title", "font", ""), "data/fonts/title.png");
        unsigned char* bytes = nullptr;
        EXPECT_GT(fileReadAll("data/fonts/title.fh", &bytes), 0);
        fileRelease(bytes);
        iniListSections("data/snd/sounds.ini", nullptr, 0);
    }
    sndGameSetUp();
    EXPECT_EQ(librarySummary(), inStep);
    EXPECT_EQ(sndGetChannelVolume(0), soundVolume);
    EXPECT_EQ(sndGetChannelVolume(1), musicVolume);
}

TEST_F(ScriptsAhead, AreWaitedForWhenTheGameStopsBeforeTheStep) {
    sndGameSetUpAhead();
    sndGameSetUpAhead(); // once is enough: a second call starts nothing
    sndDone();
    EXPECT_FALSE(sndIsInited());
    EXPECT_TRUE(librarySummary().empty());
    // And the step loads them itself afterwards.
    sndGameSetUp();
    EXPECT_GT(librarySummary().size(), 20u);
}

} // namespace
