#pragma once
// A screen on a real GL scene: a scratch game folder as the current folder with the players'
// data in it, an empty roster, and the root window the screen flow shows its screens in.
// Derived fixtures write their layouts in SetUp after calling this one's. Beside it, the
// input and reading helpers every screen test drives its screens with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/ini.h"
#include "graphics/draw.h"
#include "platform/fs.h"
#include "platform/input_codes.h"
#include "profile/roster.h"
#include "screens/screen_flow.h"
#include "support/gl_window.h"
#include "support/scratch.h"
#include "ui/UIWnd.h"

namespace tt::test {

// A pointer position packed as the window procedure hands it to the windows.
inline int32_t packed(int x, int y) { return plat::packPosition(x, y); }

// A click as the window procedure gives it: the pointer comes, the button goes down and up.
inline void click(UIWnd* window, int x, int y) {
    window->OnMouseMove(0, packed(x, y));
    window->OnKeyDown(VK_LBUTTON, packed(x, y));
    window->OnKeyUp(VK_LBUTTON, packed(x, y));
}

// Updates `window` in 25 ms steps, as the frame loop does, for `ms` ms or until it answers 1
// (it may be gone then); answers that.
inline int advance(UIWnd* window, int ms) {
    for (int t = 0; t < ms; t += 25)
        if (window->Update(25))
            return 1;
    return 0;
}

// A window text as plain ASCII, for comparing with the layouts' texts ('?' for any other
// character).
inline std::string narrow(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; *p; ++p)
        out += *p < 128 ? char(*p) : '?';
    return out;
}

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

    // The red of one pixel after drawing `window` over a white screen.
    int redOver(UIWnd* window, int px, int py) {
        FillRect(0, 0, W, H, 0xFFFFFFFF);
        window->Render();
        return int(backBuffer()[size_t(py) * W + size_t(px)] >> 16 & 255);
    }

    ScratchCurrentFolder game_;
    UIWnd root_;
};

} // namespace tt::test
