// The particle generator: MT19937 against the published reference outputs, the [a, b] rule
// and the time-based fallback seed.
#include "fx/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using FxManager::cMersenneTwister;

TEST(ParticleRandom, ArraySeedingGivesThePublishedReferenceOutputs) {
    // The reference program's key {0x123, 0x234, 0x345, 0x456} and its first outputs.
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    cMersenneTwister mt;
    mt.SeedArray(key, 4);
    const uint32_t first[] = {1067595299u, 955945823u,  477289528u, 4107218783u, 4228976476u,
                              3344332714u, 3355579695u, 227628506u, 810200273u,  2591290167u};
    for (uint32_t want : first)
        EXPECT_EQ(mt.Next(), want);
    // Past the first refill of the 624-word state: output 1000 of the reference list.
    for (int i = 10; i < 999; ++i)
        mt.Next();
    EXPECT_EQ(mt.Next(), 3460025646u);
}

TEST(ParticleRandom, SingleValueSeedingAndTheUnseededDefault) {
    cMersenneTwister seeded, unseeded;
    seeded.Seed(5489);
    EXPECT_EQ(seeded.Next(), 3499211612u);
    EXPECT_EQ(unseeded.Next(), 3499211612u) << "an unseeded generator starts as if seeded with 5489";
}

TEST(ParticleRandom, RangeIsATimesUFromTheNextOutput) {
    cMersenneTwister& mt = FxManager::particleRandom();
    cMersenneTwister copy;
    for (uint32_t seed : {1u, 77u, 4000000000u}) {
        mt.Seed(seed);
        copy.Seed(seed);
        for (int i = 0; i < 200; ++i) {
            float u = float(double(copy.Next()) / 4294967295.0);
            float v = FxManager::particleRandomRange(-3, 5);
            EXPECT_FLOAT_EQ(v, -3 + 8 * u);
            EXPECT_GE(v, -3);
            EXPECT_LE(v, 5);
        }
    }
    // Equal ends give that value; reversed ends are allowed and stay between them.
    EXPECT_EQ(FxManager::particleRandomRange(2, 2), 2);
    float r = FxManager::particleRandomRange(4, 1);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 4);
}

TEST(ParticleRandom, TimeSeedFoldsTheBytesAndCountsItsUses) {
    const uint8_t time[8] = {1, 2, 0, 0, 0, 0, 0, 0};
    // h1 = ((1 * 257 + 2) * 257^6) mod 2^32, folded byte by byte from the lowest.
    uint32_t h1 = 0;
    for (uint8_t b : time)
        h1 = h1 * 257u + b;
    // The clock 0x00000103 gives the bytes 3, 1, 0, 0.
    uint32_t h2 = ((3u * 257u + 1u) * 257u) * 257u;
    EXPECT_EQ(FxManager::timeSeed(time, 0x103, 0), h1 ^ h2);
    EXPECT_EQ(FxManager::timeSeed(time, 0x103, 5), (h1 + 5) ^ h2);
    EXPECT_NE(FxManager::timeSeed(time, 0x103, 0), FxManager::timeSeed(time, 0x103, 1));
}

} // namespace
