// INI documents from arbitrary bytes: the bytes are a file on disk, then look-ups, writes,
// deletes and listings run over it. Section and key names come from the input too.
#include "files/ini.h"
#include "files/file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A short name taken from the input: the bytes after the n-th '[' or '\n', up to a
// delimiter.
std::string nameFrom(const uint8_t* data, size_t size, int n, char after) {
    size_t i = 0;
    for (int seen = 0; i < size && seen <= n; ++i)
        if (data[i] == uint8_t(after))
            ++seen;
    std::string s;
    while (i < size && s.size() < 40 && data[i] != ']' && data[i] != '=' && data[i] != '\r' && data[i] != '\n' &&
           data[i] != 0)
        s.push_back(char(data[i++]));
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* file = "fuzz.ini";
    fileWriteAll(file, data, size);
    iniReleaseAll();

    std::string sec = nameFrom(data, size, 0, '[');
    std::string key = nameFrom(data, size, 0, '\n');
    std::string key2 = nameFrom(data, size, 1, '\n');

    iniGetString(file, sec.c_str(), key.c_str(), "d");
    iniGetInt(file, sec.c_str(), key2.c_str(), 1);
    iniGetFloat(file, sec.c_str(), key.c_str(), 1.f);
    iniGetText(file, nullptr, key.c_str(), u"d");
    iniGetText(file, sec.c_str(), key2.c_str(), u"d");
    iniGetTranslatedText(file, sec.c_str(), key.c_str());

    // Every listed section is looked up; the listing never runs past its buffer.
    char list[64 + 8];
    std::memset(list, 0x5A, sizeof list);
    iniListSections(file, list, 64);
    for (size_t i = 64; i < sizeof list; ++i)
        if (list[i] != 0x5A)
            std::abort();
    for (size_t at = 0; at < 64 && list[at]; at += std::strlen(list + at) + 1)
        iniGetString(file, list + at, key.c_str(), nullptr);

    iniSetString(file, sec.c_str(), key.c_str(), "value");
    iniSetInt(file, "Fuzz", key2.c_str(), -5);
    if (size > 2000) {
        std::string longValue(reinterpret_cast<const char*>(data), size); // cut at its first NUL
        iniSetString(file, sec.c_str(), key2.c_str(), longValue.c_str());
    }
    iniDeleteSection(file, sec.c_str());
    iniGetString(file, "Fuzz", key2.c_str(), "d");
    iniReleaseAll();
    return 0;
}
