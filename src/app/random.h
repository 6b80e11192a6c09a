#pragma once
// The game's random generator lives in files/random.h, below every layer that draws from
// it; this name stays for code written before the move.
#include "files/random.h"
