// N moving 32 x 32 blended sprites a frame in a 1024 x 768 window, drawn three ways from the
// same four pictures in one texture: the game's sprite path, SDL's own renderer (its
// "opengl" driver, linear filtering, SDL's blending) and the least work OpenGL can do
// (least_work_gl.h, the machine's limit; linear, and nearest as a twin). Each iteration is one whole frame, timed on
// the wall clock until the frame is drawn (glFinish after the present). The rounds interleave the three ways (ours,
// SDL, least work, ours, ...), so that a change in the machine's load falls on all of them; the summary at the end
// gives each way's median frame time over the rounds with the spread, and the ratios to the least-work program.
//
// TT_BENCH_ROUNDS=R sets the number of rounds (default 5).
#include "graphics/device.h"
#include "graphics/image.h"
#include "graphics/sprite.h"
#include "platform/sdl_window.h"
#include "platform/window.h"
#include "support/scratch.h"

#include "least_work_gl.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 1024, H = 768, kSize = 32, kKinds = 4;
constexpr int kAtlasW = kSize * kKinds, kAtlasH = kSize;
const int kCounts[] = {100, 2000, 8000};

// The least-work program samples linearly like the other two; its nearest-sampling twin
// shows the limit for the game's path, which samples 1:1 sprites nearest (the same picture).
enum class Way { Ours, SDL, LeastWork, LeastWorkNearest };
const Way kWays[] = {Way::Ours, Way::SDL, Way::LeastWork, Way::LeastWorkNearest};
const char* nameOf(Way w) {
    switch (w) {
    case Way::Ours:
        return "ours";
    case Way::SDL:
        return "sdl_renderer";
    case Way::LeastWork:
        return "least_work_gl";
    case Way::LeastWorkNearest:
        return "least_work_gl_nearest";
    }
    return "";
}

// Four round pictures with soft, translucent rims and transparent corners, side by side.
std::vector<uint32_t> atlasTexels() {
    std::vector<uint32_t> px(size_t(kAtlasW) * kAtlasH);
    const uint32_t colours[kKinds] = {0xE03030u, 0x30C040u, 0x3050E0u, 0xF0D020u};
    for (int k = 0; k < kKinds; ++k)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
                uint32_t a = d < 12 ? 255 : d < 16 ? uint32_t(255 * (16 - d) / 4) : 0;
                uint32_t shade = uint32_t(x * 3) << 16 | uint32_t(y * 3) << 8;
                px[size_t(y) * kAtlasW + size_t(k * kSize + x)] = a << 24 | ((colours[k] + shade) & 0xFFFFFF);
            }
    return px;
}

// Where sprite i is in frame f: whole pixels, all of it on screen.
void position(int i, int frame, int* x, int* y) {
    float t = float(frame) * 0.02f + float(i) * 0.37f;
    *x = int(480.0f + 470.0f * std::sin(t * 1.3f + float(i)));
    *y = int(360.0f + 350.0f * std::cos(t * 0.7f + float(i) * 0.5f));
}

struct Ways {
    bool ready = false;
    std::unique_ptr<tt::test::ScratchFolder> folder;
    SDL_GLContext ours = nullptr;
    CSprite* atlas = nullptr;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* sdlAtlas = nullptr;
    bench::LeastWorkGL least, leastNearest;
    gpu::GL gl; // glFinish for the game's and SDL's contexts
};
Ways g;

bool startWays() {
    if (g.ready)
        return true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!plat::videoInit())
        return false;
    plat::WindowDesc d;
    d.title = "bench";
    d.clientWidth = W;
    d.clientHeight = H;
    if (!plat::createMainWindow(d) || !plat::mainWindowIsOpenGL() || grInit(W, H, 32, 0) != 0)
        return false;
    g.ours = SDL_GL_GetCurrentContext();
    if (!g.gl.load())
        return false;
    std::vector<uint32_t> texels = atlasTexels();
    g.folder = std::make_unique<tt::test::ScratchFolder>("bench-sprites");
    std::string path = g.folder->file("atlas.tga");
    cTGAImage tga;
    if (tga.Save(path.c_str(), texels.data(), 32, kAtlasW, -kAtlasH) != 0)
        return false;
    g.atlas = GetSprite(path.c_str());

    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    g.sdlWindow = SDL_CreateWindow("sdl", 0, 0, W, H, SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL);
    g.sdl = g.sdlWindow ? SDL_CreateRenderer(g.sdlWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!g.sdl)
        return false;
    g.sdlAtlas = SDL_CreateTexture(g.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kAtlasW, kAtlasH);
    SDL_UpdateTexture(g.sdlAtlas, nullptr, texels.data(), kAtlasW * 4);
    SDL_SetTextureBlendMode(g.sdlAtlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(g.sdlAtlas, SDL_ScaleModeLinear);

    int most = *std::max_element(std::begin(kCounts), std::end(kCounts));
    if (!g.least.start(W, H, texels, kAtlasW, kAtlasH, true, most) ||
        !g.leastNearest.start(W, H, texels, kAtlasW, kAtlasH, false, most))
        return false;
    g.ready = true;
    return true;
}

void stopWays() {
    if (!g.ready)
        return;
    g.least.stop();
    g.leastNearest.stop();
    SDL_DestroyTexture(g.sdlAtlas);
    SDL_DestroyRenderer(g.sdl);
    SDL_DestroyWindow(g.sdlWindow);
    SDL_GL_MakeCurrent(plat::sdlMainWindow(), g.ours);
    g.atlas->Release();
    grDone();
    plat::videoDone();
    g.folder.reset();
}

// One frame of n sprites one way; `present` false leaves it in the back buffer to be read.
void drawFrame(Way way, int n, int frame, bool present = true) {
    switch (way) {
    case Way::Ours:
        grFrameStart();
        for (int i = 0; i < n; ++i) {
            int x, y;
            position(i, frame, &x, &y);
            DrawSpriteRegion(BLEND_TEX, x, y, kSize, kSize, g.atlas, (i % kKinds) * kSize, 0, 0xFFFFFFFF, 0);
        }
        if (present) {
            grFlip();
            g.gl.glFinish();
        }
        break;
    case Way::SDL:
        SDL_SetRenderDrawColor(g.sdl, 0, 0, 0, 255);
        SDL_RenderClear(g.sdl);
        for (int i = 0; i < n; ++i) {
            int x, y;
            position(i, frame, &x, &y);
            SDL_Rect src{(i % kKinds) * kSize, 0, kSize, kSize}, dst{x, y, kSize, kSize};
            SDL_RenderCopy(g.sdl, g.sdlAtlas, &src, &dst);
        }
        if (present) {
            SDL_RenderPresent(g.sdl);
            g.gl.glFinish(); // SDL's context is current after its present
        } else {
            SDL_RenderFlush(g.sdl);
        }
        break;
    case Way::LeastWork:
    case Way::LeastWorkNearest: {
        std::vector<bench::LeastWorkGL::Sprite> sprites{size_t(n)};
        for (int i = 0; i < n; ++i) {
            int x, y;
            position(i, frame, &x, &y);
            sprites[size_t(i)] = {x, y, (i % kKinds) * kSize, 0, kSize, kSize};
        }
        (way == Way::LeastWork ? g.least : g.leastNearest).frame(sprites, present);
        break;
    }
    }
}

void makeCurrent(Way way) {
    if (way == Way::Ours)
        SDL_GL_MakeCurrent(plat::sdlMainWindow(), g.ours);
    else if (way == Way::LeastWork)
        g.least.makeCurrent();
    else if (way == Way::LeastWorkNearest)
        g.leastNearest.makeCurrent();
    // SDL's renderer makes its own context current when it draws.
}

std::vector<uint32_t> readFrame(Way way) {
    std::vector<uint32_t> px;
    if (way == Way::Ours) {
        int w = 0, h = 0;
        grReadBackBuffer(px, &w, &h);
    } else if (way == Way::SDL) {
        px.resize(size_t(W) * H);
        SDL_RenderReadPixels(g.sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), W * 4);
        for (uint32_t& p : px)
            p |= 0xFF000000u;
    } else {
        px = (way == Way::LeastWork ? g.least : g.leastNearest).readBack();
    }
    return px;
}

// The three ways must draw the identical picture, or the comparison means nothing.
void BM_SameScene(benchmark::State& state) {
    if (!startWays()) {
        state.SkipWithError("no OpenGL window or no SDL renderer");
        return;
    }
    std::vector<uint32_t> pictures[4];
    for (auto _ : state) {
        for (Way way : kWays) {
            makeCurrent(way);
            drawFrame(way, 2000, 7, false);
            pictures[int(way)] = readFrame(way);
            if (way == Way::Ours)
                grFlip();
            else if (way == Way::SDL)
                SDL_RenderPresent(g.sdl);
        }
    }
    for (int w = 1; w < 4; ++w) {
        int differ = 0;
        for (size_t i = 0; i < pictures[0].size() && i < pictures[w].size(); ++i)
            differ += pictures[0][i] != pictures[w][i];
        state.counters[std::string("pixels_differing_from_") + nameOf(Way(w))] = differ;
    }
}

// Frame times (ms) of every round, by way and sprite count.
std::map<std::pair<int, int>, std::vector<double>> g_rounds;

void BM_Frames(benchmark::State& state, Way way, int n) {
    if (!startWays()) {
        state.SkipWithError("no OpenGL window or no SDL renderer");
        return;
    }
    makeCurrent(way);
    for (int f = 0; f < 5; ++f) // settle: textures resident, programs built
        drawFrame(way, n, f);
    int frame = 0;
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        drawFrame(way, n, frame++);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        total += s;
    }
    g_rounds[{int(way), n}].push_back(1000.0 * total / double(std::max<int64_t>(1, state.iterations())));
    if (way == Way::Ours)
        state.counters["gl_calls_per_frame"] = grBackend()->drawCalls().lastFrame;
    state.counters["sprites_per_s"] =
        benchmark::Counter(double(state.iterations()) * n / std::max(total, 1e-9), benchmark::Counter::kDefaults);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void printSummary() {
    if (g_rounds.empty())
        return;
    std::printf("\nFrame times over %zu rounds, ms: median (min-max). Ratios to the least-work program: ratio of the "
                "medians (min-max of the rounds' ratios)\n",
                g_rounds.begin()->second.size());
    std::printf("%5s %20s %20s %20s %20s %17s %17s %17s\n", "N", "ours", "sdl_renderer", "least_work_gl",
                "least_work_nearest", "ours/least", "sdl/least", "ours/least_near");
    for (int n : kCounts) {
        const std::vector<double>* v[4];
        bool all = true;
        for (Way w : kWays) {
            v[int(w)] = &g_rounds[{int(w), n}];
            all = all && !v[int(w)]->empty();
        }
        if (!all)
            continue;
        auto cell = [](const std::vector<double>& t) {
            char b[64];
            std::snprintf(b, sizeof b, "%.2f (%.2f-%.2f)", median(t), *std::min_element(t.begin(), t.end()),
                          *std::max_element(t.begin(), t.end()));
            return std::string(b);
        };
        auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
            std::vector<double> r;
            for (size_t i = 0; i < a.size() && i < b.size(); ++i)
                r.push_back(a[i] / b[i]);
            char t[64];
            std::snprintf(t, sizeof t, "%.2f (%.2f-%.2f)", median(a) / median(b), *std::min_element(r.begin(), r.end()),
                          *std::max_element(r.begin(), r.end()));
            return std::string(t);
        };
        const auto &ours = *v[0], &sdl = *v[1], &least = *v[2], &nearest = *v[3];
        std::printf("%5d %20s %20s %20s %20s %17s %17s %17s\n", n, cell(ours).c_str(), cell(sdl).c_str(),
                    cell(least).c_str(), cell(nearest).c_str(), ratio(ours, least).c_str(), ratio(sdl, least).c_str(),
                    ratio(ours, nearest).c_str());
    }
}

void registerRounds() {
    const char* env = std::getenv("TT_BENCH_ROUNDS");
    int rounds = env ? std::max(1, std::atoi(env)) : 5;
    benchmark::RegisterBenchmark("BM_SameScene", BM_SameScene)->Iterations(1);
    for (int r = 0; r < rounds; ++r)
        for (int n : kCounts)
            for (Way way : kWays) {
                std::string name = std::string("BM_Frames/") + nameOf(way) + "/" + std::to_string(n) +
                                   "/round:" + std::to_string(r + 1);
                // About a second of frames per round and way.
                int frames = n <= 100 ? 400 : n <= 2000 ? 150 : 50;
                benchmark::RegisterBenchmark(name.c_str(), BM_Frames, way, n)
                    ->Iterations(frames)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
}

} // namespace

int main(int argc, char** argv) {
    registerRounds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    printSummary();
    stopWays();
    benchmark::Shutdown();
    return 0;
}
