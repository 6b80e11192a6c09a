#pragma once
// Sources of unpredictable numbers for seeding the game's generators: the system's random
// device, the calendar time and the processor clock.
#include <cstdint>

namespace plat {

// Fills words with count 4-byte reads of the system's random device ("/dev/urandom");
// false when the device cannot be opened or any read comes up short.
bool readSystemRandomWords(uint32_t* words, int count);
// The current calendar time as its 8 bytes in memory order, lowest first.
void calendarTimeBytes(uint8_t out[8]);
// The processor time used so far (clock ticks), its low 32 bits.
uint32_t processorClock();

} // namespace plat
