#include "app/cursor.h"

#include "anim/animations.h"
#include "app/app_state.h"
#include "game/play_host.h"
#include "platform/window.h"

namespace {

GameCursor* g_cursor = nullptr;

CAnimState copyRestarted(const char* id) {
    CAnimState state;
    if (const CAnimState* found = FindAnimation(id))
        state = *found;
    TimerStart(state.timer);
    return state;
}

} // namespace

GameCursor* gameCursor() { return g_cursor; }

void gameCursorCreate() {
    if (g_cursor)
        return;
    g_cursor = new GameCursor;
    g_cursor->animations[0] = copyRestarted("Cursor_Normal");
    g_cursor->animations[1] = copyRestarted("Cursor_Path");
    appShowSystemCursor(false);
    // The elves switch it to the path look while a path is being drawn.
    Game::playSetPathCursorSwitch([](bool drawing) {
        if (g_cursor)
            g_cursor->current = drawing ? 1 : 0;
    });
}

void gameCursorDestroy() {
    delete g_cursor;
    g_cursor = nullptr;
}

void gameCursorFindPointer() {
    // The answer comes as a mouse move, which the window tree sees too and a recording keeps.
    if (g_cursor && !g_cursor->placed)
        plat::postPointerPosition();
}

void gameCursorStep(int ms) {
    if (!g_cursor || g_cursor->current < 0 || g_cursor->current > 1)
        return;
    AnimAdvanceLooping(g_cursor->animations[g_cursor->current], ms);
}

void gameCursorDraw() {
    if (!g_cursor || g_cursor->hidden || !g_cursor->placed || g_cursor->current < 0 || g_cursor->current > 1)
        return;
    DrawAnim(g_cursor->x - Game::kPointerHotSpotX, g_cursor->y, g_cursor->animations[g_cursor->current]);
}
