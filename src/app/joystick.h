#pragma once
// The joystick as keys: buttons 1-4 press keys 10, 11, 14, 15; pushing an axis out of its
// rest zone presses 58/59 (X right/left) or 61/60 (Y down/up).
#include "platform/joystick.h"

#include <functional>

// Sends one key message (down or up, key code, lParam) to the window procedure.
using JoystickKeySink = std::function<void(bool down, int code, int lParam)>;

// The key events between two readings of the joystick.
void joystickKeyEvents(const plat::JoystickPosition& last, const plat::JoystickPosition& now,
                       const JoystickKeySink& send);

// A game pad beside those keys. In menus the D-pad sends the arrow keys, A Enter and B
// Escape, so the pad moves the focus and presses as the keyboard does. In a level being
// played the left stick moves the game cursor, A is the left mouse button at the cursor (B
// lets go too); everywhere Start sends P (pause) and a shoulder button F (the speed key).
// Sends the key events between two readings; the pointer's buttons are padPointer's.
void padKeyEvents(const plat::JoystickPosition& last, const plat::JoystickPosition& now, bool inLevel,
                  const JoystickKeySink& send);
// How far the game cursor moves in one frame for a stick at `value` (0..65535, centre
// 32767): nothing within the dead zone, then faster and faster to kPadCursorTopSpeed
// pixels a frame at the edge, so that small pushes aim and full ones cross the screen in
// about a second at 60 frames a second.
constexpr float kPadCursorTopSpeed = 18.0f;
float padCursorStep(uint32_t value);

void joystickStart();
// Once per main-loop iteration.
void joystickPoll();
void joystickStop();
