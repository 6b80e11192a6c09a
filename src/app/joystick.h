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

void joystickStart();
// Once per main-loop iteration.
void joystickPoll();
void joystickStop();
