#include "game/object_list.h"

#include "game/balance.h"

#include <algorithm>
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

int objectCollide(cObjectList& list, int proximityAlarm) {
    int alarms = 0;
    const int n = list.Count();
    // The outer radii for the quick test of every pair, worked out once per pass rather
    // than twice per pair. A shape (its turn, its sizes) changes only in what the walk
    // calls on the objects: after OnCollide every radius is worked out again (it may touch
    // both objects), after the calls on the object itself its own one.
    std::vector<double> radius(list.Items().size());
    auto measure = [&](int k) { radius[size_t(k)] = boundOuterRadius(list[k]->bound); };
    for (int k = 0; k < n; ++k)
        measure(k);
    for (int i = 0; i < n; ++i) {
        cObject* a = list[i];
        if (!a->Has(OBJ_COLLIDES))
            continue;
        bool stopped = false;
        for (int j = 0; j < n && !stopped; ++j) {
            cObject* b = list[j];
            if (j == i || !b->Has(OBJ_COLLIDES) ||
                boundsSurelyApart(a->bound, radius[size_t(i)], b->bound, radius[size_t(j)]) ||
                !boundsOverlap(a->bound, b->bound, nullptr, nullptr))
                continue;
            stopped = a->OnCollide(b);
            for (int k = 0; k < n; ++k)
                measure(k);
        }
        if (!stopped) {
            a->AfterCollisions();
            measure(i);
        }
        if (a->IsProximityExempt())
            continue;
        cObject* nearOne = nullptr;
        const sPoint at{roundToInt(a->x), roundToInt(a->y)};
        for (int j = 0; j < n; ++j) {
            cObject* b = list[j];
            if (j == i || !b->Has(OBJ_PROXIMITY) || b->IsProximityExempt())
                continue;
            if (closerThan(at, {roundToInt(b->x), roundToInt(b->y)}, proximityAlarm)) {
                nearOne = b;
                break;
            }
        }
        if (nearOne)
            ++alarms;
        a->SetAlarm(nearOne != nullptr, nearOne ? !nearOne->IsAlarmed() : true);
        measure(i);
    }
    return alarms;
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
