// The OpenGL 3.3 core backend. A frame is drawn straight into the window when the window
// shows the back buffer 1:1 in 8-bit colour (the usual windowed play); otherwise (full
// screen, a window of another size, the 16-bit back buffers, PLAT_GPU_NODIRECT=1) into an
// off-screen framebuffer of the back-buffer size whose row r is screen row r, which
// present() copies into the window, scaled to fit and letterboxed.
// The shaders are in gl_program.cpp, the merging of draws in gl_merge.cpp.
#include "platform/gpu/backend.h"
#include "platform/gpu/gl_functions.h"
#include "platform/gpu/gl_merge.h"
#include "platform/gpu/gl_program.h"
#include "platform/gpu/window_mode.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gpu {
namespace {

struct GLFormat {
    GLenum internal, format, type;
};

GLFormat glFormatOf(Format f) {
    switch (f) {
    case Format::A8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case Format::X8R8G8B8:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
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

class GLBackend final : public Backend {
public:
    GLBackend() {
        const char* noBatch = std::getenv("PLAT_GPU_NOBATCH");
        merging_ = !(noBatch && *noBatch && std::strcmp(noBatch, "0") != 0);
    }
    ~GLBackend() override { releaseInstance(); }

    bool hasWindow() override { return plat::hasMainWindow(); }
    bool windowInForeground() override { return plat::mainWindowHasFocus(); }
    void applyWindowMode(bool fullScreen, int width, int height) override {
        full_ = fullScreen;
        applyMainWindowMode(fullScreen, width, height);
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
            programs_.release();
        }
        vao_ = 0;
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
        const char* noDirect = std::getenv("PLAT_GPU_NODIRECT");
        allowDirect_ = !(noDirect && noDirect[0] == '1');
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
        for (TextureId id : glTex_)
            if (id)
                gl_.glDeleteTextures(1, &id);
        glTex_.clear();
        store_.releaseAll();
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
        gl_.glBindVertexArray(vao_);
        programs_.forgetCurrent();
        programs_.setScreen(pp_.width, pp_.height, direct_);
        gl_.glDisable(GL_DEPTH_TEST);
        gl_.glDisable(GL_CULL_FACE);
        gl_.glActiveTexture(GL_TEXTURE0);
        appliedKnown_ = false;
        drawCalls_.thisFrame = 0;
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
        if (stage == 0)
            tex0_ = t;
    }
    void setVertexFormat(uint32_t) override {}
    void setStream() override {}

    TextureId createTexture(int w, int h, Format f) override {
        if (!device_)
            return 0;
        TextureId id = store_.create(w, h, f);
        if (!id)
            return 0;
        if (glTex_.size() < id)
            glTex_.resize(id, 0);
        GLuint name = 0;
        gl_.glGenTextures(1, &name);
        gl_.glBindTexture(GL_TEXTURE_2D, name);
        boundTex_ = name;
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        GLFormat g = glFormatOf(f);
        while (gl_.glGetError() != GL_NO_ERROR) {
        }
        gl_.glTexImage2D(GL_TEXTURE_2D, 0, GLint(g.internal), w, h, 0, g.format, g.type, nullptr);
        if (gl_.glGetError() != GL_NO_ERROR && f == Format::R5G6B5)
            gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5, w, h, 0, g.format, g.type, nullptr);
        glTex_[id - 1] = name;
        upload(id, TextureRect::whole(w, h)); // a new texture is all zeros, as its CPU copy
        return id;
    }

    void releaseTexture(TextureId t) override {
        if (t && t <= glTex_.size() && glTex_[t - 1]) {
            flushIfPendingUses(glTex_[t - 1]);
            if (boundTex_ == glTex_[t - 1])
                boundTex_ = 0; // deleting a bound texture binds none
            gl_.glDeleteTextures(1, &glTex_[t - 1]);
            glTex_[t - 1] = 0;
        }
        store_.release(t);
        if (tex0_ == t)
            tex0_ = 0;
    }

    TextureLock lock(TextureId t) override {
        ShadowStore::Tex* tex = store_.get(t);
        return tex ? TextureLock{tex->bits.data(), tex->pitch} : TextureLock{};
    }
    void unlock(TextureId t, const TextureRect& changed) override { upload(t, changed); }

    bool createVertexBuffer(int n) override {
        if (!device_ || n <= 0)
            return false;
        releaseVertexBuffer();
        store_.vertices.assign(size_t(n), Vertex{});
        gl_.glGenBuffers(1, &vbo_);
        gl_.glGenBuffers(1, &ebo_);
        gl_.glBindVertexArray(vao_);
        gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_); // part of the vertex array's state
        gl_.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
        indices_.reserve(size_t(n) * 3); // a strip's worth of triangles for every vertex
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
        store_.vertices.clear();
    }
    bool hasVertexBuffer() override { return vbo_ != 0; }

    Vertex* lockVB(int first, int count, bool discard) override {
        if (!vbo_ || first < 0 || count <= 0 || size_t(first + count) > store_.vertices.size())
            return nullptr;
        if (discard) {
            // The held draws read the old contents: issue them, then orphan the buffer.
            flush();
            gl_.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
            gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(store_.vertices.size() * sizeof(Vertex)), nullptr,
                             GL_DYNAMIC_DRAW);
        }
        // A lock without discard overwrites nothing drawn this frame, so held draws stay valid.
        lockFirst_ = first;
        lockCount_ = count;
        return store_.vertices.data() + first;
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

    void draw(Prim prim, int first, int primCount) override {
        int n = primVertexCount(prim, primCount);
        if (!vbo_ || first < 0 || n <= 0 || size_t(first + n) > store_.vertices.size())
            return;
        DrawState st = currentState();
        Merge m = mergeOf(prim);
        if (pending_ != Merge::None && (pending_ != m || !(pendState_ == st)))
            flush();
        if (m == Merge::None) {
            issue(st, prim, first, n);
            return;
        }
        if (pending_ == Merge::None) {
            pending_ = m;
            pendState_ = st;
            pendDraws_ = 0;
            indices_.clear();
            lonePrim_ = prim, loneFirst_ = first, loneCount_ = n;
        }
        appendIndices(indices_, prim, first, primCount);
        ++pendDraws_;
        if (!merging_)
            flush();
    }

    DrawCalls drawCalls() override { return drawCalls_; }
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
    // 16-bit back buffers). PLAT_GPU_NODIRECT=1 always draws off screen.
    void chooseTarget() {
        bool want = false;
        if (SDL_Window* win = plat::sdlMainWindow(); win && allowDirect_ && !full_) {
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

    // Copies the changed part of the texture's CPU copy into the GL texture.
    void upload(TextureId id, TextureRect r) {
        ShadowStore::Tex* t = store_.get(id);
        if (!t || id > glTex_.size() || !glTex_[id - 1])
            return;
        int x1 = std::min(t->width, r.x + r.width), y1 = std::min(t->height, r.y + r.height);
        r.x = std::max(0, r.x), r.y = std::max(0, r.y);
        if (x1 <= r.x || y1 <= r.y)
            return;
        flushIfPendingUses(glTex_[id - 1]);
        int bpp = bytesPerPixel(t->format);
        GLFormat g = glFormatOf(t->format);
        gl_.glBindTexture(GL_TEXTURE_2D, glTex_[id - 1]);
        boundTex_ = glTex_[id - 1];
        gl_.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl_.glPixelStorei(GL_UNPACK_ROW_LENGTH, t->pitch / bpp);
        const uint8_t* from = t->bits.data() + size_t(r.y) * size_t(t->pitch) + size_t(r.x) * size_t(bpp);
        gl_.glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, x1 - r.x, y1 - r.y, g.format, g.type, from);
        gl_.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }

    DrawState currentState() const {
        DrawState st;
        st.texture = tex0_ && tex0_ <= glTex_.size() ? glTex_[tex0_ - 1] : 0;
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
    void apply(const DrawState& st) {
        bool all = !appliedKnown_;
        const DrawState& was = applied_;
        if (st.texture != boundTex_) {
            gl_.glBindTexture(GL_TEXTURE_2D, st.texture);
            boundTex_ = st.texture;
        }
        programs_.use(st.shader);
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

    void uploadVertices() {
        if (dirtyHi_ <= dirtyLo_)
            return;
        gl_.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl_.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(dirtyLo_ * sizeof(Vertex)),
                            GLsizeiptr((dirtyHi_ - dirtyLo_) * sizeof(Vertex)), store_.vertices.data() + dirtyLo_);
        dirtyLo_ = dirtyHi_ = 0;
    }

    // One draw as it came, at once.
    void issue(const DrawState& st, Prim prim, int first, int n) {
        uploadVertices();
        apply(st);
        gl_.glBindVertexArray(vao_);
        gl_.glDrawArrays(glModeOf(prim), first, n);
        ++drawCalls_.thisFrame;
        // Lines include their last pixel here: draw the end point once more. Drawn into the
        // window, rows run the other way and the rasteriser may leave out a segment's first
        // pixel, which the off-screen buffer always lights: draw those once more too.
        if (prim == Prim::Lines || prim == Prim::LineStrip) {
            gl_.glDrawArrays(GL_POINTS, first + n - 1, 1);
            ++drawCalls_.thisFrame;
            if (direct_ && prim == Prim::LineStrip) { // every segment starts on a vertex
                gl_.glDrawArrays(GL_POINTS, first, n - 1);
                ++drawCalls_.thisFrame;
            } else if (direct_) {
                for (int v = first; v + 1 < first + n; v += 2) {
                    gl_.glDrawArrays(GL_POINTS, v, 1);
                    ++drawCalls_.thisFrame;
                }
            }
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
            issue(pendState_, lonePrim_, loneFirst_, loneCount_);
            return;
        }
        uploadVertices();
        apply(pendState_);
        gl_.glBindVertexArray(vao_);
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
    ShadowStore store_;
    std::vector<GLuint> glTex_;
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
    Prim lonePrim_ = Prim::Triangles; // the first held draw, issued as it came when alone
    int loneFirst_ = 0, loneCount_ = 0;
    DrawState applied_; // what the last draw call was issued with
    bool appliedKnown_ = false;
    GLuint boundTex_ = 0; // the texture bound to unit 0
    DrawCalls drawCalls_;
    Coop lostState_ = Coop::Ok;
    int area_[4] = {};
    bool areaKnown_ = false;
};

} // namespace

std::unique_ptr<Backend> makeGLBackend() { return std::make_unique<GLBackend>(); }

} // namespace gpu
