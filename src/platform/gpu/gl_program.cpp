#include "platform/gpu/gl_program.h"

#include <cstdio>
#include <string>

namespace gpu {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPos;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec4 aSpecular;
layout(location = 3) in vec2 aUV;
uniform vec2 uScreen;
out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vUV;
flat out float vLayer;
void main() {
    // Screen pixel centres sit on whole coordinates, as the game's quads expect; screen row 0
    // is the target's first row (the backend puts the window's origin at its top).
    gl_Position = vec4((aPos.x + 0.5) * 2.0 / uScreen.x - 1.0, (aPos.y + 0.5) * 2.0 / uScreen.y - 1.0, 0.0, 1.0);
    vDiffuse = aDiffuse;
    vSpecular = aSpecular;
    vUV = aUV;
    // The backend puts the texture's layer where the pre-transformed vertex keeps its depth,
    // which a picture in two dimensions does not use.
    vLayer = aPos.z;
}
)";

// The texture operations by their codes (1 disable and 3 select the diffuse colour).
const char* kFragmentShader = R"(
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vUV;
flat in float vLayer;
uniform sampler2DArray uTex;
out vec4 fragColour;
vec4 combine(int code, vec4 t, vec4 d) {
    if (code == 2) return t;
    if (code == 3) return d;
    if (code == 4) return t * d;
    if (code == 5) return min(t * d * 2.0, vec4(1.0));
    if (code == 6) return min(t * d * 4.0, vec4(1.0));
    if (code == 7) return min(t + d, vec4(1.0));
    return d;
}
void main() {
#if TEXTURED
    vec4 t = texture(uTex, vec3(vUV, vLayer));
#else
    vec4 t = vec4(1.0);
#endif
    vec3 rgb = combine(COLOUR_OP, t, vDiffuse).rgb;
    float a = combine(ALPHA_OP, t, vDiffuse).a;
#if SPECULAR
    rgb = min(rgb + vSpecular.rgb, vec3(1.0));
#endif
#if ALPHA_TEST
    // Alpha reference 1, comparison "greater".
    if (floor(a * 255.0 + 0.5) <= 1.0) discard;
#endif
    fragColour = vec4(rgb, a);
}
)";

// Returns 0 after printing the log when compilation fails; otherwise the caller owns the shader
// and must delete it.
GLuint compile(GL& gl, GLenum kind, const std::string& src) {
    GLuint s = gl.glCreateShader(kind);
    const char* text = src.c_str();
    gl.glShaderSource(s, 1, &text, nullptr);
    gl.glCompileShader(s);
    GLint ok = 0;
    gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        gl.glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        gl.glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

bool ShaderPrograms::start(GL& gl) {
    // Runs before gl_ changes, because the old programs are deleted through the table they were
    // built with.
    release();
    gl_ = &gl;
    // The most common state; a context that cannot build it cannot draw.
    ShaderKey sprite;
    sprite.textured = true;
    // Code 4 multiplies the texture by the diffuse colour.
    sprite.colourOp = sprite.alphaOp = 4;
    sprite.alphaTest = sprite.specular = true;
    return build(sprite) != 0;
}

void ShaderPrograms::release() {
    if (gl_)
        for (Program& p : programs_)
            gl_->glDeleteProgram(p.id);
    // current_ is an index into programs_, so both are reset together.
    programs_.clear();
    current_ = -1;
}

void ShaderPrograms::setScreen(int width, int height) {
    if (width == width_ && height == height_)
        return;
    width_ = width, height_ = height;
    // Nothing is sent to GL here. Each program's stamp now differs, so use uploads the new size to
    // it the next time it is chosen.
    ++screenStamp_;
}

void ShaderPrograms::use(const ShaderKey& key) {
    int was = current_, found = -1;
    for (size_t i = 0; i < programs_.size() && found < 0; ++i)
        if (programs_[i].key == key)
            found = int(i);
    if (found < 0) {
        if (!build(key))
            return;
        found = int(programs_.size()) - 1;
    }
    Program& p = programs_[size_t(found)];
    if (found != current_) {
        gl_->glUseProgram(p.id);
        current_ = found;
    }
    changes_ += found != was;
    if (p.screenStamp != screenStamp_) {
        gl_->glUniform2f(p.screen, float(width_), float(height_));
        p.screenStamp = screenStamp_;
    }
}

GLuint ShaderPrograms::build(const ShaderKey& key) {
    GL& gl = *gl_;
    // GLSL wants #version ahead of everything else, so it is put here before the defines, and the
    // fragment source carries none of its own.
    std::string defines = "#version 330 core\n";
    defines += "#define TEXTURED " + std::to_string(key.textured ? 1 : 0) + "\n";
    defines += "#define COLOUR_OP " + std::to_string(key.colourOp) + "\n";
    defines += "#define ALPHA_OP " + std::to_string(key.alphaOp) + "\n";
    defines += "#define ALPHA_TEST " + std::to_string(key.alphaTest ? 1 : 0) + "\n";
    defines += "#define SPECULAR " + std::to_string(key.specular ? 1 : 0) + "\n";
    GLuint vs = compile(gl, GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER, defines + kFragmentShader);
    // Both shaders are compiled before the test, so either one may be left to delete.
    if (!vs || !fs) {
        if (vs)
            gl.glDeleteShader(vs);
        if (fs)
            gl.glDeleteShader(fs);
        return 0;
    }
    GLuint id = gl.glCreateProgram();
    gl.glAttachShader(id, vs);
    gl.glAttachShader(id, fs);
    gl.glLinkProgram(id);
    // GL only marks an attached shader for deletion and frees it along with the program, so the
    // program stays usable.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        gl.glDeleteProgram(id);
        return 0;
    }
    Program p;
    p.key = key;
    p.id = id;
    p.screen = gl.glGetUniformLocation(id, "uScreen");
    gl.glUseProgram(id);
    // The sampler is bound to texture unit 0 once; the value stays with the program. The program
    // has to be current for this call.
    gl.glUniform1i(gl.glGetUniformLocation(id, "uTex"), 0);
    // Taken before push_back, the size is the index the new entry will get. use then finds it
    // already current and skips a second glUseProgram.
    current_ = int(programs_.size());
    programs_.push_back(p);
    return id;
}

} // namespace gpu
