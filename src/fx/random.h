#pragma once
// The particle generator: one 32-bit Mersenne Twister (MT19937) for the whole program, used
// only by the particle emitters, so that particles never disturb the game's own draws. It
// is seeded before main runs: from the system's random device when it gives 624 words,
// otherwise from the calendar time and the processor clock.
#include <cstdint>

namespace FxManager {

class cMersenneTwister {
public:
    static constexpr int kWords = 624;
    // The single-value seeding (init_genrand).
    void Seed(uint32_t seed);
    // The array seeding (init_by_array).
    void SeedArray(const uint32_t* key, int length);
    // The next tempered 32-bit output.
    uint32_t Next();

private:
    uint32_t state_[kWords] = {};
    int index_ = kWords + 1; // unseeded: the first draw seeds with 5489
};

// The program's particle generator.
cMersenneTwister& particleRandom();
// a + (b - a) * u with u = the next output / 4294967295 (both ends possible).
float particleRandomRange(float a, float b);

// The time-based seed of the fallback: (h1 + n) XOR h2, where h1 folds the 8 calendar-time
// bytes and h2 the 4 processor-clock bytes (lowest first) by h = h * 257 + byte, and n
// counts the uses from 0.
uint32_t timeSeed(const uint8_t timeBytes[8], uint32_t clock, uint32_t use);
// Seeds the particle generator the way start-up does (random device, else time fallback).
void seedParticleRandom();

} // namespace FxManager
