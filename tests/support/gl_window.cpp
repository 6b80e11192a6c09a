#include "support/gl_window.h"

#include "platform/window.h"

namespace tt::test {

bool openGlWindow(int w, int h) {
    if (!plat::videoInit())
        return false;
    plat::WindowDesc d;
    d.title = "rendering test";
    d.clientWidth = w;
    d.clientHeight = h;
    return plat::createMainWindow(d) && plat::mainWindowIsOpenGL();
}

} // namespace tt::test
