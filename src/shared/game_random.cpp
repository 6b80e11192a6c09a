/*
 * Advances one 32-bit state with each draw, so equal seeds replay equal sequences.
 */
#include "shared/game_random.h"

namespace {
uint32_t g_state = 1;
}

void gameRandSeed(uint32_t seed) { g_state = seed; }

int gameRand() {
    g_state = g_state * 214013u + 2531011u;
    return int((g_state >> 16) & 0x7FFF);
}

uint32_t gameRandState() { return g_state; }
