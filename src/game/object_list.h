#pragma once
// The level's object list and the once-per-step object pass the level play screen runs:
// sort into draw order, collisions and the proximity alarm, then updates and removals.
// Also the two drawing walks of the list (layers up to 9 under the screen's effects,
// layers above 9 over them).
#include "game/object.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Game {

// An ordered list that owns its objects: whatever is removed from it, or still in it when
// it goes, is deleted.
class cObjectList {
public:
    cObjectList();
    cObjectList(const cObjectList&) = delete;
    cObjectList& operator=(const cObjectList&) = delete;
    ~cObjectList();

    int Count() const { return int(items_.size()); }
    cObject* operator[](int i) const { return items_[size_t(i)]; }
    // Null outside 0..Count()-1.
    cObject* At(int i) const { return i >= 0 && i < Count() ? items_[size_t(i)] : nullptr; }
    // Appends at the end; null is ignored.
    void Add(cObject* object);
    // Deletes object i and closes the gap.
    void RemoveAt(int i);
    void Clear();
    std::vector<cObject*>& Items() { return items_; }
    const std::vector<cObject*>& Items() const { return items_; }

    // What the collision walk keeps of the list from one walk to the next.
    struct sWalkMemory;
    sWalkMemory& WalkMemory() { return *walkMemory_; }

private:
    std::vector<cObject*> items_;
    std::unique_ptr<sWalkMemory> walkMemory_;
};

// Sorts the list into draw order (objectDrawsBefore).
void objectSort(cObjectList& list);

// The collision and proximity walk. For every object i with OBJ_COLLIDES, in list order:
// each other colliding object j whose bound overlaps i's gets i.OnCollide(j); an answer of
// true ends the walk over j and skips i.AfterCollisions(), which otherwise follows. Then,
// unless i is exempt, the first other object with OBJ_PROXIMITY, not exempt, whose rounded
// position lies closer than proximityAlarm pixels is looked for and i.SetAlarm(found,
// found ? !j.IsAlarmed() : true) is called. Answers how many objects found one near.
//
// The grid search reads only the objects near i, from a uniform grid of where the bounds
// and positions reach, and gives the same calls in the same order as trying every pair,
// as long as i.OnCollide(j) changes no shape or position but i's and j's, and
// i.AfterCollisions() and i.SetAlarm() none but i's (every object of the game keeps to
// that). Objects added during the walk take part from the next one. A list of fewer than
// 32 objects is walked trying every pair, which costs less there.
enum class eCollideSearch { grid, everyPair };
int objectCollide(cObjectList& list, int proximityAlarm, eCollideSearch search = eCollideSearch::grid);

// Every object gets one Update(ms); one that answers true or carries OBJ_REMOVE is deleted
// and taken out, and the walk goes on with the object that followed it. Objects appended
// during the walk are updated in the same walk.
void objectUpdateAll(cObjectList& list, int ms);

// One step of play: sort, collide (with balance.iProximityAlarm unless given), update.
// Answers what objectCollide answered.
int objectPass(cObjectList& list, int ms);
int objectPass(cObjectList& list, int ms, int proximityAlarm);

// Drawing, on a sorted list. Low: in list order until the first object above layer 9,
// Draw(1) (not for hidden ones) and DrawBound(). High: the rest of the list from there
// (the objects above layer 9, and the hidden ones sorted after them), first every one
// Draw(0), then every one Draw(1) and DrawBound(); hidden ones get only DrawBound. So
// every object gets DrawBound once.
int objectFirstHigh(const cObjectList& list);
void objectDrawLow(const cObjectList& list);
void objectDrawHigh(const cObjectList& list);

} // namespace Game
