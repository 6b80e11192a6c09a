// The OpenGL 3.3 core backend. A frame is drawn straight into the window when the window
// shows the back buffer 1:1 in 8-bit colour (the usual windowed play); otherwise (full
// screen, a window of another size, the 16-bit back buffers, PLAT_GPU_NODIRECT=1) into an
// off-screen framebuffer of the back-buffer size whose row r is screen row r, which
// present() copies into the window, scaled to fit and letterboxed.
// The shaders are in gl_program.cpp, the merging of draws in gl_merge.cpp, and where each
// texture lives (a layer of an array texture it shares) in gl_layers.cpp.
#include "platform/gpu/backend.h"
#include "platform/gpu/gl_functions.h"
#include "platform/gpu/gl_layers.h"
#include "platform/gpu/gl_merge.h"
#include "platform/gpu/gl_program.h"
#include "platform/gpu/window_mode.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace gpu {
namespace {

// A switch given in the environment: set, not empty and not "0".
bool switchOn(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

// PLAT_FIRST_FRAME_STAMP: one line on standard error with the wall clock (CLOCK_REALTIME, in
// nanoseconds) as the first frame's swap returns, so that a benchmark started at a known
// moment can tell when the first frame was shown, apart from how long the shut-down takes.
void stampFirstFrame() {
    static const bool wanted = switchOn("PLAT_FIRST_FRAME_STAMP");
    static bool stamped = false;
    if (!wanted || stamped)
        return;
    stamped = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "first frame shown at %lld ns\n", (long long)now.tv_sec * 1000000000ll + now.tv_nsec);
    std::fflush(stderr);
}

struct GLFormat {
    GLenum internal, format, type;
};

// The 32-bit formats are stored as unsized RGBA: given B, G, R, A bytes, the driver may then
// keep them in that order and copy them as they come, where a sized GL_RGBA8 or GL_RGB8 makes
// the software rasterizer reorder every texel (a page's upload ten times slower). The X8
// format's unused byte is kept too; the texture's swizzle reads its alpha as one.
GLFormat glFormatOf(Format f) {
    switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE};
    case Format::R8G8B8:
        return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
    case Format::A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case Format::A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case Format::X1R5G5B5:
        return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case Format::R5G6B5:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    default:
        return {0, 0, 0};
    }
}

GLenum glBlendOf(uint32_t v) {
    switch (v) {
    case blend::Zero:
        return GL_ZERO;
    case blend::One:
        return GL_ONE;
    case blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_SRC_ALPHA;
    }
}

// Work a run of draws can skip because its vertices make it change nothing in the picture.
struct Shortcuts {
    bool nearest = true;      // every quad maps texels 1:1 at whole positions: nearest sampling
    bool noSpecular = true;   // no vertex has a specular colour: nothing to add
    bool whiteColour = true;  // every vertex colour is white: modulating is selecting the texture
    bool opaqueColour = true; // every vertex alpha is 255: the same for the alpha
};

// A texture: in GL only (a layer of one of the pool's arrays), with a buffer lent to the
// caller while it is locked.
struct GLTexture {
    bool live = false; // false: a free slot
    int array = -1, layer = 0;
    int width = 0, height = 0;
    Format format = Format::Unknown;
    bool stored = false; // GL holds its pixels (until then it is all zero)
    bool locked = false;
    std::vector<uint8_t> lent;
};

class GLBackend final : public Backend {
public:
    GLBackend() {
        merging_ = !switchOn("PLAT_GPU_NOBATCH");
        nearestAllowed_ = !switchOn("PLAT_GPU_LINEAR");
        if (const char* path = std::getenv("PLAT_GPU_STATS"); path && *path)
            statsFile_ = std::fopen(path, "w");
    }
    ~GLBackend() override {
        releaseInstance();
        if (statsFile_)
            std::fclose(statsFile_);
    }

    bool hasWindow() override { return plat::hasMainWindow(); }
    bool windowInForeground() override { return plat::mainWindowHasFocus(); }
    void applyWindowMode(bool fullScreen, int, int) override {
        full_ = fullScreen;
        applyMainWindowMode(fullScreen);
        areaKnown_ = false;
    }
    void windowClientSize(int* w, int* h) override { plat::mainWindowClientSize(w, h); }

    bool loadLibrary() override { return plat::mainWindowIsOpenGL(); }
    void unloadLibrary() override {}

    bool createInstance() override {
        if (ctx_)
            return true;
        SDL_Window* win = plat::sdlMainWindow();
        if (!win)
            return false;
        ctx_ = SDL_GL_CreateContext(win);
        if (!ctx_)
            return false;
        SDL_GL_MakeCurrent(win, ctx_);
        // The window itself can take the picture when its colour has 8 bits a channel.
        int red = 0, green = 0, blue = 0, doubled = 1;
        SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
        SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
        SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
        SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubled);
        windowEightBit_ = red == 8 && green == 8 && blue == 8;
        windowDoubleBuffered_ = doubled != 0;
        capsOk_ = gl_.load() && programs_.start(gl_);
        boundTex_ = 0;
        appliedKnown_ = false;
        if (capsOk_) {
            gl_.glGenVertexArrays(1, &vao_);
            gl_.glBindVertexArray(vao_);
            gl_.glGenSamplers(1, &nearestSampler_);
            gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl_.glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        swapSet_ = false;
        return true;
    }

    void releaseInstance() override {
        if (!ctx_)
            return;
        releaseDevice();
        dropPending();
        if (capsOk_) {
            if (vao_)
                gl_.glDeleteVertexArrays(1, &vao_);
            if (nearestSampler_)
                gl_.glDeleteSamplers(1, &nearestSampler_);
            programs_.release();
        }
        vao_ = nearestSampler_ = 0;
        SDL_GL_DeleteContext(ctx_);
        ctx_ = nullptr;
        capsOk_ = false;
    }
    bool hasInstance() override { return ctx_ != nullptr; }

    DisplayMode desktopMode() override {
        DisplayMode m;
        SDL_DisplayMode dm{};
        if (SDL_GetDesktopDisplayMode(0, &dm) != 0) {
            m.width = 1024, m.height = 768, m.refresh = 60, m.format = Format::X8R8G8B8;
            return m;
        }
        m.width = dm.w, m.height = dm.h, m.refresh = dm.refresh_rate;
        switch (dm.format) {
        case SDL_PIXELFORMAT_RGB565:
            m.format = Format::R5G6B5;
            break;
        case SDL_PIXELFORMAT_RGB555:
            m.format = Format::X1R5G5B5;
            break;
        case SDL_PIXELFORMAT_RGB24:
            m.format = Format::R8G8B8;
            break;
        default:
            m.format = Format::X8R8G8B8;
            break;
        }
        return m;
    }

    Caps caps() override { return {capsOk_, capsOk_, capsOk_}; }
    bool textureFormatSupported(Format, Format t) override { return capsOk_ && t != Format::R8G8B8; }

    bool createDevice(const Presentation& p, VertexProcessing) override {
        if (!capsOk_)
            return false;
        releaseDevice();
        if (!makeFramebuffer(p))
            return false;
        allowDirect_ = !switchOn("PLAT_GPU_NODIRECT");
        layers_.configure(!switchOn("PLAT_GPU_NOSHARE"));
        pp_ = p;
        device_ = true;
        lostState_ = Coop::Ok;
        return true;
    }

    void releaseDevice() override {
        if (!ctx_)
            return;
        flush();
        releaseVertexBuffer();
        for (const LayerPool::Array& a : layers_.arrays())
            if (a.name)
                gl_.glDeleteTextures(1, &a.name);
        layers_.clear();
        textures_.clear();
        spareLends_.clear();
        tex0_ = 0;
        boundTex_ = 0;
        waitForFrameInFlight();
        deleteFramebuffer();
        device_ = false;
    }
    bool hasDevice() override { return device_; }

    Coop cooperativeLevel() override {
        if (!device_)
            return Coop::Lost;
        if (lostState_ == Coop::Lost) {
            lostState_ = Coop::NotReset;
            return Coop::Lost;
        }
        return lostState_;
    }

    bool reset(const Presentation& p) override {
        if (!device_)
            return false;
        flush();
        deleteFramebuffer();
        if (!makeFramebuffer(p))
            return false;
        pp_ = p;
        lostState_ = Coop::Ok;
        return true;
    }

    void beginScene() override {
        chooseTarget();
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, target());
        applyViewport();
        // The window counts its rows from the bottom, the game from the top. Turning the
        // picture over in the projection would turn the rasteriser's rule for pixels on an
        // edge over too (a half-pixel sprite one row lower); an upper-left origin keeps it.
        if (gl_.glClipControl)
            gl_.glClipControl(direct_ ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        gl_.glBindVertexArray(vao_);
        if (vbo_) {
            // Last frame's draws are all issued: start again at the buffer's first part. (An
            // orphaned buffer of this size costs more on a software rasteriser than a frame
            // of a hundred sprites; the frames in flight are bounded, so a write here waits
            // at most for the frame before.)
            gl_.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
            base_ = 0;
        }
        programs_.forgetCurrent();
        programs_.setScreen(pp_.width, pp_.height);
        gl_.glDisable(GL_DEPTH_TEST);
        gl_.glDisable(GL_CULL_FACE);
        gl_.glActiveTexture(GL_TEXTURE0);
        appliedKnown_ = false;
        drawCalls_.thisFrame = 0;
        stats_ = FrameStats{};
        programs_.takeChanges();
    }
    void endScene() override { flush(); }

    void clear(uint32_t argb, float) override {
        flush();
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, target());
        gl_.glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                         (argb >> 24) / 255.0f);
        gl_.glClear(GL_COLOR_BUFFER_BIT);
    }

    void setViewport(int x, int y, int w, int h) override {
        flush();
        vx_ = x, vy_ = y, vw_ = w, vh_ = h;
        if (fbo_)
            applyViewport();
    }

    void present() override {
        flush();
        drawCalls_.lastFrame = drawCalls_.thisFrame;
        drawCalls_.thisFrame = 0;
        stats_.draws = drawCalls_.lastFrame;
        stats_.programChanges = programs_.takeChanges();
        lastStats_ = stats_;
        stats_ = FrameStats{};
        if (statsFile_) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(statsFile_, "%.3f %d %d %d %d %d\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6,
                         lastStats_.draws, lastStats_.textureBinds, lastStats_.programChanges, lastStats_.blendChanges,
                         lastStats_.vertices);
        }
        SDL_Window* win = plat::sdlMainWindow();
        if (!win || !fbo_)
            return;
        if (direct_) {
            // Drawn straight into the window at its own size: nothing to copy.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(win, &ww, &wh);
            announceArea(0, 0, ww, wh);
            swap(win);
            return;
        }
        int dw = 0, dh = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(win, &dw, &dh);
        SDL_GetWindowSize(win, &ww, &wh);
        int bw = pp_.width, bh = pp_.height;
        // Scaled to fit with the aspect kept; 1:1 when the window matches the back buffer.
        int sw = dw, sh = dh;
        if (int64_t(dw) * bh > int64_t(dh) * bw)
            sw = int(int64_t(dh) * bw / bh);
        else
            sh = int(int64_t(dw) * bh / bw);
        int ox = (dw - sw) / 2, oy = (dh - sh) / 2;
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl_.glViewport(0, 0, dw, dh);
        // Only letterboxing leaves bars to clear; a picture that covers the window needs no
        // clear under it (on a software rasteriser that clear cost as much as the frame).
        if (sw != dw || sh != dh) {
            gl_.glClearColor(0, 0, 0, 1);
            gl_.glClear(GL_COLOR_BUFFER_BIT);
        }
        gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        // The framebuffer holds screen row 0 at the bottom: flip while copying.
        gl_.glBlitFramebuffer(0, 0, bw, bh, ox, dh - oy, ox + sw, dh - oy - sh, GL_COLOR_BUFFER_BIT,
                              (sw == bw && sh == bh) ? GL_NEAREST : GL_LINEAR);
        announceArea(dw ? ox * ww / dw : 0, dh ? oy * wh / dh : 0, dw ? sw * ww / dw : 0, dh ? sh * wh / dh : 0);
        swap(win);
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        applyViewport();
    }

    void setRenderState(RS key, uint32_t v) override {
        switch (key) {
        case RS::AlphaTestEnable:
            alphaTest_ = v != 0;
            break;
        case RS::AlphaBlendEnable:
            blend_ = v != 0;
            break;
        case RS::SrcBlend:
            src_ = v;
            break;
        case RS::DestBlend:
            dst_ = v;
            break;
        case RS::SpecularEnable:
            specular_ = v != 0;
            break;
        default:
            break;
        }
    }
    void setStageState(int stage, TSS key, uint32_t v) override {
        if (stage != 0)
            return; // the game never enables stage 1
        if (key == TSS::ColorOp)
            colourOp_ = v;
        else if (key == TSS::AlphaOp)
            alphaOp_ = v;
    }
    void setTexture(int stage, TextureId t) override {
        if (stage != 0)
            return;
        tex0_ = t;
        if (GLTexture* tex = texture(t); tex && !tex->stored)
            store(*tex, nullptr); // drawn before anything was written into it
    }
    void setVertexFormat(uint32_t) override {}
    void setStream() override {}

    // The texture lives in GL only, as a layer of an array texture: no copy on the CPU. A
    // lock lends a buffer that lives until the unlock (with the contents read back from GL
    // when the caller reads). GL gets the layer's pixels only with the first upload or use,
    // so a new page costs no upload of zeros.
    TextureId createTexture(int w, int h, Format f) override {
        int bpp = bytesPerPixel(f);
        if (!device_ || w <= 0 || h <= 0 || bpp == 0)
            return 0;
        LayerPool::Placement at = layers_.place(w, h, storedFormat(f));
        LayerPool::Array& a = layers_.array(at.array);
        if (at.fresh && !(a.name = makeArray(a, at.capacity))) {
            layers_.release(at.array, at.layer);
            return 0;
        }
        size_t slot = 0;
        while (slot < textures_.size() && textures_[slot].live)
            ++slot;
        if (slot == textures_.size())
            textures_.emplace_back();
        GLTexture& t = textures_[slot];
        t = GLTexture{};
        t.live = true;
        t.array = at.array, t.layer = at.layer;
        t.width = w, t.height = h, t.format = f;
        return TextureId(slot + 1);
    }

    void releaseTexture(TextureId id) override {
        GLTexture* t = texture(id);
        if (!t)
            return;
        GLuint name = arrayName(*t);
        flushIfPendingUses(name);
        if (layers_.release(t->array, t->layer)) {
            if (boundTex_ == name)
                boundTex_ = 0; // deleting a bound texture binds none
            gl_.glDeleteTextures(1, &name);
        }
        *t = GLTexture{};
        if (tex0_ == id)
            tex0_ = 0;
    }

    TextureLock lock(TextureId id, LockUse use) override {
        GLTexture* t = texture(id);
        if (!t || t->locked)
            return {};
        size_t pitch = size_t(t->width) * size_t(bytesPerPixel(t->format)), bytes = pitch * size_t(t->height);
        t->lent = takeLendBuffer(bytes);
        t->locked = true;
        if (!t->stored) {
            // All zero so far; the first unlock hands the whole buffer to GL.
            std::fill(t->lent.begin(), t->lent.end(), uint8_t(0));
        } else if (use == LockUse::ReadWrite) {
            // GL reads an array whole: take the texture's layer out of it.
            flushIfPendingUses(arrayName(*t));
            GLFormat g = glFormatOf(t->format);
            const LayerPool::Array& a = layers_.array(t->array);
            std::vector<uint8_t> all(bytes * a.used.size());
            bindArray(a.name);
            gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl_.glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, g.format, g.type, all.data());
            std::copy_n(all.begin() + std::ptrdiff_t(bytes * size_t(t->layer)), bytes, t->lent.begin());
        }
        // A write lock of a stored texture lends the buffer as it comes: only the changed
        // rectangle, which the caller writes, goes to GL.
        return {t->lent.data(), int(pitch)};
    }
    void unlock(TextureId id, const TextureRect& changed) override {
        GLTexture* t = texture(id);
        if (!t || !t->locked)
            return;
        if (!t->stored)
            store(*t, t->lent.data());
        else
            upload(*t, changed);
        t->locked = false;
        if (spareLends_.size() < kSpareLends)
            spareLends_.push_back(std::move(t->lent));
        t->lent = {};
    }

    // The GL buffer holds several of the device's streams one after another: a wrap of the
    // stream moves on to the next part instead of cutting the held run, and only a wrap at
    // the end of the buffer issues it and orphans the buffer.
    bool createVertexBuffer(int n) override {
        if (!device_ || n <= 0)
            return false;
        releaseVertexBuffer();
        streamSize_ = n;
        ring_.assign(size_t(n) * size_t(std::max(1, kRingVertices / n)), Vertex{});
        base_ = 0;
        gl_.glGenBuffers(1, &vbo_);
        gl_.glGenBuffers(1, &ebo_);
        gl_.glBindVertexArray(vao_);
        gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_); // part of the vertex array's state
        gl_.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        orphanVertices();
        indices_.reserve(ring_.size() * 3 / 2); // six indices for every quad of four vertices
        const auto stride = GLsizei(sizeof(Vertex));
        gl_.glEnableVertexAttribArray(0);
        gl_.glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        // GL_BGRA as the size: the ARGB word's bytes (B, G, R, A in memory) arrive as r, g, b, a.
        gl_.glEnableVertexAttribArray(1);
        gl_.glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
        gl_.glEnableVertexAttribArray(2);
        gl_.glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(20));
        gl_.glEnableVertexAttribArray(3);
        gl_.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        return true;
    }
    void releaseVertexBuffer() override {
        flush();
        if (vbo_ && ctx_)
            gl_.glDeleteBuffers(1, &vbo_);
        if (ebo_ && ctx_)
            gl_.glDeleteBuffers(1, &ebo_);
        vbo_ = ebo_ = 0;
        dirtyLo_ = dirtyHi_ = 0;
        ring_.clear();
        ring_.shrink_to_fit();
        streamSize_ = base_ = 0;
    }
    bool hasVertexBuffer() override { return vbo_ != 0; }

    Vertex* lockVB(int first, int count, bool discard) override {
        if (!vbo_ || first < 0 || count <= 0 || first + count > streamSize_)
            return nullptr;
        if (discard) {
            if (base_ + 2 * streamSize_ <= int(ring_.size())) {
                base_ += streamSize_; // the held draws keep reading the part before
            } else {
                // The held draws read the old contents: issue them, then orphan the buffer.
                flush();
                orphanVertices();
            }
        }
        // A lock without discard overwrites nothing drawn this frame, so held draws stay valid.
        lockFirst_ = base_ + first;
        lockCount_ = count;
        return ring_.data() + lockFirst_;
    }
    // The written range is uploaded with the next draw call that is issued, together with
    // everything written since the last one.
    void unlockVB() override {
        if (!vbo_ || lockCount_ <= 0)
            return;
        if (dirtyHi_ <= dirtyLo_) {
            dirtyLo_ = lockFirst_;
            dirtyHi_ = lockFirst_ + lockCount_;
        } else {
            dirtyLo_ = std::min(dirtyLo_, lockFirst_);
            dirtyHi_ = std::max(dirtyHi_, lockFirst_ + lockCount_);
        }
        lockCount_ = 0;
    }

    void draw(Prim prim, int streamFirst, int primCount) override {
        int n = primVertexCount(prim, primCount);
        if (!vbo_ || streamFirst < 0 || n <= 0 || streamFirst + n > streamSize_)
            return;
        int first = base_ + streamFirst;
        stats_.vertices += n;
        DrawState st = currentState();
        Vertex* v = &ring_[size_t(first)];
        if (st.texture)
            giveLayer(v, first, n);
        Shortcuts cut;
        cut.nearest = st.texture && nearestAllowed_ && mapsTexelsOneToOne(prim, primCount, v);
        cut.noSpecular = std::all_of(v, v + n, [](const Vertex& x) { return (x.specular & 0xFFFFFF) == 0; });
        uint32_t colours = 0xFFFFFFFFu;
        for (int i = 0; i < n; ++i)
            colours &= v[i].diffuse;
        cut.whiteColour = (colours & 0xFFFFFF) == 0xFFFFFF;
        cut.opaqueColour = colours >> 24 == 0xFF;
        Merge m = mergeOf(prim);
        if (pending_ == m && !(pendState_ == st) && layers_.sharing())
            shareOperations(st, cut);
        if (pending_ != Merge::None && (pending_ != m || !(pendState_ == st)))
            flush();
        if (m == Merge::None) {
            issue(st, cut, prim, first, n);
            return;
        }
        if (pending_ == Merge::None) {
            pending_ = m;
            pendState_ = st;
            pendDraws_ = 0;
            pendCut_ = Shortcuts{};
            indices_.clear();
            lonePrim_ = prim, loneFirst_ = first, loneCount_ = n;
        }
        appendIndices(indices_, prim, first, primCount);
        pendLo_ = pendDraws_ ? std::min(pendLo_, first) : first;
        pendHi_ = pendDraws_ ? std::max(pendHi_, first + n) : first + n;
        ++pendDraws_;
        pendCut_.nearest = pendCut_.nearest && cut.nearest;
        pendCut_.noSpecular = pendCut_.noSpecular && cut.noSpecular;
        pendCut_.whiteColour = pendCut_.whiteColour && cut.whiteColour;
        pendCut_.opaqueColour = pendCut_.opaqueColour && cut.opaqueColour;
        if (!merging_)
            flush();
    }

    DrawCalls drawCalls() override { return drawCalls_; }
    FrameStats lastFrameStats() override { return lastStats_; }
    void setMerging(bool on) override {
        flush();
        merging_ = on;
    }
    bool merging() override { return merging_; }
    bool drawsIntoWindow() const override { return direct_; }

    bool readBack(std::vector<uint32_t>& px, int* w, int* h) override {
        flush();
        if (!fbo_)
            return false;
        int bw = pp_.width, bh = pp_.height;
        std::vector<uint8_t> rgba(size_t(bw) * bh * 4);
        gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, target());
        if (direct_)
            gl_.glReadBuffer(windowDoubleBuffered_ ? GL_BACK : GL_FRONT);
        gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl_.glReadPixels(0, 0, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, target());
        px.resize(size_t(bw) * bh);
        for (size_t i = 0; i < px.size(); ++i) {
            // The window holds screen row 0 at its top, GL reads from the bottom.
            size_t row = i / size_t(bw), col = i % size_t(bw);
            size_t from = direct_ ? (size_t(bh) - 1 - row) * size_t(bw) + col : i;
            const uint8_t* c = rgba.data() + from * 4;
            px[i] = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        }
        *w = bw, *h = bh;
        return true;
    }

private:
    // Where this frame is drawn: straight into the window when it shows the back buffer at
    // its own size in 8-bit colour (no copy at present), else into the off-screen buffer,
    // which is copied scaled and letterboxed (full screen, a window of another size, the
    // 16-bit back buffers). PLAT_GPU_NODIRECT=1 always draws off screen, and so does a
    // driver that cannot put the window's origin at its top.
    void chooseTarget() {
        bool want = false;
        if (SDL_Window* win = plat::sdlMainWindow(); win && allowDirect_ && !full_ && gl_.glClipControl) {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(win, &dw, &dh);
            bool eightBit = pp_.format == Format::X8R8G8B8 || pp_.format == Format::A8R8G8B8;
            want = eightBit && windowEightBit_ && dw == pp_.width && dh == pp_.height;
        }
        direct_ = want;
    }
    GLuint target() const { return direct_ ? 0 : fbo_; }
    void applyViewport() {
        // Viewports are given top-down; the window counts rows from its bottom.
        gl_.glViewport(vx_, direct_ ? pp_.height - vy_ - vh_ : vy_, vw_, vh_);
    }
    void announceArea(int x, int y, int w, int h) {
        int area[4] = {x, y, w, h};
        if (!areaKnown_ || std::memcmp(area, area_, sizeof area) != 0) {
            std::memcpy(area_, area, sizeof area);
            areaKnown_ = true;
            plat::setPresentedArea(x, y, w, h, pp_.width, pp_.height);
        }
    }
    void swap(SDL_Window* win) {
        if (!swapSet_) {
            SDL_GL_SetSwapInterval(1);
            swapSet_ = true;
        }
        SDL_GL_SwapWindow(win);
        stampFirstFrame();
        // A swap that never waits (a window on no display) lets the game queue frames faster
        // than they are drawn, each holding its commands and buffers: memory grows without
        // bound. Wait for the frame before this one, so that at most two are in flight.
        waitForFrameInFlight();
        frameInFlight_ = gl_.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    void waitForFrameInFlight() {
        if (!frameInFlight_)
            return;
        gl_.glClientWaitSync(frameInFlight_, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull); // at most a second
        gl_.glDeleteSync(frameInFlight_);
        frameInFlight_ = nullptr;
    }

    bool makeFramebuffer(const Presentation& p) {
        if (p.width <= 0 || p.height <= 0)
            return false;
        GLenum want = GL_RGB8;
        if (p.format == Format::R5G6B5)
            want = GL_RGB565;
        else if (p.format == Format::X1R5G5B5)
            want = GL_RGB5;
        for (GLenum internal : {want, GLenum(GL_RGBA8)}) {
            while (gl_.glGetError() != GL_NO_ERROR) {
            }
            gl_.glGenFramebuffers(1, &fbo_);
            gl_.glGenRenderbuffers(1, &rbo_);
            gl_.glBindRenderbuffer(GL_RENDERBUFFER, rbo_);
            gl_.glRenderbufferStorage(GL_RENDERBUFFER, internal, p.width, p.height);
            gl_.glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            gl_.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_);
            if (gl_.glGetError() == GL_NO_ERROR &&
                gl_.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
                pp_ = p;
                vx_ = vy_ = 0, vw_ = p.width, vh_ = p.height;
                gl_.glViewport(0, 0, p.width, p.height);
                gl_.glClearColor(0, 0, 0, 1);
                gl_.glClear(GL_COLOR_BUFFER_BIT);
                return true;
            }
            deleteFramebuffer();
        }
        return false;
    }

    void deleteFramebuffer() {
        if (!ctx_)
            return;
        if (fbo_) {
            gl_.glBindFramebuffer(GL_FRAMEBUFFER, 0);
            gl_.glDeleteFramebuffers(1, &fbo_);
        }
        if (rbo_)
            gl_.glDeleteRenderbuffers(1, &rbo_);
        fbo_ = rbo_ = 0;
    }

    GLTexture* texture(TextureId id) {
        return id && id <= textures_.size() && textures_[id - 1].live ? &textures_[id - 1] : nullptr;
    }
    GLuint arrayName(const GLTexture& t) { return layers_.array(t.array).name; }
    void bindArray(GLuint name) {
        gl_.glBindTexture(GL_TEXTURE_2D_ARRAY, name);
        boundTex_ = name;
    }

    // A GL array texture of `layers` layers for the array's kind (the texels undefined until
    // each layer's first upload); 0 when GL cannot make it.
    GLuint makeArray(const LayerPool::Array& a, int layers) {
        GLuint name = 0;
        gl_.glGenTextures(1, &name);
        bindArray(name);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
        GLFormat g = glFormatOf(a.storage);
        while (gl_.glGetError() != GL_NO_ERROR) {
        }
        gl_.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GLint(g.internal), a.width, a.height, layers, 0, g.format, g.type,
                         nullptr);
        if (gl_.glGetError() != GL_NO_ERROR && a.storage == Format::R5G6B5)
            gl_.glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB5, a.width, a.height, layers, 0, g.format, g.type, nullptr);
        if (gl_.glGetError() != GL_NO_ERROR) {
            boundTex_ = 0;
            gl_.glDeleteTextures(1, &name);
            return 0;
        }
        return name;
    }

    // X8R8G8B8 shares the arrays of A8R8G8B8: its fourth byte becomes an alpha of 255.
    void makeOpaque(const GLTexture& t, uint8_t* rows, int x, int y, int w, int h) {
        if (t.format != Format::X8R8G8B8)
            return;
        for (int r = y; r < y + h; ++r) {
            uint8_t* p = rows + (size_t(r) * size_t(t.width) + size_t(x)) * 4 + 3;
            for (int c = 0; c < w; ++c, p += 4)
                *p = 255;
        }
    }

    // Gives GL the texture's layer with all its pixels (zeros without any).
    void store(GLTexture& t, uint8_t* pixels) {
        std::vector<uint8_t> zeros;
        if (!pixels) {
            zeros.assign(size_t(t.width) * size_t(t.height) * size_t(bytesPerPixel(t.format)), 0);
            pixels = zeros.data();
        }
        makeOpaque(t, pixels, 0, 0, t.width, t.height);
        GLFormat g = glFormatOf(t.format);
        bindArray(arrayName(t));
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, t.layer, t.width, t.height, 1, g.format, g.type, pixels);
        t.stored = true;
    }

    // Lent buffers are kept for the next lock: loading a picture locks a page per piece,
    // and a fresh page-sized allocation each time costs more than the copy.
    std::vector<uint8_t> takeLendBuffer(size_t bytes) {
        std::vector<uint8_t> b;
        if (!spareLends_.empty()) {
            b = std::move(spareLends_.back());
            spareLends_.pop_back();
        }
        b.resize(bytes);
        return b;
    }

    // Copies the changed part of the lent buffer into the texture's layer.
    void upload(GLTexture& t, TextureRect r) {
        int x1 = std::min(t.width, r.x + r.width), y1 = std::min(t.height, r.y + r.height);
        r.x = std::max(0, r.x), r.y = std::max(0, r.y);
        if (x1 <= r.x || y1 <= r.y)
            return;
        flushIfPendingUses(arrayName(t));
        makeOpaque(t, t.lent.data(), r.x, r.y, x1 - r.x, y1 - r.y);
        int bpp = bytesPerPixel(t.format);
        GLFormat g = glFormatOf(t.format);
        bindArray(arrayName(t));
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width);
        const uint8_t* from = t.lent.data() + (size_t(r.y) * size_t(t.width) + size_t(r.x)) * size_t(bpp);
        gl_.glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, r.x, r.y, t.layer, x1 - r.x, y1 - r.y, 1, g.format, g.type, from);
        gl_.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }

    DrawState currentState() const {
        DrawState st;
        const GLTexture* t =
            tex0_ && tex0_ <= textures_.size() && textures_[tex0_ - 1].live ? &textures_[tex0_ - 1] : nullptr;
        st.texture = t ? layers_.arrays()[size_t(t->array)].name : 0;
        st.shader.textured = st.texture != 0;
        st.shader.colourOp = int(colourOp_);
        st.shader.alphaOp = int(alphaOp_);
        st.shader.alphaTest = alphaTest_;
        st.shader.specular = specular_;
        st.blend = blend_;
        if (blend_)
            st.src = glBlendOf(src_), st.dst = glBlendOf(dst_);
        return st;
    }

    // Sets what differs from the state the last draw call was issued with.
    void apply(const DrawState& st, const Shortcuts& cut) {
        bool all = !appliedKnown_;
        const DrawState& was = applied_;
        if (st.texture != boundTex_) {
            bindArray(st.texture);
            ++stats_.textureBinds;
        }
        if (st.texture && (all || cut.nearest != samplingNearest_)) {
            gl_.glBindSampler(0, cut.nearest ? nearestSampler_ : 0); // 0: the texture's own linear filtering
            samplingNearest_ = cut.nearest;
        }
        ShaderKey shader = st.shader;
        shader.specular = shader.specular && !cut.noSpecular;
        programs_.use(shader);
        if (!all && (st.blend != was.blend || (st.blend && (st.src != was.src || st.dst != was.dst))))
            ++stats_.blendChanges;
        if (all || st.blend != was.blend) {
            if (st.blend)
                gl_.glEnable(GL_BLEND);
            else
                gl_.glDisable(GL_BLEND);
        }
        if (st.blend && (all || !was.blend || st.src != was.src || st.dst != was.dst))
            gl_.glBlendFunc(st.src, st.dst);
        applied_ = st;
        appliedKnown_ = true;
    }

    // The array buffer stays bound from its creation on (the vertex array holds the rest).
    void uploadVertices() {
        if (dirtyHi_ <= dirtyLo_)
            return;
        gl_.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(dirtyLo_ * sizeof(Vertex)),
                            GLsizeiptr((dirtyHi_ - dirtyLo_) * sizeof(Vertex)), ring_.data() + dirtyLo_);
        dirtyLo_ = dirtyHi_ = 0;
    }
    void orphanVertices() {
        gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ring_.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
        base_ = 0;
        dirtyLo_ = dirtyHi_ = 0;
    }

    // True when the draw is an upright quad whose pixels each take one texel at its centre
    // (whole positions, texels 1:1, mirrored or not): nearest sampling gives the very texels
    // linear filtering gives there, for less work per pixel.
    bool mapsTexelsOneToOne(Prim prim, int primCount, const Vertex* v) {
        if (prim != Prim::TriangleStrip || primCount != 2)
            return false;
        const GLTexture* t = texture(tex0_);
        if (!t)
            return false;
        auto whole = [](float f) { return f == std::floor(f); };
        float tw = float(t->width), th = float(t->height);
        bool upright = v[1].y == v[0].y && v[2].x == v[0].x && v[3].x == v[1].x && v[3].y == v[2].y &&
                       v[2].u == v[0].u && v[1].v == v[0].v && v[3].u == v[1].u && v[3].v == v[2].v;
        return upright && whole(v[0].x + 0.5f) && whole(v[0].y + 0.5f) && whole(v[3].x + 0.5f) &&
               whole(v[3].y + 0.5f) && whole(v[0].u * tw) && whole(v[0].v * th) &&
               std::fabs((v[1].u - v[0].u) * tw) == std::fabs(v[1].x - v[0].x) &&
               std::fabs((v[2].v - v[0].v) * th) == std::fabs(v[2].y - v[0].y);
    }

    // The layer of the bound texture goes into the depth of the draw's vertices, which the
    // vertex shader hands on. Vertices that a held draw uses with another layer are issued
    // first (the device never draws a vertex twice, but nothing forbids it).
    void giveLayer(Vertex* v, int first, int n) {
        float layer = float(textures_[tex0_ - 1].layer);
        if (pending_ != Merge::None && first < pendHi_ && first + n > pendLo_ &&
            std::any_of(v, v + n, [layer](const Vertex& x) { return x.z != layer; }))
            flush();
        for (int i = 0; i < n; ++i)
            v[i].z = layer;
        dirtyLo_ = dirtyHi_ > dirtyLo_ ? std::min(dirtyLo_, first) : first;
        dirtyHi_ = std::max(dirtyHi_, first + n);
    }

    // Taking the texture as it is and multiplying it by a white vertex colour give the very
    // same value. A draw that differs from the held run only there takes the run's
    // operation, or the run takes the draw's, whichever side's colours allow it: tinted,
    // faded and plain pictures then share a program and one call.
    static bool sameOperation(int run, bool runAllows, int draw, bool drawAllows, int* shared) {
        *shared = run;
        if (run == draw)
            return true;
        int select = int(op::SelectArg1), modulate = int(op::Modulate);
        if ((run != select || draw != modulate) && (run != modulate || draw != select))
            return false;
        bool selectAllows = run == select ? runAllows : drawAllows;
        bool modulateAllows = run == modulate ? runAllows : drawAllows;
        *shared = selectAllows ? modulate : select;
        return selectAllows || modulateAllows;
    }
    void shareOperations(DrawState& st, const Shortcuts& cut) {
        DrawState rest = st;
        rest.shader.colourOp = pendState_.shader.colourOp;
        rest.shader.alphaOp = pendState_.shader.alphaOp;
        int colourOp = 0, alphaOp = 0;
        if (!(rest == pendState_) ||
            !sameOperation(pendState_.shader.colourOp, pendCut_.whiteColour, st.shader.colourOp, cut.whiteColour,
                           &colourOp) ||
            !sameOperation(pendState_.shader.alphaOp, pendCut_.opaqueColour, st.shader.alphaOp, cut.opaqueColour,
                           &alphaOp))
            return;
        st.shader.colourOp = pendState_.shader.colourOp = colourOp;
        st.shader.alphaOp = pendState_.shader.alphaOp = alphaOp;
    }

    // One draw as it came, at once.
    void issue(const DrawState& st, const Shortcuts& cut, Prim prim, int first, int n) {
        uploadVertices();
        apply(st, cut);
        gl_.glDrawArrays(glModeOf(prim), first, n);
        ++drawCalls_.thisFrame;
        // A line lights its first pixel and, with "last pixel" on, its last one. GL's rule
        // leaves out the last and, at some slopes and directions, the first: light every
        // vertex once more as a point.
        if (prim == Prim::Lines || prim == Prim::LineStrip) {
            gl_.glDrawArrays(GL_POINTS, first, n);
            ++drawCalls_.thisFrame;
        }
    }

    // Issues the held draws: one alone as it came, several as one indexed call.
    void flush() {
        if (pending_ == Merge::None)
            return;
        Merge m = pending_;
        pending_ = Merge::None;
        if (!ctx_ || !vbo_)
            return;
        if (pendDraws_ == 1) {
            issue(pendState_, pendCut_, lonePrim_, loneFirst_, loneCount_);
            return;
        }
        uploadVertices();
        apply(pendState_, pendCut_);
        gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint16_t)), indices_.data(),
                         GL_STREAM_DRAW);
        gl_.glDrawElements(m == Merge::Points ? GL_POINTS : GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT,
                           nullptr);
        ++drawCalls_.thisFrame;
    }
    void flushIfPendingUses(GLuint texture) {
        if (pending_ != Merge::None && pendState_.texture == texture)
            flush();
    }
    void dropPending() { pending_ = Merge::None; }

    GL gl_;
    SDL_GLContext ctx_ = nullptr;
    bool capsOk_ = false, device_ = false, swapSet_ = false, full_ = false;
    bool direct_ = false;     // this frame is drawn straight into the window
    bool allowDirect_ = true; // PLAT_GPU_NODIRECT turns it off
    bool windowEightBit_ = false, windowDoubleBuffered_ = true;
    ShaderPrograms programs_;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, fbo_ = 0, rbo_ = 0;
    Presentation pp_;
    int vx_ = 0, vy_ = 0, vw_ = 0, vh_ = 0;
    std::vector<GLTexture> textures_; // id = index + 1
    GLsync frameInFlight_ = nullptr;  // the fence after the last present
    TextureId tex0_ = 0;
    uint32_t colourOp_ = op::Modulate, alphaOp_ = op::Modulate, src_ = blend::SrcAlpha, dst_ = blend::InvSrcAlpha;
    bool alphaTest_ = false, blend_ = false, specular_ = true;
    int lockFirst_ = 0, lockCount_ = 0;
    int dirtyLo_ = 0, dirtyHi_ = 0; // vertices written since the last upload
    // The draws held back: their kind, state and indices.
    bool merging_ = true;
    Merge pending_ = Merge::None;
    DrawState pendState_;
    std::vector<uint16_t> indices_;
    int pendDraws_ = 0;
    int pendLo_ = 0, pendHi_ = 0; // the vertices the held draws use
    Shortcuts pendCut_;           // what every held draw allows
    // The vertex buffer: several streams' worth on the CPU and in GL; the device's stream
    // starts at base_.
    static constexpr int kRingVertices = 16 * 2048;
    std::vector<Vertex> ring_;
    int streamSize_ = 0, base_ = 0;
    GLuint nearestSampler_ = 0;
    bool samplingNearest_ = false, nearestAllowed_ = true; // PLAT_GPU_LINEAR=1: always linear
    Prim lonePrim_ = Prim::Triangles;                      // the first held draw, issued as it came when alone
    int loneFirst_ = 0, loneCount_ = 0;
    DrawState applied_; // what the last draw call was issued with
    bool appliedKnown_ = false;
    GLuint boundTex_ = 0; // the array texture bound to unit 0
    LayerPool layers_;    // PLAT_GPU_NOSHARE=1: an array for every texture
    DrawCalls drawCalls_;
    FrameStats stats_, lastStats_;
    FILE* statsFile_ = nullptr; // PLAT_GPU_STATS
    Coop lostState_ = Coop::Ok;
    static constexpr size_t kSpareLends = 2;
    std::vector<std::vector<uint8_t>> spareLends_;
    int area_[4] = {};
    bool areaKnown_ = false;
};

} // namespace

std::unique_ptr<Backend> makeGLBackend() { return std::make_unique<GLBackend>(); }

} // namespace gpu
