#pragma once
// The game's millisecond clock: a 32-bit counter that wraps after 2^32 ms, like the
// system tick counter the game was designed around. Differences are taken modulo 2^32.
#include <cstdint>
#include <functional>

namespace plat {

uint32_t ticksMs();
void sleepMs(uint32_t ms);

struct LocalTime {
    int day, month, year, hour, minute, second; // month 1-12, full year
};
LocalTime localTimeNow();

// Tests replace the clock (it may start near 2^32 to exercise the wrap); an empty
// function restores the real one.
void setClock(std::function<uint32_t()> clock);

} // namespace plat
