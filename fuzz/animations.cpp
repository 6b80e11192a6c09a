// animations.xml: any bytes are written to a file, loaded as the catalogue and queried.
#include "anim/animations.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = [] {
        char tmpl[] = "/tmp/tt-fuzz-anim-XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd >= 0)
            close(fd);
        return std::string(tmpl);
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Core::cAnimationManager cat;
    cat.Load(path.c_str());
    for (int i = 0; i < cat.Count(); ++i) {
        const Core::sAnimRecord& r = cat.Record(i);
        if (i > 0 && cat.Record(i - 1).state.id > r.state.id)
            std::abort();
        // Ids come back by their own text; pictures are not asked for (paths are arbitrary).
        if (cat.Count() < 64) {
            uint32_t h = Core::AnimationHash(r.id);
            if (h != r.state.id)
                std::abort();
        }
    }
    cat.CountAlways();
    cat.Find("Cursor_Normal");
    cat.ReleaseUngrouped();
    return 0;
}
