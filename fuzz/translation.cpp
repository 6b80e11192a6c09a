// "data/translation.ini" gives the texts of names written as "#NAME" in layouts and menus:
// any bytes must read into texts (or none) for every name a layout may ask for.
#include "files/ini.h"
#include "support/fuzz_game.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::writeFile("data/translation.ini", std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    iniReleaseAll();
    // A layout whose texts are translated names, including names taken from the input.
    std::string layout = "[a]\r\nname=#PLAY\r\n[b]\r\nname=#\r\n[c]\r\nname=#";
    for (size_t i = 0; i < size && i < 40 && data[i] != '=' && data[i] != '\n' && data[i] != '\r' && data[i]; ++i)
        layout.push_back(char(data[i]));
    layout += "\r\n";
    if (!fuzz::writeFile("fuzz_layout.ini", layout))
        return 0;
    for (const char* section : {"a", "b", "c"}) {
        const char16_t* text = iniGetTranslatedText("fuzz_layout.ini", section, "name");
        if (!text)
            __builtin_trap();
        size_t n = 0;
        while (text[n])
            ++n;
    }
    iniReleaseAll();
    return 0;
}
