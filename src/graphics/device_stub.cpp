// Placeholder until the drawing device exists: nothing is drawn.
#include "graphics/device.h"

namespace {
// Stores the mode passed to grInit and a ready flag, and nothing else: start-up always reports
// success, the scene calls do nothing, and after grDone the old mode stays stored while grGetMode
// gives zeros.
int g_w, g_h, g_bits, g_full;
bool g_ready;
} // namespace

int grInit(int width, int height, int bits, int fullScreen) {
    g_w = width, g_h = height, g_bits = bits, g_full = fullScreen, g_ready = true;
    return 0;
}
void grDone() { g_ready = false; }
int grBeginScene() { return 0; }
int grFrameStart() { return grBeginScene(); }
void grEndScene() {}
void grFlip() {}
bool grIsReady() { return g_ready; }
void grGetMode(int* width, int* height, int* bits, int* fullScreen) {
    *width = g_ready ? g_w : 0;
    *height = g_ready ? g_h : 0;
    *bits = g_ready ? g_bits : 0;
    *fullScreen = g_ready ? g_full : 0;
}
