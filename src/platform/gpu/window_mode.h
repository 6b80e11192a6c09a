#pragma once
// Placement of the main window for the device's modes, shared by the backends.
namespace gpu {
// Full screen: the desktop-sized borderless window. Windowed: client area width x height,
// centred on the desktop.
void applyMainWindowMode(bool fullScreen, int width, int height);
} // namespace gpu
