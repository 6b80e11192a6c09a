// Ogg Vorbis files come from data authors: any bytes on disk must open or be refused
// without a fault, and reading (looping or not) must deliver exactly what was asked and end.
#include "sound/sound_file.h"
#include "support/fuzz_game.h"
#include "support/sound_reads.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = "fuzz.ogg";
    if (!fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    CFileOGG o;
    if (o.open(path) != 0)
        return 0;
    fuzz::checkSoundReads(o, 4);
    return 0;
}
