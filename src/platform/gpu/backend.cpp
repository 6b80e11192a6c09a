#include "platform/gpu/backend.h"

#include "platform/gpu/fault_backend.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

namespace gpu {

int bytesPerPixel(Format f) {
    switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    case Format::R8G8B8:
        return 3;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
        return 2;
    default:
        return 0;
    }
}

const char* formatName(Format f) {
    switch (f) {
    case Format::R8G8B8:
        return "R8G8B8";
    case Format::A8R8G8B8:
        return "A8R8G8B8";
    case Format::X8R8G8B8:
        return "X8R8G8B8";
    case Format::R5G6B5:
        return "R5G6B5";
    case Format::X1R5G5B5:
        return "X1R5G5B5";
    case Format::A1R5G5B5:
        return "A1R5G5B5";
    case Format::A4R4G4B4:
        return "A4R4G4B4";
    default:
        return "unknown";
    }
}

int primVertexCount(Prim p, int n) {
    // Without this a strip of no triangles would still ask for 2 vertices; a strip of 4 takes 6.
    if (n <= 0)
        return 0;
    switch (p) {
    case Prim::Points:
        return n;
    case Prim::Lines:
        return 2 * n;
    case Prim::LineStrip:
        return n + 1;
    case Prim::Triangles:
        return 3 * n;
    case Prim::TriangleStrip:
    case Prim::TriangleFan:
        return n + 2;
    }
    return 0;
}

// --- shadow store ----------------------------------------------------------------------

TextureId ShadowStore::create(int width, int height, Format format) {
    int bpp = bytesPerPixel(format);
    if (width <= 0 || height <= 0 || bpp == 0)
        return 0;
    // The first dead slot is reused before the array grows: with ids 1 to 3 live, releasing 2
    // makes the next create return 2 again. An old id may therefore name a new texture.
    size_t slot = 0;
    while (slot < textures_.size() && textures_[slot].live)
        ++slot;
    // Growing may move every Tex, so a pointer from get() must not be kept across a create.
    if (slot == textures_.size())
        textures_.emplace_back();
    Tex& t = textures_[slot];
    t.width = width;
    t.height = height;
    t.format = format;
    // Rows are not aligned: 5 texels of R8G8B8 take 15 bytes, plus the pad.
    t.pitch = width * bpp + pitchPad;
    t.bits.assign(size_t(t.pitch) * height, 0);
    t.live = true;
    return TextureId(slot + 1);
}

void ShadowStore::release(TextureId id) {
    if (Tex* t = get(id)) {
        t->live = false;
        t->bits.clear();
        t->bits.shrink_to_fit();
    }
}

ShadowStore::Tex* ShadowStore::get(TextureId id) {
    if (id == 0 || id > textures_.size() || !textures_[id - 1].live)
        return nullptr;
    return &textures_[id - 1];
}

size_t ShadowStore::liveCount() const {
    size_t n = 0;
    for (const Tex& t : textures_)
        n += t.live ? 1 : 0;
    return n;
}

namespace {

Backend* g_installed = nullptr;
std::unique_ptr<Backend> g_auto;

} // namespace

Backend* currentBackend() {
    if (g_installed)
        return g_installed;
    // PLAT_GPU matters only until g_auto is filled; changing it later has no effect.
    const char* env = std::getenv("PLAT_GPU");
    bool wantGL = !(env && std::strcmp(env, "null") == 0) && plat::mainWindowIsOpenGL();
    // Chosen once per run: the device keeps using the backend it started on.
    if (!g_auto) {
        g_auto = wantGL ? makeGLBackend() : makeNullBackend();
        // The wrapper takes ownership of the chosen backend; a plan that parses to nothing leaves
        // it unwrapped.
        if (const char* faults = std::getenv("PLAT_GPU_FAULT"))
            if (FaultPlan plan = FaultPlan::parse(faults); !plan.empty())
                g_auto = makeFaultBackend(std::move(g_auto), plan);
    }
    return g_auto.get();
}

void installBackend(Backend* backend) { g_installed = backend; }

} // namespace gpu
