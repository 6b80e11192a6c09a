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
    if (share_) {
        int full = -1;
        for (size_t i = 0; i < arrays_.size() && p.array < 0; ++i) {
            Array& a = arrays_[i];
            if (a.used.empty() || a.width != width || a.height != height || a.storage != storage)
                continue;
            auto freeLayer = std::find(a.used.begin(), a.used.end(), false);
            if (freeLayer != a.used.end())
                p.array = int(i), p.layer = int(freeLayer - a.used.begin());
            else
                full = int(i);
        }
        if (p.array < 0 && full >= 0 && canGrow_) {
            Array& a = arrays_[size_t(full)];
            p.array = full;
            p.grownFrom = int(a.used.size());
            p.layer = p.grownFrom;
            a.used.resize(size_t(std::max(p.grownFrom + 1, p.grownFrom * 3 / 2)), false);
        }
    }
    if (p.array < 0) {
        p.array = freeArraySlot();
        p.layer = 0;
        p.fresh = true;
        Array& a = arrays_[size_t(p.array)];
        a = Array{};
        a.width = width, a.height = height, a.storage = storage;
        a.used.assign(share_ ? kFirstCapacity : 1, false);
    }
    Array& a = arrays_[size_t(p.array)];
    a.used[size_t(p.layer)] = true;
    ++a.usedCount;
    p.capacity = int(a.used.size());
    return p;
}

void LayerPool::cancelGrowth(const Placement& p) {
    Array& a = arrays_[size_t(p.array)];
    a.used.resize(size_t(p.grownFrom));
    --a.usedCount;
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
