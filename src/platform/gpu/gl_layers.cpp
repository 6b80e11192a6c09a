#include "platform/gpu/gl_layers.h"

#include <algorithm>

namespace gpu {

Format storedFormat(Format f) { return f == Format::X8R8G8B8 ? Format::A8R8G8B8 : f; }

int LayerPool::freeArraySlot() {
    for (size_t i = 0; i < arrays_.size(); ++i)
        if (arrays_[i].used.empty())
            return int(i);
    arrays_.emplace_back();
    return int(arrays_.size()) - 1;
}

LayerPool::Placement LayerPool::place(int width, int height, Format storage) {
    Placement p;
    for (size_t i = 0; share_ && i < arrays_.size() && p.array < 0; ++i) {
        const Array& a = arrays_[i];
        if (a.used.empty() || a.width != width || a.height != height || a.storage != storage)
            continue;
        if (auto free = std::find(a.used.begin(), a.used.end(), false); free != a.used.end())
            p.array = int(i), p.layer = int(free - a.used.begin());
    }
    if (p.array < 0) {
        p.array = freeArraySlot();
        p.layer = 0;
        p.fresh = true;
        Array& a = arrays_[size_t(p.array)];
        a = Array{};
        a.width = width, a.height = height, a.storage = storage;
        a.used.assign(share_ ? kLayers : 1, false);
    }
    Array& a = arrays_[size_t(p.array)];
    a.used[size_t(p.layer)] = true;
    ++a.usedCount;
    p.capacity = int(a.used.size());
    return p;
}

bool LayerPool::release(int array, int layer) {
    if (array < 0 || size_t(array) >= arrays_.size())
        return false;
    Array& a = arrays_[size_t(array)];
    if (layer < 0 || size_t(layer) >= a.used.size() || !a.used[size_t(layer)])
        return false;
    a.used[size_t(layer)] = false;
    if (--a.usedCount > 0)
        return false;
    a = Array{}; // the slot is free for the next array
    return true;
}

} // namespace gpu
