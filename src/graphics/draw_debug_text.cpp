// Developer overlay text: stb's easy font builds each character from a few untextured
// rectangles, which go to the vertex stream as triangles, clipped to the clip rectangle.
#include "graphics/device.h"
#include "graphics/draw.h"

#include <algorithm>
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace {

// Lets stb_easy_font lay the text out as quads in g_quads, then clips each quad and copies it as
// two triangles into the stream, in as many batches as it takes. The struct mirrors the vertex
// layout the library writes, so its field order and 16-byte size must stay.
struct EasyVertex {
    float x, y, z;
    unsigned char colour[4];
};

EasyVertex g_quads[4 * 2000]; // main thread only; long texts are cut

} // namespace

void DrawDebugText(int x, int y, const char* text, uint32_t colour) {
    if (grSceneState() != 1 || !text || !text[0])
        return;
    char line[512];
    // At most 511 characters are used, and the copy gives the library the writable char pointer it
    // takes.
    std::snprintf(line, sizeof line, "%s", text);
    int quads = stb_easy_font_print(float(x), float(y), line, nullptr, g_quads, int(sizeof g_quads));
    const sClipRect& c = grClipRect();
    float cx0 = float(c.x), cy0 = float(c.y), cx1 = float(c.x + c.width), cy1 = float(c.y + c.height);
    uint32_t blend = (colour >> 24) < 255 ? BLEND_FLAT_ALPHA : BLEND_FLAT;
    // A quad takes six vertices, so 2048 / 6 gives 341 quads, or 2046 vertices, per batch.
    constexpr int kPerBatch = GR_STREAM_VERTICES / 6;
    for (int first = 0; first < quads; first += kPerBatch) {
        int n = std::min(kPerBatch, quads - first);
        gpu::Vertex* v = grBeginBatch(n * 6, blend, 0);
        if (!v)
            return;
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            const EasyVertex* q = &g_quads[(first + i) * 4];
            float x0 = std::max(q[0].x, cx0), y0 = std::max(q[0].y, cy0);
            float x1 = std::min(q[2].x, cx1), y1 = std::min(q[2].y, cy1);
            if (!(x0 < x1) || !(y0 < y1))
                continue;
            x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
            // Kept quads are packed at the front of the batch without gaps, so kept * 2 triangles
            // match the vertices written.
            gpu::Vertex* o = v + kept * 6;
            o[0] = {x0, y0, 0.5f, 0.5f, colour, 0, 0, 0};
            o[1] = {x1, y0, 0.5f, 0.5f, colour, 0, 0, 0};
            o[2] = {x0, y1, 0.5f, 0.5f, colour, 0, 0, 0};
            o[3] = o[1];
            o[4] = {x1, y1, 0.5f, 0.5f, colour, 0, 0, 0};
            o[5] = o[2];
            ++kept;
        }
        grDrawBatch(gpu::Prim::Triangles, kept * 2);
    }
}
