// Ogg Vorbis files come from data authors: any bytes on disk must open or be refused
// without a fault, and reading (looping or not) must deliver exactly what was asked and end.
#include "sound/sound_file.h"
#include "support/fuzz_game.h"
#include "support/sound_reads.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Mutated pages almost never keep their checksums, and the Ogg layer skips a page whose
// checksum is wrong, so most mutations would only ever test that skip. Every other
// mutation therefore mends the checksum of each whole page it left behind, which lets
// damaged headers, lacing and page orders reach the library's stream code.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 2)
        return size;
    for (size_t at = 0; at + 27 <= size; ++at) {
        if (std::memcmp(data + at, "OggS", 4) != 0 || at + 27 + data[at + 26] > size)
            continue;
        size_t length = 27 + data[at + 26];
        for (size_t i = 0; i < data[at + 26]; ++i)
            length += data[at + 27 + i];
        if (at + length > size)
            continue;
        uint32_t crc = oggChecksum(data + at, length);
        for (int i = 0; i < 4; ++i)
            data[at + 22 + i] = uint8_t(crc >> (8 * i));
        at += length - 1;
    }
    return size;
}

// Every input's pages are checked whole (and mended by the mutator): the shipped tracks'
// 160 to 180 KB cost ten times their headers and first pages, where the reader's checks
// and the library's set-up lie. 16 KB holds the three header packets and three pages of
// sound.
const bool kShortInputs = fuzz::defaultMaxLength(16384);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A name of this process's own, so that fuzzing with several jobs in one folder never
    // lets one job overwrite the file another is decoding.
    static const std::string path = "fuzz-" + std::to_string(std::random_device{}()) + ".ogg";
    if (!fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    CFileOGG o;
    if (o.open(path.c_str()) != 0)
        return 0;
    fuzz::checkSoundReads(o, 4);
    return 0;
}
