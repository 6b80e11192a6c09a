#pragma once
// Where the OpenGL backend keeps its textures: each is one layer of an array texture shared
// by every texture of its size and storage, so that draws from different texture pages
// differ only in a layer number (which the backend gives each vertex) and merge into one
// GL call. An array has room for a fixed number of layers from the start (the driver keeps
// the memory of all of them): growing one would copy its layers into a larger one and hold
// both at once, and a level loads its pages in one go. When the arrays of a kind are full,
// another is begun. Sharing off, every texture has an array of its own, as if it were a
// texture on its own. This is the bookkeeping alone; the backend makes the GL objects.
#include "platform/gpu/backend.h"

#include <cstdint>
#include <vector>

namespace gpu {

// The texels of a format as GL stores them: X8R8G8B8 is kept as A8R8G8B8 (its fourth byte
// set to 255 on upload), so that opaque and translucent 32-bit pictures share arrays.
Format storedFormat(Format f);

class LayerPool {
public:
    struct Array {
        uint32_t name = 0; // the GL texture (the backend's to set)
        int width = 0, height = 0;
        Format storage = Format::Unknown;
        std::vector<bool> used; // one entry per layer; empty: a free slot
        int usedCount = 0;
    };
    // Where a new texture went; `fresh`: a new array of `capacity` layers must be made.
    struct Placement {
        int array = -1, layer = -1;
        int capacity = 0;
        bool fresh = false;
    };

    // The layers of a shared array: 96 pages of 256 x 256 texels take 24 MB in 32 bits,
    // enough for the pages of the game's busiest level with the first screen's in one.
    static constexpr int kLayers = 96;

    // share: textures of one kind share arrays of kLayers layers; otherwise one layer each.
    void configure(bool share) { share_ = share; }
    bool sharing() const { return share_; }

    Placement place(int width, int height, Format storage);
    // True when the array is left without a texture (the caller deletes its GL texture).
    bool release(int array, int layer);
    Array& array(int index) { return arrays_[size_t(index)]; }
    const std::vector<Array>& arrays() const { return arrays_; }
    void clear() { arrays_.clear(); }

private:
    int freeArraySlot();

    std::vector<Array> arrays_;
    bool share_ = true;
};

} // namespace gpu
