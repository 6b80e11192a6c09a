#include "fx/random.h"

#include "platform/entropy.h"

namespace FxManager {

namespace {
constexpr uint32_t kMatrixA = 0x9908B0DFu, kUpper = 0x80000000u, kLower = 0x7FFFFFFFu;
constexpr int kShift = 397;
} // namespace

void cMersenneTwister::Seed(uint32_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kWords; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + uint32_t(i);
    index_ = kWords;
}

void cMersenneTwister::SeedArray(const uint32_t* key, int length) {
    Seed(19650218u);
    int i = 1, j = 0;
    for (int k = kWords > length ? kWords : length; k > 0; --k) {
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1664525u)) + key[j] + uint32_t(j);
        if (++i >= kWords) {
            state_[0] = state_[kWords - 1];
            i = 1;
        }
        if (++j >= length)
            j = 0;
    }
    for (int k = kWords - 1; k > 0; --k) {
        state_[i] = (state_[i] ^ ((state_[i - 1] ^ (state_[i - 1] >> 30)) * 1566083941u)) - uint32_t(i);
        if (++i >= kWords) {
            state_[0] = state_[kWords - 1];
            i = 1;
        }
    }
    state_[0] = 0x80000000u; // the top bit set: the state is never all zero
}

uint32_t cMersenneTwister::Next() {
    if (index_ >= kWords) {
        if (index_ == kWords + 1)
            Seed(5489u);
        for (int k = 0; k < kWords; ++k) {
            uint32_t y = (state_[k] & kUpper) | (state_[(k + 1) % kWords] & kLower);
            state_[k] = state_[(k + kShift) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        index_ = 0;
    }
    uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

cMersenneTwister& particleRandom() {
    static cMersenneTwister generator;
    return generator;
}

float particleRandomRange(float a, float b) {
    double u = double(particleRandom().Next()) / 4294967295.0;
    return a + (b - a) * float(u);
}

uint32_t timeSeed(const uint8_t timeBytes[8], uint32_t clock, uint32_t use) {
    uint32_t h1 = 0, h2 = 0;
    for (int i = 0; i < 8; ++i)
        h1 = h1 * 257u + timeBytes[i];
    for (int i = 0; i < 4; ++i)
        h2 = h2 * 257u + uint8_t(clock >> (8 * i));
    return (h1 + use) ^ h2;
}

void seedParticleRandom() {
    uint32_t words[cMersenneTwister::kWords];
    if (plat::readSystemRandomWords(words, cMersenneTwister::kWords)) {
        particleRandom().SeedArray(words, cMersenneTwister::kWords);
        return;
    }
    static uint32_t uses = 0;
    uint8_t now[8];
    plat::calendarTimeBytes(now);
    // The growing count gives two seedings within the same clock tick different seeds.
    particleRandom().Seed(timeSeed(now, plat::processorClock(), uses++));
}

namespace {
// Seeds the generator before main, as the emitters expect to find it ready.
struct sSeedAtStart {
    sSeedAtStart() { seedParticleRandom(); }
} g_seedAtStart;
} // namespace

} // namespace FxManager
