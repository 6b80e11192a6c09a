/*
 * Turns an SDL key event into one virtual-key code by trying rules in a fixed order: the layout's
 * letters and digits, then named keys by position, then ranges of positions for function keys,
 * letters and digits. The order matters, because the later rules serve only keys the earlier ones
 * left over. Nothing is remembered between calls: the key's own scancode, keycode and modifier
 * bits decide the result.
 */
#include "platform/keymap.h"

#include "platform/input_codes.h"

namespace plat {

int virtualKeyFor(const SDL_Keysym& key) {
    // Letters and digits follow the keyboard layout, as the key codes did on the system
    // the game was made for; every other key is taken by its position.
    SDL_Keycode kc = key.sym;
    // Virtual-key codes for letters are the upper-case ASCII values, so SDLK_c gives 'A' + 2 =
    // 'C'. Testing this before the scancodes matters on a French layout, where the key right of L
    // types m: it must give 'M', not VK_SEMICOLON.
    if (kc >= SDLK_a && kc <= SDLK_z)
        return 'A' + int(kc - SDLK_a);
    if (kc >= SDLK_0 && kc <= SDLK_9)
        return '0' + int(kc - SDLK_0);

    // Only the keypad digits and period depend on Num Lock: keypad 7 is VK_NUMPAD0 + 7 with it on
    // and VK_HOME with it off.
    bool numLock = (key.mod & KMOD_NUM) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACKSPACE;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_ENTER;
    // Left and right modifiers share one code, so the caller cannot tell the two sides apart.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CTRL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_ALT;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPS_LOCK;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_PAGEUP:
        return VK_PAGE_UP;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_PAGE_DOWN;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_LGUI:
        return VK_LEFT_WIN;
    case SDL_SCANCODE_RGUI:
        return VK_RIGHT_WIN;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    case SDL_SCANCODE_KP_0:
        return numLock ? VK_NUMPAD0 + 0 : VK_INSERT;
    case SDL_SCANCODE_KP_1:
        return numLock ? VK_NUMPAD0 + 1 : VK_END;
    case SDL_SCANCODE_KP_2:
        return numLock ? VK_NUMPAD0 + 2 : VK_DOWN;
    case SDL_SCANCODE_KP_3:
        return numLock ? VK_NUMPAD0 + 3 : VK_PAGE_DOWN;
    case SDL_SCANCODE_KP_4:
        return numLock ? VK_NUMPAD0 + 4 : VK_LEFT;
    case SDL_SCANCODE_KP_5:
        return numLock ? VK_NUMPAD0 + 5 : VK_CLEAR;
    case SDL_SCANCODE_KP_6:
        return numLock ? VK_NUMPAD0 + 6 : VK_RIGHT;
    case SDL_SCANCODE_KP_7:
        return numLock ? VK_NUMPAD0 + 7 : VK_HOME;
    case SDL_SCANCODE_KP_8:
        return numLock ? VK_NUMPAD0 + 8 : VK_UP;
    case SDL_SCANCODE_KP_9:
        return numLock ? VK_NUMPAD0 + 9 : VK_PAGE_UP;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUM_LOCK;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL_LOCK;
    // Punctuation goes by position: the key right of L gives VK_SEMICOLON even on a German layout,
    // where it types ö.
    case SDL_SCANCODE_SEMICOLON:
        return VK_SEMICOLON;
    case SDL_SCANCODE_EQUALS:
        return VK_EQUALS;
    case SDL_SCANCODE_COMMA:
        return VK_COMMA;
    case SDL_SCANCODE_MINUS:
        return VK_MINUS;
    case SDL_SCANCODE_PERIOD:
        return VK_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_SLASH;
    case SDL_SCANCODE_GRAVE:
        return VK_GRAVE;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_LEFT_BRACKET;
    case SDL_SCANCODE_BACKSLASH:
        return VK_BACKSLASH;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_RIGHT_BRACKET;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_APOSTROPHE;
    default:
        break;
    }
    // SDL numbers F1 to F12 consecutively, so F10 gives VK_F1 + 9. F13 and above lie outside this
    // run and end as 0.
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12)
        return VK_F1 + int(key.scancode - SDL_SCANCODE_F1);
    // Letters and digits by position, for layouts whose keycodes are not ASCII.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
        return 'A' + int(key.scancode - SDL_SCANCODE_A);
    // SDL's scancodes run 1 to 9 and then 0, so zero needs its own test below; counting up from
    // '0' here would shift each digit.
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
        return '1' + int(key.scancode - SDL_SCANCODE_1);
    if (key.scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

} // namespace plat
