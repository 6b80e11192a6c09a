#include "app/joystick.h"

#include "app/wndproc.h"
#include "files/log.h"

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
    g_last = now;
}

void joystickStop() {
    plat::joystickClose();
    g_number = -1;
}
