/*
 * Moves a value linearly until its timer ends, stepping the value before the timer so the final
 * step counts; Alpha clamps any overshoot.
 */
#include "screens/fade.h"

#include <algorithm>
#include <cmath>

namespace Game {

void sTimedFade::Start(int period, float from, float perMs) {
    timer.period = period;
    timer.flags = CAnimTimer::HOLD;
    TimerStart(timer);
    value = start = from;
    rate = perMs;
}

int sTimedFade::Advance(int ms) {
    if (!Finished())
        value += rate * float(ms);
    return TimerAdvance(timer, ms);
}

int sTimedFade::Alpha() const { return int(std::clamp(std::lround(value), 0L, 255L)); }

} // namespace Game
