// The level play screen's own work per frame on a busy level 1 of the shipped data: twenty
// elves walking (led along drawn paths, bouncing off each other instead of ending the
// level), their footprints and the snow, the HUD. One iteration is one 25 ms step (Update)
// and one frame (Render) with the scripted drawing backend, which only notes the calls, so
// the GL driver's work is not in the figures. BM_LevelStep also times crowds of 50 and 100
// (five to a row, five rows, the next twenty-five a little to the right).
#include "game/game.h"
#include "anim/animations.h"
#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/names.h"
#include "graphics/device.h"
#include "platform/fs.h"
#include "screens/screen_flow.h"
#include "support/fake_backend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace Game;

int32_t packed(int x, int y) { return int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

struct Level {
    explicit Level(int elves) {
        previous = plat::currentDirectory();
        plat::setCurrentDirectory(TT_SOURCE_DIR);
        gpu::installBackend(&backend);
        grInit(1024, 768, 32, 0);
        LoadAnimations();
        loadingStep(0); // switches, balance, hints; the seed
        FxManager::fxCatalogueBuild();
        testSwitches.Game_NoGameOver = 1;
        game.reset(makeGame(1));
        while (game->hintOpen)
            game->OnCommand(game->FindChild("Hint"));
        sSource* source = nullptr;
        for (cObject* o : game->objects.Items())
            if (sameNoCase(o->type, "source"))
                source = static_cast<sSource*>(o);
        // Elves spread over the field, a third of them on paths drawn with the mouse.
        for (int i = 0; i < elves; ++i) {
            spawnElf(game->spawner, *source, "Elf");
            cDwarf* elf = static_cast<cDwarf*>(game->objects.Items().back());
            elf->SetPosition(float(120 + (i % 5) * 140 + (i / 25) * 30), float(260 + (i / 5 % 5) * 110));
            elf->state = DWARF_WALKING;
            elf->emerging = false;
            elf->SetDirection({float(i % 3) - 1, float(i % 2) * 2 - 1});
        }
        testSwitches.Game_Freeze_Sources = 1; // so many elves it stays
        for (int i = 0; i < 4; ++i)
            Step();
        for (cObject* o : game->objects.Items()) {
            if (!sameNoCase(o->type, "dwarf") || ++led % 3 != 0)
                continue;
            const int x = int(o->x), y = int(o->y);
            game->OnKeyDown(VK_LBUTTON, packed(x, y));
            for (int k = 1; k <= 6; ++k) {
                game->OnMouseMove(0, packed(x + 20 * k, y + 8 * k));
                Step();
            }
            game->OnKeyUp(VK_LBUTTON, packed(x + 120, y + 48));
        }
    }
    ~Level() {
        game.reset();
        FxManager::fxCatalogueFree();
        grDone();
        gpu::installBackend(nullptr);
        testSwitches = sTestSwitches{};
        iniReleaseAll();
        plat::setCurrentDirectory(previous);
    }
    void Step() { game->Update(25); }
    void Frame() {
        grFrameStart();
        game->Render();
        grFlip();
        backend.clearRecord(); // the notes of one frame
    }
    int Elves() const {
        int n = 0;
        for (cObject* o : game->objects.Items())
            n += sameNoCase(o->type, "dwarf");
        return n;
    }

    gpu::FakeBackend backend;
    std::string previous;
    std::unique_ptr<cGame> game;
    int led = 0;
};

void BM_LevelStepAndFrame(benchmark::State& state) {
    Level level(int(state.range(0)));
    for (auto _ : state) {
        level.Step();
        level.Frame();
    }
    state.counters["elves"] = double(level.Elves());
    state.counters["state"] = double(level.game->gameState);
}
BENCHMARK(BM_LevelStepAndFrame)->Arg(20);

// Only the steps: what the full-speed mode pays per 25 ms of game time when it draws seldom.
void BM_LevelStep(benchmark::State& state) {
    Level level(int(state.range(0)));
    for (auto _ : state)
        level.Step();
    state.counters["elves"] = double(level.Elves());
    // Simulated seconds per second of CPU time.
    state.counters["x real time"] = benchmark::Counter(0.025 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelStep)->Arg(20)->Arg(50)->Arg(100);

} // namespace

BENCHMARK_MAIN();
