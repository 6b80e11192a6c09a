// Ogg Vorbis files come from data authors: any bytes on disk must open or be refused
// without a fault, and reading (looping or not) must deliver exactly what was asked and end.
#include "sound/sound_file.h"
#include "support/fuzz_game.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = "fuzz.ogg";
    if (!fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    CFileOGG o;
    if (o.open(path) != 0)
        return 0;
    if (o.format.blockAlign == 0)
        __builtin_trap();
    std::vector<uint8_t> buf(4096 + 4);
    for (bool loop : {true, false}) {
        o.rewind();
        for (int i = 0; i < 4; ++i)
            if (o.read(buf.data(), uint32_t(buf.size()), loop) != buf.size())
                __builtin_trap();
    }
    return 0;
}
