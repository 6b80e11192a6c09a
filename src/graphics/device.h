#pragma once
// The drawing device: start-up and shut-down, the frame, presentation, the render-state
// cache, the per-frame counters and the dynamic vertex stream that every drawing call
// writes into.
#include "platform/gpu/backend.h"

#include <cstdint>
#include <vector>

// width x height back buffer, 32 or 16 bits, fullScreen = the shell's mode flags (any
// non-zero value is full screen; the value is kept and read back unchanged).
// 0 success or nothing to do; 1 no device object; 2 a required capability is missing while
// the window is in the background; 3 the same in the foreground (the player was told);
// 4 no device after creation.
int grInit(int width, int height, int bits, int fullScreen);
// Closes the device and frees every picture.
void grDone();
int grBeginScene();
// Frame start: grBeginScene, then the back buffer cleared to opaque black.
int grFrameStart();
void grEndScene();
void grFlip();

// A frame's signature: what each batch drew (blend, textures, vertices) and the texture
// uploads since the last frame. Two frames of the same signature show the same picture,
// so a frame loop with nothing moving need not draw again.
uint64_t grLastFrameSignature();
// A measuring frame: the draws between the two calls reach no backend; grProbeEnd answers
// their signature (0 when the device cannot draw).
void grProbeBegin();
uint64_t grProbeEnd();
// Asks for the driver's shaders of every blend state, with the texture pages there are then,
// to be made ready at the next frame's start, before its clear (nothing of it shows): a
// level calls it once it has loaded, so that the first sprite of a state in play does not
// wait for the driver to compile it.
void grWarmUp();
// Called by the texture layer whenever a picture's pixels reach the backend.
void grTextureChanged();
// Release and re-create what does not survive a device reset (the vertex stream).
void grKillFocus();
void grSetFocus();
// True while the device object exists.
bool grIsReady();
// Back-buffer width, height, colour bits and 1 when not windowed; all 0 without a device.
void grGetMode(int* width, int* height, int* bits, int* fullScreen);
// The mode flags last passed to grInit (what the shell flips on Alt+Enter).
int grGetFullScreenFlags();
// Sprite list, texture pages and the frame counters into "gerr.log".
void grDBGOut();
// The back buffer as a PNG file (top row first); false when there is nothing to save.
bool grSaveScreenshot(const char* path);
// A picture read with grReadBackBuffer, saved as a PNG file.
bool grSavePicture(const char* path, const std::vector<uint32_t>& pixels, int width, int height);
// The back buffer read back, 0xAARRGGBB, top row first.
bool grReadBackBuffer(std::vector<uint32_t>& pixels, int* width, int* height);

// --- blend-mode words ----------------------------------------------------------------
constexpr uint32_t BLEND_TEX = 0x1E010202;          // texture as it is
constexpr uint32_t BLEND_TEX_TINT = 0x1E010404;     // texture x colour
constexpr uint32_t BLEND_TEX_FADE = 0x1E010204;     // texture colour, texture alpha x colour alpha
constexpr uint32_t BLEND_TEX_ADDITIVE = 0x1F010404; // texture x colour added to the picture
constexpr uint32_t BLEND_FLAT_ALPHA = 0x1E010303;   // untextured, translucent
constexpr uint32_t BLEND_FLAT = 0x1E010301;         // untextured, opaque
constexpr uint32_t BLEND_TEX_ADD = 0x1E010702;      // texture + colour (particles)
constexpr uint32_t BLEND_DIFFUSE = 0x1E010101;      // vertex colour only, no test or blend

struct sBlendState {
    uint32_t alphaOp, colourOp, stage1Op;
    bool alphaTestAndBlend;
    uint32_t srcBlend, destBlend; // meaningful when alphaTestAndBlend or additive
    bool unbind0, unbind1;
};
sBlendState grDecodeBlend(uint32_t word);

// --- pixel formats of textures ---------------------------------------------------------
struct sTexFormat {
    gpu::Format code = gpu::Format::Unknown;
    uint8_t bits[4] = {};  // red, green, blue, alpha
    uint8_t shift[4] = {}; // red, green, blue, alpha
    int bytesPerPixel = 0;
};
const sTexFormat& grColourFormat(); // opaque pictures
const sTexFormat& grAlphaFormat();  // graded transparency
const sTexFormat& grMaskFormat();   // one-bit transparency
sTexFormat grDescribeFormat(gpu::Format f);

struct sClipRect {
    int x = 0, y = 0, width = 0, height = 0;
};
const sClipRect& grClipRect();
// -1 no usable device, 0 ready outside a frame, 1 inside a frame.
int grSceneState();
// The presentation of the device (what a reset restores).
const gpu::Presentation& grPresentation();

// --- the render-state cache (a value equal to the cached one is not sent) ----------------
void grSetRenderState(gpu::RS key, uint32_t value);
void grSetStageState(int stage, gpu::TSS key, uint32_t value);
void grSetTexture(int stage, gpu::TextureId texture);
void grSetBlend(uint32_t word);

// --- the vertex stream: 2048 vertices -------------------------------------------------
constexpr int GR_STREAM_VERTICES = 2048;
// Applies the blend word and binds the textures through the cache, then gives room for n
// vertices: appended (no-overwrite lock) while n places remain, otherwise from the start of
// the buffer (discarding lock). nullptr outside a frame or when n does not fit at all.
gpu::Vertex* grBeginBatch(int n, uint32_t blend, gpu::TextureId tex0, gpu::TextureId tex1 = 0);
// Draws the batch's vertices as primCount primitives.
void grDrawBatch(gpu::Prim prim, int primCount);

// --- per-frame counters, zeroed at every grFlip -----------------------------------------
struct sGrCounters {
    int setMaterial, setTexture, setRenderState, setTextureStageState, setVertexShader, drawPrimitive, polygons,
        vertices;
};
const sGrCounters& grCounters();

// --- registries ----------------------------------------------------------------------
// A growable array of object pointers: room for 200 at first, growing by half when full; a
// removed object leaves its entry empty for the next one.
template <class T> class CBaseCounterManager {
public:
    CBaseCounterManager() : items_(200, nullptr) {}
    int Add(T* item) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (!items_[i]) {
                items_[i] = item;
                return int(i);
            }
        size_t old = items_.size();
        items_.resize(old + old / 2, nullptr);
        items_[old] = item;
        return int(old);
    }
    void Remove(T* item) {
        for (T*& p : items_)
            if (p == item)
                p = nullptr;
    }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item)
                return int(i);
        return -1;
    }
    // Deletes every object still registered, whatever its reference count.
    void DeleteAll() {
        for (T*& p : items_) {
            T* q = p;
            p = nullptr;
            delete q;
        }
    }
    int Capacity() const { return int(items_.size()); }
    T* At(int i) const { return i >= 0 && size_t(i) < items_.size() ? items_[size_t(i)] : nullptr; }

private:
    std::vector<T*> items_;
};

// A device texture that must be made again after the device is re-created.
class CDeviceTexture {
public:
    virtual ~CDeviceTexture() = default;
    virtual void Create() = 0;
    virtual void ReleaseTexture() = 0;
};

// Fatal start-up failures end the process after their message box; tests replace the end.
using GrFatalHandler = void (*)(int code);
void grSetFatalHandler(GrFatalHandler handler);

// The backend of the running device (nullptr before grInit); for the picture code.
gpu::Backend* grBackend();
