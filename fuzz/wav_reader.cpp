// WAV files come from data authors: any bytes must open or be refused without a fault,
// and reading (looping or not) must deliver exactly what was asked and end.
#include <cstddef>
#include <cstdint>

#include "sound/sound_file.h"
#include "support/sound_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFileWAV w;
    if (w.openMemory(data, size) != 0)
        return 0;
    if (w.format.blockAlign != 0 && (w.dataSize % w.format.blockAlign != 0 || w.dataSize > size))
        __builtin_trap();
    fuzz::checkSoundReads(w, 3);
    return 0;
}
