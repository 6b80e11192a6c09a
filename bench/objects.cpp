// One step of the level's object pass (sort, every colliding pair's overlap test, the
// proximity search, updates) on a busy level: scenery, a ring of trees and barriers, and
// walking elves, the way the play screen runs it 40 times a second.
#include "game/object_list.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace Game;

// An elf stand-in: collides, can be approached, takes part in the proximity alarm, and
// moves a little every update so the sort has work to do.
class Walker : public cObject {
public:
    Walker() { flags |= OBJ_COLLIDES | OBJ_PROXIMITY; }
    bool IsProximityExempt() override { return false; }
    bool Update(int ms) override {
        SetPosition(x + dx, y + dy);
        return cObject::Update(ms);
    }
    float dx = 0, dy = 0;
};

void fill(cObjectList& list, int scenery, int obstacles, int walkers) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> px(0, 1024), py(0, 768), v(-1.5f, 1.5f), angle(0, 6.28f);
    for (int i = 0; i < scenery; ++i) {
        cObject* o = new cObject;
        o->layer = i % 3 - 1;
        o->SetPosition(px(rng), py(rng));
        list.Add(o);
    }
    for (int i = 0; i < obstacles; ++i) {
        cObject* o = i % 2 ? static_cast<cObject*>(new cTree) : new cObject;
        o->flags = uint8_t((o->flags & ~OBJ_PASSABLE) | OBJ_COLLIDES);
        o->layer = 10;
        o->bound.isCircle = uint8_t(i % 2);
        o->bound.boundXS = 20 + i % 15;
        o->bound.boundYS = 10 + i % 7;
        o->bound.boundAngle = angle(rng);
        boundUpdateCorners(o->bound);
        o->SetPosition(px(rng), py(rng));
        list.Add(o);
    }
    for (int i = 0; i < walkers; ++i) {
        Walker* w = new Walker;
        w->layer = 10;
        w->bound.isCircle = 1;
        w->bound.boundXS = 14;
        w->dx = v(rng);
        w->dy = v(rng);
        w->SetPosition(px(rng), py(rng));
        list.Add(w);
    }
}

void BM_ObjectPass(benchmark::State& state) {
    cObjectList list;
    fill(list, 20, int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(objectPass(list, 25, 100));
    state.SetItemsProcessed(state.iterations() * list.Count());
}
// (obstacles, elves): a typical level, a crowded one, and far beyond any level.
BENCHMARK(BM_ObjectPass)->Args({20, 6})->Args({40, 15})->Args({150, 50});

// A crowd of elves on a level laid out like the busiest one (fifteen barriers, seven trees,
// the sledge and the scenery): the elves walk, step back out of what they meet and turn,
// the way elves bounce when nothing ends the level. The walk finds its pairs with the
// grid (0) or tries every pair (1); bench/crowd.sh gives the ratio of the two.
class Bouncer : public Walker {
public:
    bool OnCollide(cObject* other) override {
        sVec2 push{0, 0};
        if (boundsOverlap(bound, other->bound, &push, nullptr))
            SetPosition(x + push.x, y + push.y);
        std::swap(dx, dy);
        dx = -dx;
        return false;
    }
    bool Update(int ms) override {
        // Back in from beyond the edges.
        if ((x < 0 && dx < 0) || (x > 1024 && dx > 0))
            dx = -dx;
        if ((y < 0 && dy < 0) || (y > 768 && dy > 0))
            dy = -dy;
        return Walker::Update(ms);
    }
};

void fillCrowd(cObjectList& list, int elves) {
    std::mt19937 rng(30);
    std::uniform_real_distribution<float> px(0, 1024), py(0, 768), v(-1.5f, 1.5f), angle(0, 6.28f);
    for (int i = 0; i < 22; ++i) {
        cObject* o = new cObject;
        o->flags = uint8_t((o->flags & ~OBJ_PASSABLE) | OBJ_COLLIDES);
        o->layer = 10;
        const bool tree = i >= 15;
        o->bound.isCircle = uint8_t(tree);
        o->bound.boundXS = tree ? 26 : 80;
        o->bound.boundYS = 12;
        o->bound.boundAngle = tree ? 0 : float(i % 2) * 1.5708f;
        boundUpdateCorners(o->bound);
        o->SetPosition(px(rng), py(rng));
        list.Add(o);
    }
    for (int i = 0; i < 12; ++i) {
        cObject* o = new cObject;
        o->SetPosition(px(rng), py(rng));
        list.Add(o);
    }
    for (int i = 0; i < elves; ++i) {
        Bouncer* w = new Bouncer;
        w->layer = 10;
        w->bound.isCircle = 1;
        w->bound.boundXS = 13;
        w->dx = v(rng);
        w->dy = v(rng);
        w->SetPosition(px(rng), py(rng));
        list.Add(w);
    }
}

void BM_CrowdPass(benchmark::State& state) {
    cObjectList list;
    fillCrowd(list, int(state.range(0)));
    const eCollideSearch search = state.range(1) ? eCollideSearch::everyPair : eCollideSearch::grid;
    // Spread out first, so that every repetition times a crowd that has been walking.
    for (int step = 0; step < 200; ++step) {
        objectSort(list);
        objectCollide(list, 100, search);
        objectUpdateAll(list, 25);
    }
    for (auto _ : state) {
        objectSort(list);
        benchmark::DoNotOptimize(objectCollide(list, 100, search));
        objectUpdateAll(list, 25);
    }
    state.SetItemsProcessed(state.iterations());
}
// (elves, every pair)
BENCHMARK(BM_CrowdPass)->ArgsProduct({{0, 5, 20, 50, 100}, {0, 1}});

void BM_BoundsOverlap(benchmark::State& state) {
    sBound a, b;
    a.boundXS = 30;
    a.boundYS = 12;
    a.boundAngle = 0.5f;
    a.centre = {100, 100};
    boundUpdateCorners(a);
    b.isCircle = uint8_t(state.range(0));
    b.boundXS = 20;
    b.boundYS = 20;
    b.boundAngle = 1.1f;
    b.centre = {120, 110};
    boundUpdateCorners(b);
    sVec2 push, contact;
    for (auto _ : state)
        benchmark::DoNotOptimize(boundsOverlap(a, b, &push, &contact));
}
BENCHMARK(BM_BoundsOverlap)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
