// animations.xml: any bytes are written to a file, loaded as the catalogue and queried.
#include "anim/animations.h"
#include "support/fuzz_game.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = "fuzz_animations.xml";
    if (!fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    Core::cAnimationManager cat;
    cat.Load(path);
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
