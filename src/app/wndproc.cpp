#include "app/wndproc.h"

#include "app/app_state.h"
#include "app/crash_report.h"
#include "app/cursor.h"
#include "files/file.h"
#include "game/game.h"
#include "graphics/device.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/input_codes.h"
#include "sound/sound.h"
#include "ui/UIWnd.h"
#include "ui/controls.h"
#include "ui/focus.h"

#include <cstring>

namespace {

// The last 31 characters typed, for the developers' debug words.
char g_typed[32];

bool typedEndsWith(const char* word) {
    size_t n = std::strlen(word);
    const char* tail = g_typed + 31 - n;
    for (size_t i = 0; i < n; ++i)
        if (plat::asciiLower(tail[i]) != plat::asciiLower(word[i]))
            return false;
    return true;
}

// True when the character completed a debug word (it is then not passed on).
bool debugWord(uint32_t ch) {
    std::memmove(g_typed, g_typed + 1, 30);
    g_typed[30] = char(ch & 0xFF);
    g_typed[31] = 0;
    struct Word {
        const char* word;
        void (*action)();
    };
    static const Word kWords[] = {
        {"grdbgout", [] { grDBGOut(); }},
        {"snddbgout", [] { sndDBGOut(); }},
        // The file statistics are formatted and, as always, written nowhere.
        {"filedbgout", [] { fileDBGOut(); }},
        {"uibound", [] { uiToggleBoundsMode(); }},
        {"uiedit", [] { uiToggleLayoutEdit(); }},
        {"showcursor", [] { appShowSystemCursor(!app().systemCursorShown); }},
        // Writes a crash report of the running game, which goes on.
        {"exception", [] { crashReportOnRequest(); }},
    };
    for (const Word& w : kWords) {
        if (typedEndsWith(w.word)) {
            w.action();
            return true;
        }
    }
    return false;
}

void activate() {
    AppState& a = app();
    a.active = 1;
    if (a.minimize == -1)
        a.minimize = 1;
    sndSuspendAll(1);
}

// A level being played pauses when the window loses the focus, as if the player had pressed
// its pause button: the in-game menu opens over it and waits for the player's return.
void pauseRunningLevel() {
    AppState& a = app();
    if (a.alwaysActive || !a.root)
        return;
    for (int i = 0; i < a.root->ChildCount(); ++i) {
        auto* game = dynamic_cast<Game::cGame*>(a.root->Child(i));
        if (game && game->gameState == Game::GAME_PLAYING && !game->paused && !game->hintOpen)
            game->Pause();
    }
}

void deactivate() {
    AppState& a = app();
    pauseRunningLevel();
    a.active = 0;
    if (a.minimize > 0) {
        plat::minimizeMainWindow();
        a.minimize = -1;
    }
    sndSuspendAll(0);
}

// Space presses the focused control as Enter does, except where it is typed (a text box).
bool g_spaceIsEnter = false;

bool spacePresses(UIWnd* root) {
    for (UIWnd* w = uiFocusScope(root); w; w = w->SelectedChild())
        if (dynamic_cast<UIEditIE*>(w))
            return false;
    return uiFocused(uiFocusScope(root)) != nullptr;
}

// A key no window used: Tab and the arrows move the focus, Space presses.
void unusedKeyDown(UIWnd* root, uint32_t key, int32_t lParam) {
    if (key == VK_SPACE) {
        if ((g_spaceIsEnter = spacePresses(root)))
            root->OnKeyDown(VK_ENTER, lParam);
        return;
    }
    uiMoveFocus(uiFocusScope(root), int(key), plat::isKeyDown(VK_SHIFT));
}

void routed(uint32_t id, uint32_t wParam, int32_t lParam) {
    if (app().inputReady)
        appRouteInput(id, wParam, lParam);
}

} // namespace

void appRouteInput(uint32_t id, uint32_t wParam, int32_t lParam) {
    AppState& a = app();
    UIWnd* root = a.root;
    if (!root)
        return;
    switch (id) {
    case plat::MSG_KEYDOWN:
        if (wParam == VK_ENTER && (uint32_t(lParam) & plat::KEY_ALT_BIT)) {
            a.fullScreenToggleRequested = true;
            return;
        }
        if (wParam == VK_F12) {
            a.screenshotRequested = true; // saved once the frame is drawn
            return;
        }
        if (!root->OnKeyDown(int(wParam), lParam) && !uiEditMode())
            unusedKeyDown(root, wParam, lParam);
        break;
    case plat::MSG_KEYUP:
        // The screenshot key's release goes where its press went: nowhere, so no control
        // sees a key come up that never went down.
        if (wParam == VK_F12)
            return;
        if (wParam == VK_SPACE && g_spaceIsEnter) {
            g_spaceIsEnter = false;
            root->OnKeyUp(VK_ENTER, lParam);
            return;
        }
        root->OnKeyUp(int(wParam), lParam);
        break;
    case plat::MSG_CHAR:
        root->OnChar(int(wParam), lParam);
        break;
    case plat::MSG_MOUSEMOVE:
        root->OnMouseMove(int(wParam), lParam);
        if (GameCursor* cursor = gameCursor()) {
            cursor->x = plat::positionX(lParam);
            cursor->y = plat::positionY(lParam);
            cursor->placed = true;
        }
        break;
    default:
        break;
    }
}

void appWndProc(const plat::Msg& msg) {
    AppState& a = app();
    plat::setMessagePointer(msg.pointer);
    switch (msg.id) {
    case plat::MSG_CLOSE:
        // Closing destroys the window: remember where it stood (windowed only), then quit.
        if (a.modeFlags == 0 && plat::hasMainWindow())
            plat::mainWindowPosition(&a.windowX, &a.windowY);
        // The size the player gave the window is kept for the next run (in full screen or
        // maximised, the size it had before).
        if (plat::hasMainWindow()) {
            int w = 0, h = 0;
            plat::mainWindowRestoredSize(&w, &h);
            if (w > 0 && h > 0)
                a.clientWidth = w, a.clientHeight = h;
        }
        plat::postMessage(plat::Msg{plat::MSG_QUIT, 0, 0});
        break;
    case plat::MSG_SIZE:
        if (msg.wParam == plat::SIZE_MINIMIZED)
            deactivate();
        else
            activate();
        break;
    case plat::MSG_ACTIVATEAPP:
        if (msg.wParam == 1 || msg.wParam == 2)
            activate();
        else
            deactivate();
        break;
    case plat::MSG_MOUSEMOVE:
        routed(plat::MSG_MOUSEMOVE, msg.wParam, msg.lParam);
        break;
    case plat::MSG_LBUTTONDOWN:
        routed(plat::MSG_KEYDOWN, VK_LBUTTON, msg.lParam);
        break;
    case plat::MSG_LBUTTONUP:
        routed(plat::MSG_KEYUP, VK_LBUTTON, msg.lParam);
        break;
    case plat::MSG_RBUTTONDOWN:
        routed(plat::MSG_KEYDOWN, VK_RBUTTON, msg.lParam);
        break;
    case plat::MSG_RBUTTONUP:
        routed(plat::MSG_KEYUP, VK_RBUTTON, msg.lParam);
        break;
    case plat::MSG_MBUTTONDOWN:
        routed(plat::MSG_KEYDOWN, VK_MBUTTON, msg.lParam);
        break;
    case plat::MSG_MBUTTONUP:
        routed(plat::MSG_KEYUP, VK_MBUTTON, msg.lParam);
        break;
    case plat::MSG_KEYDOWN:
    case plat::MSG_SYSKEYDOWN:
        routed(plat::MSG_KEYDOWN, msg.wParam, msg.lParam);
        break;
    case plat::MSG_KEYUP:
    case plat::MSG_SYSKEYUP:
        routed(plat::MSG_KEYUP, msg.wParam, msg.lParam);
        break;
    case plat::MSG_CHAR:
        if (msg.wParam == 0xFFFF)
            break;
        if (!debugWord(msg.wParam))
            routed(plat::MSG_CHAR, msg.wParam, msg.lParam);
        break;
    default:
        break;
    }
}
