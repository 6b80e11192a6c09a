#pragma once
// A joystick or game pad as a position and four buttons: axes 0..65535 with the centre at
// 32767, buttons as bits 1, 2, 4, 8. A pad SDL knows the layout of is read through its
// game-controller interface; a pad plugged in while the game runs is picked up.
#include <cstdint>

namespace plat {

struct JoystickPosition {
    uint32_t x = 0, y = 0, z = 0;
    uint32_t buttons = 0;
    uint32_t padButtons = 0; // a game pad's other buttons: the PAD_* bits
};

// The buttons of a game pad beside A, B, X and Y (none on a plain joystick).
constexpr uint32_t PAD_UP = 1, PAD_DOWN = 2, PAD_LEFT = 4, PAD_RIGHT = 8, PAD_START = 16, PAD_BACK = 32,
                   PAD_SHOULDER = 64;

// Opens joystick 0, else 1. False when there is none.
bool joystickOpen();
bool joystickIsOpen();
// Reads the current position; false when the device is gone.
bool joystickRead(JoystickPosition& pos);
void joystickClose();
// The X range of the device, for its centre.
constexpr uint32_t kJoystickMin = 0, kJoystickMax = 65535;

} // namespace plat
