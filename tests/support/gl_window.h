#pragma once
// The main window made for OpenGL drawing, for rendering tests: SDL's offscreen driver gives
// a real context on Mesa's software rasteriser with no display.

namespace tt::test {

// Starts video and makes a w x h main window; false when it has no OpenGL context.
bool openGlWindow(int w, int h);

} // namespace tt::test
