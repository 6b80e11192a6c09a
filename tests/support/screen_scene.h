#pragma once
// A screen on a real GL scene: a scratch game folder as the current folder with the players'
// data in it, an empty roster, and the root window the screen flow shows its screens in.
// Derived fixtures write their layouts in SetUp after calling this one's.
#include "files/ini.h"
#include "platform/fs.h"
#include "profile/roster.h"
#include "screens/screen_flow.h"
#include "support/gl_window.h"
#include "support/scratch.h"
#include "ui/UIWnd.h"

namespace tt::test {

class ScreenSceneTest : public GlSceneTest {
protected:
    explicit ScreenSceneTest(const char* folderTag) : game_(folderTag) {}

    void SetUp() override {
        GlSceneTest::SetUp();
        iniReleaseAll();
        plat::makeDirectories(game_.folder().file("player"));
        iniSetPlayerDataFolder(game_.folder().file("player").c_str());
        rosterClear();
        Game::screenFlowSetRoot(&root_);
    }
    void TearDown() override {
        while (UIWnd* screen = root_.Child(0))
            root_.RemoveChild(screen);
        Game::screenFlowSetRoot(nullptr);
        rosterClear();
        iniReleaseAll();
        GlSceneTest::TearDown();
    }

    ScratchCurrentFolder game_;
    UIWnd root_;
};

} // namespace tt::test
