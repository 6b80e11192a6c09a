// WAV files come from data authors: any bytes must open or be refused without a fault,
// and reading (looping or not) must deliver exactly what was asked and end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFileWAV w;
    if (w.openMemory(data, size) != 0)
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
