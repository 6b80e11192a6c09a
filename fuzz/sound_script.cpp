// Sound scripts are INI files written by hand: any text must load into entries (or
// none) and unload again without a fault. There is no device here, so no sound file is
// opened.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/ini.h"
#include "sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = "fuzz_sounds.ini";
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    iniReleaseAll();
    sndLoadScript(path);
    sSoundEntry* e = sndPlay("a", 0);
    sndSetVolume(e, 0.5f);
    sndRelease(e);
    musicPlay("b", 8, 1, nullptr);
    musicRelease();
    sndUnloadScript(path);
    sndDone();
    return 0;
}
