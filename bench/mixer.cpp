// Mixer cost per second of output with 32 playing voices, in the output callback's
// block size (1024 frames); and the cost of converting a file at another rate to the
// output rate as a stream reads it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "sound/mixer.h"
#include "sound/sound_file.h"

using namespace snd;

namespace {

void mixOneSecond(benchmark::State& state, uint16_t channels, uint32_t rate) {
    Mixer mixer(1024);
    std::vector<SoundBuffer> voices(32);
    PcmFormat f;
    f.channels = channels;
    f.bitsPerSample = 16;
    f.samplesPerSec = rate;
    f.blockAlign = uint16_t(2 * channels);
    f.avgBytesPerSec = rate * f.blockAlign;
    for (size_t i = 0; i < voices.size(); ++i) {
        mixer.createBuffer(f.avgBytesPerSec, f, voices[i]); // one second each
        void *p1, *p2;
        uint32_t n1, n2;
        voices[i].lock(0, voices[i].size(), &p1, &n1, &p2, &n2);
        auto* s = static_cast<int16_t*>(p1);
        for (uint32_t k = 0; k < n1 / 2; ++k)
            s[k] = int16_t((k * 37 + i * 101) % 2000 - 1000);
        voices[i].unlock();
        voices[i].setVolume(-int(i) * 50);
        voices[i].setPan(int(i % 5) * 1000 - 2000);
        voices[i].play(true);
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (uint32_t done = 0; done < 44100; done += 1024)
            mixer.mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("one second of output (44 blocks of 1024 frames), 32 voices");
}

// One second of a stereo tone at rate, as a WAV image in memory.
std::vector<uint8_t> stereoWav(uint32_t rate) {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + rate * 4, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(rate, 4);
    put(rate * 4, 4);
    put(4, 2);
    put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(rate * 4, 4);
    for (uint32_t k = 0; k < rate; ++k) {
        const auto s = uint16_t(int16_t(std::lround(12000 * std::sin(2 * M_PI * 440.0 * k / rate))));
        put(s, 2);
        put(s, 2);
    }
    return b;
}

// What the sound thread does for a stream of a file at another rate: read its ring's
// worth (128 KiB) at a time through the converter, looping.
void convertOneSecond(benchmark::State& state, uint32_t rate) {
    const std::vector<uint8_t> image = stereoWav(rate);
    auto wav = std::make_unique<CFileWAV>();
    wav->openMemory(image.data(), image.size());
    CFileResampled reader(std::move(wav));
    std::vector<uint8_t> ring(0x20000);
    for (auto _ : state) {
        for (uint32_t done = 0; done < 44100 * 4; done += uint32_t(ring.size()))
            reader.read(ring.data(), uint32_t(ring.size()), true);
        benchmark::DoNotOptimize(ring.data());
    }
    state.SetLabel("one second of 44100 Hz stereo output, read in 128 KiB pieces");
}

void BM_Mix32Voices_Mono44k(benchmark::State& s) { mixOneSecond(s, 1, 44100); }
void BM_Mix32Voices_Stereo22k_Resampled(benchmark::State& s) { mixOneSecond(s, 2, 22050); }

void BM_ConvertStream_Stereo22k(benchmark::State& s) { convertOneSecond(s, 22050); }
void BM_ConvertStream_Stereo48k(benchmark::State& s) { convertOneSecond(s, 48000); }

} // namespace

BENCHMARK(BM_Mix32Voices_Mono44k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mix32Voices_Stereo22k_Resampled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertStream_Stereo22k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertStream_Stereo48k)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
