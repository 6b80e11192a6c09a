#include "graphics/device.h"

#include "files/log.h"
#include "graphics/texture.h"
#include "platform/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using gpu::Format;
using gpu::RS;
using gpu::TSS;

namespace {

// The cache entries are 64 bits wide so that this lies outside the range of 32-bit state values,
// including 0xFFFFFFFF, which TextureFactor really takes.
constexpr uint64_t kUnknown = ~uint64_t(0); // a cached value that matches nothing

struct Device {
    gpu::Backend* be = nullptr;
    gpu::Presentation pp;
    int bits = 0;
    int fullScreenFlags = 0;
    int appliedFull = -1; // the mode last applied; -1 unknown
    int scene = -1;
    bool recorded = false; // a presentation was recorded by grInit
    sTexFormat colour, alpha, mask;
    sClipRect clip;
    uint64_t rs[size_t(RS::Count)];
    uint64_t tss[2][size_t(TSS::Count)];
    uint64_t tex[2];
    uint64_t fvf, blendWord;
    int fill = 0;       // next free place in the stream
    int batchFirst = 0; // first vertex of the open batch
    int batchCount = 0;
    sGrCounters counters{};
    int flipSizedFor = -1; // the back-buffer width grFlip last sized the window for
    // The frame's signature (FNV-1a over what it drew) and the last finished frame's.
    uint64_t signature = 0, lastSignature = 0;
    uint32_t textureChanges = 0;
    bool probe = false;
    bool warmUpDue = false; // grWarmUp asked for it
    int probeSavedScene = -1;
    gpu::Vertex* batchVertices = nullptr;
    std::vector<gpu::Vertex> probeVertices;
};

Device g;

void fatalExit(int code) { std::exit(code); }
GrFatalHandler g_fatal = fatalExit;

// A local static is built on first use, so a texture registered during static initialisation
// elsewhere still finds the manager ready.
CBaseCounterManager<CDeviceTexture>& deviceTextures() {
    static CBaseCounterManager<CDeviceTexture> r;
    return r;
}

// An installed handler may return, so callers still have to leave with an error code after this.
void fatal(const char* text) {
    plat::messageBox("Error", text);
    g_fatal(1);
}

constexpr uint64_t kSignatureStart = 14695981039346656037ull;

void sign(const void* data, size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t h = g.signature;
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    g.signature = h;
}

void startSignature() {
    g.signature = kSignatureStart;
    sign(&g.textureChanges, sizeof g.textureChanges);
    sign(&g.pp.width, sizeof g.pp.width);
    sign(&g.pp.height, sizeof g.pp.height);
}

// Needed at the start of a scene, because a reset or new device no longer holds the states
// remembered here; without it the setters would skip calls the device needs.
void invalidateCache() {
    std::fill(std::begin(g.rs), std::end(g.rs), kUnknown);
    for (auto& s : g.tss)
        std::fill(std::begin(s), std::end(s), kUnknown);
    g.tex[0] = g.tex[1] = kUnknown;
    g.fvf = g.blendWord = kUnknown;
}

void sizeWindow() { g.be->applyWindowMode(!g.pp.windowed, g.pp.width, g.pp.height); }

void chooseTextureFormats() {
    struct Entry {
        Format f;
        bool toColour, toAlpha, toMask;
    };
    static const Entry k32[] = {{Format::A8R8G8B8, true, true, true},
                                {Format::X8R8G8B8, true, false, false},
                                {Format::R8G8B8, true, false, false}};
    static const Entry k16[] = {{Format::A4R4G4B4, true, true, true},
                                {Format::A1R5G5B5, false, false, true},
                                {Format::X1R5G5B5, true, false, false},
                                {Format::R5G6B5, true, false, false}};
    // Follows the back-buffer format actually obtained, not the depth asked for.
    bool deep = g.pp.format == Format::X8R8G8B8 || g.pp.format == Format::R8G8B8;
    const Entry* list = deep ? k32 : k16;
    size_t n = deep ? std::size(k32) : std::size(k16);
    // Cleared first, so a use for which no listed format is supported does not keep the choice
    // from an earlier mode.
    g.colour = g.alpha = g.mask = sTexFormat{};
    // In a fixed order; each supported format overwrites what it is listed for.
    for (size_t i = 0; i < n; ++i) {
        if (!g.be->textureFormatSupported(g.pp.format, list[i].f))
            continue;
        sTexFormat d = grDescribeFormat(list[i].f);
        // The last supported entry wins. If all three deep formats are supported, colour ends as
        // R8G8B8, while alpha and mask stay with A8R8G8B8; if only the first is, it serves all
        // three.
        if (list[i].toColour)
            g.colour = d;
        if (list[i].toAlpha)
            g.alpha = d;
        if (list[i].toMask)
            g.mask = d;
    }
}

bool tryCreate() {
    // Goes from hardware to software vertex processing and stops at the first that works.
    for (gpu::VertexProcessing vp :
         {gpu::VertexProcessing::Hardware, gpu::VertexProcessing::Mixed, gpu::VertexProcessing::Software})
        if (g.be->createDevice(g.pp, vp))
            return true;
    return false;
}

// grDone in both forms: reinit keeps the sprites registered (without their pixels).
void shutDown(bool reinit) {
    if (!g.be)
        return;
    // Order matters: the scene is closed, then the vertex buffer, the sprite pixels and the
    // textures are given up, and only then the device they were made on, followed by the instance
    // and the library.
    grEndScene();
    grKillFocus();
    auto& sprites = grSprites();
    for (int i = 0; i < sprites.Capacity(); ++i)
        if (CPlaneAnim* s = sprites.At(i))
            ReleaseSpritePixels(s);
    auto& texs = deviceTextures();
    for (int i = 0; i < texs.Capacity(); ++i)
        if (CDeviceTexture* t = texs.At(i))
            t->ReleaseTexture();
    if (!reinit) {
        sprites.DeleteAll();
        grPages().DeleteAll();
        texs.DeleteAll();
    }
    g.be->releaseDevice();
    g.be->releaseInstance();
    g.be->unloadLibrary();
    g.scene = -1;
    g.counters = sGrCounters{};
    // For a reinit the backend, the presentation and the recorded flag stay, so that if grInit
    // fails early, a later grBeginScene can try again with the same mode.
    if (!reinit) {
        g.be = nullptr;
        g.recorded = false;
        g.appliedFull = -1;
        g.pp = gpu::Presentation{};
        g.bits = 0;
    }
}

void setFrameStates() {
    using namespace gpu;
    // These calls go through the cache, so they reach the device only because grBeginScene has
    // just emptied it.
    grSetStageState(0, TSS::AddressU, addr::Clamp);
    grSetStageState(0, TSS::AddressV, addr::Clamp);
    grSetStageState(0, TSS::ColorOp, op::Modulate);
    grSetStageState(0, TSS::ColorArg1, arg::Texture);
    grSetStageState(0, TSS::ColorArg2, arg::Diffuse);
    grSetStageState(0, TSS::AlphaOp, op::Modulate);
    grSetStageState(0, TSS::AlphaArg1, arg::Texture);
    grSetStageState(0, TSS::AlphaArg2, arg::Diffuse);
    grSetStageState(0, TSS::MagFilter, filter::Linear);
    grSetStageState(0, TSS::MinFilter, filter::Linear);
    grSetStageState(0, TSS::MipFilter, filter::None);
    grSetStageState(0, TSS::TexCoordIndex, 0);
    grSetStageState(1, TSS::AddressU, addr::Wrap);
    grSetStageState(1, TSS::AddressV, addr::Wrap);
    // The second stage stays off until a blend word turns it on.
    grSetStageState(1, TSS::ColorOp, op::Disable);
    grSetStageState(1, TSS::AlphaOp, op::Disable);
    grSetStageState(1, TSS::ColorArg1, arg::Texture);
    grSetStageState(1, TSS::ColorArg2, arg::Current);
    grSetStageState(1, TSS::MagFilter, filter::Linear);
    grSetStageState(1, TSS::MinFilter, filter::Linear);
    grSetStageState(1, TSS::MipFilter, filter::None);
    grSetStageState(1, TSS::TexCoordIndex, 1);
    // AlphaRef 1 with Greater means that, once grSetBlend enables the test, alpha 0 and 1 are
    // dropped and 2 passes. The blend factors set here hold until a blend word whose top byte is
    // 30 or 31.
    static const std::pair<RS, uint32_t> states[] = {
        {RS::ZEnable, 0},
        {RS::ZWriteEnable, 1},
        {RS::ZFunc, cmp::LessEqual},
        {RS::ShadeMode, kShadeGouraud},
        {RS::CullMode, kCullNone},
        {RS::LastPixel, 1},
        {RS::DitherEnable, 1},
        {RS::AlphaRef, 1},
        {RS::AlphaFunc, cmp::Greater},
        {RS::AlphaTestEnable, 0},
        {RS::AlphaBlendEnable, 0},
        {RS::SrcBlend, blend::SrcAlpha},
        {RS::DestBlend, blend::InvSrcAlpha},
        {RS::SpecularEnable, 1},
        {RS::Lighting, 0},
        {RS::Clipping, 1},
        {RS::TextureFactor, 0xFFFFFFFF},
        {RS::Ambient, 0xFFFFFFFF},
        {RS::FogEnable, 0},
        {RS::FogTableMode, kFogNone},
        {RS::FogVertexMode, kFogNone},
        {RS::RangeFogEnable, 0},
        {RS::FogStart, 0},
        {RS::FogEnd, 0},
        {RS::FogDensity, 0},
        {RS::ZBias, 0},
        {RS::ColorVertex, 0},
        {RS::LocalViewer, 0},
        {RS::DiffuseMaterialSource, kMaterialColor1},
        {RS::SpecularMaterialSource, kMaterialColor2},
        {RS::AmbientMaterialSource, kMaterialMaterial},
        {RS::EmissiveMaterialSource, kMaterialMaterial},
        {RS::VertexBlend, 0},
        {RS::ClipPlaneEnable, 0},
        {RS::SoftwareVertexProcessing, 0},
    };
    for (const auto& [k, v] : states)
        grSetRenderState(k, v);
}

} // namespace

// --- formats -------------------------------------------------------------------------

sTexFormat grDescribeFormat(Format f) {
    struct Row {
        Format f;
        uint8_t bits[4], shift[4];
    };
    // For each channel in the order red, green, blue, alpha: its width and the position of its
    // lowest bit. In R5G6B5 green has 6 bits starting at bit 5. A channel with 0 bits is absent,
    // and its shift means nothing.
    static const Row rows[] = {
        {Format::A8R8G8B8, {8, 8, 8, 8}, {16, 8, 0, 24}}, {Format::X8R8G8B8, {8, 8, 8, 0}, {16, 8, 0, 0}},
        {Format::R8G8B8, {8, 8, 8, 0}, {16, 8, 0, 0}},    {Format::A4R4G4B4, {4, 4, 4, 4}, {8, 4, 0, 12}},
        {Format::A1R5G5B5, {5, 5, 5, 1}, {10, 5, 0, 15}}, {Format::X1R5G5B5, {5, 5, 5, 0}, {10, 5, 0, 0}},
        {Format::R5G6B5, {5, 6, 5, 0}, {11, 5, 0, 0}},
    };
    // A format that is not in the table gives the default description.
    sTexFormat d;
    for (const Row& r : rows)
        if (r.f == f) {
            d.code = f;
            std::copy(std::begin(r.bits), std::end(r.bits), d.bits);
            std::copy(std::begin(r.shift), std::end(r.shift), d.shift);
            d.bytesPerPixel = gpu::bytesPerPixel(f);
        }
    return d;
}

const sTexFormat& grColourFormat() { return g.colour; }
const sTexFormat& grAlphaFormat() { return g.alpha; }
const sTexFormat& grMaskFormat() { return g.mask; }
const sClipRect& grClipRect() { return g.clip; }
int grSceneState() { return g.scene; }
const gpu::Presentation& grPresentation() { return g.pp; }
gpu::Backend* grBackend() { return g.be; }
const sGrCounters& grCounters() { return g.counters; }
void grSetFatalHandler(GrFatalHandler handler) { g_fatal = handler ? handler : fatalExit; }

// --- start-up and shut-down ------------------------------------------------------------

int grInit(int width, int height, int bits, int fullScreen) {
    bool windowed = fullScreen == 0;
    // Nothing is rebuilt when the same mode is already up. The scene value must be 0 or 1 for
    // this, which is why grBeginScene sets it to -1 before asking for a rebuild.
    if (g.scene >= 0 && width == g.pp.width && height == g.pp.height && windowed == g.pp.windowed && bits == g.bits)
        return 0;
    g.fullScreenFlags = fullScreen;
    if (!g.be)
        g.be = gpu::currentBackend();
    if (!g.be || !g.be->hasWindow()) {
        fatal("Window not created");
        return 4; // only when the fatal handler returns (tests)
    }
    // Comes after the backend check, as it does nothing without a backend, and before the library
    // is loaded again, as it unloads it.
    shutDown(true);

    if (!g.be->loadLibrary()) {
        fatal("The program need DirectX 8.0 or higher version");
        return 4;
    }
    if (!g.be->createInstance())
        return 1;

    gpu::DisplayMode desk = g.be->desktopMode();
    gpu::Caps caps = g.be->caps();
    if (!caps.textureAlpha || !caps.opModulate || !caps.opAdd) {
        // In the foreground the user is told and the answer is 3; in the background no message
        // appears, the instance is released and the answer is 2.
        if (g.be->windowInForeground()) {
            logWrite("ERROR: Video card compatible with DirectX 8.0 or higher version not found\n");
            plat::messageBox("Error", "Video card compatible with DirectX 8.0 or higher version not found");
            return 3;
        }
        g.be->releaseInstance();
        return 2;
    }

    g.bits = bits;
    g.pp = gpu::Presentation{};
    g.pp.width = width;
    g.pp.height = height;
    g.pp.windowed = windowed;
    if (windowed) {
        // A windowed back buffer takes the desktop's format, whatever depth was asked for; bits
        // still records the request.
        g.pp.format = desk.format;
        g.pp.refresh = 0;
    } else {
        g.pp.format = bits == 32 ? Format::X8R8G8B8 : Format::R5G6B5;
        // A desktop at 60 Hz keeps 60, one at 120 Hz gets 85.
        g.pp.refresh = std::min(desk.refresh, 85);
    }
    // Set before creation is tried, so grBeginScene has a mode to retry even if creation fails.
    g.recorded = true;

    // Each retry keeps the changes before it.
    bool created = tryCreate();
    // For 32 bits in full screen the attempts are X8R8G8B8 at the chosen refresh, the same at
    // refresh 0, R8G8B8, then R5G6B5 and X1R5G5B5, all still at refresh 0.
    for (int step = 0; !created && step < 4; ++step) {
        switch (step) {
        case 0:
            g.pp.refresh = 0;
            break;
        case 1:
            g.pp.format = g.bits == 32 ? Format::R8G8B8 : Format::X1R5G5B5;
            break;
        case 2:
            // The recorded depth drops too, so grGetMode reports 16 and a later recovery asks for
            // 16.
            g.bits = 16;
            g.pp.format = Format::R5G6B5;
            break;
        case 3:
            g.pp.format = Format::X1R5G5B5;
            break;
        }
        created = tryCreate();
    }
    if (!created) {
        fatal("The program needs video hardware supported DirectX 8.0 or higher version");
        return 4;
    }
    if (!g.be->hasDevice())
        return 4;

    // Has to come after the retries, which may have changed the back-buffer format, and before the
    // pictures are loaded again.
    chooseTextureFormats();

    g.appliedFull = windowed ? 0 : 1;
    sizeWindow();
    g.flipSizedFor = -1;
    g.clip = sClipRect{0, 0, width, height};
    g.be->setViewport(0, 0, width, height);
    grSetFocus();
    g.scene = 0;

    // A change of mode keeps every picture: reload them all from their files.
    auto& sprites = grSprites();
    for (int i = 0; i < sprites.Capacity(); ++i)
        if (CPlaneAnim* s = sprites.At(i))
            LoadSpritePixels(s);
    auto& texs = deviceTextures();
    for (int i = 1; i < texs.Capacity(); ++i)
        if (CDeviceTexture* t = texs.At(i))
            t->Create();
    return 0;
}

void grDone() { shutDown(false); }

// Asks for the instance, not the device, so it can be true while the device is lost.
bool grIsReady() { return g.be && g.be->hasInstance(); }

void grGetMode(int* width, int* height, int* bits, int* fullScreen) {
    bool ready = grIsReady();
    *width = ready ? g.pp.width : 0;
    *height = ready ? g.pp.height : 0;
    *bits = ready ? g.bits : 0;
    *fullScreen = ready ? (g.pp.windowed ? 0 : 1) : 0;
}

int grGetFullScreenFlags() { return g.fullScreenFlags; }

void grKillFocus() {
    // Direct3D refuses a reset while resources of the default pool are held, so grBeginScene calls
    // this before it tries one. An open batch is forgotten with the buffer.
    if (g.be)
        g.be->releaseVertexBuffer();
    g.fill = 0;
    g.batchCount = 0;
}

void grSetFocus() {
    // Creates a buffer only when there is a device and none is held, so a repeated call just
    // rewinds the stream.
    if (g.be && g.be->hasDevice() && !g.be->hasVertexBuffer())
        g.be->createVertexBuffer(GR_STREAM_VERTICES);
    g.fill = 0;
}

// --- the frame -----------------------------------------------------------------------

int grBeginScene() {
    if (g.scene == 1)
        return 0;
    if (!g.be || !g.recorded)
        return 1;
    if (!g.be->hasDevice() || g.be->cooperativeLevel() != gpu::Coop::Ok) {
        grKillFocus();
        bool ok = g.be->hasDevice() && g.be->reset(g.pp);
        if (!ok) {
            g.scene = -1;
            int r = grInit(g.pp.width, g.pp.height, g.bits, g.fullScreenFlags);
            if (r != 0)
                return r;
        } else {
            grSetFocus();
        }
    }
    if (g.scene < 0)
        return 1;
    g.be->beginScene();
    g.scene = 1;
    startSignature();
    g.fill = 0;
    g.batchCount = 0;
    invalidateCache();
    grSetTexture(0, 0);
    grSetTexture(1, 0);
    setFrameStates();
    return 0;
}

void grWarmUp() { g.warmUpDue = true; }

namespace {

// Draws of no area in every blend state, each on its own (a call of the driver each), with
// a texture page of every format, sampled nearest and linear (the game draws no specular
// colour): what the driver prepares its shaders by.
void warmUp() {
    std::vector<gpu::TextureId> pages;
    std::vector<gpu::Format> formats;
    for (int i = 0; i < grPages().Capacity(); ++i)
        if (const CTexturePage* p = grPages().At(i);
            p && p->texture && std::find(formats.begin(), formats.end(), p->format.code) == formats.end()) {
            formats.push_back(p->format.code);
            pages.push_back(p->texture);
        }
    const std::vector<gpu::TextureId> untextured = {0};
    bool merging = g.be->merging();
    g.be->setMerging(false);
    for (uint32_t word : {BLEND_TEX, BLEND_TEX_TINT, BLEND_TEX_FADE, BLEND_TEX_ADDITIVE, BLEND_TEX_ADD,
                          BLEND_FLAT_ALPHA, BLEND_FLAT, BLEND_DIFFUSE}) {
        bool textured = !grDecodeBlend(word).unbind0;
        for (gpu::TextureId page : textured ? pages : untextured)
            for (float x : {15.5f, 15.75f}) // a whole pixel (sampled nearest) and a fraction
                if (gpu::Vertex* v = grBeginBatch(4, word, page)) {
                    for (int k = 0; k < 4; ++k)
                        v[k] = gpu::Vertex{x, x, 0.5f, 0.5f, 0xFFFFFFFFu, 0, 0.0f, 0.0f};
                    grDrawBatch(gpu::Prim::TriangleStrip, 2);
                }
    }
    g.be->setMerging(merging);
}

} // namespace

int grFrameStart() {
    int r = grBeginScene();
    if (r != 0)
        return r;
    if (g.scene == 1 && g.warmUpDue && !g.probe) {
        g.warmUpDue = false;
        warmUp();
    }
    if (g.scene == 1)
        g.be->clear(0xFF000000u, 1.0f);
    return 0;
}

void grEndScene() {
    // Does nothing unless a scene is open, so grFlip and shutDown can call it at any point.
    if (g.scene == 1 && g.be) {
        g.be->endScene();
        g.scene = 0;
    }
}

void grFlip() {
    if (!g.be || !g.be->hasWindow() || !g.be->hasDevice())
        return;
    grEndScene();
    g.lastSignature = g.signature;
    // Windowed only (in full screen the client never matches the back buffer), and once
    // per size, so a window manager that refuses the size is not asked every frame.
    if (g.pp.windowed) {
        int cw = 0, ch = 0;
        g.be->windowClientSize(&cw, &ch);
        if (cw != g.pp.width && g.flipSizedFor != g.pp.width) {
            sizeWindow();
            g.flipSizedFor = g.pp.width;
        }
    }
    if (g.be->cooperativeLevel() == gpu::Coop::Ok)
        g.be->present();
    g.counters = sGrCounters{};
}

// --- blend words and the cache -------------------------------------------------------------

sBlendState grDecodeBlend(uint32_t word) {
    // One byte per part, from the lowest: alpha operation, colour operation, second-stage
    // operation, frame-buffer code. The word 0x1F010404 gives 4, 4, 1 and 31: test and blend are
    // on, the factors are SrcAlpha and One, and the second texture is unbound.
    sBlendState s{};
    s.alphaOp = word & 0xFF;
    s.colourOp = (word >> 8) & 0xFF;
    s.stage1Op = (word >> 16) & 0xFF;
    uint32_t fb = word >> 24;
    // Off only when the alpha operation is below 2 and the code is not 31; adding needs blending
    // even without an alpha operation.
    s.alphaTestAndBlend = !(s.alphaOp < 2 && fb != 31);
    s.srcBlend = gpu::blend::SrcAlpha;
    s.destBlend = gpu::blend::InvSrcAlpha;
    if (fb == 31) {
        // Without an alpha operation the colour is added at full strength, otherwise in proportion
        // to its alpha.
        s.srcBlend = s.alphaOp < 2 ? gpu::blend::One : gpu::blend::SrcAlpha;
        s.destBlend = gpu::blend::One;
    }
    s.unbind0 = s.colourOp == 3;
    s.unbind1 = s.stage1Op == 1;
    return s;
}

void grSetRenderState(RS key, uint32_t value) {
    uint64_t& c = g.rs[size_t(key)];
    // Without a backend the cache stays untouched, so the value is not mistaken for one already
    // sent.
    if (c == value || !g.be)
        return;
    c = value;
    g.be->setRenderState(key, value);
    ++g.counters.setRenderState;
}

void grSetStageState(int stage, TSS key, uint32_t value) {
    uint64_t& c = g.tss[stage & 1][size_t(key)];
    if (c == value || !g.be)
        return;
    c = value;
    g.be->setStageState(stage & 1, key, value);
    ++g.counters.setTextureStageState;
}

void grSetTexture(int stage, gpu::TextureId texture) {
    uint64_t& c = g.tex[stage & 1];
    if (c == texture || !g.be)
        return;
    c = texture;
    g.be->setTexture(stage & 1, texture);
    ++g.counters.setTexture;
}

void grSetBlend(uint32_t word) {
    // A repeated word skips all the steps below. A state this function sets, if changed directly
    // through the other setters in between, is therefore not put back by the same word.
    if (g.blendWord == word || !g.be)
        return;
    g.blendWord = word;
    sBlendState s = grDecodeBlend(word);
    grSetStageState(0, TSS::ColorOp, s.colourOp);
    if (s.unbind0)
        grSetTexture(0, 0);
    grSetStageState(1, TSS::ColorOp, s.stage1Op);
    if (s.unbind1)
        grSetTexture(1, 0);
    grSetRenderState(RS::AlphaTestEnable, s.alphaTestAndBlend ? 1 : 0);
    grSetRenderState(RS::AlphaBlendEnable, s.alphaTestAndBlend ? 1 : 0);
    grSetStageState(0, TSS::AlphaOp, s.alphaOp);
    uint32_t fb = word >> 24;
    // Other codes leave the factors as the last such word or the start of the scene set them.
    if (fb == 30 || fb == 31) {
        grSetRenderState(RS::SrcBlend, s.srcBlend);
        grSetRenderState(RS::DestBlend, s.destBlend);
    }
    // Only emptying the cache resets fvf, so format and stream are set once per scene, with its
    // first blend word.
    if (g.fvf != gpu::kVertexFormatTL) {
        g.fvf = gpu::kVertexFormatTL;
        g.be->setVertexFormat(gpu::kVertexFormatTL);
        ++g.counters.setVertexShader;
        g.be->setStream();
    }
}

// --- the vertex stream -----------------------------------------------------------------

uint64_t grLastFrameSignature() { return g.lastSignature; }

void grTextureChanged() { ++g.textureChanges; }

void grProbeBegin() {
    if (g.probe)
        return;
    g.probe = true;
    g.probeSavedScene = g.scene;
    if (g.scene == 0)
        g.scene = 1; // the draws go on, measured only
    startSignature();
}

uint64_t grProbeEnd() {
    if (!g.probe)
        return 0;
    g.probe = false;
    bool drew = g.scene == 1;
    g.scene = g.probeSavedScene;
    g.batchCount = 0;
    return drew ? g.signature : 0;
}

gpu::Vertex* grBeginBatch(int n, uint32_t blend, gpu::TextureId tex0, gpu::TextureId tex1) {
    g.batchCount = 0;
    if (g.scene != 1 || n <= 0 || n > GR_STREAM_VERTICES || (!g.probe && !g.be->hasVertexBuffer()))
        return nullptr;
    sBlendState s = grDecodeBlend(blend);
    gpu::TextureId bound[2] = {s.unbind0 ? 0 : tex0, s.unbind1 ? 0 : tex1};
    sign(&blend, sizeof blend);
    sign(bound, sizeof bound);
    sign(&g.clip, sizeof g.clip);
    if (g.probe) {
        g.probeVertices.resize(size_t(n));
        g.batchVertices = g.probeVertices.data();
        g.batchCount = n;
        return g.batchVertices;
    }
    grSetBlend(blend);
    if (!s.unbind0)
        grSetTexture(0, tex0);
    if (!s.unbind1)
        grSetTexture(1, tex1);
    bool discard = GR_STREAM_VERTICES - g.fill < n;
    if (discard)
        g.fill = 0;
    gpu::Vertex* v = g.be->lockVB(g.fill, n, discard);
    if (!v)
        return nullptr;
    g.batchVertices = v;
    g.batchFirst = g.fill;
    g.batchCount = n;
    g.fill += n;
    return v;
}

void grDrawBatch(gpu::Prim prim, int primCount) {
    if (g.batchCount <= 0 || g.scene != 1)
        return;
    sign(&prim, sizeof prim);
    sign(&primCount, sizeof primCount);
    sign(g.batchVertices, sizeof(gpu::Vertex) * size_t(g.batchCount));
    if (g.probe) {
        g.batchCount = 0;
        return;
    }
    g.be->unlockVB();
    int need = gpu::primVertexCount(prim, primCount);
    if (need > 0 && need <= g.batchCount)
        g.be->draw(prim, g.batchFirst, primCount);
    ++g.counters.drawPrimitive;
    g.counters.vertices += g.batchCount;
    g.counters.polygons += g.batchCount / 2;
    g.batchCount = 0;
}

// --- debug dump and screenshots ----------------------------------------------------------

void grDBGOut() {
    auto& sprites = grSprites();
    for (int i = 0; i < sprites.Capacity(); ++i)
        if (CPlaneAnim* s = sprites.At(i))
            logWrite("Sprite[%d]: %dx%dx%d   %s\n", i, s->width, s->height, s->frames, s->name);
    // The pages go beside the log (the player-data folder), never into the current folder.
    const std::string folder = logFolder();
    auto& pages = grPages();
    for (int i = 0; i < pages.Capacity() && !folder.empty(); ++i)
        if (CTexturePage* p = pages.At(i)) {
            char name[32];
            std::snprintf(name, sizeof name, "/%d%d%d.tga", i / 100 % 10, i / 10 % 10, i % 10);
            SavePage(p, (folder + name).c_str());
        }
    const sGrCounters& c = g.counters;
    logWrite("STATISTICS:\n");
    logWrite("SetMaterial = %d\n", c.setMaterial);
    logWrite("SetTexture = %d\n", c.setTexture);
    logWrite("SetRenderState = %d\n", c.setRenderState);
    logWrite("SetTextureStageState = %d\n", c.setTextureStageState);
    logWrite("SetVertexShader = %d\n", c.setVertexShader);
    logWrite("DrawPrimitive = %d\n", c.drawPrimitive);
    logWrite("NumberPolygon = %d\n", c.polygons);
    logWrite("NumberVertex = %d\n", c.vertices);
}

bool grReadBackBuffer(std::vector<uint32_t>& pixels, int* width, int* height) {
    // Without a device the caller's pixels and sizes are left unchanged.
    if (!g.be || !g.be->hasDevice())
        return false;
    return g.be->readBack(pixels, width, height);
}
