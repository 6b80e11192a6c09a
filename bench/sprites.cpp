// N moving sprites per frame, drawn through the game's sprite path (one texture page, or
// pictures spread over several pages) and, for comparison, through SDL's own renderer in a
// window of the same size. Each iteration is one whole frame: begin, N sprites, present.
// Counters: sprites per second, frames per second, and for the game's path its draws per
// frame (DrawPrimitive) and the OpenGL draw calls per frame they were merged into.
#include "graphics/device.h"
#include "graphics/image.h"
#include "graphics/sprite.h"
#include "platform/window.h"
#include "support/scratch.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int W = 1024, H = 768;
bool g_ready = false;

// The pictures' folder, removed when the run ends.
const std::string& pictureFolder() {
    static tt::test::ScratchFolder folder("bench");
    return folder.path();
}

bool setUp() {
    if (g_ready)
        return true;
    setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 0);
    if (!plat::videoInit())
        return false;
    plat::WindowDesc d;
    d.title = "bench";
    d.clientWidth = W;
    d.clientHeight = H;
    if (!plat::createMainWindow(d) || !plat::mainWindowIsOpenGL())
        return false;
    if (grInit(W, H, 32, 0) != 0)
        return false;
    g_ready = true;
    return true;
}

// 32 x 32 pictures; with "spread" each is 130 wide so that only one fits a page row and
// every picture gets its own cells far apart (several pages).
std::vector<CSprite*> makeSprites(int kinds, int w, int h) {
    std::vector<CSprite*> out;
    for (int k = 0; k < kinds; ++k) {
        std::vector<uint32_t> px(size_t(w) * h, 0xFF000000u | uint32_t(k * 40503u));
        std::string path = pictureFolder() + "/s" + std::to_string(kinds) + "_" + std::to_string(k) + ".tga";
        cTGAImage tga;
        tga.Save(path.c_str(), px.data(), 32, w, -h);
        out.push_back(GetSprite(path.c_str()));
    }
    return out;
}

void position(int i, int frame, float* x, float* y) {
    float t = float(frame) * 0.02f + float(i) * 0.37f;
    *x = 480.0f + 440.0f * std::sin(t * 1.3f + float(i));
    *y = 360.0f + 330.0f * std::cos(t * 0.7f + float(i) * 0.5f);
}

void ourPath(benchmark::State& state, int kinds, int w, int h) {
    if (!setUp()) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    std::vector<CSprite*> sprites = makeSprites(kinds, w, h);
    int n = int(state.range(0));
    int frame = 0;
    long draws = 0, glDraws = 0;
    // Every frame waits until it is drawn, as the SDL path below waits by reading a pixel:
    // a present that copies nothing would otherwise measure only the queueing of the work.
    using FinishFn = void (*)();
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    for (auto _ : state) {
        grFrameStart();
        for (int i = 0; i < n; ++i) {
            float x, y;
            position(i, frame, &x, &y);
            DrawSprite(int(x), int(y), sprites[size_t(i % kinds)], 0);
        }
        draws += grCounters().drawPrimitive;
        grFlip();
        if (finish)
            finish();
        glDraws += grBackend()->drawCalls().lastFrame;
        ++frame;
    }
    double frames = double(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["draws_per_frame"] = double(draws) / frames;
    state.counters["gl_draws_per_frame"] = double(glDraws) / frames;
    state.SetLabel(grBackend()->merging() ? "merged" : "not merged");
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    for (CSprite* s : sprites)
        s->Release();
}

void sdlRenderer(benchmark::State& state, int kinds, int w, int h) {
    if (!setUp()) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    // Shown: SDL's renderer skips the present of a hidden window.
    SDL_Window* win = SDL_CreateWindow("sdl", 0, 0, W, H, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        if (win)
            SDL_DestroyWindow(win);
        state.SkipWithError("no SDL renderer");
        return;
    }
    std::vector<SDL_Texture*> tex;
    for (int k = 0; k < kinds; ++k) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        std::vector<uint32_t> px(size_t(w) * h, 0xFF000000u | uint32_t(k * 40503u));
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        tex.push_back(t);
    }
    int n = int(state.range(0));
    int frame = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < n; ++i) {
            float x, y;
            position(i, frame, &x, &y);
            SDL_Rect dst{int(x), int(y), w, h};
            SDL_RenderCopy(r, tex[size_t(i % kinds)], nullptr, &dst);
        }
        SDL_RenderPresent(r);
        // The game's present waits for its frame (the copy to the window reads it); here one
        // pixel read back does the same. Without it nothing waits for SDL's drawing, and the
        // next frame's clear drops it before it is ever rasterised.
        SDL_Rect one{0, 0, 1, 1};
        uint32_t pixel = 0;
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
        ++frame;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    state.SetLabel(info.name);
    for (SDL_Texture* t : tex)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
}

void BM_Sprites_OnePage(benchmark::State& s) { ourPath(s, 4, 32, 32); }
void BM_Sprites_SeveralPages(benchmark::State& s) { ourPath(s, 16, 130, 32); }
void BM_SDLRenderer_OneTexture(benchmark::State& s) { sdlRenderer(s, 4, 32, 32); }
void BM_SDLRenderer_SeveralTextures(benchmark::State& s) { sdlRenderer(s, 16, 130, 32); }

void counts(benchmark::internal::Benchmark* b) {
    for (int n : {100, 500, 2000, 8000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// The game's path first: SDL's renderer makes its own GL context current.
BENCHMARK(BM_Sprites_OnePage)->Apply(counts);
BENCHMARK(BM_Sprites_SeveralPages)->Apply(counts);
BENCHMARK(BM_SDLRenderer_OneTexture)->Apply(counts);
BENCHMARK(BM_SDLRenderer_SeveralTextures)->Apply(counts);

} // namespace

BENCHMARK_MAIN();
