// Input scripts are written by hand: any bytes must parse without a fault.
#include "platform/input_script.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::parseInputScript(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
