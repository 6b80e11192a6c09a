#pragma once
// The game's one random generator, shared by every rule that draws a number: a linear
// congruential generator whose draws are 0..32767. Each caller turns a draw into its own
// range (n * v / 32768 for a whole number below n). It sits below every layer so that the
// gameplay and the effects draw from the same sequence as the shell that seeds it.
#include <cstdint>

void gameRandSeed(uint32_t seed);
int gameRand();
uint32_t gameRandState();
