// The language files (data/lang/<code>.ini, and the older single "data/translation.ini") give
// the texts of names written as "#NAME" in layouts and menus: any bytes, in any of them, must
// read into texts (or none) for every name a layout may ask for, and into a language's name
// for the options' list. The bytes are a locale value too.
#include "files/ini.h"
#include "files/language.h"
#include "support/fuzz_game.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {
// The files that do not get the input hold a few names.
const char* const kFiles[] = {"data/translation.ini", "data/lang/en.ini", "data/lang/de.ini"};
const char kOther[] = "\xFF\xFE#\0P\0L\0A\0Y\0=\0P\0\r\0\n\0";

// The game folder's data/lang is a link to the shipped data shared by every target: this
// target writes into a folder of its own there instead.
void ownLanguageFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_symlink(LANGUAGE_FOLDER, ec))
        fs::remove(LANGUAGE_FOLDER, ec);
    fs::create_directories(LANGUAGE_FOLDER, ec);
}

void touch(const char16_t* text) {
    if (!text)
        __builtin_trap();
    size_t n = 0;
    while (text[n])
        ++n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool own = (ownLanguageFolder(), true);
    (void)own;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t target = size > 0 ? data[0] % 3 : 0;
    for (size_t i = 0; i < 3; ++i)
        if (!fuzz::writeFile(kFiles[i], i == target ? input : std::string(kOther, sizeof kOther - 1)))
            return 0;
    iniReleaseAll();
    // A layout whose texts are translated names, including names taken from the input.
    std::string layout = "[a]\r\nname=#PLAY\r\n[b]\r\nname=#\r\n[c]\r\nname=#";
    for (size_t i = 0; i < size && i < 40 && data[i] != '=' && data[i] != '\n' && data[i] != '\r' && data[i]; ++i)
        layout.push_back(char(data[i]));
    layout += "\r\n";
    if (!fuzz::writeFile("fuzz_layout.ini", layout))
        return 0;
    const std::string locale(input.c_str()); // up to the first NUL
    languageSelect(languageFromEnvironment(nullptr, locale.c_str(), nullptr, languageList()));
    for (const sLanguage& language : languageList())
        if (language.code.empty() || language.name.empty())
            __builtin_trap();
    for (const char* code : {"de", "en"}) {
        languageSelect(code);
        for (const char* section : {"a", "b", "c"})
            touch(iniGetTranslatedText("fuzz_layout.ini", section, "name"));
    }
    iniReleaseAll();
    return 0;
}
