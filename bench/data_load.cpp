// Loading what data authors write: a layout file of N sections made into controls (the
// layout preview), and a level file of N objects made into the level's object list. Both
// should grow linearly with N; the figures per section show whether they do.
#include "files/ini.h"
#include "game/level.h"
#include "support/scratch.h"
#include "ui/layout_preview.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The tests' scratch folder, which goes with the benchmark.
const tt::test::ScratchFolder& scratch() {
    static tt::test::ScratchFolder s("bench-load");
    return s;
}

// Labels with no pictures, so the layout needs no drawing device.
std::string layoutText(int sections) {
    std::string t = "[Main]\r\nx=0\r\ny=0\r\n";
    for (int i = 0; i < sections; ++i) {
        std::string n = std::to_string(i);
        t += "[Label" + n + "]\r\ntype=sprite\r\nx=" + std::to_string(i % 1000) + "\r\ny=" + std::to_string(i % 700) +
             "\r\nxs=20\r\nys=20\r\nstage=1\r\nname=L" + n + "\r\n";
    }
    return t;
}

std::string levelText(int objects) {
    std::string t = "[Goals]\r\ngifts=1\r\n";
    for (int i = 0; i < objects; ++i) {
        t += "[T" + std::to_string(i) + "]\r\ntype=tree\r\nx=" + std::to_string(i % 1000) +
             "\r\ny=" + std::to_string(i % 700) + "\r\nboundXS=5\r\nboundYS=5\r\nanim0=NoSuchTree\r\nlayer=1\r\n";
    }
    return t;
}

void BM_LayoutLoad(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string path = scratch().write("layout" + std::to_string(n) + ".ini", layoutText(n));
    for (auto _ : state) {
        iniReleaseAll(); // every load reads the file afresh, as a screen change does
        std::unique_ptr<UIWnd> screen(makeLayoutPreview(path.c_str(), "Main", false));
        benchmark::DoNotOptimize(screen.get());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LayoutLoad)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LevelLoad(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string path = scratch().write("map" + std::to_string(n) + ".ini", levelText(n));
    for (auto _ : state) {
        iniReleaseAll();
        Game::cLevel level;
        Game::loadLevel(level, path.c_str());
        benchmark::DoNotOptimize(level.objects.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LevelLoad)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
