#pragma once
// The drawing backend under the graphics device. The device logic (start-up with its
// fallback chain, the frame, the state cache, the counters, the vertex stream's wrap rule)
// is portable and lives in graphics/device.cpp; a backend only carries out what it is told.
// Two backends: OpenGL 3.3 core (gl_backend.cpp, the real one) and null (null_backend.cpp,
// headless whole-program runs, PLAT_GPU=null); fault_backend.h wraps either with the faults
// PLAT_GPU_FAULT asks for. Unit tests install a scriptable fake (tests/support).
//
// Every code below is our own; only the texture-operation codes 1-7 are fixed, because the
// game packs them into its blend-mode words.
#include <cstdint>
#include <memory>
#include <vector>

namespace gpu {

enum class Format : uint8_t {
    Unknown = 0,
    R8G8B8,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
};
int bytesPerPixel(Format f);
const char* formatName(Format f);

enum class Coop : uint8_t { Ok, Lost, NotReset };
enum class VertexProcessing : uint8_t { Hardware, Mixed, Software };

enum class Prim : uint8_t { Points = 1, Lines, LineStrip, Triangles, TriangleStrip, TriangleFan };
// Vertices that primCount primitives of a kind take.
int primVertexCount(Prim p, int primCount);

struct DisplayMode {
    int width = 0, height = 0, refresh = 0;
    Format format = Format::Unknown;
};

struct Caps {
    bool textureAlpha = false, opModulate = false, opAdd = false;
};

struct Presentation {
    int width = 0, height = 0;
    Format format = Format::Unknown;
    bool windowed = true;
    int refresh = 0;
    bool operator==(const Presentation&) const = default;
};

enum class RS : uint8_t {
    ZEnable,
    ZWriteEnable,
    ZFunc,
    ShadeMode,
    CullMode,
    LastPixel,
    DitherEnable,
    AlphaRef,
    AlphaFunc,
    AlphaTestEnable,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    SpecularEnable,
    Lighting,
    Clipping,
    TextureFactor,
    Ambient,
    FogEnable,
    FogTableMode,
    FogVertexMode,
    RangeFogEnable,
    FogStart,
    FogEnd,
    FogDensity,
    ZBias,
    ColorVertex,
    LocalViewer,
    DiffuseMaterialSource,
    SpecularMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    VertexBlend,
    ClipPlaneEnable,
    SoftwareVertexProcessing,
    Count
};
enum class TSS : uint8_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    AddressU,
    AddressV,
    MagFilter,
    MinFilter,
    MipFilter,
    TexCoordIndex,
    Count
};

// Values of the states above.
namespace op { // texture operations (fixed: packed into blend-mode words)
constexpr uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5, Modulate4x = 6, Add = 7;
}
namespace arg {
constexpr uint32_t Diffuse = 0, Current = 1, Texture = 2;
}
namespace blend {
constexpr uint32_t Zero = 1, One = 2, SrcAlpha = 5, InvSrcAlpha = 6;
}
namespace cmp {
constexpr uint32_t Less = 2, LessEqual = 4, Greater = 5;
}
namespace addr {
constexpr uint32_t Wrap = 1, Clamp = 3;
}
namespace filter {
constexpr uint32_t None = 0, Point = 1, Linear = 2;
}
constexpr uint32_t kShadeGouraud = 2, kCullNone = 1, kMaterialMaterial = 0, kMaterialColor1 = 1, kMaterialColor2 = 2,
                   kFogNone = 0;
// The one vertex format: pre-transformed position, diffuse, specular, one texture coordinate.
constexpr uint32_t kVertexFormatTL = 0x1C4;

// A pre-transformed vertex: screen x, y, z, 1/w, diffuse and specular ARGB, u, v.
struct Vertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};
static_assert(sizeof(Vertex) == 32);

using TextureId = uint32_t; // 0: none

struct TextureLock {
    uint8_t* bits = nullptr;
    int pitch = 0;
};

// Write: the caller only writes, and names at unlock what it wrote; the rest of what the lock
// gives is undefined (so a backend need not keep or fetch the texture's contents).
// ReadWrite: the lock gives the texture's contents.
enum class LockUse : uint8_t { Write, ReadWrite };

// The part of a texture that a lock changed, in texels. Only that part is uploaded.
struct TextureRect {
    int x = 0, y = 0, width = 0, height = 0; // empty: nothing changed
    static TextureRect whole(int width, int height) { return {0, 0, width, height}; }
    bool empty() const { return width <= 0 || height <= 0; }
};

class Backend {
public:
    virtual ~Backend() = default;

    // --- the window the device draws into ---
    virtual bool hasWindow() = 0;
    virtual bool windowInForeground() = 0;
    // Full screen: the desktop-sized window; windowed: a bordered window with a client
    // area of width x height, centred on the desktop.
    virtual void applyWindowMode(bool fullScreen, int width, int height) = 0;
    virtual void windowClientSize(int* width, int* height) = 0;

    // --- library, instance, device ---
    virtual bool loadLibrary() = 0;
    virtual void unloadLibrary() = 0;
    virtual bool createInstance() = 0;
    virtual void releaseInstance() = 0;
    virtual bool hasInstance() = 0;
    virtual DisplayMode desktopMode() = 0;
    virtual Caps caps() = 0;
    virtual bool textureFormatSupported(Format backBuffer, Format texture) = 0;
    // True when the call reported success (hasDevice() may still be false).
    virtual bool createDevice(const Presentation& p, VertexProcessing vp) = 0;
    virtual void releaseDevice() = 0;
    virtual bool hasDevice() = 0;
    virtual Coop cooperativeLevel() = 0;
    virtual bool reset(const Presentation& p) = 0;

    // --- the frame ---
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual void clear(uint32_t argb, float z) = 0;
    virtual void setViewport(int x, int y, int width, int height) = 0;
    virtual void present() = 0;

    // --- states ---
    virtual void setRenderState(RS key, uint32_t value) = 0;
    virtual void setStageState(int stage, TSS key, uint32_t value) = 0;
    virtual void setTexture(int stage, TextureId texture) = 0;
    virtual void setVertexFormat(uint32_t fvf) = 0;
    virtual void setStream() = 0;

    // --- textures: a lock gives the whole texture (a new one is all zeros) ---
    virtual TextureId createTexture(int width, int height, Format format) = 0;
    virtual void releaseTexture(TextureId texture) = 0;
    virtual TextureLock lock(TextureId texture, LockUse use) = 0;
    // `changed`: what the caller wrote while it held the lock (clipped to the texture).
    virtual void unlock(TextureId texture, const TextureRect& changed) = 0;

    // --- the dynamic vertex stream ---
    virtual bool createVertexBuffer(int vertices) = 0;
    virtual void releaseVertexBuffer() = 0;
    virtual bool hasVertexBuffer() = 0;
    // discard: the old contents may go (the stream wrapped); otherwise nothing drawn from
    // the buffer this frame is overwritten.
    virtual Vertex* lockVB(int first, int count, bool discard) = 0;
    virtual void unlockVB() = 0;
    virtual void draw(Prim prim, int first, int primCount) = 0;

    // --- read-back of the back buffer, top row first, 0xAARRGGBB (alpha 255) ---
    virtual bool readBack(std::vector<uint32_t>& pixels, int* width, int* height) = 0;

    // --- merging of draws ---
    // A backend may hold a draw back and issue it together with the following draws of the
    // same state as one call of its graphics library; whatever could change the picture of a
    // held draw (a state or texture change, an upload, a stream wrap, clear, present,
    // read-back, reset, shut-down) issues it first. The picture is the same either way.
    struct DrawCalls {
        int thisFrame = 0; // issued since the frame began (draws still held back not included)
        int lastFrame = 0; // the whole of the last presented frame
    };
    // Calls really issued to the graphics library (none for backends that draw nothing).
    virtual DrawCalls drawCalls() { return {}; }
    // What the last presented frame asked of the graphics library: draw calls, textures
    // bound for drawing, changes of shader program and of the blending state, and the
    // vertices drawn. PLAT_GPU_STATS=FILE writes one line per presented frame to FILE: the
    // moment of the present (CLOCK_MONOTONIC, ms), then these five.
    struct FrameStats {
        int draws = 0, textureBinds = 0, programChanges = 0, blendChanges = 0, vertices = 0;
    };
    virtual FrameStats lastFrameStats() { return {}; }
    // Off: every draw is issued on its own, at once (for comparing pictures). PLAT_GPU_NOBATCH=1
    // starts the OpenGL backend with merging off. PLAT_GPU_NOSHARE=1 gives every texture a
    // GL texture of its own and every blend word's texture operations a program of their own,
    // as draws were merged before: otherwise textures of one size and format are layers of
    // one GL texture, so that a change of texture does not cut a run, and a plain picture
    // (texture as it is) shares the program of tinted ones where its colour is white.
    virtual void setMerging(bool on) { (void)on; }
    virtual bool merging() { return false; }
    // True while frames are drawn straight into the window (no off-screen copy).
    virtual bool drawsIntoWindow() const { return false; }
};

// The backend the device uses: the one installed for testing, else PLAT_GPU=null or a
// window without OpenGL gives the null backend, otherwise OpenGL; wrapped in the faults of
// PLAT_GPU_FAULT when it is set.
Backend* currentBackend();
// Tests install their own (not owned); nullptr goes back to the automatic choice.
void installBackend(Backend* backend);

std::unique_ptr<Backend> makeNullBackend();
std::unique_ptr<Backend> makeGLBackend();

// Texture storage and the vertex array kept on the CPU, for the backends that keep nothing
// anywhere else (null, the tests' fake): a lock returns the texture's copy (zeroed at
// creation, kept between locks).
class ShadowStore {
public:
    struct Tex {
        int width = 0, height = 0, pitch = 0;
        Format format = Format::Unknown;
        std::vector<uint8_t> bits;
        bool live = false;
    };
    // Extra bytes at the end of every texture row (tests: code must honour the pitch).
    int pitchPad = 0;
    TextureId create(int width, int height, Format format);
    void release(TextureId id);
    Tex* get(TextureId id);
    size_t liveCount() const;

    std::vector<Vertex> vertices;

private:
    std::vector<Tex> textures_; // id = index + 1
};

} // namespace gpu
