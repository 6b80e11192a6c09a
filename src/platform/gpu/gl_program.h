#pragma once
// The shader programs of the OpenGL backend: one small program per combination of the
// texture stage's operations, the specular add and the alpha test, built when a draw first
// needs it and chosen on a change of state, so that no fragment pays for a choice made by
// a uniform or for a discard the state does not ask for.
#include "platform/gpu/gl_functions.h"

#include <vector>

namespace gpu {

// What the fragment work of a draw depends on.
struct ShaderKey {
    bool textured = false; // a texture is bound to stage 0
    int colourOp = 0, alphaOp = 0;
    bool alphaTest = false, specular = false;
    bool operator==(const ShaderKey&) const = default;
};

class ShaderPrograms {
public:
    // False when the shaders do not build on this context.
    bool start(GL& gl);
    void release();
    // The back buffer's size in pixels.
    void setScreen(int width, int height);
    // Makes the program for `key` current (building it on first use).
    void use(const ShaderKey& key);
    // Forget which program is current (another piece of code changed it).
    void forgetCurrent() { current_ = -1; }
    // Times the current program changed since the counter was last taken.
    int takeChanges() {
        int n = changes_;
        changes_ = 0;
        return n;
    }

private:
    struct Program {
        ShaderKey key;
        GLuint id = 0;
        GLint screen = -1;
        int screenStamp = -1; // the screen last given to it
    };
    GLuint build(const ShaderKey& key);

    GL* gl_ = nullptr;
    std::vector<Program> programs_;
    int current_ = -1, changes_ = 0;
    int width_ = 1, height_ = 1, screenStamp_ = 0;
};

} // namespace gpu
