/*
 * Gathers raw numbers from the random device, the calendar and the processor clock; the functions
 * share no state and may be called in any order.
 */
#include "platform/entropy.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace plat {

bool readSystemRandomWords(uint32_t* words, int count) {
    FILE* f = std::fopen("/dev/urandom", "rb");
    if (!f)
        return false;
    bool whole = true;
    // The first short read ends the loop and leaves the later words untouched; a count of zero
    // succeeds.
    for (int i = 0; i < count && whole; ++i)
        whole = std::fread(&words[i], 4, 1, f) == 1;
    std::fclose(f);
    return whole;
}

void calendarTimeBytes(uint8_t out[8]) {
    int64_t now = int64_t(std::time(nullptr));
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(uint64_t(now) >> (8 * i));
}

uint32_t processorClock() { return uint32_t(std::clock()); }

} // namespace plat
