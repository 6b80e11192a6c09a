#include "screens/fade.h"

#include "graphics/device.h"
#include "graphics/draw.h"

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

void DimScreen(int alpha) {
    int w = 0, h = 0, bits = 0, full = 0;
    grGetMode(&w, &h, &bits, &full);
    if (w <= 0 || h <= 0) {
        w = 1024;
        h = 768;
    }
    FillRect(0, 0, w, h + 2, uint32_t(std::clamp(alpha, 0, 255)) << 24);
}

} // namespace Game
