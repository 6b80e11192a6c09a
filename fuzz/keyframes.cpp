// Key-frame files of animated windows from arbitrary bytes: the frames are read, then a
// window plays them over a range of times, including times before 0 and far past the loop.
#include "files/file.h"
#include "files/ini.h"
#include "ui/controls.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* file = "fuzz_keyframes.ini";
    fileWriteAll(file, data, size);
    iniReleaseAll();

    UIAnimWnd w;
    w.frameCount = ReadKeyFrames(file, w.frames);
    if (w.frameCount < 1 || w.frameCount > UI_KEY_FRAMES)
        __builtin_trap();
    for (int32_t start : {0, -1000, 999, 0x7FFF0000}) {
        w.time = start;
        for (int i = 0; i < 20; ++i)
            w.Update(137);
    }
    iniReleaseAll();
    return 0;
}
