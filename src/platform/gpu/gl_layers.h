#pragma once
// Where the OpenGL backend keeps its textures: each is one layer of an array texture shared
// by every texture of its size and storage, so that draws from different texture pages
// differ only in a layer number (which the backend gives each vertex) and merge into one
// GL call. An array that is full grows: a larger one takes the place of the old, whose
// layers are copied over, so that the textures of one kind stay in one array (or, where the
// driver cannot copy, another array is begun). Sharing off, every texture has an array of
// its own, as if it were a texture on its own. This is the bookkeeping alone; the backend
// makes the GL objects it asks for.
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
        uint32_t name = 0; // the GL texture (the backend's to set); 0 once the array is gone
        int width = 0, height = 0;
        Format storage = Format::Unknown;
        std::vector<bool> used; // one entry per layer: its size is the array's capacity
        int usedCount = 0;
    };
    // Where a new texture went. `grownFrom` > 0: the array had that many layers and must
    // be made again with `capacity` layers, the first `grownFrom` copied over. `fresh`: a
    // new array of `capacity` layers must be made.
    struct Placement {
        int array = -1, layer = -1;
        int capacity = 0, grownFrom = 0;
        bool fresh = false;
    };

    static constexpr int kFirstCapacity = 8;

    // share: textures of one kind share arrays; canGrow: a full array may be made larger.
    void configure(bool share, bool canGrow) { share_ = share, canGrow_ = canGrow; }
    bool sharing() const { return share_; }

    Placement place(int width, int height, Format storage);
    // True when the array is left without a texture (the caller deletes its GL texture).
    bool release(int array, int layer);
    // Undoes a placement that grew its array (the caller could not make the larger one).
    void cancelGrowth(const Placement& p);
    Array& array(int index) { return arrays_[size_t(index)]; }
    const std::vector<Array>& arrays() const { return arrays_; }
    void clear() { arrays_.clear(); }

private:
    int freeArraySlot();

    std::vector<Array> arrays_;
    bool share_ = true, canGrow_ = true;
};

} // namespace gpu
