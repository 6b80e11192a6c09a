/*
 * Maps primitive types to their merge kind and GL mode, and expands runs of vertices into flat
 * index lists, appended to one array so that several draws can share it.
 */
#include "platform/gpu/gl_merge.h"

namespace gpu {

Merge mergeOf(Prim p) {
    switch (p) {
    case Prim::Triangles:
    case Prim::TriangleStrip:
    case Prim::TriangleFan:
        return Merge::Triangles;
    case Prim::Points:
        return Merge::Points;
    default:
        return Merge::None;
    }
}

GLenum glModeOf(Prim p) {
    switch (p) {
    case Prim::Points:
        return GL_POINTS;
    case Prim::Lines:
        return GL_LINES;
    case Prim::LineStrip:
        return GL_LINE_STRIP;
    case Prim::Triangles:
        return GL_TRIANGLES;
    case Prim::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Prim::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_POINTS;
}

// Adds to what out already holds. The casts keep 16 bits, so callers must keep every vertex number
// at or below 65535.
void appendIndices(std::vector<uint16_t>& out, Prim p, int first, int primCount) {
    auto put = [&](int a, int b, int c) {
        out.push_back(uint16_t(a));
        out.push_back(uint16_t(b));
        out.push_back(uint16_t(c));
    };
    switch (p) {
    case Prim::Points:
        for (int i = 0; i < primCount; ++i)
            out.push_back(uint16_t(first + i));
        break;
    case Prim::Triangles:
        for (int i = 0; i < primCount; ++i)
            put(first + 3 * i, first + 3 * i + 1, first + 3 * i + 2);
        break;
    case Prim::TriangleStrip:
        // Odd triangles swap their first two vertices to keep the winding: with first 10, two
        // primitives give 10 11 12 and 12 11 13.
        for (int i = 0; i < primCount; ++i)
            if (i % 2 == 0)
                put(first + i, first + i + 1, first + i + 2);
            else
                put(first + i + 1, first + i, first + i + 2);
        break;
    case Prim::TriangleFan:
        // With first 10, two primitives give 10 11 12 and 10 12 13.
        for (int i = 0; i < primCount; ++i)
            put(first, first + i + 1, first + i + 2);
        break;
    default:
        break;
    }
}

} // namespace gpu
