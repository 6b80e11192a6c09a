#pragma once
// The game's own mouse cursor: two animations from the catalogue ("Cursor_Normal" and
// "Cursor_Path"), drawn after the window tree with its hot spot kPointerHotSpotX pixels in from the left.
#include "graphics/anim.h"

struct GameCursor {
    CAnimState animations[2]; // 0 normal, 1 drawing a path
    int x = 0, y = 0;         // last mouse position, back-buffer pixels
    bool hidden = false;
    // x and y say where the pointer is: a mouse move came, or the system told. Until then
    // the cursor is not drawn, rather than in the corner.
    bool placed = false;
    int current = 0; // 0 or 1; any other value draws nothing
};

// The cursor, or none before the first menu and after shut-down.
GameCursor* gameCursor();
// Makes the cursor (hiding the system's) when there is none yet.
void gameCursorCreate();
void gameCursorDestroy();
// Once a frame, until the cursor is placed: asks the system where the pointer rests, so
// that a cursor made under a pointer that has not moved since shows there.
void gameCursorFindPointer();
// One 25 ms step of the current animation.
void gameCursorStep(int ms);
void gameCursorDraw();
