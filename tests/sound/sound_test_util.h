#pragma once
// Helpers for the sound tests: scratch folders, WAV files written byte by byte, and a
// clock the test moves by hand.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/clock.h"
#include "support/scratch.h"

namespace sndtest {

inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putTag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(t[i]));
}

struct WavSpec {
    uint16_t tag = 1, channels = 1, bits = 16;
    uint32_t rate = 44100;
    // declared data size; ~0u means the size of the samples
    uint32_t declaredData = ~0u;
    bool listBeforeFmt = false; // an odd-sized chunk in front of "fmt "
    // The extensible "fmt " chunk (format tag 0xFFFE) with this sub-format (1 PCM, 3 float);
    // 0 writes the plain 16-byte chunk.
    uint16_t extensibleSubFormat = 0;
};

// A RIFF WAVE image with the given raw sample bytes.
inline std::vector<uint8_t> wavBytes(const std::vector<uint8_t>& samples, const WavSpec& s = {}) {
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 0);
    putTag(b, "WAVE");
    if (s.listBeforeFmt) {
        putTag(b, "LIST");
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0}); // odd size plus the pad byte
    }
    putTag(b, "fmt ");
    put32(b, s.extensibleSubFormat ? 40 : 16);
    uint16_t align = uint16_t(s.channels * s.bits / 8);
    put16(b, s.extensibleSubFormat ? 0xFFFE : s.tag);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * align);
    put16(b, align);
    put16(b, s.bits);
    if (s.extensibleSubFormat) {
        put16(b, 22);                      // bytes that follow
        put16(b, s.bits);                  // valid bits per sample
        put32(b, s.channels == 2 ? 3 : 4); // speaker positions
        put16(b, s.extensibleSubFormat);   // the sub-format's first field...
        for (uint8_t g : {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71})
            b.push_back(g); // ...and the rest of its identifier
    }
    putTag(b, "data");
    put32(b, s.declaredData == ~0u ? uint32_t(samples.size()) : s.declaredData);
    for (uint8_t v : samples)
        b.push_back(v);
    uint32_t riff = uint32_t(b.size() - 8);
    b[4] = uint8_t(riff);
    b[5] = uint8_t(riff >> 8);
    b[6] = uint8_t(riff >> 16);
    b[7] = uint8_t(riff >> 24);
    return b;
}

inline std::vector<uint8_t> pcm16(const std::vector<int16_t>& v) {
    std::vector<uint8_t> b;
    for (int16_t s : v)
        put16(b, uint16_t(s));
    return b;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A sine tone of amplitude amp at hz, sampled at rate.
inline std::vector<int16_t> tone(double hz, uint32_t rate, size_t frames, double amp = 16000) {
    std::vector<int16_t> v(frames);
    for (size_t k = 0; k < frames; ++k)
        v[k] = int16_t(std::lround(amp * std::sin(2 * M_PI * hz * double(k) / rate)));
    return v;
}

// The amplitude of the hz component of samples taken at rate (Goertzel, Hann window).
inline double amplitudeAt(const std::vector<int16_t>& s, double hz, uint32_t rate) {
    const size_t n = s.size();
    const double w = 2 * M_PI * hz / rate;
    double re = 0, im = 0, windowSum = 0;
    for (size_t k = 0; k < n; ++k) {
        const double hann = 0.5 - 0.5 * std::cos(2 * M_PI * double(k) / double(n - 1));
        re += s[k] * hann * std::cos(w * double(k));
        im -= s[k] * hann * std::sin(w * double(k));
        windowSum += hann;
    }
    return 2 * std::sqrt(re * re + im * im) / windowSum;
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A file under tests/sound/data.
inline std::string fixture(const char* name) {
    const char* root = std::getenv("TT_TEST_DATA");
    return std::string(root ? root : TT_SOURCE_DIR "/tests") + "/sound/data/" + name;
}

// A clock the test sets; installed for the life of the object.
struct FakeClock {
    uint32_t now;
    explicit FakeClock(uint32_t start = 1000) : now(start) {
        plat::setClock([this] { return now; });
    }
    ~FakeClock() { plat::setClock({}); }
};

} // namespace sndtest
