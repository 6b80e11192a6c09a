// WAV files read from disk, the way the sound scripts open them (the name in another case,
// reads from the file rather than from memory): any bytes must open or be refused without a
// fault, and reading must deliver exactly what was asked and end.
#include "sound/sound_file.h"
#include "support/fuzz_game.h"
#include "support/sound_reads.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::writeFile("Fuzz.WAV", std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    CFileWAV w;
    if (w.open("fuzz.wav") != 0)
        return 0;
    if (w.format.blockAlign != 0 && (w.dataSize % w.format.blockAlign != 0 || w.dataSize > size))
        __builtin_trap();
    fuzz::checkSoundReads(w, 3);
    return 0;
}
