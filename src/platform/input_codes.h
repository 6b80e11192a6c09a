#pragma once
// The codes and parameters of input events, shared from the platform layer (which makes
// them out of SDL's events) up to the window tree and the game (which react to them): the
// virtual-key codes of keys and mouse buttons, and the packed mouse position.
#include <cstdint>

// Virtual-key codes: the key codes of the system the game was made for, so key messages,
// the window tree and the data speak one numbering.
constexpr int VK_LBUTTON = 1; // mouse buttons arrive as keys; the parameter is then the
constexpr int VK_RBUTTON = 2; // packed mouse position
constexpr int VK_MBUTTON = 4;
constexpr int VK_BACKSPACE = 8;
constexpr int VK_TAB = 9;
constexpr int VK_CLEAR = 12; // keypad 5 without Num Lock
constexpr int VK_ENTER = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CTRL = 17;
constexpr int VK_ALT = 18;
constexpr int VK_PAUSE = 19;
constexpr int VK_CAPS_LOCK = 20;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PAGE_UP = 33;
constexpr int VK_PAGE_DOWN = 34;
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
// '0'..'9' and 'A'..'Z' are their own codes.
constexpr int VK_LEFT_WIN = 91;
constexpr int VK_RIGHT_WIN = 92;
constexpr int VK_APPS = 93;
constexpr int VK_NUMPAD0 = 96; // 96..105: keypad digits with Num Lock
constexpr int VK_MULTIPLY = 106;
constexpr int VK_ADD = 107;
constexpr int VK_SUBTRACT = 109;
constexpr int VK_DECIMAL = 110;
constexpr int VK_DIVIDE = 111;
constexpr int VK_F1 = 112; // 112..123: F1..F12
constexpr int VK_F2 = 113;
constexpr int VK_F4 = 115;
constexpr int VK_F10 = 121;
constexpr int VK_F12 = 123;
constexpr int VK_NUM_LOCK = 144;
constexpr int VK_SCROLL_LOCK = 145;
constexpr int VK_SEMICOLON = 186;
constexpr int VK_EQUALS = 187;
constexpr int VK_COMMA = 188;
constexpr int VK_MINUS = 189;
constexpr int VK_PERIOD = 190;
constexpr int VK_SLASH = 191;
constexpr int VK_GRAVE = 192;
constexpr int VK_LEFT_BRACKET = 219;
constexpr int VK_BACKSLASH = 220;
constexpr int VK_RIGHT_BRACKET = 221;
constexpr int VK_APOSTROPHE = 222;

namespace plat {

// A mouse position packed into one event parameter: x in the low 16 bits, y in the high
// 16 bits, each a signed 16-bit number.
inline int32_t packPosition(int x, int y) {
    return int32_t(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
inline int positionX(int32_t packed) { return int16_t(uint32_t(packed) & 0xFFFF); }
inline int positionY(int32_t packed) { return int16_t(uint32_t(packed) >> 16); }

// Positions and sizes read from data files (layouts, key frames, level objects) are kept
// within the range of a packed position, so the screen arithmetic done on them (centring,
// right and bottom edges, distances, key-frame steps) cannot overflow.
constexpr int kScreenCoordMin = -32768;
constexpr int kScreenCoordMax = 32767;
inline int clampScreenCoord(int v) {
    return v < kScreenCoordMin ? kScreenCoordMin : v > kScreenCoordMax ? kScreenCoordMax : v;
}

} // namespace plat
