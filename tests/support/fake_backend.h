#pragma once
// A scriptable drawing backend for unit tests: it answers as told (formats missing, a device that
// is lost, a reset that fails) and records what the device asked of it.
#include "platform/gpu/backend.h"

#include <deque>
#include <set>
#include <string>
#include <utility>

namespace gpu {

class FakeBackend : public Backend {
public:
    // --- the script ---
    bool window = true, foreground = true;
    bool libraryLoads = true, instanceCreates = true;
    Caps deviceCaps{true, true, true};
    DisplayMode desktop{1024, 768, 60, Format::X8R8G8B8};
    // Back-buffer formats a device can be created with; refresh rates other than 0 that
    // fail (to exercise the "driver default" retry).
    std::set<Format> backBuffers{Format::X8R8G8B8, Format::R8G8B8, Format::R5G6B5, Format::X1R5G5B5};
    std::set<int> failingRefresh;
    std::set<Format> textureFormats{Format::A8R8G8B8, Format::X8R8G8B8, Format::A4R4G4B4,
                                    Format::A1R5G5B5, Format::X1R5G5B5, Format::R5G6B5};
    bool createWithoutDevice = false;
    // The window keeps its size whatever it is asked.
    bool refuseResize = false;
    // Answers of cooperativeLevel() to come (Ok once they run out).
    std::deque<Coop> coopScript;
    // Resets to come that fail.
    int resetFailures = 0;

    // --- the record ---
    struct Lock {
        int first, count;
        bool discard;
    };
    struct Draw {
        Prim prim;
        int first, primCount;
    };
    std::vector<std::pair<Presentation, VertexProcessing>> createAttempts;
    std::vector<std::pair<RS, uint32_t>> renderStates;
    std::vector<std::pair<int, std::pair<TSS, uint32_t>>> stageStates;
    std::vector<std::pair<int, TextureId>> textureBinds;
    std::vector<Lock> vbLocks;
    std::vector<Draw> draws;
    std::vector<TextureRect> unlocks; // what each texture unlock said it changed
    std::vector<std::string> windowModes;
    int presents = 0, resets = 0, vbCreated = 0, vbReleased = 0, instancesCreated = 0, clears = 0, scenesBegun = 0,
        vertexFormats = 0, streams = 0;
    Presentation current;
    void clearRecord();

    ShadowStore store;
    uint32_t state(RS key) const { return rs_[size_t(key)]; }
    uint32_t stageState(int stage, TSS key) const { return tss_[stage & 1][size_t(key)]; }
    TextureId boundTexture(int stage) const { return bound_[stage & 1]; }

    bool hasWindow() override { return window; }
    bool windowInForeground() override { return foreground; }
    void applyWindowMode(bool fullScreen, int width, int height) override;
    void windowClientSize(int* w, int* h) override;
    bool loadLibrary() override { return libraryLoads; }
    void unloadLibrary() override {}
    bool createInstance() override;
    void releaseInstance() override { instance_ = false; }
    bool hasInstance() override { return instance_; }
    DisplayMode desktopMode() override { return desktop; }
    Caps caps() override { return deviceCaps; }
    bool textureFormatSupported(Format, Format t) override { return textureFormats.count(t) != 0; }
    bool createDevice(const Presentation& p, VertexProcessing vp) override;
    void releaseDevice() override { device_ = false; }
    bool hasDevice() override { return device_; }
    Coop cooperativeLevel() override;
    bool reset(const Presentation& p) override;
    void beginScene() override { ++scenesBegun; }
    void endScene() override {}
    void clear(uint32_t, float) override { ++clears; }
    void setViewport(int, int, int, int) override {}
    void present() override { ++presents; }
    void setRenderState(RS key, uint32_t value) override;
    void setStageState(int stage, TSS key, uint32_t value) override;
    void setTexture(int stage, TextureId t) override;
    void setVertexFormat(uint32_t) override { ++vertexFormats; }
    void setStream() override { ++streams; }
    TextureId createTexture(int w, int h, Format f) override { return store.create(w, h, f); }
    void releaseTexture(TextureId t) override { store.release(t); }
    TextureLock lock(TextureId t, LockUse use) override;
    // The texture's contents, for tests that look at what was written.
    TextureLock lock(TextureId t) { return lock(t, LockUse::ReadWrite); }
    void unlock(TextureId, const TextureRect& changed) override { unlocks.push_back(changed); }
    bool createVertexBuffer(int n) override;
    void releaseVertexBuffer() override;
    bool hasVertexBuffer() override { return !store.vertices.empty(); }
    Vertex* lockVB(int first, int count, bool discard) override;
    void unlockVB() override {}
    void draw(Prim prim, int first, int primCount) override { draws.push_back({prim, first, primCount}); }
    bool readBack(std::vector<uint32_t>&, int*, int*) override { return false; }

private:
    bool instance_ = false, device_ = false;
    uint32_t rs_[size_t(RS::Count)] = {};
    uint32_t tss_[2][size_t(TSS::Count)] = {};
    TextureId bound_[2] = {};
    int clientW_ = 0, clientH_ = 0;
};

} // namespace gpu
