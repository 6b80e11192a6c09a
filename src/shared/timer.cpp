/*
 * Measures time from two marks on the millisecond clock: timerInit sets both, and timerDelta moves
 * the second.
 */
#include "shared/timer.h"

#include "platform/clock.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint32_t> g_start{0};
// Not atomic, unlike g_start, so timerDelta belongs to one thread.
uint32_t g_last = 0;
} // namespace

void timerInit() {
    uint32_t now = plat::ticksMs();
    g_start = now;
    g_last = now;
}

float timerElapsed() { return float(uint32_t(plat::ticksMs() - g_start)); }

float timerDelta() {
    uint32_t now = plat::ticksMs();
    uint32_t dt = now - g_last; // modulo 2^32: the counter may wrap between two frames
    g_last = now;
    return float(dt);
}

void timerDone() {}
