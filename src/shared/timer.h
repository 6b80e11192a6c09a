#pragma once
// Milliseconds since start-up and between frames, on the wrapping 32-bit clock.

void timerInit();
// Milliseconds since timerInit. A pure read: safe from any thread.
float timerElapsed();
// Milliseconds since the previous call (or since timerInit on the first call).
float timerDelta();
void timerDone();
