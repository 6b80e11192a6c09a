#pragma once
// What every fuzz target shares. Each one runs in a small game folder of its own in the
// build folder (fuzz/CMakeLists.txt links the shipped data set into it), so pictures, fonts,
// sounds and the animation catalogue load as in the game; writes there do not wait for the
// disk. Targets that draw start the device on the null backend (SDL's dummy video driver).
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Starts the drawing device (640 x 480, null backend, in a window of SDL's dummy driver) and loads the shipped
// animation catalogue, once per process.
void startDrawing();

// Keeps every picture of the shipped data set that is loaded now loaded for the rest of the
// run (one more reference each), so that it is decoded once per process, not once per input.
// Pictures the input names outside data/ come and go as in the game.
void keepShippedPictures();

// Cuts an input in two at a point its first two bytes choose (little-endian, modulo the
// rest's length): for targets whose input is two files.
struct Halves {
    std::string first, second;
};
Halves splitInput(const uint8_t* data, size_t size);

// For a target whose inputs cost in proportion to their length: libFuzzer's -max_len unless
// the command line sets one (longer seeds, and inputs run one by one, are cut; -max_len=0
// runs a longer file whole). Called from a static initialiser of the target, before the
// harness reads the command line; answers true.
bool defaultMaxLength(size_t bytes);

// Writes bytes to a file of the game folder; false when it cannot.
bool writeFile(const std::string& path, const std::string& bytes);

} // namespace fuzz
