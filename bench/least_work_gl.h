/*
 * Draws a list of textured rectangles in a window and context of its own. A successful start
 * leaves the program, texture, vertex array and buffers bound, and frame relies on that: it only
 * rebuilds the vertices, uploads them and draws. When another context has been current in between,
 * makeCurrent has to come before frame or readBack. To read pixels, call frame without presenting
 * and then readBack, as a swap leaves the back buffer undefined. The class has no destructor of
 * its own, so stop is what frees the GL objects and the window.
 */
#pragma once
// The least work OpenGL can do to draw a frame of sprites from one texture: one static index
// buffer, one vertex buffer refilled every frame, one draw call, a texture x colour shader,
// blending. The sprite benchmark measures the game's path against it as the machine's limit.
#include "platform/gpu/gl_functions.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace bench {

class LeastWorkGL {
public:
    // A window of width x height with its own context; `texels` is the texture, 0xAARRGGBB,
    // top row first; `linear`: the texture's filtering.
    bool start(int width, int height, const std::vector<uint32_t>& texels, int texW, int texH, bool linear,
               int maxSprites);
    void stop();
    void makeCurrent() { SDL_GL_MakeCurrent(window_, ctx_); }

    // A sprite: its top-left pixel on screen and its top-left texel, w x h 1:1.
    struct Sprite {
        int x, y, u, v, w, h;
    };
    // Clear, the sprites, and (when `present`) the swap; then wait until the frame is drawn.
    void frame(const std::vector<Sprite>& sprites, bool present = true);
    // The back buffer, top row first, 0xFFRRGGBB (before the swap).
    std::vector<uint32_t> readBack();

private:
    // 20 bytes: position at 0, texture coordinates at 8, colour at 16. The attribute pointers in
    // start give these offsets as plain numbers, so a change of the fields must be made there too.
    struct Vertex {
        float x, y, u, v;
        uint32_t colour;
    };
    SDL_Window* window_ = nullptr;
    SDL_GLContext ctx_ = nullptr;
    gpu::GL gl_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0, texW_ = 1, texH_ = 1;
    // Kept between frames so that its memory is reused; frame clears it without giving the storage
    // back.
    std::vector<Vertex> vertices_;
};

inline bool LeastWorkGL::start(int width, int height, const std::vector<uint32_t>& texels, int texW, int texH,
                               bool linear, int maxSprites) {
    width_ = width, height_ = height, texW_ = texW, texH_ = texH;
    // SDL applies these attributes when the window and context are created, so they come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("least work", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ctx_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
    // The order matters: the context must exist and be current before the GL functions are looked
    // up.
    if (!ctx_ || SDL_GL_MakeCurrent(window_, ctx_) != 0 || !gl_.load())
        return false;
    // No waiting for the display's refresh, which would otherwise set the frame time in place of
    // the drawing work.
    SDL_GL_SetSwapInterval(0);
    // Turns pixels into clip space and flips y, since pixel rows count downwards. In a window 800
    // wide, x = 0 gives -1, 400 gives 0 and 800 gives 1; y = 0 gives 1, the top edge.
    const char* vs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColour;
void main() {
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
    vUV = aUV;
    vColour = aColour;
})";
    const char* fs = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTex;
out vec4 fragColour;
void main() { fragColour = texture(uTex, vUV) * vColour; })";
    GLuint shaders[2] = {gl_.glCreateShader(GL_VERTEX_SHADER), gl_.glCreateShader(GL_FRAGMENT_SHADER)};
    const char* sources[2] = {vs, fs};
    program_ = gl_.glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        gl_.glShaderSource(shaders[i], 1, &sources[i], nullptr);
        gl_.glCompileShader(shaders[i]);
        gl_.glAttachShader(program_, shaders[i]);
    }
    // Compile errors are not asked for one by one: a shader that failed to compile makes the link
    // fail, and the status below shows it.
    gl_.glLinkProgram(program_);
    GLint ok = 0;
    gl_.glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok)
        return false;
    // The uniform calls act on the program in use, so this comes first. Sampler 0 is the texture
    // unit active by default, where the texture is bound next.
    gl_.glUseProgram(program_);
    gl_.glUniform2f(gl_.glGetUniformLocation(program_, "uScreen"), float(width), float(height));
    gl_.glUniform1i(gl_.glGetUniformLocation(program_, "uTex"), 0);

    gl_.glGenTextures(1, &texture_);
    gl_.glBindTexture(GL_TEXTURE_2D, texture_);
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps linear filtering at a border from mixing in texels of the opposite edge.
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // On a little-endian machine 0xAARRGGBB lies in memory as B, G, R, A, which is what GL_BGRA
    // with bytes reads. The first row given lies at v = 0, so v grows downwards like the screen's
    // y. The vector must hold texW x texH values.
    gl_.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texW, texH, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());

    gl_.glGenVertexArrays(1, &vao_);
    gl_.glBindVertexArray(vao_);
    gl_.glGenBuffers(1, &vbo_);
    gl_.glGenBuffers(1, &ebo_);
    std::vector<uint32_t> indices;
    // Two triangles per sprite over corners stored as top left, top right, bottom left, bottom
    // right. Sprite 1 gets 4, 5, 6 and 6, 5, 7.
    for (uint32_t q = 0; q < uint32_t(maxSprites); ++q)
        for (uint32_t k : {0u, 1u, 2u, 2u, 1u, 3u})
            indices.push_back(q * 4 + k);
    // The vertex array records this binding, so it has to be bound already; frame then needs no
    // index buffer call.
    gl_.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    gl_.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    gl_.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = GLsizei(sizeof(Vertex));
    gl_.glEnableVertexAttribArray(0);
    gl_.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl_.glEnableVertexAttribArray(1);
    gl_.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    gl_.glEnableVertexAttribArray(2);
    // GL_BGRA as the size reads the colour in the same byte order as the texels, and normalising
    // turns 0xFF into 1.0.
    gl_.glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
    gl_.glEnable(GL_BLEND);
    gl_.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.glViewport(0, 0, width, height);
    vertices_.reserve(size_t(maxSprites) * 4);
    return true;
}

inline void LeastWorkGL::stop() {
    if (ctx_) {
        // GL deletes objects of the current context, which may be another one by now.
        makeCurrent();
        gl_.glDeleteBuffers(1, &vbo_);
        gl_.glDeleteBuffers(1, &ebo_);
        gl_.glDeleteVertexArrays(1, &vao_);
        gl_.glDeleteTextures(1, &texture_);
        gl_.glDeleteProgram(program_);
        SDL_GL_DeleteContext(ctx_);
    }
    if (window_)
        SDL_DestroyWindow(window_);
    // With both pointers null, a second stop does nothing.
    ctx_ = nullptr;
    window_ = nullptr;
}

// At most maxSprites sprites may be passed, because the index buffer made in start covers no more.
// An empty list gives a cleared frame.
inline void LeastWorkGL::frame(const std::vector<Sprite>& sprites, bool present) {
    vertices_.clear();
    // Texels become fractions of the texture: with a width of 256, u = 64 and w = 32 run from 0.25
    // to 0.375.
    const float ku = 1.0f / float(texW_), kv = 1.0f / float(texH_);
    for (const Sprite& s : sprites) {
        float x0 = float(s.x), y0 = float(s.y), x1 = x0 + float(s.w), y1 = y0 + float(s.h);
        float u0 = float(s.u) * ku, v0 = float(s.v) * kv, u1 = float(s.u + s.w) * ku, v1 = float(s.v + s.h) * kv;
        // The corner order must match the index pattern in start. White leaves the texture's
        // colour and alpha unchanged in the shader.
        vertices_.push_back({x0, y0, u0, v0, 0xFFFFFFFFu});
        vertices_.push_back({x1, y0, u1, v0, 0xFFFFFFFFu});
        vertices_.push_back({x0, y1, u0, v1, 0xFFFFFFFFu});
        vertices_.push_back({x1, y1, u1, v1, 0xFFFFFFFFu});
    }
    gl_.glClearColor(0, 0, 0, 1);
    gl_.glClear(GL_COLOR_BUFFER_BIT);
    // Specifying the whole buffer anew lets the driver supply fresh storage instead of waiting for
    // a draw that still reads the old one.
    gl_.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    gl_.glDrawElements(GL_TRIANGLES, GLsizei(sprites.size() * 6), GL_UNSIGNED_INT, nullptr);
    if (present)
        SDL_GL_SwapWindow(window_);
    // GL calls may only queue work; without this wait a timer around frame could miss the drawing
    // itself.
    gl_.glFinish();
}

inline std::vector<uint32_t> LeastWorkGL::readBack() {
    std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
    gl_.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> px(size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t* c = &rgba[(size_t(height_ - 1 - y) * width_ + x) * 4]; // GL reads from the bottom
            // The stored alpha is replaced by 0xFF, so the result depends on the visible colour
            // alone.
            px[size_t(y) * width_ + x] = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        }
    return px;
}

} // namespace bench
