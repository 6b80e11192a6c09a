// Particles on the game's side of the drawing: the busiest effect of the shipped catalogue
// (the sledge's farewell, two emitters of sparks and puffs) and the snow at its heaviest,
// advanced one 25 ms step and drawn once per iteration, with the scripted drawing backend
// (it only notes the calls) so that only the game's own work (motion, emission, quads into
// the vertex stream) is timed.
#include "files/ini.h"
#include "fx/catalogue.h"
#include "fx/random.h"
#include "graphics/device.h"
#include "platform/fs.h"
#include "support/fake_backend.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace FxManager;

struct Scene {
    Scene() {
        previous = plat::currentDirectory();
        plat::setCurrentDirectory(TT_SOURCE_DIR);
        gpu::installBackend(&backend);
        grInit(1024, 768, 32, 0);
        fxCatalogueBuild();
        particleRandom().Seed(1);
    }
    ~Scene() {
        fxCatalogueFree();
        grDone();
        gpu::installBackend(nullptr);
        iniReleaseAll();
        plat::setCurrentDirectory(previous);
    }
    gpu::FakeBackend backend;
    std::string previous;
};

int liveParticles(const cSimpleEffect& e) {
    int n = e.emitter ? e.emitter->alive : 0;
    if (auto* compound = dynamic_cast<const cCascadeEffect*>(&e))
        for (const cSimpleEffect* part : compound->effects)
            n += liveParticles(*part);
    return n;
}

// Runs an effect until it is full, then times steps and frames of it.
void runEffect(benchmark::State& state, Scene& scene, cSimpleEffect& effect) {
    for (int i = 0; i < 200; ++i)
        effect.Advance(0.025f);
    long particles = 0;
    for (auto _ : state) {
        effect.Advance(0.025f);
        grFrameStart();
        effect.Render();
        grFlip();
        scene.backend.clearRecord(); // the notes of one frame
        particles += liveParticles(effect);
    }
    state.counters["particles"] = double(liveParticles(effect));
    // Particles moved and drawn per second of CPU time, in thousands: per millisecond.
    state.counters["particles/ms"] = benchmark::Counter(double(particles) / 1000.0, benchmark::Counter::kIsRate);
}

void BM_SledgeDisappear(benchmark::State& state) {
    Scene scene;
    std::unique_ptr<cMultiEffect> effect(fxCopy(fxCatalogue().sledgeDisappear));
    effect->SetSpread(180, 120);
    effect->Start(512, 384);
    runEffect(state, scene, *effect);
}
BENCHMARK(BM_SledgeDisappear);

void BM_SnowAtItsHeaviest(benchmark::State& state) {
    Scene scene;
    std::unique_ptr<cSnow> snow(fxCopy(fxCatalogue().snow));
    snow->Start(0, -1000);
    snow->SetEmission(int(state.range(0)));
    for (int i = 0; i < 800; ++i) // 20 s: the flakes reach the bottom of the screen
        snow->Advance(0.025f);
    runEffect(state, scene, *snow);
}
// The shipped rate per emitter, and the 150 a data set gets when it gives none.
BENCHMARK(BM_SnowAtItsHeaviest)->Arg(40)->Arg(150);

} // namespace

BENCHMARK_MAIN();
