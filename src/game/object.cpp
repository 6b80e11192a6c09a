#include "game/object.h"

#include "anim/animations.h"
#include "files/ini.h"
#include "game/balance.h"
#include "graphics/draw.h"
#include "platform/input_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace Game {

namespace {

bool catalogueLookup(const char* id, CAnimState* out) {
    const CAnimState* found = FindAnimation(id);
    if (!found)
        return false;
    *out = *found;
    return true;
}

AnimationLookup g_animationLookup = catalogueLookup;

// The shared state that slot indices outside 0..29 reach; made new on every access so
// nothing written through it lasts.
CAnimState g_noSlot;

void copyText(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// A position or size of the object's section (one of OBJ_COORD_KEYS).
int readCoord(const char* file, const char* section, const char* key) {
    return plat::clampScreenCoord(iniGetInt(file, section, key, 0));
}

// Looks up the animations of keys "anim0" to "anim29"; found ones go to their slots.
void lookUpAnimations(const char* file, const char* section, CAnimState* slots) {
    for (int i = 0; i < OBJ_ANIM_SLOTS; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "anim%d", i);
        const char* id = iniGetString(file, section, key, "");
        if (!id || !*id)
            continue;
        char name[256];
        copyText(name, sizeof name, id);
        CAnimState found;
        if (g_animationLookup(name, &found))
            slots[i] = found;
    }
}

} // namespace

void objectLoadAnimations(const char* file, const char* section) {
    CAnimState slots[OBJ_ANIM_SLOTS];
    lookUpAnimations(file, section, slots);
}

void objectSetAnimationLookup(AnimationLookup lookup) { g_animationLookup = lookup ? lookup : catalogueLookup; }
AnimationLookup objectAnimationLookup() { return g_animationLookup; }

// --- bounds ------------------------------------------------------------------------------

void boundUpdateCorners(sBound& b) {
    // Half sizes 10 by 5 at angle 0 give corner 0 at (-10, -5); a quarter turn takes it to (5,
    // -10). The offsets are whole pixels, so a turned rectangle is only nearly rectangular.
    const float a = float(b.boundXS), h = float(b.boundYS);
    const float c = std::cos(b.boundAngle), s = std::sin(b.boundAngle);
    const float px[4] = {-a, a, a, -a};
    const float py[4] = {-h, -h, h, h};
    for (int k = 0; k < 4; ++k) {
        b.corners[k].x = roundToInt(c * px[k] - s * py[k]);
        b.corners[k].y = roundToInt(c * py[k] + s * px[k]);
    }
}

// The index wraps, so callers walking the edges may ask for corner k + 1 with k = 3 and get corner
// 0.
sPoint boundCorner(const sBound& b, int k) {
    // Wide sums cut back into the int range, so far-out values cannot overflow.
    return {truncToInt(double(b.centre.x) + b.corners[k & 3].x), truncToInt(double(b.centre.y) + b.corners[k & 3].y)};
}

bool boundContainsPoint(const sBound& b, sPoint p) {
    if (b.isCircle)
        return intDistance(b.centre, p) < b.boundXS;
    int first = 0;
    for (int k = 0; k < 4; ++k) {
        sPoint A = boundCorner(b, k), B = boundCorner(b, k + 1);
        // Differences fit in 33 bits, so their products are exact in 128 bits.
        using wide = __int128;
        // Cross product of the vectors from A and from B to p; its sign tells on which side of the
        // edge p lies. The first edge sets the sign the others must repeat, so corners running in
        // either direction work, as when one half size is negative.
        wide v =
            wide(int64_t(p.x) - A.x) * wide(int64_t(p.y) - B.y) - wide(int64_t(p.x) - B.x) * wide(int64_t(p.y) - A.y);
        int sign = v < 0 ? -1 : (v > 0 ? 1 : 0);
        if (k == 0)
            first = sign;
        else if (sign != first)
            return false;
    }
    // All four 0 happens only for a rectangle without area: it holds no point.
    return first != 0;
}

namespace {

struct sSpan {
    float lo, hi;
};

// Cut to whole pixels, so spans that overlap by only a fraction of a pixel can come out as merely
// touching.
int project(sVec2 u, float px, float py) { return truncToInt(double(u.x * px + u.y * py)); }

sSpan projectBound(const sBoundShape& s, sVec2 u) {
    if (s.isCircle) {
        float r = float(s.boundXS);
        int p1 = project(u, float(s.centre.x) + r * u.x, float(s.centre.y) + r * u.y);
        int p2 = project(u, float(s.centre.x) - r * u.x, float(s.centre.y) - r * u.y);
        return p1 < p2 ? sSpan{float(p1), float(p2)} : sSpan{float(p2), float(p1)};
    }
    float lo = float(project(u, s.cx[0], s.cy[0])), hi = lo;
    for (int k = 1; k < 4; ++k) {
        float v = float(project(u, s.cx[k], s.cy[k]));
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return {lo, hi};
}

sVec2 axisBetween(sPoint from, sPoint to) {
    sVec2 v{float(double(to.x) - from.x), float(double(to.y) - from.y)};
    vecNormalize(v, 1.0f);
    return v;
}

struct sAxis {
    sVec2 u;
    bool skipIfZero; // the centre-to-centre axis of a circle: none when the centres meet
};

// The separating-axis test itself, for shapes the quick test did not find apart.
bool shapesOverlap(const sBoundShape& a, const sBoundShape& b, sVec2* push, sVec2* contact) {
    if (a.isCircle && b.isCircle) {
        int dist = intDistance(a.centre, b.centre);
        double sum = double(a.boundXS) + double(b.boundXS);
        if (dist >= sum)
            return false;
        sVec2 away = axisBetween(b.centre, a.centre);
        if (away.x == 0 && away.y == 0)
            away = {1, 0}; // the same centre: push along x rather than not at all
        if (push)
            *push = {float(sum - dist) * away.x, float(sum - dist) * away.y};
        if (contact)
            *contact = {-away.x, -away.y};
        return true;
    }

    sAxis axes[4];
    int n = 0;
    auto edges = [&](const sBoundShape& r) {
        axes[n++] = {r.edgeAxis[0], false};
        axes[n++] = {r.edgeAxis[1], false};
    };
    if (!a.isCircle && !b.isCircle) {
        edges(a);
        edges(b);
    } else if (!a.isCircle) {
        edges(a);
        axes[n++] = {axisBetween(a.centre, b.centre), true};
    } else {
        edges(b);
        axes[n++] = {axisBetween(b.centre, a.centre), true};
    }

    bool found = false;
    int best = 0;
    sVec2 bestAxis{0, 0};
    float bestExtent = 0;
    for (int i = 0; i < n; ++i) {
        const sVec2 u = axes[i].u;
        if (axes[i].skipIfZero && u.x == 0 && u.y == 0)
            continue;
        sSpan sa = projectBound(a, u), sb = projectBound(b, u);
        float d1 = sb.hi - sa.lo;
        float d2 = sb.lo - sa.hi;
        if (d1 < 0 || d2 > 0)
            return false;
        int overlap = truncToInt(-d2 > d1 ? d1 : d2);
        if (overlap == 0)
            return false;
        if (!found || std::abs(int64_t(overlap)) < std::abs(int64_t(best))) {
            found = true;
            best = overlap;
            bestAxis = u;
            bestExtent = sa.hi - sa.lo;
        }
    }
    if (!found)
        return false;
    sVec2 p{float(best) * bestAxis.x, float(best) * bestAxis.y};
    if (push)
        *push = p;
    if (contact) {
        sVec2 c{-p.x, -p.y};
        vecNormalize(c, float(truncToInt(std::fabs(double(bestExtent))) / 2));
        *contact = c;
    }
    return true;
}

// The shape of b with its outer radius already at hand.
void prepare(const sBound& b, double radius, sBoundShape& out) {
    out.centre = b.centre;
    out.boundXS = b.boundXS;
    out.isCircle = b.isCircle;
    out.radius = radius;
    if (b.isCircle)
        return;
    for (int k = 0; k < 4; ++k) {
        out.corner[k] = boundCorner(b, k);
        out.cx[k] = float(out.corner[k].x);
        out.cy[k] = float(out.corner[k].y);
    }
    out.edgeAxis[0] = axisBetween(out.corner[0], out.corner[1]);
    out.edgeAxis[1] = axisBetween(out.corner[1], out.corner[2]);
}

} // namespace

// Uses the rounded corner offsets that the overlap test uses too. Offsets of (10, 5) give the root
// of 125, about 11.18.
double boundOuterRadius(const sBound& b) {
    if (b.isCircle)
        return std::fabs(double(b.boundXS));
    double most = 0;
    for (const sPoint& c : b.corners)
        most = std::max(most, double(c.x) * c.x + double(c.y) * c.y);
    return std::sqrt(most);
}

void boundPrepare(const sBound& b, sBoundShape& out) { prepare(b, boundOuterRadius(b), out); }

bool boundShapesOverlap(const sBoundShape& a, const sBoundShape& b, sVec2* push, sVec2* contact) {
    return !boundShapesSurelyApart(a, b) && shapesOverlap(a, b, push, contact);
}

bool boundsOverlap(const sBound& a, const sBound& b, sVec2* push, sVec2* contact) {
    return boundsOverlap(a, boundOuterRadius(a), b, boundOuterRadius(b), push, contact);
}

bool boundsOverlap(const sBound& a, double ra, const sBound& b, double rb, sVec2* push, sVec2* contact) {
    // Most pairs of a level stand far apart: the quick answer spares them the axis tests.
    if (boundsSurelyApart(a, ra, b, rb))
        return false;
    sBoundShape sa, sb;
    prepare(a, ra, sa);
    prepare(b, rb, sb);
    return shapesOverlap(sa, sb, push, contact);
}

void boundDraw(const sBound& b) {
    const uint32_t white = 0xFFFFFFFF;
    auto box = [](sPoint p, uint32_t colour) { FillRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2, colour); };
    if (b.isCircle) {
        for (int i = 0; i < 100; ++i) {
            float angle = float(i) * kTurn / 100;
            DrawPoint(roundToInt(float(b.centre.x) + float(b.boundXS) * std::cos(angle)),
                      roundToInt(float(b.centre.y) + float(b.boundXS) * std::sin(angle)), white);
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            sPoint p = boundCorner(b, k), q = boundCorner(b, k + 1);
            DrawLine(p.x, p.y, q.x, q.y, white);
        }
        box(boundCorner(b, 0), 0xFFFF0000);
        box(boundCorner(b, 3), 0xFF0000FF);
    }
    box(b.centre, 0xFF00FF00);
}

// --- cObject -----------------------------------------------------------------------------

cObject::cObject() { boundUpdateCorners(bound); }

cObject::~cObject() { delete effect; }

CAnimState& cObject::AnimSlot(int i) {
    if (i >= 0 && i < OBJ_ANIM_SLOTS)
        return anims[i];
    g_noSlot = CAnimState{};
    return g_noSlot;
}

void cObject::RefreshBoundCentre() {
    bound.centre.x = roundToInt(x + float(boundX));
    bound.centre.y = roundToInt(y + float(boundY));
}

// Attaching the effect already held must do nothing, or it would be deleted and then kept. Null
// just drops the present one.
void cObject::AttachEffect(cAttachedEffect* e) {
    if (e == effect)
        return;
    delete effect;
    effect = e;
}

// With 8 frames and a period of 800 ms, start frame 2 starts the timer at 200 and start frame 8 at
// 790, just before the end.
void cObject::SetAnimSlot(int slot, int startFrame) {
    curAnim = slot;
    CAnimState& s = AnimSlot(slot);
    const int n = s.frames;
    const int L = s.timer.period;
    int start = 0;
    if (startFrame == n)
        start = L - 10;
    else if (n > 0)
        start = truncToInt(double(startFrame) / n * L);
    TimerStartAt(s.timer, start);
}

bool cObject::Update(int ms) {
    CAnimState& s = CurrentAnim();
    // animSpeed scales the animation only; the effect below gets the unscaled time. A step that
    // rounds to 0 leaves the animation where it is.
    int step = roundToInt(animSpeed * float(ms));
    if (TimerAdvance(s.timer, step) && (s.drawFlags & ANIM_LOOP))
        TimerStart(s.timer);
    if (effect)
        effect->Advance(float(ms) / 1000.0f);
    return Has(OBJ_REMOVE);
}

void cObject::Draw(int pass) {
    // The animation belongs to pass 1, but the effect is rendered on whichever pass is asked for.
    if (pass == 1)
        DrawAnim(roundToInt(x), roundToInt(y), CurrentAnim());
    if (effect)
        effect->Render();
}

void cObject::DrawBound() {
    if (testSwitches.Game_Show_Bound)
        boundDraw(bound);
}

void cObject::Load(const char* file, const char* section) {
    copyText(type, sizeof type, iniGetString(file, section, "type", ""));
    copyText(sectionName, sizeof sectionName, section);
    int px = readCoord(file, section, "x");
    int py = readCoord(file, section, "y");
    boundX = readCoord(file, section, "boundX");
    boundY = readCoord(file, section, "boundY");
    bound.boundXS = readCoord(file, section, "boundXS");
    bound.boundYS = readCoord(file, section, "boundYS");
    bound.boundAngle = iniGetFloat(file, section, "boundAngle", 0.0f);
    bound.isCircle = iniGetInt(file, section, "isCircle", 0) != 0 ? 1 : 0;
    if (!bound.isCircle)
        boundUpdateCorners(bound);
    SetPosition(float(px), float(py));
    layer = iniGetInt(file, section, "layer", 0);
    lookUpAnimations(file, section, anims);
}

// Writes position and bound sizes only; type, isCircle, layer and animations stay as the file has
// them. Fractions of the position are rounded away.
void cObject::Save(const char* file) {
    iniSetInt(file, sectionName, "x", roundToInt(x));
    iniSetInt(file, sectionName, "y", roundToInt(y));
    iniSetInt(file, sectionName, "boundX", boundX);
    iniSetInt(file, sectionName, "boundY", boundY);
    iniSetInt(file, sectionName, "boundXS", bound.boundXS);
    iniSetInt(file, sectionName, "boundYS", bound.boundYS);
    iniSetFloat(file, sectionName, "boundAngle", bound.boundAngle);
}

bool cObject::OnMouseDown(int, int, bool) { return false; }
void cObject::OnMouseUp(int, int, bool) {}
bool cObject::OnMouseMove(int, int) { return false; }
bool cObject::HitTest(int, int, float*) { return false; }

// Level editing: the arrow keys nudge the position by a pixel, or the bound's offset
// (moveBound), or its half sizes (resize: left/right the width, up/down the height).
void cObject::EditKey(int, int, int key, bool resize, bool moveBound) {
    int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
    int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
    if (!dx && !dy)
        return;
    // Resizing wins when both flags are set. Up gives dy = -1 and so makes boundYS one larger.
    if (resize) {
        bound.boundXS += dx;
        bound.boundYS -= dy;
        if (!bound.isCircle)
            boundUpdateCorners(bound);
    } else if (moveBound) {
        boundX += dx;
        boundY += dy;
        RefreshBoundCentre();
    } else {
        SetPosition(x + float(dx), y + float(dy));
    }
}

void cObject::SetAlarm(bool, bool) {}
bool cObject::IsAlarmed() { return false; }
bool cObject::OnCollide(cObject*) { return false; }
void cObject::AfterCollisions() {}
void cObject::ReleaseInput(bool) {}

void cObject::SetPosition(float px, float py) {
    x = px;
    y = py;
    RefreshBoundCentre();
}

void cObject::OnLevelWon() {}
void cObject::OnGameOver() {}

void cObject::SavePosition() {
    savedX = x;
    savedY = y;
}

// Moves x and y only: the bound's centre stays behind, so collisions still use the old place until
// RefreshBoundCentre or SetPosition runs.
void cObject::OffsetFromSaved(float dx, float dy) {
    x = savedX + dx;
    y = savedY + dy;
}

void cObject::RestorePosition() {
    x = savedX;
    y = savedY;
}

void cObject::SetTimeScale(float*) {}
bool cObject::IsProximityExempt() { return true; }

// --- cTree -------------------------------------------------------------------------------

cTree::cTree() { flags = uint8_t((flags & ~(OBJ_COLLIDES | OBJ_PASSABLE | OBJ_PROXIMITY)) | OBJ_COLLIDES); }
cTree::~cTree() = default;

// --- draw order --------------------------------------------------------------------------

bool objectDrawsBefore(const cObject* a, const cObject* b) {
    if (a == b)
        return false;
    bool ha = a->Has(OBJ_HIDDEN), hb = b->Has(OBJ_HIDDEN);
    if (ha != hb)
        return hb;
    if (a->layer != b->layer)
        return a->layer < b->layer;
    // Compared as whole pixels, so movement within a pixel does not swap two objects.
    int ya = roundToInt(a->y), yb = roundToInt(b->y);
    if (ya != yb)
        return ya < yb;
    int xa = roundToInt(a->x), xb = roundToInt(b->x);
    if (xa != xb)
        return xa < xb;
    // std::less orders pointers to unrelated objects, which a plain < does not promise. The order
    // holds while the objects live but may differ between runs.
    return std::less<const cObject*>()(a, b);
}

} // namespace Game
