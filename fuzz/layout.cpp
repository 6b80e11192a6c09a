// Screen layout files from arbitrary bytes: every section with a known type becomes a
// control of a preview screen (placed absolute and relative), which then takes a few
// steps, mouse and key events, typing and layout edit mode.
#include "ui/layout.h"
#include "files/file.h"
#include "files/ini.h"
#include "graphics/device.h"
#include "support/fuzz_game.h"
#include "ui/layout_preview.h"

#include <cstdint>
#include <cstdlib>

namespace {

void drive(UIWnd* screen) {
    const int32_t points[] = {plat::packPosition(0, 0), plat::packPosition(50, 50), plat::packPosition(120, 130),
                              plat::packPosition(300, 210), plat::packPosition(-5, 700)};
    for (int32_t p : points) {
        screen->OnMouseMove(0, p);
        screen->OnKeyDown(1, p);
        screen->OnMouseMove(1, p);
        screen->OnKeyUp(1, p);
    }
    for (int code : {13, 37, 39, 8, 46, 35, 36}) {
        screen->OnKeyDown(code, 0);
        screen->OnKeyUp(code, 0);
    }
    for (int c : {int('a'), int(' '), int('Z'), 0xE9, 9})
        screen->OnChar(c, 1);
    for (int i = 0; i < 30; ++i)
        screen->Update(25);
    grFrameStart();
    screen->Render();
    grFlip();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startDrawing(); // pictures and fonts of the shipped data load and draw
    const char* file = "fuzz_layout.ini";
    fileWriteAll(file, data, size);
    iniReleaseAll();

    for (bool relative : {false, true}) {
        auto* screen = static_cast<UILayoutPreview*>(makeLayoutPreview(file, "Main", relative));
        screen->echo = false;
        fuzz::keepShippedPictures();
        drive(screen);
        delete screen;
    }

    // Layout edit mode: mark whatever lies under a point, nudge it and write it back.
    uiSetEditMode(true);
    UIWnd* screen = makeLayoutPreview(file, nullptr);
    static_cast<UILayoutPreview*>(screen)->echo = false;
    screen->OnKeyUp(1, plat::packPosition(50, 50));
    screen->OnKeyUp(39, 1 << 29);
    screen->OnKeyUp(113, 0);
    delete screen;
    uiSetEditMode(false);

    if (UIWnd* w = CreateWindow(file, "Main"))
        delete w;
    iniReleaseAll();
    return 0;
}
