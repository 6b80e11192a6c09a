#include "game/play_host.h"

#include "fx/catalogue.h"
#include "game/geometry.h"
#include "graphics/device.h"
#include "sound/sound.h"

#include <climits>

namespace Game {

namespace {
cPlayHost* g_host = nullptr;
PathCursorSwitch g_cursorSwitch = nullptr;
} // namespace

cPlayHost* playHost() { return g_host; }
void playSetHost(cPlayHost* host) { g_host = host; }

float gameTimeFactor = 1.0f;
CAnimTimer gameSlowTimeTimer;
int gameStage = 0;

// Leaves gameStage as it is.
void playResetLevelState() {
    gameTimeFactor = 1.0f;
    gameSlowTimeTimer = CAnimTimer{};
}

int cScreenPlayHost::ClientWidth() {
    int w = 0, h = 0, bits = 0, full = 0;
    grGetMode(&w, &h, &bits, &full);
    return w > 0 ? w : 1024;
}

int cScreenPlayHost::ClientHeight() {
    int w = 0, h = 0, bits = 0, full = 0;
    grGetMode(&w, &h, &bits, &full);
    return h > 0 ? h : 768;
}

void cScreenPlayHost::AddMark(float x, float y, int mirror, float rotation) {
    if (FxManager::fxEffectsOn())
        FxManager::fxFadingMarks().AddMark(x, y, mirror, rotation);
}

void playSoundAtX(float x, const char* name) {
    if (name && *name)
        playSoundAt(roundToInt(x), name);
}

void playSoundUnplaced(const char* name) {
    // INT_MIN goes where playSoundAtX passes a screen x.
    if (name && *name)
        playSoundAt(INT_MIN, name);
}

void playSetPathCursorSwitch(PathCursorSwitch change) { g_cursorSwitch = change; }

void playShowPathCursor(bool drawing) {
    if (g_cursorSwitch)
        g_cursorSwitch(drawing);
}

} // namespace Game
