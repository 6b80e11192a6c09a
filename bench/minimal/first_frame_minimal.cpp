// The least a program must do to show a first frame with SDL and OpenGL 3.3: a window of
// the game's size, a core context, one shader, one texture, one quad, one present. The
// first-frame benchmark times it against the game's own start-up.
#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// One list of the GL functions that are fetched at run time. It is expanded twice, first to
// declare a pointer for each entry and then in main to fill it, so a new function needs just one
// more line here.
#define GL_FUNCTIONS(X)                                                                                                \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                           \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                         \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                         \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                           \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                             \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                               \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                                     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                               \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

// The prefix keeps the pointers apart from GL's own names. They are null until main has loaded
// them, so nothing may call through them earlier.
#define DECLARE(type, name) type p_##name = nullptr;
GL_FUNCTIONS(DECLARE)
#undef DECLARE

const char* kVertex = "#version 330 core\n"
                      "layout(location = 0) in vec2 pos;\n"
                      "out vec2 uv;\n"
                      "void main() { uv = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); }\n";
// The sampler is not set anywhere: a uniform starts at 0, which is the texture unit main binds its
// texture to.
const char* kFragment = "#version 330 core\n"
                        "in vec2 uv;\n"
                        "uniform sampler2D tex;\n"
                        "out vec4 colour;\n"
                        "void main() { colour = texture(tex, uv); }\n";

// Works only after main has loaded the pointers with a context current. The source is passed
// without a length, so it must end in a null character.
unsigned compile(unsigned kind, const char* source) {
    unsigned s = p_glCreateShader(kind);
    p_glShaderSource(s, 1, &source, nullptr);
    p_glCompileShader(s);
    return s;
}

// The game's PLAT_FIRST_FRAME_STAMP line, so that the benchmark reads both programs alike.
void stampFirstFrame() {
    // Unset, empty and exactly "0" mean no stamp; any other value, such as "1", asks for it.
    const char* v = std::getenv("PLAT_FIRST_FRAME_STAMP");
    if (!v || !*v || std::strcmp(v, "0") == 0)
        return;
    // The wall clock is common to all processes, so the stamp can be set against a start time
    // taken outside this program.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Seconds are widened before the multiplication so that it is done in 64 bits: 5 s and 25 ns
    // print as 5000000025.
    std::fprintf(stderr, "first frame shown at %lld ns\n", (long long)now.tv_sec * 1000000000ll + now.tv_nsec);
    std::fflush(stderr);
}

} // namespace

// A failure to start video or to get a context ends the program with 1 and no stamp; a shown frame
// ends it with 0.
int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    // The version, profile and double buffering have to be asked for before the window is made, as
    // SDL reads them then.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("First frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_OPENGL);
    // Creating the context also makes it current, which the GL calls below depend on. A failed
    // window leads to the same error exit as a failed context.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 context: %s\n", SDL_GetError());
        return 1;
    }
// The lookup comes after the context, since on some platforms the addresses are valid only for the
// one that is current. The # turns the entry's name into the string to look up.
#define LOAD(type, name) p_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));
    GL_FUNCTIONS(LOAD)
#undef LOAD

    unsigned program = p_glCreateProgram();
    p_glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    p_glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    // Both shaders have to be attached by now, as linking joins what is attached at that moment.
    p_glLinkProgram(program);
    p_glUseProgram(program);

    // 262144 bytes of 200 make an even light grey. The alpha of 200 has no effect, because
    // blending is never turned on.
    std::vector<unsigned char> texels(256 * 256 * 4, 200);
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter wants mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete and the quad would not show it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());

    // Corners of the whole clip space in strip order: bottom left, bottom right, top left, top
    // right. The shader's pos * 0.5 + 0.5 turns -1 and 1 into texture coordinates 0 and 1.
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    unsigned vao = 0, vbo = 0;
    // A core profile draws nothing without a vertex array bound, even for a single attribute.
    p_glGenVertexArrays(1, &vao);
    p_glBindVertexArray(vao);
    p_glGenBuffers(1, &vbo);
    p_glBindBuffer(GL_ARRAY_BUFFER, vbo);
    p_glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    p_glEnableVertexAttribArray(0);
    // The pointer refers to the buffer bound at this moment, so the bind comes before it. Stride 0
    // means tightly packed, here 8 bytes per corner.
    p_glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(window);
    // The time is taken as soon as the swap returns, so the wait in glFinish is not part of it.
    stampFirstFrame();
    glFinish(); // the frame is really drawn, as the game's first frame is

    // Taken down in reverse order of creation: the context before its window, and SDL last.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
