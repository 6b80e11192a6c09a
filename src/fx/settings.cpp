#include "fx/settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FxManager {

namespace {

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
float readF32(const uint8_t* p) {
    uint32_t bits = readU32(p);
    float f;
    // Copies the bit pattern unchanged, so infinities and NaN come through too; the text reader
    // takes finite values only.
    std::memcpy(&f, &bits, 4);
    return f;
}
void writeU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void writeF32(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    writeU32(p, bits);
}

// Every float field of the file with its offset and text key, in file order.
struct sFloatField {
    const char* key;
    int offset;
    float sParticleSettings::*member;
};
// A member pointer can name a whole array but not one element of it, so colours carry the index
// beside the pointer.
struct sArrayField {
    const char* key;
    int offset;
    float (sParticleSettings::*member)[4];
    int index;
};

using S = sParticleSettings;
// The step from 24 to 32 leaves room for the relative byte at 28. The order of the rows is also
// the order of the lines in the text form.
const sFloatField kFloats[] = {
    {"lifetime", 8, &S::lifetime},
    {"lifeMin", 12, &S::lifeMin},
    {"lifeMax", 16, &S::lifeMax},
    {"direction", 20, &S::direction},
    {"spread", 24, &S::spread},
    {"speedMin", 32, &S::speedMin},
    {"speedMax", 36, &S::speedMax},
    {"gravityMin", 40, &S::gravityMin},
    {"gravityMax", 44, &S::gravityMax},
    {"radialMin", 48, &S::radialMin},
    {"radialMax", 52, &S::radialMax},
    {"tangentialMin", 56, &S::tangentialMin},
    {"tangentialMax", 60, &S::tangentialMax},
    {"sizeStart", 64, &S::sizeStart},
    {"sizeEnd", 68, &S::sizeEnd},
    {"sizeVariation", 72, &S::sizeVariation},
    {"spinStart", 76, &S::spinStart},
    {"spinEnd", 80, &S::spinEnd},
    {"spinVariation", 84, &S::spinVariation},
};
const sArrayField kColours[] = {
    {"startRed", 88, &S::colourStart, 0},  {"startGreen", 92, &S::colourStart, 1},
    {"startBlue", 96, &S::colourStart, 2}, {"startAlpha", 100, &S::colourStart, 3},
    {"endRed", 104, &S::colourEnd, 0},     {"endGreen", 108, &S::colourEnd, 1},
    {"endBlue", 112, &S::colourEnd, 2},    {"endAlpha", 116, &S::colourEnd, 3},
};
// Kept apart from kFloats so that the walk stays in file order: offsets 120 and 124 come after the
// colours, which end with 116.
const sFloatField kVariations[] = {
    {"colourVariation", 120, &S::colourVariation},
    {"alphaVariation", 124, &S::alphaVariation},
};

// Hands f the key, the offset and an accessor that returns a reference to the field in a given
// struct. The accessors have different types, so f must take that parameter as auto; they refer to
// the loop variable and are meant for use during the call.
template <class F> void forEachFloat(F&& f) {
    for (const sFloatField& x : kFloats)
        f(x.key, x.offset, [&](S& s) -> float& { return s.*(x.member); });
    for (const sArrayField& x : kColours)
        f(x.key, x.offset, [&](S& s) -> float& { return (s.*(x.member))[x.index]; });
    for (const sFloatField& x : kVariations)
        f(x.key, x.offset, [&](S& s) -> float& { return s.*(x.member); });
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

} // namespace

sParticleSettings settingsFromBytes(const uint8_t bytes[kParticleSettingsSize]) {
    sParticleSettings s;
    s.emission = int32_t(readU32(bytes + 4));
    s.relative = bytes[28];
    forEachFloat([&](const char*, int offset, auto field) { field(s) = readF32(bytes + offset); });
    return s;
}

const char* settingsClearNonFinite(sParticleSettings& s) {
    const char* first = nullptr;
    forEachFloat([&](const char* key, int, auto field) {
        if (!std::isfinite(field(s))) {
            field(s) = 0;
            if (!first)
                first = key;
        }
    });
    return first;
}

void settingsToBytes(const sParticleSettings& s, uint8_t bytes[kParticleSettingsSize]) {
    // Clears the bytes no field writes: 0 to 3 and 29 to 31.
    std::memset(bytes, 0, kParticleSettingsSize);
    writeU32(bytes + 4, uint32_t(s.emission));
    bytes[28] = s.relative;
    // The accessors need a struct they may change, so the const input is copied first.
    sParticleSettings copy = s;
    forEachFloat([&](const char*, int offset, auto field) { writeF32(bytes + offset, field(copy)); });
}

std::string settingsToText(const sParticleSettings& s) {
    std::string out = "# particle settings (tools/fxsettings); times in seconds, angles in radians\n";
    char line[96];
    std::snprintf(line, sizeof line, "emission = %d\n", int(s.emission));
    out += line;
    sParticleSettings copy = s;
    forEachFloat([&](const char* key, int offset, auto field) {
        // Offset 32 is speedMin, the first float after the relative byte, so this puts the
        // relative line between spread and speedMin.
        if (offset == 32) {
            std::snprintf(line, sizeof line, "relative = %d\n", int(copy.relative));
            out += line;
        }
        // Nine significant digits are enough for a finite float to read back as exactly the same
        // value.
        std::snprintf(line, sizeof line, "%s = %.9g\n", key, double(field(copy)));
        out += line;
    });
    return out;
}

bool settingsFromText(const std::string& text, sParticleSettings* out, std::string* error) {
    sParticleSettings s;
    int lineNumber = 0;
    size_t at = 0;
    // With <=, text ending in a newline gives one more, empty line, which is skipped. For "a\n" at
    // goes 0, 2, 3 and the loop ends, as 3 is past the size of 2.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        line = trim(line);
        if (line.empty())
            continue;
        // Returns false so that callers can report and leave in one statement. error may be null,
        // and *out is written only after the last line has passed, so a failure leaves it as it
        // was.
        auto fail = [&](const std::string& why) {
            if (error)
                *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return fail("expected key = value");
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (value.empty())
            return fail("no value for \"" + key + "\"");
        char* stop = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an older error would
        // otherwise reject a good number.
        errno = 0;
        if (key == "emission" || key == "relative") {
            long v = std::strtol(value.c_str(), &stop, 10);
            // *stop is non-zero when text is left over, as in "12x" or "1.5". The lowest value is
            // written as a subtraction because 2147483648 does not fit a 32-bit long.
            if (*stop || errno || v < (key == "relative" ? 0 : -2147483647L - 1) ||
                v > (key == "relative" ? 255 : 2147483647L))
                return fail("\"" + value + "\" is not a whole number for \"" + key + "\"");
            if (key == "emission")
                s.emission = int32_t(v);
            else
                s.relative = uint8_t(v);
            continue;
        }
        bool known = false;
        bool ok = true;
        // The walk cannot be broken off, so known makes the remaining fields return at once. A key
        // given twice keeps its last value.
        forEachFloat([&](const char* name, int, auto field) {
            if (known || key != name)
                return;
            known = true;
            // Overflow such as 1e50 gives infinity, which isfinite refuses, so errno is not needed
            // here.
            float v = std::strtof(value.c_str(), &stop);
            if (*stop || !std::isfinite(v))
                ok = false;
            else
                field(s) = v;
        });
        if (!known)
            return fail("unknown key \"" + key + "\"");
        if (!ok)
            return fail("\"" + value + "\" is not a number for \"" + key + "\"");
    }
    *out = s;
    return true;
}

} // namespace FxManager
