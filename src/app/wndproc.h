#pragma once
// The main window's message handling: activation, closing, and the routing of keys,
// buttons, characters and mouse moves to the root window.
#include "platform/window.h"

void appWndProc(const plat::Msg& msg);
// Passes one input event to the root window (only once start-up is complete).
void appRouteInput(uint32_t id, uint32_t wParam, int32_t lParam);
