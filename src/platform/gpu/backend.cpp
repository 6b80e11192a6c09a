#include "platform/gpu/backend.h"

#include "platform/gpu/window_mode.h"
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
    size_t slot = 0;
    while (slot < textures_.size() && textures_[slot].live)
        ++slot;
    if (slot == textures_.size())
        textures_.emplace_back();
    Tex& t = textures_[slot];
    t.width = width;
    t.height = height;
    t.format = format;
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

void ShadowStore::releaseAll() { textures_.clear(); }

// --- window placement shared by the real backends ----------------------------------------

void applyMainWindowMode(bool fullScreen, int width, int height) {
    if (!plat::hasMainWindow())
        return;
    if (fullScreen) {
        plat::setMainWindowFullScreen(true);
        return;
    }
    plat::setMainWindowFullScreen(false);
    int dw = 0, dh = 0;
    plat::desktopSize(&dw, &dh);
    // Leaving full screen the size must be set again explicitly: without a window manager
    // the window keeps the desktop size otherwise.
    plat::placeMainWindow((dw - width) / 2, (dh - height) / 2, width, height);
}

// --- the null backend --------------------------------------------------------------------

namespace {

class NullBackend final : public Backend {
public:
    bool hasWindow() override { return plat::hasMainWindow(); }
    bool windowInForeground() override { return plat::mainWindowHasFocus(); }
    void applyWindowMode(bool fullScreen, int width, int height) override {
        applyMainWindowMode(fullScreen, width, height);
        plat::setPresentedArea(0, 0, width, height, width, height);
    }
    void windowClientSize(int* w, int* h) override { plat::mainWindowClientSize(w, h); }
    bool loadLibrary() override { return true; }
    void unloadLibrary() override {}
    bool createInstance() override { return instance_ = true; }
    void releaseInstance() override { instance_ = false; }
    bool hasInstance() override { return instance_; }
    DisplayMode desktopMode() override {
        DisplayMode m;
        plat::desktopSize(&m.width, &m.height);
        m.refresh = 60;
        m.format = Format::X8R8G8B8;
        return m;
    }
    Caps caps() override { return {true, true, true}; }
    bool textureFormatSupported(Format, Format t) override { return t != Format::R8G8B8; }
    bool createDevice(const Presentation& p, VertexProcessing) override {
        width_ = p.width, height_ = p.height;
        return device_ = true;
    }
    void releaseDevice() override { device_ = false; }
    bool hasDevice() override { return device_; }
    Coop cooperativeLevel() override { return Coop::Ok; }
    bool reset(const Presentation&) override { return device_; }
    void beginScene() override {}
    void endScene() override {}
    void clear(uint32_t, float) override {}
    void setViewport(int, int, int, int) override {}
    void present() override {}
    void setRenderState(RS, uint32_t) override {}
    void setStageState(int, TSS, uint32_t) override {}
    void setTexture(int, TextureId) override {}
    void setVertexFormat(uint32_t) override {}
    void setStream() override {}
    TextureId createTexture(int w, int h, Format f) override { return store_.create(w, h, f); }
    void releaseTexture(TextureId t) override { store_.release(t); }
    TextureLock lock(TextureId t) override {
        ShadowStore::Tex* tex = store_.get(t);
        return tex ? TextureLock{tex->bits.data(), tex->pitch} : TextureLock{};
    }
    void unlock(TextureId) override {}
    bool createVertexBuffer(int n) override {
        store_.vertices.assign(size_t(n), Vertex{});
        return true;
    }
    void releaseVertexBuffer() override { store_.vertices.clear(); }
    bool hasVertexBuffer() override { return !store_.vertices.empty(); }
    Vertex* lockVB(int first, int count, bool) override {
        if (first < 0 || count < 0 || size_t(first + count) > store_.vertices.size())
            return nullptr;
        return store_.vertices.data() + first;
    }
    void unlockVB() override {}
    void draw(Prim, int, int) override {}
    bool readBack(std::vector<uint32_t>& px, int* w, int* h) override {
        if (!device_)
            return false;
        *w = width_, *h = height_;
        px.assign(size_t(width_) * height_, 0xFF000000u);
        return true;
    }

private:
    bool instance_ = false, device_ = false;
    int width_ = 0, height_ = 0;
    ShadowStore store_;
};

Backend* g_installed = nullptr;
std::unique_ptr<Backend> g_auto;

} // namespace

std::unique_ptr<Backend> makeNullBackend() { return std::make_unique<NullBackend>(); }

Backend* currentBackend() {
    if (g_installed)
        return g_installed;
    const char* env = std::getenv("PLAT_GPU");
    bool wantGL = !(env && std::strcmp(env, "null") == 0) && plat::mainWindowIsOpenGL();
    // Chosen once per run: the device keeps using the backend it started on.
    if (!g_auto)
        g_auto = wantGL ? makeGLBackend() : makeNullBackend();
    return g_auto.get();
}

void installBackend(Backend* backend) { g_installed = backend; }

} // namespace gpu
