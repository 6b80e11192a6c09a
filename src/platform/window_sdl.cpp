#include "platform/window.h"

#include "platform/audio/audio_output.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/instance.h"
#include "platform/keymap.h"
#include "platform/msgbox.h"
#include "platform/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace plat {

namespace {

SDL_Window* g_window = nullptr;
bool g_windowIsGL = false;
std::deque<Msg> g_queue;
// Alt alone held, as the last key event reported it (text events carry no modifiers).
bool g_altHeld = false;
// The client size of the window when neither full screen nor maximised.
int g_restoredWidth = 0, g_restoredHeight = 0;
bool g_exposed = true;

// Where the back buffer is shown inside the window (letterboxing in full screen).
struct PresentedArea {
    // A zero width or height means no picture has been placed yet; toBackBuffer then takes window
    // pixels as they are.
    int x = 0, y = 0, width = 0, height = 0, backWidth = 0, backHeight = 0;
} g_area;

bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool wantsOpenGL() {
    if (envIs("PLAT_GPU", "null"))
        return false;
    // SDL returns null when no video driver is running; that counts as wanting OpenGL.
    const char* driver = SDL_GetCurrentVideoDriver();
    return !(driver && std::strcmp(driver, "dummy") == 0);
}

// Window pixels to back-buffer pixels; false when the point lies outside the picture.
bool toBackBuffer(int wx, int wy, int* bx, int* by) {
    if (g_area.width <= 0 || g_area.height <= 0) {
        int w = 0, h = 0;
        if (g_window)
            SDL_GetWindowSize(g_window, &w, &h);
        *bx = wx;
        *by = wy;
        // With no window the size stays 0 x 0, so every point is outside.
        return wx >= 0 && wy >= 0 && wx < w && wy < h;
    }
    // For a 640x480 back buffer shown 1440x1080 at x = 240, window x 960 gives rx = 720 and 720 *
    // 640 / 1440 = 320. The product is 64-bit so that large sizes cannot overflow.
    int rx = wx - g_area.x, ry = wy - g_area.y;
    if (rx < 0 || ry < 0 || rx >= g_area.width || ry >= g_area.height)
        return false;
    *bx = int(int64_t(rx) * g_area.backWidth / g_area.width);
    *by = int(int64_t(ry) * g_area.backHeight / g_area.height);
    return true;
}

uint32_t mouseFlags(uint32_t sdlButtons) {
    uint32_t f = 0;
    if (sdlButtons & SDL_BUTTON_LMASK)
        f |= MK_LBUTTON;
    if (sdlButtons & SDL_BUTTON_RMASK)
        f |= MK_RBUTTON;
    if (sdlButtons & SDL_BUTTON_MMASK)
        f |= MK_MBUTTON;
    if (sdlButtons & SDL_BUTTON_X1MASK)
        f |= 0x20;
    if (sdlButtons & SDL_BUTTON_X2MASK)
        f |= 0x40;
    // The modifiers are those SDL holds at the time of the call, not ones stored in the mouse
    // event.
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT)
        f |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        f |= MK_CONTROL;
    return f;
}

void push(uint32_t id, uint32_t wParam, int32_t lParam, uint8_t pointer = 0) {
    g_queue.push_back(Msg{id, wParam, lParam, pointer});
}

// Two fingers on a touch screen draw at once: the first to touch is pointer 0, as the mouse
// is, the second pointer 1; more fingers are not followed.
struct Finger {
    bool down = false;
    SDL_FingerID id = 0;
};
Finger g_fingers[2];

void translateFinger(const SDL_TouchFingerEvent& f, uint32_t type) {
    int slot = -1;
    for (int i = 0; i < 2; ++i)
        if (g_fingers[i].down && g_fingers[i].id == f.fingerId)
            slot = i;
    if (slot < 0 && type == SDL_FINGERDOWN)
        for (int i = 0; i < 2 && slot < 0; ++i)
            if (!g_fingers[i].down)
                slot = i, g_fingers[i] = Finger{true, f.fingerId};
    if (slot < 0 || !g_window)
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_window, &w, &h);
    // A finger's place is a fraction of the window; beside the picture it is held at its edge,
    // so a finger lifted over a black bar still lets go.
    int wx = int(std::lround(std::clamp(f.x, 0.0f, 1.0f) * float(w - 1)));
    int wy = int(std::lround(std::clamp(f.y, 0.0f, 1.0f) * float(h - 1)));
    if (g_area.width > 0 && g_area.height > 0) {
        wx = std::clamp(wx, g_area.x, g_area.x + g_area.width - 1);
        wy = std::clamp(wy, g_area.y, g_area.y + g_area.height - 1);
    }
    int x = 0, y = 0;
    if (!toBackBuffer(wx, wy, &x, &y))
        return;
    // A finger lands where it touches: the pointer moves there before it presses, so the
    // control under it is the one pressed.
    if (type == SDL_FINGERDOWN)
        push(MSG_MOUSEMOVE, 0, packPosition(x, y), uint8_t(slot));
    uint32_t id = type == SDL_FINGERDOWN ? MSG_LBUTTONDOWN : type == SDL_FINGERUP ? MSG_LBUTTONUP : MSG_MOUSEMOVE;
    push(id, type == SDL_FINGERUP ? 0 : MK_LBUTTON, packPosition(x, y), uint8_t(slot));
    if (type == SDL_FINGERUP)
        g_fingers[slot].down = false;
}

// Characters the key itself produces (the text-input events carry only printable ones).
int controlCharFor(int vk, SDL_Keymod mod) {
    bool ctrl = (mod & KMOD_CTRL) != 0;
    switch (vk) {
    case VK_BACKSPACE:
        return ctrl ? 127 : 8;
    case VK_TAB:
        return '\t';
    case VK_ENTER:
        return '\r';
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3. Zero means the key
    // makes no character here.
    if (ctrl && vk >= 'A' && vk <= 'Z')
        return vk - 'A' + 1;
    return 0;
}

// AltGr sets KMOD_MODE and is used to type characters, so it must not count as Alt.
bool altAlone(SDL_Keymod mod) { return (mod & KMOD_ALT) && !(mod & KMOD_MODE); }

// Decodes UTF-8 by hand and queues one MSG_CHAR for each UTF-16 unit. The lead byte tells how many
// continuation bytes must follow.
void pushUtf8AsChars(const char* text) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t cp;
        int extra;
        if (*s < 0x80) {
            cp = *s;
            extra = 0;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an invalid lead byte is skipped alone.
            ++s;
            continue;
        }
        ++s;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The offending byte is not consumed, so decoding resumes with it. The closing zero
            // fails this test too, which keeps a cut-off sequence from reading past the end of the
            // text.
            if ((*s & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*s++ & 0x3F);
        }
        if (!ok || cp > 0x10FFFF)
            continue;
        if (cp >= 0x10000) {
            // Above U+FFFF a character takes two units: U+1F600 leaves 0xF600, which gives 0xD83D
            // and then 0xDE00. The high half must be queued first.
            cp -= 0x10000;
            push(MSG_CHAR, 0xD800 + (cp >> 10), 1);
            push(MSG_CHAR, 0xDC00 + (cp & 0x3FF), 1);
        } else {
            push(MSG_CHAR, cp, 1);
        }
    }
}

void rememberRestoredSize() {
    if (!g_window)
        return;
    Uint32 flags = SDL_GetWindowFlags(g_window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    int w = 0, h = 0;
    SDL_GetWindowSize(g_window, &w, &h);
    // A window manager that forces full screen on a plain window gives it the desktop's
    // size without the full-screen flag: that is not a size the player chose.
    int dw = 0, dh = 0;
    desktopSize(&dw, &dh);
    if (w > 0 && h > 0 && !(w == dw && h == dh))
        g_restoredWidth = w, g_restoredHeight = h;
}

void translate(const SDL_Event& e) {
    inputRecordEvent(e);
    switch (e.type) {
    case SDL_QUIT:
        push(MSG_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            push(MSG_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!messageBoxIsUp())
                push(MSG_ACTIVATEAPP, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!messageBoxIsUp())
                push(MSG_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            push(MSG_SIZE, SIZE_MINIMIZED, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            rememberRestoredSize();
            g_exposed = true;
            push(MSG_SIZE, SIZE_RESTORED, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            g_exposed = true;
            push(MSG_SIZE, SIZE_RESTORED, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            g_exposed = true;
            break;
        default:
            break;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        translateFinger(e.tfinger, e.type);
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break; // the finger's own events carry it
        int x, y;
        if (toBackBuffer(e.motion.x, e.motion.y, &x, &y))
            push(MSG_MOUSEMOVE, mouseFlags(e.motion.state), packPosition(x, y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        int x, y;
        if (!toBackBuffer(e.button.x, e.button.y, &x, &y))
            break; // no presses or releases outside the picture
        uint32_t id;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            id = down ? MSG_LBUTTONDOWN : MSG_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            id = down ? MSG_RBUTTONDOWN : MSG_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            id = down ? MSG_MBUTTONDOWN : MSG_MBUTTONUP;
            break;
        default:
            return;
        }
        // The event's own button is down in its flags on a press and up on a release, as a
        // player's mouse gives them; SDL's mouse state does not know a scripted press.
        uint32_t held = SDL_GetMouseState(nullptr, nullptr) & ~SDL_BUTTON(e.button.button);
        if (down)
            held |= SDL_BUTTON(e.button.button);
        push(id, mouseFlags(held), packPosition(x, y));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = virtualKeyFor(e.key.keysym);
        if (vk == 0)
            break;
        SDL_Keymod mod = SDL_Keymod(e.key.keysym.mod);
        bool alt = (mod & KMOD_ALT) != 0;
        g_altHeld = altAlone(mod);
        uint32_t lParam = 1u | (uint32_t(e.key.keysym.scancode & 0xFF) << 16);
        if (alt)
            lParam |= KEY_ALT_BIT;
        bool system = alt || vk == VK_F10;
        if (e.type == SDL_KEYDOWN) {
            if (e.key.repeat)
                lParam |= KEY_PREVIOUS_BIT;
            push(system ? MSG_SYSKEYDOWN : MSG_KEYDOWN, uint32_t(vk), int32_t(lParam));
            if (alt && vk == VK_F4) { // Alt+F4 closes, as the system menu would
                push(MSG_CLOSE, 0, 0);
                break;
            }
            if (!altAlone(mod))
                if (int ch = controlCharFor(vk, mod))
                    push(MSG_CHAR, uint32_t(ch), int32_t(lParam));
        } else {
            lParam |= KEY_PREVIOUS_BIT | KEY_UP_BIT;
            push(system ? MSG_SYSKEYUP : MSG_KEYUP, uint32_t(vk), int32_t(lParam));
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (!g_altHeld)
            pushUtf8AsChars(e.text.text);
        break;
    default:
        break;
    }
}

} // namespace

SDL_Window* sdlMainWindow() { return g_window; }

bool videoInit() {
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // Keeps a full-screen window on screen when it loses focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

// The window must go before the video system that owns it. Messages still waiting are dropped, so
// a later videoInit starts with an empty queue.
void videoDone() {
    audio::finishClosingOutput(); // a closed audio output has ended before the video system goes
    destroyMainWindow();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_queue.clear();
}

void desktopUsableSize(int* width, int* height) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) {
        *width = r.w;
        *height = r.h;
        return;
    }
    desktopSize(width, height);
}

int displayRefreshRate() {
    SDL_DisplayMode mode{};
    int display = g_window ? SDL_GetWindowDisplayIndex(g_window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void desktopSize(int* width, int* height) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *width = mode.w;
        *height = mode.h;
    } else {
        *width = 1024;
        *height = 768;
    }
}

bool createMainWindow(const WindowDesc& desc) {
    if (g_window)
        return true;
    std::string title = latin1ToUtf8(desc.title);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (desc.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    g_windowIsGL = wantsOpenGL();
    if (g_windowIsGL) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        g_window = SDL_CreateWindow(title.c_str(), desc.x, desc.y, desc.clientWidth, desc.clientHeight,
                                    flags | SDL_WINDOW_OPENGL);
        if (!g_window)
            g_windowIsGL = false;
    }
    if (!g_window)
        g_window = SDL_CreateWindow(title.c_str(), desc.x, desc.y, desc.clientWidth, desc.clientHeight, flags);
    if (!g_window)
        return false;
    g_restoredWidth = desc.clientWidth;
    g_restoredHeight = desc.clientHeight;
    SDL_ShowWindow(g_window);
    SDL_StartTextInput();
    return true;
}

void destroyMainWindow() {
    if (g_window) {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
    // A new window must not map the mouse through the old one's picture.
    g_area = PresentedArea{};
}

bool hasMainWindow() { return g_window != nullptr; }
bool mainWindowIsOpenGL() { return g_window && g_windowIsGL; }

void mainWindowPosition(int* x, int* y) {
    *x = *y = 0;
    if (!g_window)
        return;
    SDL_GetWindowPosition(g_window, x, y);
    // SDL reports the client area's corner, so the borders are taken off: a client at (108, 130)
    // with borders 8 and 30 gives (100, 100). If the borders are unknown, the client corner is
    // returned.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(g_window, &top, &left, nullptr, nullptr) == 0) {
        *x -= left;
        *y -= top;
    }
}

void mainWindowClientSize(int* width, int* height) {
    *width = *height = 0;
    if (g_window)
        SDL_GetWindowSize(g_window, width, height);
}

void mainWindowBorders(int* top, int* left, int* bottom, int* right) {
    *top = *left = *bottom = *right = 0;
    if (g_window && SDL_GetWindowBordersSize(g_window, top, left, bottom, right) != 0)
        *top = *left = *bottom = *right = 0;
}

void mainWindowRestoredSize(int* width, int* height) {
    *width = g_restoredWidth;
    *height = g_restoredHeight;
}

bool mainWindowIsFullScreen() {
    if (!g_window)
        return false;
    if (SDL_GetWindowFlags(g_window) & SDL_WINDOW_FULLSCREEN)
        return true;
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(g_window, &w, &h);
    desktopSize(&dw, &dh);
    return w == dw && h == dh && !(SDL_GetWindowFlags(g_window) & SDL_WINDOW_MAXIMIZED);
}

bool takeWindowExposed() {
    bool was = g_exposed;
    g_exposed = false;
    return was;
}

void setMainWindowFullScreen(bool fullScreen) {
    if (g_window)
        SDL_SetWindowFullscreen(g_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void placeMainWindow(int x, int y, int width, int height) {
    if (!g_window)
        return;
    SDL_SetWindowSize(g_window, width, height);
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(g_window, &top, &left, nullptr, nullptr) != 0)
        top = left = 0;
    SDL_SetWindowPosition(g_window, x + left, y + top);
}

void minimizeMainWindow() {
    if (g_window)
        SDL_MinimizeWindow(g_window);
}

void restoreAndRaiseMainWindow() {
    if (!g_window)
        return;
    SDL_MinimizeWindow(g_window);
    SDL_RestoreWindow(g_window);
    SDL_RaiseWindow(g_window);
}

bool mainWindowHasFocus() { return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_INPUT_FOCUS); }

void setPresentedArea(int x, int y, int width, int height, int backWidth, int backHeight) {
    g_area = PresentedArea{x, y, width, height, backWidth, backHeight};
}

bool postPointerPosition() {
    if (!g_window || inputScriptActive() || SDL_GetMouseFocus() != g_window)
        return false;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(g_window);
    e.motion.state = SDL_GetMouseState(&e.motion.x, &e.motion.y);
    int x, y;
    // Checked before translate, which would record the move even when it then queued nothing.
    if (!toBackBuffer(e.motion.x, e.motion.y, &x, &y))
        return false;
    translate(e);
    return true;
}

// Waiting messages go out before SDL is polled again. Polling stops at the first event that queues
// something; Enter, for example, leaves a key-down and a character, taken by two calls.
bool peekMessage(Msg& msg) {
    if (instanceRaiseRequested())
        restoreAndRaiseMainWindow();
    if (g_queue.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        // One SDL event at a time keeps the game's one-message-per-iteration rhythm.
        while (g_queue.empty() && SDL_PollEvent(&e))
            translate(e);
    }
    if (g_queue.empty())
        return false;
    msg = g_queue.front();
    g_queue.pop_front();
    // The key state changes when the message is taken, not when the event arrives, so it matches
    // what the game is handling. Key messages queued with postMessage change it too.
    switch (msg.id) {
    case MSG_KEYDOWN:
    case MSG_SYSKEYDOWN:
        setKeyDown(int(msg.wParam), true);
        break;
    case MSG_KEYUP:
    case MSG_SYSKEYUP:
        setKeyDown(int(msg.wParam), false);
        break;
    default:
        break;
    }
    return true;
}

void waitMessage(int timeoutMs) {
    if (!g_queue.empty() || !SDL_WasInit(SDL_INIT_EVENTS))
        return;
    // The null pointer leaves the event in SDL's queue, where the next peekMessage finds it.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

void postMessage(const Msg& msg) { g_queue.push_back(msg); }

void showSystemCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace plat
