/*
 * Keeps the installed host, the cursor switch and the level-wide values as globals, and passes
 * sounds and cursor changes on.
 */
#include "game/play_host.h"

#include "game/geometry.h"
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
