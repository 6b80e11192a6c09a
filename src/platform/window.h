#pragma once
// The main window and its message queue. SDL events arrive as Windows-shaped messages
// (an id, wParam and lParam carrying virtual-key codes, key-message bits and packed mouse
// positions), so the game's window procedure works on exactly the values it was designed
// around and can be tested without a display.
#include "platform/input_codes.h"

#include <cstdint>
#include <string>

namespace plat {

enum MsgId : uint32_t {
    MSG_NONE = 0,
    MSG_CLOSE,       // the player closed the window (or SIGINT/SIGTERM)
    MSG_DESTROY,     // the window is going away: store its position
    MSG_QUIT,        // ends the main loop
    MSG_ACTIVATEAPP, // wParam 1 activated, 0 deactivated
    MSG_SIZE,        // wParam SIZE_RESTORED or SIZE_MINIMIZED
    MSG_KEYDOWN,     // wParam virtual-key code, lParam key-message bits
    MSG_KEYUP,
    MSG_SYSKEYDOWN, // a key pressed while Alt is held, or F10
    MSG_SYSKEYUP,
    MSG_CHAR,      // wParam one UTF-16 unit
    MSG_MOUSEMOVE, // wParam button flags, lParam packed position
    MSG_LBUTTONDOWN,
    MSG_LBUTTONUP,
    MSG_RBUTTONDOWN,
    MSG_RBUTTONUP,
    MSG_MBUTTONDOWN,
    MSG_MBUTTONUP,
};

constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;

// Mouse-move button flags.
constexpr uint32_t MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10;

// Bits of a key message's lParam.
constexpr uint32_t KEY_ALT_BIT = 1u << 29, KEY_PREVIOUS_BIT = 1u << 30, KEY_UP_BIT = 1u << 31;

struct Msg {
    uint32_t id = MSG_NONE;
    uint32_t wParam = 0;
    int32_t lParam = 0;
    // Which pointer a mouse message comes from: 0 the mouse or the first finger on a touch
    // screen, 1 a second finger drawing at the same time (plat::messagePointer()).
    uint8_t pointer = 0;
};

// --- the video system ----------------------------------------------------------------
bool videoInit();
void videoDone();
void desktopSize(int* width, int* height);
// The part of the desktop a window may take (without panels and docks); the desktop's
// size when the system does not say.
void desktopUsableSize(int* width, int* height);
// The display's refresh rate in Hz; 60 when it is not known.
int displayRefreshRate();

// --- the main window -----------------------------------------------------------------
struct WindowDesc {
    std::string title; // 8-bit (Latin-1)
    int x = 0, y = 0, clientWidth = 0, clientHeight = 0;
    bool fullScreen = false;
};
bool createMainWindow(const WindowDesc& desc);
void destroyMainWindow();
bool hasMainWindow();
// The window's outer top-left corner.
void mainWindowPosition(int* x, int* y);
void mainWindowClientSize(int* width, int* height);
// The frame's sizes around the client area; all 0 when the system does not tell them.
void mainWindowBorders(int* top, int* left, int* bottom, int* right);
// The client size the window has when neither full screen nor maximised: as made, then as
// the player last sized it.
void mainWindowRestoredSize(int* width, int* height);
// Full screen as the game set it or as the window manager forced it.
bool mainWindowIsFullScreen();
// True once after the window was shown, exposed, resized or restored: its picture must be
// drawn again even when nothing in it moved.
bool takeWindowExposed();
void setMainWindowFullScreen(bool fullScreen);
// Places the window so that its client area is width x height at (x, y).
void placeMainWindow(int x, int y, int width, int height);
void minimizeMainWindow();
void restoreAndRaiseMainWindow();
bool mainWindowHasFocus();
// True when the window was made for OpenGL drawing (PLAT_GPU=null and the dummy driver
// make a plain window).
bool mainWindowIsOpenGL();

// Back-buffer picture shown in the window: the presenter tells the input layer where the
// back buffer lands, so mouse positions come back in back-buffer pixels.
void setPresentedArea(int x, int y, int width, int height, int backWidth, int backHeight);
// Queues a mouse move to where the pointer rests now, as if it had just moved there (and
// writes it into a recording like any move), for a game that must know the pointer before
// it first moves. False, and nothing queued, when its place is not known: no pointer (an
// offscreen window), the pointer outside the window or beside the picture, or a script
// playing the input.
bool postPointerPosition();

// --- the message queue ---------------------------------------------------------------
// Takes one message; false when none is waiting.
bool peekMessage(Msg& msg);
// Blocks until something happens (at most timeoutMs).
void waitMessage(int timeoutMs);
// Queues a message behind the waiting ones.
void postMessage(const Msg& msg);

// --- the system cursor ---------------------------------------------------------------
void showSystemCursor(bool show);

} // namespace plat
