// The null backend: a device that draws nothing, for headless whole-program runs
// (PLAT_GPU=null, or a window without OpenGL). Textures and the vertex stream live in
// memory so that the game can fill them as usual; a read-back gives a black picture.
#include "platform/gpu/backend.h"
#include "platform/gpu/window_mode.h"
#include "platform/window.h"

namespace gpu {

namespace {

class NullBackend final : public Backend {
public:
    bool hasWindow() override { return plat::hasMainWindow(); }
    bool windowInForeground() override { return plat::mainWindowHasFocus(); }
    void applyWindowMode(bool fullScreen, int, int) override {
        applyMainWindowMode(fullScreen);
        announceArea();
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
        announceArea();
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
    // Nothing is shown, but the mouse is still mapped through the letterbox a picture of
    // this size would have in the window.
    void present() override { announceArea(); }
    void setRenderState(RS, uint32_t) override {}
    void setStageState(int, TSS, uint32_t) override {}
    void setTexture(int, TextureId) override {}
    void setVertexFormat(uint32_t) override {}
    void setStream() override {}
    TextureId createTexture(int w, int h, Format f) override { return store_.create(w, h, f); }
    void releaseTexture(TextureId t) override { store_.release(t); }
    TextureLock lock(TextureId t, LockUse) override {
        ShadowStore::Tex* tex = store_.get(t);
        return tex ? TextureLock{tex->bits.data(), tex->pitch} : TextureLock{};
    }
    void unlock(TextureId, const TextureRect&) override {}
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
    void announceArea() {
        int ww = 0, wh = 0;
        plat::mainWindowClientSize(&ww, &wh);
        if (width_ <= 0 || height_ <= 0) {
            plat::setPresentedArea(0, 0, ww, wh, ww, wh);
            return;
        }
        FittedArea a = fitPicture(ww, wh, width_, height_);
        plat::setPresentedArea(a.x, a.y, a.width, a.height, width_, height_);
    }
    bool instance_ = false, device_ = false;
    int width_ = 0, height_ = 0;
    ShadowStore store_;
};

} // namespace

std::unique_ptr<Backend> makeNullBackend() { return std::make_unique<NullBackend>(); }

} // namespace gpu
