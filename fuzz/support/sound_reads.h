#pragma once
// What every sound reader must do with any bytes it agreed to open: a whole-frame format,
// and reads (looping or not, after a rewind) that deliver exactly what was asked and end.
#include "sound/sound_file.h"

#include <cstdint>
#include <vector>

namespace fuzz {

// `frameBytes` makes each read end inside a frame, where the readers must still fill it.
inline void checkSoundReads(CFileSND& file, uint32_t frameBytes) {
    if (file.format.blockAlign == 0)
        __builtin_trap();
    std::vector<uint8_t> buf(4096 + frameBytes);
    for (bool loop : {true, false}) {
        file.rewind();
        for (int i = 0; i < 4; ++i)
            if (file.read(buf.data(), uint32_t(buf.size()), loop) != buf.size())
                __builtin_trap();
    }
}

} // namespace fuzz
