#pragma once
// Level objects: everything that stands or moves on a level (elves, spawning points, the
// sledge, the reindeer, bonuses, the gift thief, houses, secrets, trees, barriers, bonus places
// and scenery) is a cObject. The base class holds the position, the collision shape (the
// bound), 30 animation slots and the flags; the level play screen drives every object
// through the virtual operations below, in their fixed order.
#include "game/geometry.h"
#include "graphics/anim.h"

#include <cstdint>

namespace Game {

// Flag bits of cObject::flags.
enum : uint8_t {
    OBJ_LISTED = 0x01,    // shown in the play screen's debug object list
    OBJ_COLLIDES = 0x02,  // takes part in the pairwise overlap pass
    OBJ_PASSABLE = 0x04,  // when clear, an obstacle for elves
    OBJ_PROXIMITY = 0x08, // can be approached in the proximity alarm (elves)
    OBJ_HIDDEN = 0x10,    // never drawn; sorted after every visible object
    OBJ_REMOVE = 0x20,    // deleted at the end of the update pass
};
constexpr uint8_t OBJ_DEFAULT_FLAGS = OBJ_LISTED | OBJ_PASSABLE;

constexpr int OBJ_ANIM_SLOTS = 30;
constexpr int OBJ_TYPE_LEN = 31;    // characters of `type`
constexpr int OBJ_SECTION_LEN = 51; // characters of the section name
// The keys of an object's section that hold positions and sizes; Load keeps each within
// the screen range of platform/input_codes.h.
constexpr const char* OBJ_COORD_KEYS[] = {"x", "y", "boundX", "boundY", "boundXS", "boundYS"};

// The collision shape: a circle of radius boundXS, or a rectangle of half sizes boundXS by
// boundYS turned by boundAngle, around an integer centre.
struct sBound {
    sPoint corners[4]; // rectangle corners as offsets from the centre (unused for a circle)
    uint8_t isCircle = 0;
    sPoint centre; // absolute
    int32_t boundXS = 0;
    int32_t boundYS = 0;
    float boundAngle = 0;
};

// Recomputes the four corner offsets from the half sizes and the angle: (-a, -b), (a, -b),
// (a, b), (-a, b) turned by the angle, each rounded.
void boundUpdateCorners(sBound& b);
// Corner k as an absolute point.
sPoint boundCorner(const sBound& b, int k);
// Circle: the truncated distance to the centre is below the radius. Rectangle: the point
// lies strictly on the inner side of all four edges (a point on an edge is outside; a
// rectangle without area holds nothing).
bool boundContainsPoint(const sBound& b, sPoint p);
// The radius of the circle around the centre that holds the whole shape.
double boundOuterRadius(const sBound& b);
// Shapes whose outer circles (radii ra and rb) lie this far apart cannot overlap, whatever
// the rounding of boundsOverlap's projections does (it moves a span's ends by less than a
// pixel each): boundsOverlap answers false for them at once.
constexpr double kBoundsSurelyApart = 8;
inline bool boundsSurelyApart(const sBound& a, double ra, const sBound& b, double rb) {
    const double dx = double(a.centre.x) - b.centre.x, dy = double(a.centre.y) - b.centre.y;
    const double reach = ra + rb + kBoundsSurelyApart;
    return dx * dx + dy * dy > reach * reach;
}
// Separating-axis test of a against b. When they overlap: push moves a out of b, contact
// points from a's centre towards b by half a's extent along the chosen axis. Ties between
// axes go to the earlier axis.
bool boundsOverlap(const sBound& a, const sBound& b, sVec2* push, sVec2* contact);
// The same, with the outer radii of a and b (boundOuterRadius) already at hand.
bool boundsOverlap(const sBound& a, double ra, const sBound& b, double rb, sVec2* push, sVec2* contact);
// A bound made ready for many overlap tests: its outer radius, absolute corners and the
// axes of its edges worked out once instead of in every test. Holds a copy of what the
// tests read, so it stands for the bound as it was when prepared.
struct sBoundShape {
    sPoint centre;
    int32_t boundXS = 0;
    uint8_t isCircle = 0;
    double radius = 0; // boundOuterRadius
    sPoint corner[4];  // absolute (none for a circle)
    float cx[4] = {}, cy[4] = {};
    sVec2 edgeAxis[2]; // of the edges from corner 0 to 1 and from 1 to 2
};
void boundPrepare(const sBound& b, sBoundShape& out);
// boundsSurelyApart of the two bounds.
inline bool boundShapesSurelyApart(const sBoundShape& a, const sBoundShape& b) {
    const double dx = double(a.centre.x) - b.centre.x, dy = double(a.centre.y) - b.centre.y;
    const double reach = a.radius + b.radius + kBoundsSurelyApart;
    return dx * dx + dy * dy > reach * reach;
}
// boundsOverlap of the two bounds the shapes were prepared from, with the same answers.
bool boundShapesOverlap(const sBoundShape& a, const sBoundShape& b, sVec2* push, sVec2* contact);
// The debug outline: white edges or circle, red corner 0, blue corner 3, green centre.
void boundDraw(const sBound& b);

// An effect attached to an object: owned by it, advanced and drawn with it.
class cAttachedEffect {
public:
    virtual ~cAttachedEffect() = default;
    // Answers true when the effect has finished.
    virtual bool Advance(float seconds) = 0;
    virtual void Render() = 0;
};

// The animation look-up that object loading uses: copies the state of a known id into *out
// (loading its picture on first use) and answers true; false for an unknown id. The
// default is the game's animation catalogue; a null look-up puts it back.
using AnimationLookup = bool (*)(const char* id, CAnimState* out);
void objectSetAnimationLookup(AnimationLookup lookup);
// Looks up the animations an object of this section names (keys "anim0" to "anim29") and
// keeps nothing: with the catalogue's lookup their pictures are loaded, so that an object
// made from the section later shows them without loading anything in the middle of play.
void objectLoadAnimations(const char* file, const char* section);
AnimationLookup objectAnimationLookup();

class cObject {
public:
    cObject();
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;

    // The virtual operations, in their fixed order; subclasses keep it.
    virtual bool Update(int ms);                                                // 0: true = delete me
    virtual void Draw(int pass);                                                // 1
    virtual void DrawBound();                                                   // 2
    virtual void Load(const char* file, const char* section);                   // 3
    virtual void Save(const char* file);                                        // 4
    virtual bool OnMouseDown(int px, int py, bool topmost);                     // 5
    virtual void OnMouseUp(int px, int py, bool topmost);                       // 6
    virtual bool OnMouseMove(int px, int py);                                   // 7
    virtual bool HitTest(int px, int py, float* distance);                      // 8
    virtual void EditKey(int ax, int ay, int key, bool resize, bool moveBound); // 9
    virtual void SetAlarm(bool nearOther, bool otherNotAlarmed);                // 10
    virtual bool IsAlarmed();                                                   // 11
    virtual bool OnCollide(cObject* other);                                     // 12: true = stop
    virtual void AfterCollisions();                                             // 13
    virtual void ReleaseInput(bool keep);                                       // 14
    virtual void SetPosition(float px, float py);                               // 15
    virtual void OnLevelWon();                                                  // 16
    virtual void OnGameOver();                                                  // 17
    virtual void SavePosition();                                                // 18
    virtual void OffsetFromSaved(float dx, float dy);                           // 19
    virtual void RestorePosition();                                             // 20
    virtual void SetTimeScale(float* factor);                                   // 21
    virtual bool IsProximityExempt();                                           // 22
    virtual ~cObject();                                                         // 23

    // Makes the slot current and starts its timer at the start frame: frame == frame count
    // starts 10 ms before the end, otherwise at frame / frames of the period.
    void SetAnimSlot(int slot, int startFrame);
    // Slot i; an index outside 0..29 gives a shared empty state that draws nothing.
    CAnimState& AnimSlot(int i);
    CAnimState& CurrentAnim() { return AnimSlot(curAnim); }
    // The bound centre from the position: (x + boundX, y + boundY), rounded.
    void RefreshBoundCentre();
    // Takes ownership of the effect (a previous one is deleted).
    void AttachEffect(cAttachedEffect* effect);

    bool Has(uint8_t flag) const { return (flags & flag) != 0; }

    CAnimTimer spareTimer;
    uint8_t flags = OBJ_DEFAULT_FLAGS;
    float x = 0, y = 0;
    float savedX = 0, savedY = 0;
    sBound bound;
    int32_t boundX = 0, boundY = 0;
    int32_t layer = 0;
    CAnimState anims[OBJ_ANIM_SLOTS];
    int32_t curAnim = 0;
    float animSpeed = 1.0f;
    int32_t opacity = 255;
    char type[OBJ_TYPE_LEN + 1] = {};
    char sectionName[OBJ_SECTION_LEN + 1] = {};
    cAttachedEffect* effect = nullptr;
};

// A tree: a plain object with its own class; collides and is no path's way through.
class cTree : public cObject {
public:
    cTree();
    ~cTree() override;
};

// The draw order: visible before hidden, then lower layer, lower rounded y, lower rounded
// x, then a fixed order between distinct objects. A strict weak order for std::sort.
bool objectDrawsBefore(const cObject* a, const cObject* b);

} // namespace Game
