#include "game/object_list.h"

#include "game/balance.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>

namespace Game {

void cObjectList::Add(cObject* object) {
    if (object)
        items_.push_back(object);
}

void cObjectList::RemoveAt(int i) {
    if (i < 0 || i >= Count())
        return;
    cObject* gone = items_[size_t(i)];
    items_.erase(items_.begin() + i);
    delete gone;
}

void cObjectList::Clear() {
    // Taken out first, so a destructor that looks at the list finds none of them.
    std::vector<cObject*> gone;
    gone.swap(items_);
    for (cObject* o : gone)
        delete o;
}

void objectSort(cObjectList& list) {
    // objectDrawsBefore with its keys worked out once per object rather than once per
    // comparison. The order is total (an object's address settles the last ties), so any
    // way of sorting gives the same list; the list is mostly in order from the step
    // before, where sorting by insertion does little more than read it once.
    struct sKeyed {
        int hidden, layer, y, x;
        cObject* object;
        bool operator<(const sKeyed& o) const {
            if (hidden != o.hidden || layer != o.layer || y != o.y || x != o.x)
                return std::tie(hidden, layer, y, x) < std::tie(o.hidden, o.layer, o.y, o.x);
            return std::less<const cObject*>()(object, o.object);
        }
    };
    std::vector<cObject*>& items = list.Items();
    std::vector<sKeyed> keyed;
    keyed.reserve(items.size());
    for (cObject* o : items)
        keyed.push_back({o->Has(OBJ_HIDDEN) ? 1 : 0, o->layer, roundToInt(o->y), roundToInt(o->x), o});
    for (size_t i = 1; i < keyed.size(); ++i) {
        const sKeyed k = keyed[i];
        size_t j = i;
        for (; j > 0 && k < keyed[j - 1]; --j)
            keyed[j] = keyed[j - 1];
        keyed[j] = k;
    }
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = keyed[i].object;
}

namespace {

// Where the objects of one collision walk reach, as boxes over a uniform grid of square
// cells, so that a look-up reads only the objects near a box instead of the whole list.
// Each cell holds the set of objects whose box covers it, one bit per list position, so a
// look-up's union comes out in list order. Cells beyond the edges take everything past
// them (the clamping keeps the answers complete).
class cReachGrid {
public:
    // Square cells of 2^cellBits pixels.
    explicit cReachGrid(int cellBits) : cellBits_(cellBits), columns_(kWidth >> cellBits), rows_(kHeight >> cellBits) {}
    void Reset(int objects) {
        words_ = (size_t(objects) + 63) / 64;
        bits_.assign(words_ * size_t(columns_ * rows_), 0);
        boxes_.assign(size_t(objects), sBox{});
    }
    // The cells a box covers (corners included).
    struct sBox {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // none
        bool operator==(const sBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    };
    sBox boxOf(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
        return {cellOf(x0, columns_), cellOf(y0, rows_), cellOf(x1, columns_), cellOf(y1, rows_)};
    }
    // Object k now reaches over these cells (none: it is left out of every look-up).
    void Place(int k, const sBox& box) {
        sBox& was = boxes_[size_t(k)];
        if (box == was)
            return;
        const size_t word = size_t(k) / 64;
        const uint64_t bit = uint64_t(1) << (k % 64);
        forCells(was, [&](size_t cell) { bits_[cell * words_ + word] &= ~bit; });
        forCells(box, [&](size_t cell) { bits_[cell * words_ + word] |= bit; });
        was = box;
    }
    // Every object whose box meets the given cells, and perhaps some whose box lies near
    // them, in list order.
    void Gather(const sBox& cells, std::vector<int>& out) {
        out.clear();
        union_.assign(words_, 0);
        forCells(cells, [&](size_t cell) {
            const uint64_t* bits = &bits_[cell * words_];
            for (size_t w = 0; w < words_; ++w)
                union_[w] |= bits[w];
        });
        for (size_t w = 0; w < words_; ++w)
            for (uint64_t bits = union_[w]; bits; bits &= bits - 1)
                out.push_back(int(w * 64) + __builtin_ctzll(bits));
    }

private:
    // The cells cover the screen and a margin around it, where elves come in.
    static constexpr int kOrigin = -256, kWidth = 1536, kHeight = 1280;
    int cellOf(int64_t v, int count) const {
        if (v < kOrigin)
            return 0;
        const int64_t c = (v - kOrigin) >> cellBits_;
        return c >= count - 1 ? count - 1 : int(c);
    }
    template <class F> void forCells(const sBox& box, F f) const {
        for (int cy = box.y0; cy <= box.y1; ++cy)
            for (int cx = box.x0; cx <= box.x1; ++cx)
                f(size_t(cy * columns_ + cx));
    }
    const int cellBits_, columns_, rows_;
    size_t words_ = 0;
    std::vector<uint64_t> bits_; // words_ per cell
    std::vector<sBox> boxes_;
    std::vector<uint64_t> union_;
};

// What the reach of an object was worked out from.
struct sSeen {
    sPoint corners[4], centre;
    int32_t size = 0;
    uint8_t isCircle = 0;
    bool collides = false;
    float x = 0, y = 0;
    bool Same(const cObject& o) const {
        const sBound& b = o.bound;
        for (int k = 0; k < 4; ++k)
            if (corners[k].x != b.corners[k].x || corners[k].y != b.corners[k].y)
                return false;
        return centre.x == b.centre.x && centre.y == b.centre.y && size == b.boundXS && isCircle == b.isCircle &&
               collides == o.Has(OBJ_COLLIDES) && x == o.x && y == o.y;
    }
    void Note(const cObject& o) {
        const sBound& b = o.bound;
        std::copy(std::begin(b.corners), std::end(b.corners), corners);
        centre = b.centre;
        size = b.boundXS;
        isCircle = b.isCircle;
        collides = o.Has(OBJ_COLLIDES);
        x = o.x;
        y = o.y;
    }
};

} // namespace

// What the grid walk knows of every object: the outer radius of its bound for the quick
// test of a pair, and where its bound and its position reach. The list keeps it from walk
// to walk, so that only what changed in between is worked out again.
struct cObjectList::sWalkMemory {
    std::vector<sBoundShape> shapes;
    std::vector<sSeen> seen;
    // Every shape prepared gets a number of its own; the answer of a pair's overlap test
    // is kept with the numbers of the two shapes it was worked out from, so that the
    // other object's walk, and later walks while neither changes, reuse it (the answer
    // is the same either way round).
    struct sPairNote {
        uint64_t low = 0, high = 0; // the shapes of the object earlier and later in the list
        bool overlap = false;
    };
    std::vector<uint64_t> shapeNumber;
    uint64_t shapesPrepared = 0;
    std::vector<sPairNote> pairs;               // by the earlier object's place times the count, plus the later's
    std::vector<int> boundsNear, positionsNear; // the objects the last look-ups found
    // Cells of about an elf's reach for the bounds, and of about the alarm distance for the
    // positions.
    cReachGrid bounds{6}, positions{7};
};

cObjectList::cObjectList() : walkMemory_(std::make_unique<sWalkMemory>()) {}
cObjectList::~cObjectList() { Clear(); }

namespace {

// Trying every pair: each bound prepared for the overlap tests once per walk rather than in
// every test, and again after whatever may turn or grow it (i.OnCollide(j) may touch i and
// j).
class cEveryPair {
public:
    static constexpr bool kGrid = false;
    explicit cEveryPair(const cObjectList& list) : list_(list), shapes_(list.Items().size()) {
        for (int k = 0; k < list_.Count(); ++k)
            Refresh(k);
    }
    const sBoundShape& Shape(int k) const { return shapes_[size_t(k)]; }
    bool Overlap(int i, int j) const { return boundShapesOverlap(Shape(i), Shape(j), nullptr, nullptr); }
    void Refresh(int k) { boundPrepare(list_[k]->bound, shapes_[size_t(k)]); }
    void RefreshPair(int i, int j) {
        Refresh(i);
        Refresh(j);
    }

private:
    const cObjectList& list_;
    std::vector<sBoundShape> shapes_;
};

// The grid search: where each bound and each position reaches, kept by the list from walk
// to walk, so that only what changed in between is worked out again.
class cReach {
public:
    static constexpr bool kGrid = true;
    cReach(const cObjectList& list, int proximityAlarm, cObjectList::sWalkMemory& memory)
        : list_(list), n_(list.Count()), alarmBox_(proximityAlarm > 0 ? proximityAlarm : 0), memory_(memory),
          shapes_(memory.shapes), seen_(memory.seen), boundsNear_(memory.boundsNear),
          positionsNear_(memory.positionsNear), bounds_(memory.bounds), positions_(memory.positions) {
        if (seen_.size() == size_t(n_)) {
            // The same objects at the same places of the list mostly, since the last walk.
            for (int k = 0; k < n_; ++k)
                Refresh(k);
            return;
        }
        shapes_.resize(size_t(n_));
        memory_.shapeNumber.assign(size_t(n_), 0);
        memory_.pairs.assign(size_t(n_) * size_t(n_), {});
        seen_.assign(size_t(n_), sSeen{});
        bounds_.Reset(n_);
        positions_.Reset(n_);
        for (int k = 0; k < n_; ++k)
            measure(k);
    }
    const sBoundShape& Shape(int k) const { return shapes_[size_t(k)]; }
    // Whether the bounds of i and j overlap (asked after the quick test).
    bool Overlap(int i, int j) {
        const size_t low = size_t(std::min(i, j)), high = size_t(std::max(i, j));
        const uint64_t lowShape = memory_.shapeNumber[low], highShape = memory_.shapeNumber[high];
        cObjectList::sWalkMemory::sPairNote& note = memory_.pairs[low * size_t(n_) + high];
        if (note.low != lowShape || note.high != highShape)
            note = {lowShape, highShape, boundShapesOverlap(Shape(i), Shape(j), nullptr, nullptr)};
        return note.overlap;
    }
    // Object k's shape or position may have changed.
    void Refresh(int k) {
        if (!seen_[size_t(k)].Same(*list_[k]))
            measure(k);
    }
    // After i.OnCollide(j).
    void RefreshPair(int i, int j) {
        Refresh(i);
        Refresh(j);
    }
    // The objects whose bounds may overlap i's, in list order (i among them); valid until
    // the next look-up. Asked again for i after i.OnCollide(j), where only i and j may
    // have been placed again since: while i covers the same cells, the answer is the same
    // for every object after j.
    const std::vector<int>& BoundsNear(int i) {
        const sBoundShape& s = Shape(i);
        const int64_t cx = s.centre.x, cy = s.centre.y, reach = boxReach(s.radius);
        const cReachGrid::sBox cells = bounds_.boxOf(cx - reach, cy - reach, cx + reach, cy + reach);
        if (i != nearOf_ || !(cells == nearCells_)) {
            bounds_.Gather(cells, boundsNear_);
            nearOf_ = i;
            nearCells_ = cells;
        }
        return boundsNear_;
    }
    // The objects whose positions may lie within the alarm distance of i's, in list order.
    const std::vector<int>& PositionsNear(int i) {
        const cObject* o = list_[i];
        const int64_t px = roundToInt(o->x), py = roundToInt(o->y);
        positions_.Gather(positions_.boxOf(px - alarmBox_, py - alarmBox_, px + alarmBox_, py + alarmBox_),
                          positionsNear_);
        return positionsNear_;
    }

private:
    // Half the side of a box around a bound's centre that holds its outer circle widened by
    // half the margin of the quick test, rounded up: where the boxes of two bounds do not
    // meet, the quick test finds the bounds apart.
    static int64_t boxReach(double radius) { return int64_t(radius + kBoundsSurelyApart / 2) + 1; }
    void measure(int k) {
        const cObject* o = list_[k];
        seen_[size_t(k)].Note(*o);
        boundPrepare(o->bound, shapes_[size_t(k)]);
        memory_.shapeNumber[size_t(k)] = ++memory_.shapesPrepared;
        // Two bounds reach each other only where both boxes meet; an object that does not
        // collide meets none.
        const int64_t cx = o->bound.centre.x, cy = o->bound.centre.y, reach = boxReach(shapes_[size_t(k)].radius);
        bounds_.Place(k, o->Has(OBJ_COLLIDES) ? bounds_.boxOf(cx - reach, cy - reach, cx + reach, cy + reach)
                                              : cReachGrid::sBox{});
        const int64_t px = roundToInt(o->x), py = roundToInt(o->y);
        positions_.Place(k, positions_.boxOf(px, py, px, py));
    }
    const cObjectList& list_;
    const int n_;
    const int64_t alarmBox_;
    cObjectList::sWalkMemory& memory_;
    std::vector<sBoundShape>& shapes_;
    std::vector<sSeen>& seen_;
    std::vector<int>&boundsNear_, &positionsNear_;
    cReachGrid &bounds_, &positions_;
    int nearOf_ = -1; // the object of the last bounds look-up, and its cells
    cReachGrid::sBox nearCells_;
};

template <class Search> int collideWalk(cObjectList& list, int proximityAlarm, Search& search) {
    int alarms = 0;
    // Objects added during the walk wait for the next one.
    const int n = list.Count();
    for (int i = 0; i < n; ++i) {
        cObject* a = list[i];
        if (!a->Has(OBJ_COLLIDES))
            continue;
        bool stopped = false;
        // i.OnCollide(j) when their bounds overlap; answers whether it was called.
        auto meet = [&](int j) {
            cObject* b = list[j];
            // The quick test first: it reads only what the walk keeps of the two.
            if (j == i || boundShapesSurelyApart(search.Shape(i), search.Shape(j)) || !b->Has(OBJ_COLLIDES) ||
                !search.Overlap(i, j))
                return false;
            stopped = a->OnCollide(b);
            search.RefreshPair(i, j);
            return true;
        };
        if constexpr (Search::kGrid) {
            const std::vector<int>* near = &search.BoundsNear(i);
            for (size_t c = 0; c < near->size() && !stopped;) {
                const int j = (*near)[c++];
                if (!meet(j))
                    continue;
                // i may have moved: the rest of the walk looks up its neighbours again.
                near = &search.BoundsNear(i);
                c = size_t(std::upper_bound(near->begin(), near->end(), j) - near->begin());
            }
        } else {
            for (int j = 0; j < n && !stopped; ++j)
                meet(j);
        }
        if (!stopped) {
            a->AfterCollisions();
            search.Refresh(i);
        }
        if (a->IsProximityExempt())
            continue;
        const sPoint at{roundToInt(a->x), roundToInt(a->y)};
        auto approached = [&](int j) {
            cObject* b = list[j];
            return j != i && b->Has(OBJ_PROXIMITY) && !b->IsProximityExempt() &&
                   closerThan(at, {roundToInt(b->x), roundToInt(b->y)}, proximityAlarm);
        };
        int found = -1;
        if constexpr (Search::kGrid) {
            for (int j : search.PositionsNear(i))
                if (approached(j)) {
                    found = j;
                    break;
                }
        } else {
            for (int j = 0; j < n && found < 0; ++j)
                if (approached(j))
                    found = j;
        }
        cObject* nearOne = found >= 0 ? list[found] : nullptr;
        if (nearOne)
            ++alarms;
        a->SetAlarm(nearOne != nullptr, nearOne ? !nearOne->IsAlarmed() : true);
        search.Refresh(i);
    }
    return alarms;
}

} // namespace

int objectCollide(cObjectList& list, int proximityAlarm, eCollideSearch search) {
    // On a short list trying every pair costs less than keeping the grid.
    constexpr int kGridFrom = 32;
    if (search == eCollideSearch::everyPair || list.Count() < kGridFrom) {
        // The grid's memory no longer matches the list.
        list.WalkMemory().seen.clear();
        cEveryPair every(list);
        return collideWalk(list, proximityAlarm, every);
    }
    cReach reach(list, proximityAlarm, list.WalkMemory());
    return collideWalk(list, proximityAlarm, reach);
}

void objectUpdateAll(cObjectList& list, int ms) {
    for (int i = 0; i < list.Count();) {
        cObject* o = list[i];
        bool gone = o->Update(ms);
        if (gone || o->Has(OBJ_REMOVE))
            list.RemoveAt(i);
        else
            ++i;
    }
}

int objectPass(cObjectList& list, int ms) { return objectPass(list, ms, balance.iProximityAlarm); }

int objectPass(cObjectList& list, int ms, int proximityAlarm) {
    objectSort(list);
    int alarms = objectCollide(list, proximityAlarm);
    objectUpdateAll(list, ms);
    return alarms;
}

int objectFirstHigh(const cObjectList& list) {
    int i = 0;
    while (i < list.Count() && list[i]->layer <= 9)
        ++i;
    return i;
}

void objectDrawLow(const cObjectList& list) {
    const int end = objectFirstHigh(list);
    for (int i = 0; i < end; ++i) {
        cObject* o = list[i];
        if (!o->Has(OBJ_HIDDEN))
            o->Draw(1);
        o->DrawBound();
    }
}

void objectDrawHigh(const cObjectList& list) {
    const int from = objectFirstHigh(list);
    for (int i = from; i < list.Count(); ++i)
        if (!list[i]->Has(OBJ_HIDDEN))
            list[i]->Draw(0);
    for (int i = from; i < list.Count(); ++i) {
        cObject* o = list[i];
        if (!o->Has(OBJ_HIDDEN))
            o->Draw(1);
        o->DrawBound();
    }
}

} // namespace Game
