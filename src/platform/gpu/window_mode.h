#pragma once
// Placement of the main window for the device's modes, shared by the backends.
namespace gpu {
// Full screen: the desktop-sized borderless window. Windowed: the window as the player
// last sized it (the picture is scaled into it); leaving full screen centres it on the
// desktop.
void applyMainWindowMode(bool fullScreen);
// Where a picture of backWidth x backHeight lands when scaled to fit a window of
// width x height with its aspect kept (letterboxed).
struct FittedArea {
    int x, y, width, height;
};
FittedArea fitPicture(int width, int height, int backWidth, int backHeight);
} // namespace gpu
