// Mixer cost per second of output with 32 playing voices, in the output callback's
// block size (1024 frames).
#include <benchmark/benchmark.h>

#include <vector>

#include "sound/mixer.h"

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

void BM_Mix32Voices_Mono44k(benchmark::State& s) { mixOneSecond(s, 1, 44100); }
void BM_Mix32Voices_Stereo22k_Resampled(benchmark::State& s) { mixOneSecond(s, 2, 22050); }

} // namespace

BENCHMARK(BM_Mix32Voices_Mono44k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mix32Voices_Stereo22k_Resampled)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
