#include "platform/gpu/window_mode.h"

#include "platform/window.h"

#include <cstdint>

namespace gpu {

void applyMainWindowMode(bool fullScreen) {
    if (!plat::hasMainWindow())
        return;
    if (fullScreen) {
        plat::setMainWindowFullScreen(true);
        return;
    }
    bool wasFullScreen = plat::mainWindowIsFullScreen();
    plat::setMainWindowFullScreen(false);
    if (!wasFullScreen)
        return;
    int width = 0, height = 0, dw = 0, dh = 0;
    plat::mainWindowRestoredSize(&width, &height);
    plat::desktopSize(&dw, &dh);
    // Leaving full screen the size must be set again explicitly: without a window manager
    // the window keeps the desktop size otherwise.
    plat::placeMainWindow((dw - width) / 2, (dh - height) / 2, width, height);
}

FittedArea fitPicture(int width, int height, int backWidth, int backHeight) {
    if (width <= 0 || height <= 0 || backWidth <= 0 || backHeight <= 0)
        return {0, 0, 0, 0};
    int w = width, h = height;
    if (int64_t(width) * backHeight > int64_t(height) * backWidth)
        w = int(int64_t(height) * backWidth / backHeight);
    else
        h = int(int64_t(width) * backHeight / backWidth);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

} // namespace gpu
