#pragma once
// Millisecond timers and animation states: what every animated thing in the game (objects,
// windows, effects, the cursor) keeps, advances and draws.
#include <cstdint>

class CSprite;

// A millisecond timer: counts up from 0 to period (or down from period to 0), then stops,
// holds or starts over.
struct CAnimTimer {
    enum : uint8_t {
        FINISHED = 1,   // ran out (and does not loop); Advance does nothing more
        LOOP = 2,       // starts over when the period is completed
        COUNT_DOWN = 4, // counts from period down to 0
        HOLD = 8,       // a finished timer keeps the value it ran out with
        PAUSED = 16,    // Advance does nothing
    };
    int32_t value = 0;
    int32_t period = 1000;
    uint8_t flags = FINISHED;
};

// Advances by ms; 1 when the period was completed during this step, else 0.
int TimerAdvance(CAnimTimer& timer, int ms);
// value := period when counting down, else 0; clears the finished bit.
void TimerStart(CAnimTimer& timer);
// value := period - ms when counting down, else ms; clears the finished bit.
void TimerStartAt(CAnimTimer& timer, int ms);

// Draw flags of an animation state.
enum : uint8_t {
    ANIM_ADDITIVE = 1, // glows: added to the picture
    ANIM_LOOP = 2,     // the catalogue's loop flag
    ANIM_MIRROR_X = 4, // mirrored horizontally
    ANIM_MIRROR_Y = 8, // mirrored vertically
    ANIM_CENTRED = 16, // the position is the centre of the frame
    ANIM_REVERSE = 32, // plays backwards
    ANIM_RESCALE = 64, // the timer is rescaled to the sprite's own period
};

// One animation as a game object plays it: copied from the animation catalogue and kept by
// value. The sprite handle is not counted by the copy.
struct CAnimState {
    uint32_t id = 0;           // hash of the animation id
    CSprite* sprite = nullptr; // the picture; none draws nothing
    uint8_t drawFlags = ANIM_LOOP | ANIM_CENTRED;
    CAnimTimer timer; // value 0, period 1000, finished
    uint8_t frames = 1;
};

// Advances the state's timer by ms and starts it again when it finished and the state loops.
void AnimAdvanceLooping(CAnimState& state, int ms);

// The time to show a state's frame at, from its timer and flags.
int AnimFrameTime(const CAnimState& state);

// --- drawing an animation state (nothing without a sprite or outside a frame) -----------
// alpha 0..255 fades the picture (values above 255 leave it untouched). The blend is
// additive with ANIM_ADDITIVE, otherwise alpha-faded; the mirror flags mirror.
void DrawAnim(int x, int y, const CAnimState& state);
void DrawAnimF(float x, float y, const CAnimState& state);
// frame -1: the state's own time; frame == frames: the last frame; else frame f of frames.
void DrawAnimScaled(int x, int y, const CAnimState& state, int alpha, float scale, int frame);
// Scaled by (sx, sy); unless centred, the anchor (0 top-left .. 1 bottom-right) stays put.
void DrawAnimAnchored(int x, int y, const CAnimState& state, float sx, float sy, int alpha, int ax, int ay);
// The frame beside the corner (x, y), on the side given by the signs of dx and dy.
void DrawAnimCorner(int x, int y, int alpha, int frame, int dx, int dy, const CAnimState& state);
// Centred on (x, y), scaled by (sx, sy) and turned clockwise by angle radians.
void DrawAnimRotated(float x, float y, float sx, float sy, int alpha, const CAnimState& state, float angle);
// Scaled by (sx, sy) along axes turned by a1 about the pivot (kx, ky) in half frames from
// the centre, then turned by a2 about the centre.
void DrawAnimPivot(float sx, float sy, const CAnimState& state, int x, int y, float a1, int kx, int ky, float a2,
                   int alpha);

// The frame a time shows: ((|t| mod period) * frames) / period, or 0 when period is 0.
int SpriteFrame(int t, int period, int frames);
// The time the frame argument of DrawAnimScaled and DrawAnimCorner stands for.
int AnimTimeForFrame(const CAnimState& state, int frame);
