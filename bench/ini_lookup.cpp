// Look-ups of keys in a large cached INI file (a level-sized file and more: 200 sections
// of 40 keys), the way screens and levels read dozens of keys from one file in a row.
#include "files/file.h"
#include "files/ini.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kSections = 200;
constexpr int kKeys = 40;
const char* kFile = "bench_ini_lookup.ini";

void makeFile() {
    static bool made = false;
    if (made)
        return;
    std::string text;
    for (int s = 0; s < kSections; ++s) {
        text += "[Object" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < kKeys; ++k)
            text += "key" + std::to_string(k) + " = " + std::to_string(s * 1000 + k) + "\r\n";
        text += "\r\n";
    }
    fileWriteAll(kFile, text.data(), text.size());
    made = true;
}

struct Query {
    std::string section, key;
};

std::vector<Query> queries(int sections) {
    std::vector<Query> q;
    unsigned seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 214013 + 2531011;
        int s = int((seed >> 16) % unsigned(sections));
        seed = seed * 214013 + 2531011;
        int k = int((seed >> 16) % kKeys);
        q.push_back({"object" + std::to_string(s), "KEY" + std::to_string(k)});
    }
    return q;
}

// Random sections and keys all over the file.
void BM_IniGetIntRandom(benchmark::State& state) {
    makeFile();
    iniReleaseAll();
    auto q = queries(kSections);
    size_t i = 0;
    for (auto _ : state) {
        const Query& x = q[i++ & 4095];
        benchmark::DoNotOptimize(iniGetInt(kFile, x.section.c_str(), x.key.c_str(), -1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IniGetIntRandom);

// Dozens of keys of one section in a row, as a screen reads its layout.
void BM_IniGetStringOneSection(benchmark::State& state) {
    makeFile();
    iniReleaseAll();
    std::vector<std::string> keys;
    for (int k = 0; k < kKeys; ++k)
        keys.push_back("key" + std::to_string(k));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(iniGetString(kFile, "Object150", keys[i++ % kKeys].c_str(), ""));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IniGetStringOneSection);

// A missing key: the whole section is scanned and the default returned.
void BM_IniMissingKey(benchmark::State& state) {
    makeFile();
    iniReleaseAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(iniGetInt(kFile, "Object199", "nokey", 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IniMissingKey);

} // namespace

BENCHMARK_MAIN();
