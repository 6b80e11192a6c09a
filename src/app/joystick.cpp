#include "app/joystick.h"

#include "app/app_state.h"
#include "app/cursor.h"
#include "app/wndproc.h"
#include "files/log.h"
#include "game/dwarf.h"
#include "game/game.h"
#include "graphics/device.h"
#include "platform/input_codes.h"
#include "platform/window.h"
#include "ui/UIWnd.h"

#include <algorithm>
#include <cmath>

namespace {

int g_number = -1; // -1: no joystick
plat::JoystickPosition g_last;

// Zone of an axis value relative to the centre: the quotient by 32 rounded toward minus
// infinity, so the rest zone is [centre, centre + 31] and anything below the centre counts
// as pushed.
int zone(uint32_t value, uint32_t centre) {
    int rel = int(value) - int(centre);
    int q = rel >> 5;
    return q > 0 ? 1 : (q < 0 ? -1 : 0);
}

void axisEvents(uint32_t last, uint32_t now, int negKey, int posKey, const JoystickKeySink& send) {
    const uint32_t centre = (plat::kJoystickMax - plat::kJoystickMin) / 2;
    int from = zone(last, centre), to = zone(now, centre);
    if (from == to)
        return;
    if (from > 0)
        send(false, posKey, 0);
    if (from < 0)
        send(false, negKey, 0);
    if (to > 0)
        send(true, posKey, 15);
    if (to < 0)
        send(true, negKey, 15);
}

void sendToWindow(bool down, int code, int lParam) {
    appWndProc(plat::Msg{down ? plat::MSG_KEYDOWN : plat::MSG_KEYUP, uint32_t(code), lParam});
}

// A level being played, with no dialog over it: the pad then works the game cursor.
Game::cGame* levelTakingPointer() {
    UIWnd* root = app().root;
    for (int i = 0; root && i < root->ChildCount(); ++i)
        if (auto* game = dynamic_cast<Game::cGame*>(root->Child(i)))
            return game->gameState == Game::GAME_PLAYING && !game->paused && !game->hintOpen ? game : nullptr;
    return nullptr;
}

// A stick aims less finely than a mouse: A takes the walking elf nearest the cursor within
// this many pixels, as if the cursor had been right on it. A cursor already on an elf takes
// it where it is, as the mouse would.
constexpr float kPadGrabRadius = 64;

bool nearestElf(Game::cGame& game, float x, float y, float* ex, float* ey) {
    float best = kPadGrabRadius * kPadGrabRadius;
    bool found = false;
    for (Game::cObject* o : game.Objects().Items()) {
        float distance = 0;
        if (dynamic_cast<Game::cDwarf*>(o) && o->HitTest(int(x), int(y), &distance))
            return false;
    }
    for (Game::cObject* o : game.Objects().Items()) {
        auto* elf = dynamic_cast<Game::cDwarf*>(o);
        if (!elf || elf->state != Game::DWARF_WALKING || elf->emerging)
            continue;
        float d = (elf->x - x) * (elf->x - x) + (elf->y - y) * (elf->y - y);
        if (d <= best)
            best = d, *ex = elf->x, *ey = elf->y, found = true;
    }
    return found;
}

// The stick moves the game cursor; A presses the left button there and B lets it go.
// The pad's cursor: kept in fractions of a pixel, so that slow pushes still move it.
float s_x = -1, s_y = -1;
bool s_held = false; // A holds the left button down

void padPointer(Game::cGame& game, const plat::JoystickPosition& last, const plat::JoystickPosition& now) {
    GameCursor* cursor = gameCursor();
    int width = 0, height = 0, bits = 0, full = 0;
    grGetMode(&width, &height, &bits, &full);
    if (s_x < 0 || (cursor && cursor->placed && (int(s_x) != cursor->x || int(s_y) != cursor->y))) {
        s_x = cursor && cursor->placed ? float(cursor->x) : width / 2.0f;
        s_y = cursor && cursor->placed ? float(cursor->y) : height / 2.0f;
    }
    bool aDown = now.buttons & 1, aWas = last.buttons & 1, bDown = now.buttons & 2, bWas = last.buttons & 2;
    float dx = padCursorStep(now.x), dy = padCursorStep(now.y);
    if (dx != 0 || dy != 0) {
        s_x = std::clamp(s_x + dx, 0.0f, float(width - 1));
        s_y = std::clamp(s_y + dy, 0.0f, float(height - 1));
        appWndProc(
            plat::Msg{plat::MSG_MOUSEMOVE, s_held ? plat::MK_LBUTTON : 0u, plat::packPosition(int(s_x), int(s_y))});
    }
    if (aDown && !aWas && !s_held) {
        s_held = true;
        const int32_t at = plat::packPosition(int(s_x), int(s_y));
        float ex = 0, ey = 0;
        if (nearestElf(game, s_x, s_y, &ex, &ey)) {
            // The elf is taken where it stands and its path heads for the cursor, which stays
            // where the stick put it.
            const int32_t elf = plat::packPosition(int(ex), int(ey));
            appWndProc(plat::Msg{plat::MSG_MOUSEMOVE, 0, elf});
            appWndProc(plat::Msg{plat::MSG_LBUTTONDOWN, plat::MK_LBUTTON, elf});
            appWndProc(plat::Msg{plat::MSG_MOUSEMOVE, plat::MK_LBUTTON, at});
        } else {
            appWndProc(plat::Msg{plat::MSG_LBUTTONDOWN, plat::MK_LBUTTON, at});
        }
    } else if (s_held && ((!aDown && aWas) || (bDown && !bWas))) {
        s_held = false;
        appWndProc(plat::Msg{plat::MSG_LBUTTONUP, 0, plat::packPosition(int(s_x), int(s_y))});
    }
}

void openAndRemember() {
    if (plat::joystickOpen() && plat::joystickRead(g_last)) {
        g_number = 0;
        logWrite("Game pad taken up\n");
    }
}

} // namespace

void joystickKeyEvents(const plat::JoystickPosition& last, const plat::JoystickPosition& now,
                       const JoystickKeySink& send) {
    static const int kButtonKeys[4] = {10, 11, 14, 15};
    for (int b = 0; b < 4; ++b) {
        uint32_t bit = 1u << b;
        if ((now.buttons & bit) && !(last.buttons & bit))
            send(true, kButtonKeys[b], 15);
        else if (!(now.buttons & bit) && (last.buttons & bit))
            send(false, kButtonKeys[b], 15);
    }
    axisEvents(last.x, now.x, 59, 58, send);
    axisEvents(last.y, now.y, 60, 61, send);
}

void padKeyEvents(const plat::JoystickPosition& last, const plat::JoystickPosition& now, bool inLevel,
                  const JoystickKeySink& send) {
    struct Mapping {
        bool pad; // a bit of padButtons, else of buttons
        uint32_t bit;
        int key;
        bool menusOnly;
    };
    static const Mapping kMappings[] = {{true, plat::PAD_UP, VK_UP, false},
                                        {true, plat::PAD_DOWN, VK_DOWN, false},
                                        {true, plat::PAD_LEFT, VK_LEFT, false},
                                        {true, plat::PAD_RIGHT, VK_RIGHT, false},
                                        {false, 1, VK_ENTER, true},
                                        {false, 2, VK_ESCAPE, true},
                                        {true, plat::PAD_START, Game::kPauseKey, false},
                                        {true, plat::PAD_BACK, VK_ESCAPE, false},
                                        {true, plat::PAD_SHOULDER, Game::kSpeedKey, false}};
    for (const Mapping& m : kMappings) {
        bool was = ((m.pad ? last.padButtons : last.buttons) & m.bit) != 0;
        bool is = ((m.pad ? now.padButtons : now.buttons) & m.bit) != 0;
        if (was == is || (m.menusOnly && inLevel && is))
            continue;
        send(is, m.key, is ? 1 : int(plat::KEY_PREVIOUS_BIT | plat::KEY_UP_BIT));
    }
}

float padCursorStep(uint32_t value) {
    constexpr float kCentre = 32767.5f, kDeadZone = 8000.0f;
    float d = float(value) - kCentre;
    float reach = std::fabs(d) - kDeadZone;
    if (reach <= 0)
        return 0;
    float t = std::min(1.0f, reach / (kCentre - kDeadZone));
    return (d < 0 ? -1.0f : 1.0f) * kPadCursorTopSpeed * t * t;
}

void joystickStart() { openAndRemember(); }

void joystickPoll() {
    if (g_number < 0) {
        // A pad plugged in later is taken up without a restart.
        static int countdown = 0;
        if (--countdown <= 0) {
            countdown = 40;
            openAndRemember();
        }
        return;
    }
    plat::JoystickPosition now;
    if (!plat::joystickRead(now)) {
        g_number = -1;
        logWrite("Game pad pulled out\n");
        return;
    }
    joystickKeyEvents(g_last, now, sendToWindow);
    Game::cGame* level = levelTakingPointer();
    padKeyEvents(g_last, now, level != nullptr, sendToWindow);
    if (level)
        padPointer(*level, g_last, now);
    else
        s_held = false; // a level that ended took the button with it
    g_last = now;
}

void joystickStop() {
    plat::joystickClose();
    g_number = -1;
}
