// The window tree's per-frame walk and the cost of reading and writing a player's progress.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "files/ini.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "ui/UIWnd.h"

namespace {

// A root with one screen of n controls, as the frame loop drives it.
void BM_TreeFrame(benchmark::State& state) {
    UIWnd root;
    auto* screen = new UIWnd;
    root.AddChild(screen);
    for (int i = 0; i < state.range(0); ++i) {
        auto* c = new UIWnd;
        c->x = int16_t(i * 10);
        c->xs = c->ys = 8;
        screen->AddChild(c);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(root.Update(25));
        benchmark::DoNotOptimize(root.Render());
        screen->HoverSelect(int(state.iterations() % 1270), 4);
    }
}
BENCHMARK(BM_TreeFrame)->Arg(10)->Arg(127);

std::string playerFolder() {
    std::string folder = plat::currentDirectory() + "/bench-player";
    plat::makeDirectories(folder);
    std::remove((folder + "/profile.ini").c_str());
    iniReleaseAll();
    iniSetPlayerDataFolder(folder.c_str());
    return folder;
}

sProgress typicalProgress(int secrets) {
    sProgress p;
    std::snprintf(p.name, sizeof p.name, "Snowy");
    p.level = p.levelMax = 30;
    for (int i = 0; i < PROGRESS_LEVELS; ++i)
        p.levelScores[i] = 1000 * (i + 1);
    for (int k = 0; k < secrets; ++k)
        p.knownSecrets.push_back({uint32_t(k * 2654435761u), k % 30 + 1});
    return p;
}

// A whole save: every key edits the cached profile, which is written once at the end.
void BM_ProgressSave(benchmark::State& state) {
    playerFolder();
    sProgress p = typicalProgress(int(state.range(0)));
    for (auto _ : state)
        progressSave("Snowy", p);
}
BENCHMARK(BM_ProgressSave)->Arg(0)->Arg(90)->Arg(3000)->Unit(benchmark::kMillisecond);

// The yardstick of a save: one atomic write (with fsync) of the same final profile file.
void BM_OneAtomicWriteOfTheProfile(benchmark::State& state) {
    std::string folder = playerFolder();
    progressSave("Snowy", typicalProgress(int(state.range(0))));
    FILE* f = std::fopen((folder + "/profile.ini").c_str(), "rb");
    std::string text;
    for (int c; f && (c = std::fgetc(f)) != EOF;)
        text.push_back(char(c));
    if (f)
        std::fclose(f);
    for (auto _ : state)
        plat::writeFileAtomic(folder + "/profile.ini", text.data(), text.size());
}
BENCHMARK(BM_OneAtomicWriteOfTheProfile)->Arg(0)->Arg(90)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_ProgressLoad(benchmark::State& state) {
    playerFolder();
    sProgress p = typicalProgress(int(state.range(0)));
    progressSave("Snowy", p);
    for (auto _ : state) {
        sProgress in;
        progressLoad("Snowy", in);
        benchmark::DoNotOptimize(in.level);
    }
}
BENCHMARK(BM_ProgressLoad)->Arg(0)->Arg(90)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
