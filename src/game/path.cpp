/*
 * Builds, walks, draws and stores paths whose nodes are joined by cubic curves. pathAddPoint lays
 * the nodes and keeps two things in step: each node's length to the next and its direction.
 * pathPointAt turns these into a position for a segment and t, and the walking, the footprints,
 * the sparkles and the drawing rely on it. The walker's place is the pair segment and t, which
 * pathAdvance moves by p.step per call. The milliseconds drive only the blinking, the sparkles and
 * the pulse of the end marker.
 */
#include "game/path.h"

#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/play_host.h"
#include "graphics/draw.h"

#include <cmath>
#include <cstdio>

namespace Game {

namespace {

void setDir(sPathNode& n, sVec2 v) {
    vecNormalize(v, 1.0f);
    n.dx = v.x;
    n.dy = v.y;
}

// Subtracts in double, so that coordinates far apart cannot overflow an int.
sVec2 diff(const sPathNode& from, const sPathNode& to) {
    return {float(double(to.x) - from.x), float(double(to.y) - from.y)};
}

// The direction of node k becomes the bisector of its incoming and outgoing segments:
// node k+1's direction turned back by half the angle between them. Nodes on top of a
// neighbour keep the direction they have.
void smoothNode(sPath& p, int k) {
    // The first and the last node lack a neighbour and keep their direction.
    if (k < 1 || k + 1 >= p.Count())
        return;
    sVec2 u = diff(p.nodes[size_t(k - 1)], p.nodes[size_t(k)]);
    sVec2 v = diff(p.nodes[size_t(k)], p.nodes[size_t(k + 1)]);
    float lu = vecLength(u), lv = vecLength(v);
    if (lu <= 0 || lv <= 0)
        return;
    float c = (u.x * v.x + u.y * v.y) / (lu * lv);
    // Rounding can push the cosine just past 1 or -1; below -1 the square root that follows would
    // give NaN.
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    // Half-angle formula: for a right-angled turn c is 0, and h and s both come to about 0.707.
    float h = std::sqrt((1 + c) / 2);
    float s = std::sqrt(std::fmax(0.0f, 1 - h * h));
    // The sign of the cross product tells which way the path turns. From (1, 0) to (0, 1) s stays
    // positive, and a next direction of (0, 1) is turned back to (0.707, 0.707).
    if (u.x * v.y - u.y * v.x < 0)
        s = -s;
    const sPathNode& next = p.nodes[size_t(k + 1)];
    setDir(p.nodes[size_t(k)], {h * next.dx + s * next.dy, h * next.dy - s * next.dx});
}

int nodeDistance(const sPathNode& a, const sPathNode& b) { return intDistance(a.x, a.y, b.x, b.y); }

} // namespace

sPath::sPath() : sparkle(FxManager::fxCopy<FxManager::cSimpleEffect>(FxManager::fxCatalogue().path)) {}

// Leaves segment, t and the blinking as they were; pathStart sets those.
void pathClear(sPath& p) {
    p.nodes.clear();
    p.finished = true;
}

void pathStart(sPath& p, bool reverse) {
    p.reverse = reverse;
    if (reverse) {
        // With 5 nodes this is segment 3, and t = 1 puts the walker on node 4. With fewer than two
        // nodes it stays at 0.
        p.segment = p.Count() - 2 < 0 ? 0 : p.Count() - 2;
        p.t = 1;
    } else {
        p.segment = 0;
        p.t = 0;
    }
    p.finished = p.Count() == 0;
    p.alpha = 255;
    p.blinksLeft = -1;
}

bool pathAddPoint(sPath& p, sPoint pt, bool checkLength, bool forced, float firstDx, float firstDy) {
    int d = 0;
    if (p.Count() > 0) {
        const sPathNode& last = p.nodes.back();
        d = intDistance(last.x, last.y, pt.x, pt.y);
        // A drawn point needs 3 pixels from the last node, a forced one 20. This comes before the
        // limits, so a point too close counts as success even on a full path.
        if (d < (forced ? 20 : 3))
            return true;
    }
    // Measures what is already laid ahead of the walker, without the new point, so the last point
    // accepted may take the path past the limit.
    if (checkLength && pathLength(p, p.segment, p.t, p.Count() - 1, 1) > balance.iPathLenMax)
        return false;
    if (p.Count() >= kPathNodesMax)
        return false;
    if (p.Count() > 0) {
        const int n = d / 40;
        for (int i = 0; i < n; ++i) {
            // Fetched anew in each round, as the call below may make the vector move its nodes.
            // Each step is a share of what is left: for a gap of 100 along x, n is 2 and the
            // points fall at 33 and 55.
            const sPathNode& last = p.nodes.back();
            sPoint q{last.x + (pt.x - last.x) / (n + 1), last.y + (pt.y - last.y) / (n + 1)};
            pathAddPoint(p, q, false, true, 0, 0);
        }
        // The points in between may have used up the room.
        if (p.Count() >= kPathNodesMax)
            return false;
        sPathNode& last = p.nodes.back();
        // Measured from the last filler point, not from the node that was last on entry. The new
        // node's own length stays 0 until another point follows it.
        last.length = intDistance(last.x, last.y, pt.x, pt.y);
    }
    sPathNode node;
    node.x = pt.x;
    node.y = pt.y;
    if (p.Count() > 0) {
        const sPathNode& last = p.nodes.back();
        setDir(node, {float(double(pt.x) - last.x), float(double(pt.y) - last.y)});
    } else {
        setDir(node, {firstDx, firstDy});
    }
    p.nodes.push_back(node);
    // The node before the new one now has both neighbours, and the new node's direction is still
    // that of its incoming segment, which smoothNode turns back from.
    if (p.Count() > 2)
        smoothNode(p, p.Count() - 2);
    // A path already walked to its end can be walked on once it grows.
    p.finished = false;
    return true;
}

sVec2 pathPointAt(const sPath& p, int segment, float t) {
    const int n = p.Count();
    if (n == 0)
        return {0, 0};
    if (segment < 0)
        segment = 0;
    // At or past the last node there is no segment left, so t no longer matters.
    if (segment >= n - 1) {
        const sPathNode& last = p.nodes.back();
        return {float(last.x), float(last.y)};
    }
    const sPathNode& a = p.nodes[size_t(segment)];
    const sPathNode& b = p.nodes[size_t(segment + 1)];
    const float L = float(a.length);
    const float t2 = t * t, t3 = t2 * t;
    // Cubic Hermite weights: t = 0 gives node a exactly and t = 1 node b. At t = 0.5 the nodes
    // weigh 0.5 each and the tangents 0.125 and -0.125.
    const float h00 = 2 * t3 - 3 * t2 + 1, h01 = 3 * t2 - 2 * t3, h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
    const float m0x = float(roundToInt(L * a.dx)), m0y = float(roundToInt(L * a.dy));
    const float m1x = float(roundToInt(L * b.dx)), m1y = float(roundToInt(L * b.dy));
    return {h00 * float(a.x) + h01 * float(b.x) + h10 * m0x + h11 * m1x,
            h00 * float(a.y) + h01 * float(b.y) + h10 * m0y + h11 * m1y};
}

// Takes the direction of a short chord, 0.05 of t long. It reaches back in the second half and
// forward in the first, so both samples stay inside the segment.
sVec2 pathTangentAt(const sPath& p, int segment, float t) {
    sVec2 from, to;
    if (t > 0.5f) {
        from = pathPointAt(p, segment, t - 0.05f);
        to = pathPointAt(p, segment, t);
    } else {
        from = pathPointAt(p, segment, t);
        to = pathPointAt(p, segment, t + 0.05f);
    }
    sVec2 v{to.x - from.x, to.y - from.y};
    vecNormalize(v, 1.0f);
    return v;
}

// The first segment counts from ta on and the last up to tb. With lengths 40 and 30, from (0,
// 0.25) to (1, 0.5) is 30 + 15 = 45.
int pathLength(const sPath& p, int a, float ta, int b, float tb) {
    int total = 0;
    for (int i = a < 0 ? 0 : a; i <= b && i < p.Count(); ++i) {
        float f = 1;
        if (i == a)
            f = 1 - ta;
        else if (i == b)
            f = tb;
        total += roundToInt(float(p.nodes[size_t(i)].length) * f);
    }
    return total;
}

namespace {

sVec2 segmentMiddle(const sPath& p, int segment) { return pathPointAt(p, segment, 0.5f); }

// While the path blinks the sparkles run over the middles of the segments still ahead;
// after the last blink they only burn out.
void runSparkle(sPath& p, int ms) {
    FxManager::cSimpleEffect* fx = p.sparkle.get();
    if (!fx)
        return;
    if (p.blinksLeft <= 0) {
        fx->Advance(float(ms) / 1000.0f);
        return;
    }
    const int n = p.Count() > 0 ? p.Count() : 1;
    // The effect is moved between small shares of the step, so that one call spreads sparkles over
    // all the middles ahead.
    const float share = float(ms) / float(n) / 1000.0f;
    sVec2 at = segmentMiddle(p, p.segment);
    fx->MoveTo(at.x, at.y);
    for (int i = p.segment + 1; i + 1 < p.Count(); ++i) {
        fx->Advance(share);
        at = segmentMiddle(p, i);
        fx->MoveTo(at.x, at.y);
    }
    fx->Advance(share);
}

void runBlink(sPath& p, int ms) {
    runSparkle(p, ms);
    if (p.blinksLeft <= 0)
        return;
    // Fades out by 1 per ms and comes back by 3 per ms, so from 255 it takes roughly 256 ms down
    // and 86 ms up. A blink counts when the marks are full again.
    p.alpha += ms * p.alphaStep;
    if (p.alpha < 0) {
        p.alpha = 0;
        p.alphaStep = 3;
    } else if (p.alpha >= 256) {
        p.alpha = 255;
        p.alphaStep = -1;
        if (--p.blinksLeft == 0 && p.sparkle)
            p.sparkle->Stop(false);
    }
}

// How far one step takes the walker within a segment; a segment without length is passed
// at once.
float stepShare(const sPath& p) {
    int length = p.segment >= 0 && p.segment < p.Count() ? p.nodes[size_t(p.segment)].length : 0;
    return length > 0 ? p.step / float(length) : 1.0f;
}

// Odd and even segments get opposite mirroring, for the left and right foot.
void leaveFootprint(const sPath& p, int segment) {
    cPlayHost* host = playHost();
    if (!host)
        return;
    sVec2 at = pathPointAt(p, segment, 0.5f);
    sVec2 tangent = pathTangentAt(p, segment, 0.5f);
    host->AddMark(at.x, at.y, (segment & 1) ? 1 : -1, angleIntoTurn(angleOf(tangent.x, tangent.y)));
}

} // namespace

bool pathAdvance(sPath& p, int ms) {
    // A finished path stands still altogether: blinking, sparkles and elapsed time stop too.
    if (p.finished)
        return true;
    p.elapsed += ms;
    runBlink(p, ms);
    if (!p.reverse) {
        p.t += stepShare(p);
        if (p.t < 1)
            return false;
        leaveFootprint(p, p.segment);
        p.segment += 1;
        // The overshoot carries into the next segment as a share: 0.95 + 0.1 leaves t = 0.05
        // there.
        p.t -= 1;
        if (p.segment < p.Count() - 1)
            return false;
        p.segment = p.Count() - 1 < 0 ? 0 : p.Count() - 1;
        p.t = 1;
        p.finished = true;
        return true;
    }
    p.t -= stepShare(p);
    if (p.t > 0)
        return false;
    // Walking back leaves no footprints. Past node 0 the walker is put exactly on it and the path
    // is finished.
    p.segment -= 1;
    p.t += 1;
    if (p.segment < 0) {
        p.segment = 0;
        p.t = 0;
        p.finished = true;
        return true;
    }
    return false;
}

sPoint pathLastNode(const sPath& p) {
    if (p.nodes.empty())
        return {0, 0};
    return {p.nodes.back().x, p.nodes.back().y};
}

int pathLastIndex(const sPath& p) { return p.Count() - 1; }

// Only sets the blinking up; pathAdvance runs it, so the path must not be finished yet.
void pathBlink(sPath& p) {
    p.blinksLeft = 3;
    p.alpha = 255;
    p.alphaStep = -1;
    if (p.sparkle) {
        sVec2 at = segmentMiddle(p, p.segment);
        p.sparkle->Start(at.x, at.y);
    }
}

void pathFinishAtSledge(sPath& p) {
    // Each round drops the fourth and third nodes from the end: of 8 nodes, 0 to 2 stay, 3, 6 and
    // 7 are laid again, 4 and 5 go. The test on segment keeps the node the walker starts from out
    // of the cut.
    for (int round = 0; round < 3 && p.Count() >= 6 && p.segment < p.Count() - 5; ++round) {
        const int n = p.Count();
        // Copies, since the resize below destroys the originals.
        const sPathNode a = p.nodes[size_t(n - 5)], b = p.nodes[size_t(n - 2)], c = p.nodes[size_t(n - 1)];
        p.nodes.resize(size_t(n - 5));
        if (!p.nodes.empty())
            p.nodes.back().length = 0;
        for (const sPathNode& keep : {a, b, c})
            pathAddPoint(p, {keep.x, keep.y}, false, false, keep.dx, keep.dy);
    }
}

// Removes node 1 while it lies in the box; node 0 stays. If the nodes run short, trimmed stays
// false and a later call with more points goes on. At least three nodes remain, which the lengths
// and smoothing below need.
void pathTrimStart(sPath& p, float ex, float ey, int boxXS, int boxYS, bool& trimmed) {
    while (!trimmed && p.Count() >= 4) {
        const sPathNode& second = p.nodes[1];
        if (std::fabs(float(second.x) - ex) <= float(boxXS) && std::fabs(float(second.y) - ey) <= float(boxYS)) {
            p.nodes.erase(p.nodes.begin() + 1);
            p.segment = 0;
            p.t = 0;
            p.nodes[0].dx = p.nodes[0].dy = 0;
            p.nodes[0].length = nodeDistance(p.nodes[0], p.nodes[1]);
            p.nodes[1].length = nodeDistance(p.nodes[1], p.nodes[2]);
            smoothNode(p, 1);
        } else {
            trimmed = true;
        }
    }
}

void pathDraw(const sPath& p, bool extendable) {
    if (p.nodes.empty())
        return;
    const FxManager::sEffectCatalogue& marks = FxManager::fxCatalogue();
    // At least 1, or the walk along the segment below would never end.
    const float step = float(balance.iDwarfStepDelta > 0 ? balance.iDwarfStepDelta : 1);
    int mirror = 1;
    bool drewMark = false;
    sVec2 lastAt{0, 0};
    float lastAngle = 0;
    int lastMirror = 1;
    float d = 0;
    for (int i = 0; i + 1 < p.Count(); ++i) {
        const float L = float(p.nodes[size_t(i)].length);
        if (L <= 0)
            continue;
        for (; d <= L; d += step) {
            const float t = d / L;
            if (i > p.segment || (i == p.segment && t >= p.t)) {
                sVec2 at = pathPointAt(p, i, t);
                sVec2 tangent = pathTangentAt(p, i, t);
                float angle = angleOf(tangent.x, tangent.y);
                DrawAnimRotated(at.x, at.y, 0.5f, 0.5f * float(mirror), p.alpha, marks.heel, angle);
                drewMark = true;
                lastAt = at;
                lastAngle = angle;
                lastMirror = mirror;
            }
            // Flips for skipped marks as well, so the marks ahead don't change feet as the walker
            // advances.
            mirror = -mirror;
        }
        // Carries the spacing over the node: with L = 40 and a step of 15 the marks fall at 0, 15
        // and 30, and the next segment starts at 5.
        d -= L;
    }
    if (drewMark && p.blinksLeft == -1) {
        // Swings between half and full opacity about once every two seconds. The marker sits on
        // the last heel mark drawn, not on the last node.
        const float pulse = 0.75f + 0.25f * std::sin(float(p.elapsed) / 1000.0f * 3.14f);
        DrawAnimRotated(lastAt.x, lastAt.y, 1.0f, float(lastMirror), roundToInt(pulse * 255),
                        extendable ? marks.destPoint : marks.cross, lastAngle);
    }
    if (p.sparkle)
        p.sparkle->Render();
    if (testSwitches.Game_Show_Path) {
        const uint32_t line = 0xFFFFFFFF, dot = 0xFFFFFF00, walker = 0xFFFF0000;
        for (int i = 0; i + 1 < p.Count(); ++i) {
            const sPathNode &a = p.nodes[size_t(i)], &b = p.nodes[size_t(i + 1)];
            DrawLine(a.x, a.y, b.x, b.y, line);
            for (int k = 0; k < 20; ++k) {
                sVec2 at = pathPointAt(p, i, float(k) / 20);
                DrawPoint(roundToInt(at.x), roundToInt(at.y), dot);
            }
        }
        sVec2 w = pathPointAt(p, p.segment, p.t);
        FillRect(roundToInt(w.x) - 1, roundToInt(w.y) - 1, roundToInt(w.x) + 1, roundToInt(w.y) + 1, walker);
    }
}

// Points go in as forced ones, so those nearer than 20 pixels to the last node are dropped and
// long gaps filled; the node count can differ from the key.
void pathLoad(sPath& p, const char* file, const char* section) {
    pathClear(p);
    const int count = iniGetInt(file, section, "nodes", 0);
    for (int i = 0; i < count && i < kPathNodesMax; ++i) {
        char kx[32], ky[32];
        std::snprintf(kx, sizeof kx, "node%dx", i);
        std::snprintf(ky, sizeof ky, "node%dy", i);
        pathAddPoint(p, {iniGetInt(file, section, kx, 0), iniGetInt(file, section, ky, 0)}, false, true, 0, 0);
    }
    p.segment = 0;
    p.t = 0;
}

// Stores positions only, as loading works out lengths and directions again. Keys left from a
// longer path stay, but the count keeps pathLoad from reading them.
void pathSave(const sPath& p, const char* file, const char* section) {
    iniSetInt(file, section, "nodes", p.Count());
    for (int i = 0; i < p.Count(); ++i) {
        char kx[32], ky[32];
        std::snprintf(kx, sizeof kx, "node%dx", i);
        std::snprintf(ky, sizeof ky, "node%dy", i);
        iniSetInt(file, section, kx, p.nodes[size_t(i)].x);
        iniSetInt(file, section, ky, p.nodes[size_t(i)].y);
    }
}

} // namespace Game
