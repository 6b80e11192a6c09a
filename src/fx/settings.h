#pragma once
// Particle settings: the 128-byte file an emitter is made from, read and written byte by
// byte (little-endian), and its readable text form for effect authors (tools/fxsettings).
#include <cstddef>
#include <cstdint>
#include <string>

namespace FxManager {

constexpr size_t kParticleSettingsSize = 128;

struct sParticleSettings {
    // bytes 0-3 of the file are not read: in memory they hold the emitter's sprite
    int32_t emission = 0; // particles per second
    float lifetime = 0;   // of the whole system, seconds; -1 endless
    float lifeMin = 0, lifeMax = 0;
    float direction = 0;  // radians; 0 is up, pi/2 to the right
    float spread = 0;     // radians around the direction
    uint8_t relative = 0; // non-zero: the direction turns with the emitter's movement
    float speedMin = 0, speedMax = 0;
    float gravityMin = 0, gravityMax = 0;
    float radialMin = 0, radialMax = 0;
    float tangentialMin = 0, tangentialMax = 0;
    float sizeStart = 0, sizeEnd = 0, sizeVariation = 0;
    float spinStart = 0, spinEnd = 0, spinVariation = 0;
    float colourStart[4] = {}; // r, g, b, a in 0..1; a negative red keeps the sprite's colour
    float colourEnd[4] = {};
    float colourVariation = 0;
    float alphaVariation = 0;
};

// Reads the 128 bytes of a settings file.
sParticleSettings settingsFromBytes(const uint8_t bytes[kParticleSettingsSize]);
// Sets every float field that is not finite (NaN or infinite) to 0: the key of the first
// such field, or null when all were finite.
const char* settingsClearNonFinite(sParticleSettings& s);
// Writes them (bytes 0-3 and the padding after "relative" are 0).
void settingsToBytes(const sParticleSettings& s, uint8_t bytes[kParticleSettingsSize]);

// The text form: one "key = value" line per field, '#' starts a comment. settingsToText
// writes every key; settingsFromText starts from all zeros and takes the keys it finds.
// An unknown key or an unreadable value fails with a message naming the line.
std::string settingsToText(const sParticleSettings& s);
bool settingsFromText(const std::string& text, sParticleSettings* out, std::string* error);

} // namespace FxManager
