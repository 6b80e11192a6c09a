/*
 * Reads ticks from a monotonic clock, so setting the system's date does not make them jump, and
 * the date from local wall time.
 */
#include "platform/clock.h"

#include <time.h>

namespace plat {

namespace {
std::function<uint32_t()>& clockOverride() {
    static std::function<uint32_t()> fn;
    return fn;
}
} // namespace

uint32_t ticksMs() {
    if (auto& fn = clockOverride())
        return fn();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

void sleepMs(uint32_t ms) {
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // A signal can cut the sleep short; nanosleep then leaves the remaining time in ts, and the
    // loop sleeps that.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

LocalTime localTimeNow() {
    time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    return {t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec};
}

void setClock(std::function<uint32_t()> clock) { clockOverride() = std::move(clock); }

} // namespace plat
