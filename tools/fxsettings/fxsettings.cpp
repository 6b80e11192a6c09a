// fxsettings: the particle settings files of the effects, as readable text and back.
//
//   fxsettings write TEXT OUT    writes the 128-byte settings file OUT from the text file TEXT
//   fxsettings print FILE        prints a settings file as that text
//   fxsettings template          prints every key with the value 0
//
// The text has one "key = value" line per field of the file; '#' starts a comment and a key
// left out is 0. See docs/EFFECTS.md for what each key does.
#include "fx/settings.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace FxManager;

namespace {

int usage() {
    std::fputs("usage: fxsettings write TEXT OUT | print FILE | template\n", stderr);
    return 2;
}

bool readWhole(const char* path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

int write(const char* textPath, const char* outPath) {
    std::string text, error;
    if (!readWhole(textPath, &text)) {
        std::fprintf(stderr, "fxsettings: cannot read %s\n", textPath);
        return 1;
    }
    sParticleSettings s;
    if (!settingsFromText(text, &s, &error)) {
        std::fprintf(stderr, "fxsettings: %s: %s\n", textPath, error.c_str());
        return 1;
    }
    uint8_t bytes[kParticleSettingsSize];
    settingsToBytes(s, bytes);
    FILE* f = std::fopen(outPath, "wb");
    bool ok = f && std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "fxsettings: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}

int print(const char* path) {
    std::string bytes;
    if (!readWhole(path, &bytes)) {
        std::fprintf(stderr, "fxsettings: cannot read %s\n", path);
        return 1;
    }
    if (bytes.size() != kParticleSettingsSize) {
        // The game would make an emitter of it that never emits.
        std::fprintf(stderr, "fxsettings: %s is %zu bytes, not %zu\n", path, bytes.size(), kParticleSettingsSize);
        return 1;
    }
    std::fputs(settingsToText(settingsFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()))).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "write") == 0)
        return write(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "print") == 0)
        return print(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "template") == 0) {
        std::fputs(settingsToText(sParticleSettings()).c_str(), stdout);
        return 0;
    }
    return usage();
}
