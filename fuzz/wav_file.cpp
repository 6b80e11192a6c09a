// WAV files read from disk, the way the sound scripts open them (the name in another case,
// reads from the file rather than from memory): any bytes must open or be refused without a
// fault, and reading must deliver exactly what was asked and end.
#include "sound/sound_file.h"
#include "support/fuzz_game.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::writeFile("Fuzz.WAV", std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    CFileWAV w;
    if (w.open("fuzz.wav") != 0)
        return 0;
    if (w.format.blockAlign == 0 || w.dataSize % w.format.blockAlign != 0 || w.dataSize > size)
        __builtin_trap();
    std::vector<uint8_t> buf(4096 + 3);
    for (bool loop : {true, false}) {
        w.rewind();
        for (int i = 0; i < 4; ++i)
            if (w.read(buf.data(), uint32_t(buf.size()), loop) != buf.size())
                __builtin_trap();
    }
    return 0;
}
