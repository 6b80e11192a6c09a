#include "platform/joystick.h"

#include <SDL.h>

namespace plat {

namespace {
SDL_Joystick* g_joystick = nullptr;
}

bool joystickOpen() {
    if (g_joystick)
        return true;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return false;
    SDL_JoystickUpdate();
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count && i < 2 && !g_joystick; ++i)
        g_joystick = SDL_JoystickOpen(i);
    return g_joystick != nullptr;
}

bool joystickIsOpen() { return g_joystick != nullptr; }

bool joystickRead(JoystickPosition& pos) {
    if (!g_joystick)
        return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(g_joystick)) {
        SDL_JoystickClose(g_joystick);
        g_joystick = nullptr;
        return false;
    }
    auto axis = [](int v) { return uint32_t(v + 32768); };
    pos.x = axis(SDL_JoystickGetAxis(g_joystick, 0));
    pos.y = axis(SDL_JoystickGetAxis(g_joystick, 1));
    pos.z = SDL_JoystickNumAxes(g_joystick) > 2 ? axis(SDL_JoystickGetAxis(g_joystick, 2)) : 0;
    pos.buttons = 0;
    int n = SDL_JoystickNumButtons(g_joystick);
    for (int b = 0; b < 4 && b < n; ++b)
        if (SDL_JoystickGetButton(g_joystick, b))
            pos.buttons |= 1u << b;
    return true;
}

void joystickClose() {
    if (g_joystick) {
        SDL_JoystickClose(g_joystick);
        g_joystick = nullptr;
    }
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

} // namespace plat
