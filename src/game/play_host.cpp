#include "game/play_host.h"

#include "app/cursor.h"
#include "game/geometry.h"
#include "sound/sound.h"

#include <climits>

namespace Game {

namespace {
cPlayHost* g_host = nullptr;
}

cPlayHost* playHost() { return g_host; }
void playSetHost(cPlayHost* host) { g_host = host; }

float gameTimeFactor = 1.0f;
CAnimTimer gameSlowTimeTimer;

void playResetLevelState() {
    gameTimeFactor = 1.0f;
    gameSlowTimeTimer = CAnimTimer{};
}

void playSoundAtX(float x, const char* name) {
    if (name && *name)
        playSoundAt(roundToInt(x), name);
}

void playSoundUnplaced(const char* name) {
    if (name && *name)
        playSoundAt(INT_MIN, name);
}

void playShowPathCursor(bool drawing) {
    if (GameCursor* c = gameCursor())
        c->current = drawing ? 1 : 0;
}

} // namespace Game
