#include "platform/gpu/window_mode.h"

#include "platform/window.h"

namespace gpu {

void applyMainWindowMode(bool fullScreen, int width, int height) {
    if (!plat::hasMainWindow())
        return;
    if (fullScreen) {
        plat::setMainWindowFullScreen(true);
        return;
    }
    plat::setMainWindowFullScreen(false);
    int dw = 0, dh = 0;
    plat::desktopSize(&dw, &dh);
    // Leaving full screen the size must be set again explicitly: without a window manager
    // the window keeps the desktop size otherwise.
    plat::placeMainWindow((dw - width) / 2, (dh - height) / 2, width, height);
}

} // namespace gpu
