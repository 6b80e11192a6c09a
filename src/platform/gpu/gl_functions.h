#pragma once
// The OpenGL 3.3 core entry points the backend uses, taken through SDL from the context's
// own library (nothing is linked against libGL's symbols directly).
#include "platform/sdl_window.h"

// Must come before the GL headers: glext.h declares its function prototypes only when this is
// defined, and the member types below are taken from those prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace gpu {

// clang-format off
#define TT_GL_FUNCS(X) \
    X(glGetError) \
    X(glGetString) \
    X(glGetIntegerv) \
    X(glEnable) \
    X(glDisable) \
    X(glBlendFunc) \
    X(glViewport) \
    X(glClearColor) \
    X(glClear) \
    X(glGenTextures) \
    X(glDeleteTextures) \
    X(glBindTexture) \
    X(glTexImage2D) \
    X(glTexSubImage2D) \
    X(glTexImage3D) \
    X(glTexSubImage3D) \
    X(glTexParameteri) \
    X(glPixelStorei) \
    X(glReadPixels) \
    X(glDrawArrays) \
    X(glDrawElements) \
    X(glActiveTexture) \
    X(glGenFramebuffers) \
    X(glDeleteFramebuffers) \
    X(glBindFramebuffer) \
    X(glFramebufferRenderbuffer) \
    X(glCheckFramebufferStatus) \
    X(glGenRenderbuffers) \
    X(glDeleteRenderbuffers) \
    X(glBindRenderbuffer) \
    X(glRenderbufferStorage) \
    X(glBlitFramebuffer) \
    X(glGenBuffers) \
    X(glDeleteBuffers) \
    X(glBindBuffer) \
    X(glBufferData) \
    X(glBufferSubData) \
    X(glGenVertexArrays) \
    X(glDeleteVertexArrays) \
    X(glBindVertexArray) \
    X(glVertexAttribPointer) \
    X(glEnableVertexAttribArray) \
    X(glCreateShader) \
    X(glShaderSource) \
    X(glCompileShader) \
    X(glGetShaderiv) \
    X(glGetShaderInfoLog) \
    X(glDeleteShader) \
    X(glCreateProgram) \
    X(glAttachShader) \
    X(glLinkProgram) \
    X(glGetProgramiv) \
    X(glGetProgramInfoLog) \
    X(glDeleteProgram) \
    X(glUseProgram) \
    X(glGetUniformLocation) \
    X(glUniform1i) \
    X(glUniform2f) \
    X(glUniform1f) \
    X(glReadBuffer) \
    X(glGetStringi) \
    X(glFinish) \
    X(glGetTexImage) \
    X(glGenSamplers) \
    X(glDeleteSamplers) \
    X(glBindSampler) \
    X(glSamplerParameteri) \
    X(glFenceSync) \
    X(glClientWaitSync) \
    X(glDeleteSync)
// clang-format on

// The entry points, loaded once per context; an entry point that is missing fails the load.
struct GL {
// For glClear this declares a member glClear with the type of a pointer to the global function.
// The :: is needed because the member has the same name.
#define TT_DECL(name) decltype(&::name) name = nullptr;
    TT_GL_FUNCS(TT_DECL)
#undef TT_DECL
    bool load() {
        bool ok = true;
// After one missing name ok stays false, while the remaining names are still looked up.
#define TT_LOAD(name)                                                                                                  \
    name = reinterpret_cast<decltype(&::name)>(SDL_GL_GetProcAddress(#name));                                          \
    ok = ok && name != nullptr;
        TT_GL_FUNCS(TT_LOAD)
#undef TT_LOAD
        glClipControl = ok && hasExtension("GL_ARB_clip_control")
                            ? reinterpret_cast<decltype(glClipControl)>(SDL_GL_GetProcAddress("glClipControl"))
                            : nullptr;
        return ok;
    }
    // Not in 3.3 core: null when the driver does not offer it.
    void (*glClipControl)(GLenum origin, GLenum depth) = nullptr;

    // Compares whole names, so a longer extension name that merely starts with the wanted one does
    // not match. It calls glGetIntegerv and glGetStringi through the table, which is why load
    // tests ok first.
    bool hasExtension(const char* name) {
        GLint n = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &n);
        for (GLint i = 0; i < n; ++i)
            if (const GLubyte* e = glGetStringi(GL_EXTENSIONS, GLuint(i)); e && std::strcmp((const char*)e, name) == 0)
                return true;
        return false;
    }
};

} // namespace gpu
