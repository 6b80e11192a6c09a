// Replay files are shared between players: any bytes must be refused or read without a
// fault, and a file that reads writes back to one that reads the same.
#include "game/replay.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::sReplay replay;
    std::string why;
    if (!Game::replayParse(std::string(reinterpret_cast<const char*>(data), size), &replay, &why))
        return 0;
    Game::sReplay again;
    if (!Game::replayParse(Game::replayFormat(replay), &again, &why) || !(again == replay))
        std::abort();
    return 0;
}
