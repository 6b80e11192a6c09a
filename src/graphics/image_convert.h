#pragma once
// Shared by the picture readers (image_*.cpp): only the readers include this.
#include <cstdint>

// Floyd-Steinberg error diffusion over 8-bit channels laid out `stride` bytes per pixel;
// channelOrder gives the byte of red, green and blue within a pixel.
void ditherRows(uint8_t* px, int w, int h, int stride, const int channelOrder[3], const int bits[3]);
