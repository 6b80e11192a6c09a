#pragma once
// Merging of draws in the OpenGL backend: consecutive draws with equal state are issued as
// one GL call. Triangles of every kind become one indexed triangle list and points one
// point list, taken apart in the order GL itself takes a strip or a fan, so that the pixels
// stay the same as when every draw is issued on its own.
#include "platform/gpu/backend.h"
#include "platform/gpu/gl_program.h"

#include <cstdint>
#include <vector>

namespace gpu {

// Everything the shader and the fixed GL state read for one draw.
struct DrawState {
    GLuint texture = 0;
    ShaderKey shader;
    bool blend = false;
    GLenum src = 0, dst = 0; // 0 while blending is off
    bool operator==(const DrawState&) const = default;
};

// How a primitive merges; lines are issued on their own (each needs its end pixels drawn
// after it).
enum class Merge : uint8_t { None, Triangles, Points };
Merge mergeOf(Prim p);
GLenum glModeOf(Prim p);

// The vertices of primCount primitives from first, as a triangle list (or point list).
void appendIndices(std::vector<uint16_t>& out, Prim p, int first, int primCount);

} // namespace gpu
