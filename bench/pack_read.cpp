// Reading 1,000 small members from a pack against the same 1,000 files loose.
#include "files/file.h"
#include "platform/fs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 1000;
const char* kPack = "bench_pack_read/bench.pak";

// Filled once by makeFiles and shared by both benchmarks; an empty list means the files are not
// written yet.
std::vector<std::string>& names() {
    static std::vector<std::string> n;
    return n;
}

void makeFiles() {
    if (!names().empty())
        return;
    // The image is one leading byte, then per member a 4-byte little-endian size, the
    // NUL-terminated name, padding and the data.
    std::string pack(1, '\2');
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "bench_pack_read/data/dir%02d/file%04d.ini", i % 20, i);
        // i % 20 picks the directory, so the first 20 files create all of them before any later
        // file needs one.
        if (i < 20) {
            std::string dir = name;
            plat::makeDirectories(dir.substr(0, dir.rfind('/')));
        }
        std::string data = "[Main]\r\nindex=" + std::to_string(i) + "\r\n" + std::string(200 + i % 300, 'x') + "\r\n";
        fileWriteAll(name, data.data(), data.size());
        names().push_back(name);
        uint32_t s = uint32_t(data.size());
        for (int b = 0; b < 4; ++b)
            pack.push_back(char((s >> (8 * b)) & 0xFF));
        pack += name;
        pack.push_back('\0');
        // Data starts at an even offset: the first member's header ends at 1 + 4 + 39 + 1 = 45, so
        // one zero moves it to 46.
        if (pack.size() & 1)
            pack.push_back('\0');
        pack += data;
    }
    fileWriteAll(kPack, pack.data(), pack.size());
}

void readAll(benchmark::State& state) {
    // Summed over all iterations, so it is reported without multiplying by the iteration count.
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& n : names()) {
            unsigned char* buf = nullptr;
            bytes += size_t(fileReadAll(n.c_str(), &buf));
            fileRelease(buf);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_ReadFromPack(benchmark::State& state) {
    makeFiles();
    packCloseAll();
    packOpen(kPack);
    // The same names also exist loose, so a wrong count stops the run before the timed loop.
    if (packMemberCount() != kFiles)
        state.SkipWithError("pack not read");
    readAll(state);
    packCloseAll();
}
BENCHMARK(BM_ReadFromPack)->Unit(benchmark::kMillisecond);

void BM_ReadLoose(benchmark::State& state) {
    makeFiles();
    packCloseAll();
    readAll(state);
}
BENCHMARK(BM_ReadLoose)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
