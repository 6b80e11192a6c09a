#pragma once
// A value that moves at a steady rate while its timer runs: the darkness of a pop-up's
// backdrop, or the alpha of its controls as they fade.
#include "graphics/anim.h"

namespace Game {

struct sTimedFade {
    CAnimTimer timer; // finished until started
    float value = 0, start = 0, rate = 0;

    // From `from`, changing by `perMs` each millisecond, for `period` ms; the value holds there.
    void Start(int period, float from, float perMs);
    // Moves the value while the timer runs, then advances the timer: 1 when it ended in this step.
    int Advance(int ms);
    bool Finished() const { return (timer.flags & CAnimTimer::FINISHED) != 0; }
    // The value rounded and kept to 0..255.
    int Alpha() const;
};

// Darkens the whole screen behind a pop-up window at alpha (0..255).
void DimScreen(int alpha);

} // namespace Game
