// Uploading texture pages of the game's size (256 x 256, 32 bits, B, G, R, A bytes) into an
// OpenGL 3.3 context the ways the GL backend could store them:
//   BM_ReplacePage/<way>  one page that exists is given all its texels again (glTexSubImage2D);
//   BM_NewPages/<way>/<heap>  16 new pages an iteration (glTexImage2D), on fresh heap (0:
//                        every page's memory is new to the process, as at the start) or on
//                        heap touched ahead by the start-up warm-up (1).
// Every iteration ends with glFinish. New pages are kept to the end of the run, so that each
// one really takes memory the process did not have.
//
//   SDL_VIDEODRIVER=offscreen ./build/bench/bench_page_upload
#include "platform/gpu/gl_functions.h"
#include "platform/heap_warmup.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPage = 256;
constexpr int kNewPagesAnIteration = 16;
constexpr int kNewPagesIterations = 10; // 40 MB of pages a run

struct Way {
    const char* name;
    GLenum internal;
};
const Way kWays[] = {{"GL_RGBA8", GL_RGBA8}, {"GL_RGB8", GL_RGB8}, {"GL_RGBA (the game's)", GL_RGBA}};

struct Context {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    gpu::GL f;
    bool ok = false;

    Context() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("page upload", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        gl = window ? SDL_GL_CreateContext(window) : nullptr;
        ok = gl && SDL_GL_MakeCurrent(window, gl) == 0 && f.load();
    }
};

// The shared context, or none (and the benchmark skipped) where OpenGL 3.3 cannot be had.
Context* context(benchmark::State& state) {
    static Context c;
    if (!c.ok)
        state.SkipWithError("no OpenGL 3.3 context");
    return c.ok ? &c : nullptr;
}

const std::vector<uint8_t>& texels() {
    static std::vector<uint8_t> t = [] {
        std::vector<uint8_t> v(size_t(kPage) * kPage * 4);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = uint8_t(i * 7 + (i >> 10));
        return v;
    }();
    return t;
}

GLuint newPage(gpu::GL& gl, GLenum internal) {
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    gl.glBindTexture(GL_TEXTURE_2D, name);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), kPage, kPage, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels().data());
    return name;
}

void BM_ReplacePage(benchmark::State& state) {
    Context* ready = context(state);
    if (!ready)
        return;
    Context& c = *ready;
    const Way& way = kWays[state.range(0)];
    GLuint page = newPage(c.f, way.internal);
    c.f.glFinish();
    for (auto _ : state) {
        c.f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPage, kPage, GL_BGRA, GL_UNSIGNED_BYTE, texels().data());
        c.f.glFinish();
    }
    c.f.glDeleteTextures(1, &page);
    state.SetLabel(way.name);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPage * kPage * 4);
}
BENCHMARK(BM_ReplacePage)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Pages made by BM_NewPages stay to the end of the process.
std::vector<GLuint> g_keptPages;

void BM_NewPages(benchmark::State& state) {
    Context* ready = context(state);
    if (!ready)
        return;
    Context& c = *ready;
    const Way& way = kWays[state.range(0)];
    if (state.range(1) == 1) {
        plat::heapWarmupBegin(size_t(kNewPagesAnIteration) * kNewPagesIterations * kPage * kPage * 4 + (8u << 20));
        plat::heapWarmupEnd();
    }
    for (auto _ : state) {
        for (int i = 0; i < kNewPagesAnIteration; ++i)
            g_keptPages.push_back(newPage(c.f, way.internal));
        c.f.glFinish();
    }
    if (state.range(1) == 1)
        plat::heapWarmupTrim(); // so that the next run may warm up again
    state.SetLabel(std::string(way.name) + (state.range(1) ? ", heap touched ahead" : ", fresh heap"));
}
// Fresh heap first: the warm-up leaves the allocator keeping the memory it frees.
BENCHMARK(BM_NewPages)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Iterations(kNewPagesIterations)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
