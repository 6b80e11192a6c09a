#pragma once
// The drawing device: start-up and shut-down, the frame, presentation.

// width x height back buffer, 32 or 16 bits, fullScreen = the shell's mode flags.
// 0 success or nothing to do; 1..4 the failure codes of the device start-up.
int grInit(int width, int height, int bits, int fullScreen);
void grDone();
int grBeginScene();
// Frame start: grBeginScene, then the back buffer cleared to opaque black.
int grFrameStart();
void grEndScene();
void grFlip();
bool grIsReady();
// Back-buffer width, height, colour bits and 1 when not windowed; all 0 without a device.
void grGetMode(int* width, int* height, int* bits, int* fullScreen);
