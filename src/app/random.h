#pragma once
// The shared random generator lives with the other shared helpers in files/.
#include "files/random.h"
