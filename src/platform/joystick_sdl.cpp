#include "platform/joystick.h"

#include <SDL.h>

namespace plat {

namespace {
// A pad SDL knows the layout of is read through its game-controller interface (left stick,
// left trigger, the A, B, X and Y buttons), whatever order its driver numbers them in; any
// other joystick by its first axes and buttons.
SDL_GameController* g_controller = nullptr;
SDL_Joystick* g_joystick = nullptr; // the controller's own joystick when there is one

uint32_t axisValue(int v) { return uint32_t(v + 32768); }

void readController(JoystickPosition& pos) {
    pos.x = axisValue(SDL_GameControllerGetAxis(g_controller, SDL_CONTROLLER_AXIS_LEFTX));
    pos.y = axisValue(SDL_GameControllerGetAxis(g_controller, SDL_CONTROLLER_AXIS_LEFTY));
    pos.z = axisValue(SDL_GameControllerGetAxis(g_controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    static const SDL_GameControllerButton kButtons[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                         SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
    pos.buttons = 0;
    for (int b = 0; b < 4; ++b)
        if (SDL_GameControllerGetButton(g_controller, kButtons[b]))
            pos.buttons |= 1u << b;
    struct PadButton {
        SDL_GameControllerButton button;
        uint32_t bit;
    };
    static const PadButton kPad[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},
                                     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},
                                     {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
                                     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
                                     {SDL_CONTROLLER_BUTTON_START, PAD_START},
                                     {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
                                     {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_SHOULDER},
                                     {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_SHOULDER}};
    pos.padButtons = 0;
    for (const PadButton& p : kPad)
        if (SDL_GameControllerGetButton(g_controller, p.button))
            pos.padButtons |= p.bit;
}

void readJoystick(JoystickPosition& pos) {
    pos.x = axisValue(SDL_JoystickGetAxis(g_joystick, 0));
    pos.y = axisValue(SDL_JoystickGetAxis(g_joystick, 1));
    pos.z = SDL_JoystickNumAxes(g_joystick) > 2 ? axisValue(SDL_JoystickGetAxis(g_joystick, 2)) : 0;
    pos.buttons = 0;
    pos.padButtons = 0;
    int n = SDL_JoystickNumButtons(g_joystick);
    for (int b = 0; b < 4 && b < n; ++b)
        if (SDL_JoystickGetButton(g_joystick, b))
            pos.buttons |= 1u << b;
}

void closeDevice() {
    if (g_controller)
        SDL_GameControllerClose(g_controller);
    else if (g_joystick)
        SDL_JoystickClose(g_joystick);
    g_controller = nullptr;
    g_joystick = nullptr;
}

} // namespace

bool joystickOpen() {
    if (g_joystick)
        return true;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    SDL_JoystickUpdate();
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count && i < 2 && !g_joystick; ++i) {
        if (SDL_IsGameController(i) && (g_controller = SDL_GameControllerOpen(i)))
            g_joystick = SDL_GameControllerGetJoystick(g_controller);
        else
            g_joystick = SDL_JoystickOpen(i);
    }
    return g_joystick != nullptr;
}

bool joystickIsOpen() { return g_joystick != nullptr; }

bool joystickRead(JoystickPosition& pos) {
    if (!g_joystick)
        return false;
    SDL_GameControllerUpdate(); // updates the joysticks too
    if (!SDL_JoystickGetAttached(g_joystick)) {
        closeDevice();
        return false;
    }
    if (g_controller)
        readController(pos);
    else
        readJoystick(pos);
    return true;
}

void joystickClose() {
    closeDevice();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace plat
