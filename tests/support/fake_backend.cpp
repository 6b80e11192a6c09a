/*
 * Answers drawing calls from memory, with no graphics library behind them. Device creation,
 * resets, window modes and vertex locks are recorded before the script or a range check decides
 * the reply, so refused ones show in the record too. An instance has to be created before a device
 * can be.
 */
#include "support/fake_backend.h"

#include <string>

namespace gpu {

// Empties the record only: the script, the stored textures and vertices, the last state values and
// the client size stay as they were.
void FakeBackend::clearRecord() {
    createAttempts.clear();
    renderStates.clear();
    stageStates.clear();
    textureBinds.clear();
    vbLocks.clear();
    draws.clear();
    unlocks.clear();
    windowModes.clear();
    presents = resets = vbCreated = vbReleased = instancesCreated = clears = scenesBegun = vertexFormats = streams = 0;
}

void FakeBackend::applyWindowMode(bool fullScreen, int width, int height) {
    windowModes.push_back((fullScreen ? "full " : "window ") + std::to_string(width) + "x" + std::to_string(height));
    if (refuseResize)
        return;
    // Full screen ignores the asked size: a request for 640x480 on the default desktop is logged
    // as "full 640x480" but gives a 1024x768 client area.
    clientW_ = fullScreen ? desktop.width : width;
    clientH_ = fullScreen ? desktop.height : height;
}

void FakeBackend::windowClientSize(int* w, int* h) {
    *w = clientW_;
    *h = clientH_;
}

bool FakeBackend::createInstance() {
    if (!instanceCreates)
        return false;
    ++instancesCreated;
    return instance_ = true;
}

bool FakeBackend::createDevice(const Presentation& p, VertexProcessing vp) {
    createAttempts.emplace_back(p, vp);
    // Refresh 0 skips the failing set, so a retry with the driver default can succeed after a
    // named rate was refused.
    if (!instance_ || !backBuffers.count(p.format) || (p.refresh != 0 && failingRefresh.count(p.refresh)))
        return false;
    current = p;
    // With createWithoutDevice set the call reports success while hasDevice() stays false.
    device_ = !createWithoutDevice;
    return true;
}

Coop FakeBackend::cooperativeLevel() {
    // Without a device the script is not consumed; its answers wait for one.
    if (!device_)
        return Coop::Lost;
    if (coopScript.empty())
        return Coop::Ok;
    Coop c = coopScript.front();
    coopScript.pop_front();
    return c;
}

bool FakeBackend::reset(const Presentation& p) {
    ++resets;
    if (resetFailures > 0) {
        --resetFailures;
        return false;
    }
    current = p;
    // A successful reset drops the remaining answers, so the next level asked is Ok. A failed one
    // keeps them.
    coopScript.clear();
    return true;
}

void FakeBackend::setRenderState(RS key, uint32_t value) {
    renderStates.emplace_back(key, value);
    rs_[size_t(key)] = value;
}

void FakeBackend::setStageState(int stage, TSS key, uint32_t value) {
    stageStates.push_back({stage, {key, value}});
    // Stages fold onto two slots, so stage 2 overwrites stage 0 here, while the record keeps the
    // number given.
    tss_[stage & 1][size_t(key)] = value;
}

void FakeBackend::setTexture(int stage, TextureId t) {
    textureBinds.emplace_back(stage, t);
    bound_[stage & 1] = t;
}

TextureLock FakeBackend::lock(TextureId t, LockUse) {
    ShadowStore::Tex* tex = store.get(t);
    return tex ? TextureLock{tex->bits.data(), tex->pitch} : TextureLock{};
}

bool FakeBackend::createVertexBuffer(int n) {
    ++vbCreated;
    store.vertices.assign(size_t(n), Vertex{});
    return true;
}

void FakeBackend::releaseVertexBuffer() {
    if (!store.vertices.empty())
        ++vbReleased;
    store.vertices.clear();
}

Vertex* FakeBackend::lockVB(int first, int count, bool discard) {
    vbLocks.push_back({first, count, discard});
    // The range may end exactly at the buffer's end: of 100 vertices, 10 from 90 are granted and
    // 11 from 90 are not.
    if (first < 0 || count < 0 || size_t(first + count) > store.vertices.size())
        return nullptr;
    return store.vertices.data() + first;
}

} // namespace gpu
