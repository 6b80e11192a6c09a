/*
 * Plans ways for elves and predicts where they will be. Build marks the free places of a grid,
 * DistancesTo spreads walking distances outward from a goal, and WayDown descends that field from
 * an elf's place and straightens the result. Forecasts turn an elf's present state, or a planned
 * way, into positions at equal time intervals, so closestApproach can compare two of them index by
 * index. strokePoints cuts a way into mouse positions. The map has to be built before it is
 * searched, and a distance field belongs to the grid it was computed on, so it must be computed
 * again after each Build.
 */
#include "app/autoplay_plan.h"

#include "game/dwarf.h"
#include "game/names.h"
#include "game/object_list.h"
#include "game/play_host.h"
#include "game/sledge.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

namespace autoplay {

using namespace Game;

namespace {

sVec2 toVec(sPoint p) { return {float(p.x), float(p.y)}; }
sPoint toPoint(sVec2 v) { return {roundToInt(v.x), roundToInt(v.y)}; }
float distance(sVec2 a, sVec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A circle of the given radius around p, shaped as the game's bounds are.
sBound circleAt(sPoint p, int radius) {
    sBound b;
    b.isCircle = 1;
    b.boundXS = radius;
    b.centre = p;
    return b;
}

bool isObstacle(const cObject& o) { return !o.Has(OBJ_PASSABLE) && !sameNoCase(o.type, "dwarf"); }

// The pixels an elf walks in one update step at the present game speed.
float elfStepPixels(const cDwarf& elf) { return elf.speed * elf.timeScale * gameTimeFactor * elf.speedFactor; }

// Samples along a polyline every `step` pixels, starting at its first point.
void walkPolyline(const std::vector<sVec2>& line, float step, int maxSamples, std::vector<sVec2>& out) {
    // With no points or no speed nothing is written, and forecastElf tests for that before it
    // reads the last sample.
    if (line.empty() || step <= 0)
        return;
    out.push_back(line[0]);
    size_t seg = 0;
    float into = 0; // pixels walked into segment seg
    const float advance = step * float(sForecast::kSampleSteps);
    while (int(out.size()) < maxSamples) {
        float left = advance;
        // Spends one sample's pixels across as many segments as they cover. With segments of 6 and
        // 20 pixels and an advance of 10, the first uses up 6 and the sample lands 4 pixels into
        // the second. A sample falling exactly on a segment's end still counts as inside it, so
        // the line's last point can be sampled.
        while (seg + 1 < line.size()) {
            const float len = distance(line[seg], line[seg + 1]);
            if (into + left <= len) {
                into += left;
                left = 0;
                break;
            }
            left -= len - into;
            into = 0;
            ++seg;
        }
        if (seg + 1 >= line.size())
            return; // the end of the line
        const float len = distance(line[seg], line[seg + 1]);
        // Repeated points give a segment without length; the test keeps the division defined.
        const float f = len > 0 ? into / len : 0;
        out.push_back(
            {line[seg].x + (line[seg + 1].x - line[seg].x) * f, line[seg].y + (line[seg + 1].y - line[seg].y) * f});
    }
}

// Walking straight on from p along heading d, turned back at the screen's edges as a free
// elf is.
void walkStraight(sVec2 p, sVec2 d, float step, int width, int height, std::vector<sVec2>& out) {
    const float advance = step * float(sForecast::kSampleSteps);
    // The limit counts samples already in `out`, so a walk continued after a path fills only what
    // is left of the forecast.
    while (int(out.size()) < sForecast::kSamples) {
        p.x += d.x * advance;
        p.y += d.y * advance;
        // The heading is tested along with the position, so an elf still outside but already
        // coming back is not turned again. At width 800, a sample at x = 805 heading right is kept
        // as it is, and the next one moves left from there.
        if ((p.x > float(width) && d.x > 0) || (p.x < 0 && d.x < 0))
            d.x = -d.x;
        if ((p.y > float(height) && d.y > 0) || (p.y < 0 && d.y < 0))
            d.y = -d.y;
        out.push_back(p);
    }
}

} // namespace

// --- the map of free places ------------------------------------------------------------

void cRouteMap::Build(const cObjectList& objects, const cDwarf& elf, int width, int height,
                      const std::vector<sRect>& keepOff) {
    width_ = width;
    height_ = height;
    // One more than the quotient, so that the far edge has a place too: a width of 800 gives 101
    // columns, at x = 0 to 800.
    cols_ = width / kCell + 1;
    rows_ = height / kCell + 1;
    free_.assign(size_t(cols_) * size_t(rows_), 0);
    std::vector<const sBound*> obstacles;
    std::vector<sPoint> sources;
    for (const cObject* o : objects.Items()) {
        if (isObstacle(*o))
            obstacles.push_back(&o->bound);
        if (sameNoCase(o->type, "source"))
            sources.push_back({roundToInt(o->x), roundToInt(o->y)});
    }
    // A bound that is not a circle is treated as one with the larger of its two sizes as radius. A
    // circle of 12 is tested as 19 once the margin is added.
    const int radius =
        (elf.bound.isCircle ? elf.bound.boundXS : std::max(elf.bound.boundXS, elf.bound.boundYS)) + kMargin;
    for (int cy = 0; cy < rows_; ++cy)
        for (int cx = 0; cx < cols_; ++cx) {
            const sPoint p{cx * kCell, cy * kCell};
            // Skipped places keep the 0 set by assign, which means not free. With an edge of 14
            // and cells of 8, the first column that can be free is the one at x = 16. DistanceAt
            // relies on this border: a point off the screen is clamped to an edge cell, which is
            // not free and so holds no distance.
            if (p.x < kEdge || p.y < kEdge || p.x > width - kEdge || p.y > height - kEdge)
                continue;
            if (std::any_of(keepOff.begin(), keepOff.end(), [&](const sRect& r) { return r.Contains(p, kEdge); }))
                continue;
            // Ways keep out of the mouths of the spawning points, where the next elf comes out.
            if (std::any_of(sources.begin(), sources.end(), [&](sPoint s) { return intDistance(s, p) < kSourceRoom; }))
                continue;
            const sBound probe = circleAt(p, radius);
            const sBound body = circleAt({p.x + elf.boundX, p.y + elf.boundY}, radius);
            bool clear = true;
            for (const sBound* b : obstacles) {
                // boundsOverlap also reports a push vector; only its yes or no is used here.
                sVec2 push;
                if (boundsOverlap(probe, *b, &push, nullptr) || boundsOverlap(body, *b, &push, nullptr)) {
                    clear = false;
                    break;
                }
            }
            free_[size_t(Index(cx, cy))] = clear;
        }
}

int cRouteMap::CellOf(sPoint p) const {
    // Half a cell is added to round to the nearest place: x = 19 goes to the one at 16, x = 20 to
    // the one at 24. The map must be built first, as with no columns the clamp's upper limit would
    // lie below its lower one.
    const int cx = std::clamp((p.x + kCell / 2) / kCell, 0, cols_ - 1);
    const int cy = std::clamp((p.y + kCell / 2) / kCell, 0, rows_ - 1);
    return Index(cx, cy);
}

// Undoes Index: with 101 columns, index 205 is column 3 of row 2, the place (24, 16).
sPoint cRouteMap::PlaceOf(int index) const { return {index % cols_ * kCell, index / cols_ * kCell}; }

bool cRouteMap::FreeAt(int cx, int cy) const {
    return cx >= 0 && cy >= 0 && cx < cols_ && cy < rows_ && free_[size_t(Index(cx, cy))];
}

bool cRouteMap::Free(sPoint p) const {
    if (!Built() || p.x < 0 || p.y < 0 || p.x > width_ || p.y > height_)
        return false;
    return free_[size_t(CellOf(p))] != 0;
}

bool cRouteMap::StretchFree(sPoint a, sPoint b) const {
    // Samples lie about 3 pixels apart, well under a cell's 8. At least one step is taken, so
    // equal end points do not divide by zero.
    const int n = std::max(1, intDistance(a, b) / 3);
    for (int k = 0; k <= n; ++k) {
        const float f = float(k) / float(n);
        if (!Free({a.x + roundToInt(f * float(b.x - a.x)), a.y + roundToInt(f * float(b.y - a.y))}))
            return false;
    }
    return true;
}

sPoint cRouteMap::NearestFree(sPoint p, int reach) const {
    if (Free(p))
        return p;
    sPoint best = p;
    // Starting one above `reach` drops the corners of the searched square, which lie farther away
    // than `reach`. On equal distances the first place found stays.
    int bestDistance = reach + 1;
    for (int dy = -reach; dy <= reach; dy += kCell)
        for (int dx = -reach; dx <= reach; dx += kCell) {
            const sPoint q{p.x + dx, p.y + dy};
            const int d = intDistance(p, q);
            if (d < bestDistance && Free(q)) {
                bestDistance = d;
                // The result is the centre of the cell that q falls in, not q itself, so it may
                // lie a few pixels farther from p than the distance compared.
                best = PlaceOf(CellOf(q));
            }
        }
    return best;
}

std::vector<float> cRouteMap::DistancesTo(sPoint goal) const {
    std::vector<float> field(free_.size(), -1.0f);
    if (!Built())
        return field;
    // A goal inside an obstacle, such as the sledge, is moved to the nearest free place.
    // NearestFree gives the goal back unchanged when it finds none, hence the second test, which
    // leaves the whole field at -1.
    const int start = CellOf(NearestFree(goal, kReach));
    if (!free_[size_t(start)])
        return field;
    using Item = std::pair<float, int>;
    // std::greater puts the smallest distance on top; by default the queue would give the largest
    // first.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    field[size_t(start)] = 0;
    open.push({0.0f, start});
    const float diagonal = float(kCell) * 1.41421356f;
    while (!open.empty()) {
        auto [d, i] = open.top();
        open.pop();
        // A place is queued again whenever a shorter distance to it turns up, and the older entry
        // stays in the queue. Such an entry is larger than the field's value by now and is dropped
        // here.
        if (d > field[size_t(i)])
            continue;
        const int cx = i % cols_, cy = i / cols_;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !FreeAt(cx + dx, cy + dy))
                    continue;
                // No cutting of corners: both side neighbours of a diagonal move are free.
                if (dx != 0 && dy != 0 && (!FreeAt(cx + dx, cy) || !FreeAt(cx, cy + dy)))
                    continue;
                const int j = Index(cx + dx, cy + dy);
                const float nd = d + (dx != 0 && dy != 0 ? diagonal : float(kCell));
                if (field[size_t(j)] < 0 || nd < field[size_t(j)]) {
                    field[size_t(j)] = nd;
                    open.push({nd, j});
                }
            }
    }
    return field;
}

float cRouteMap::DistanceAt(const std::vector<float>& field, sPoint p) const {
    // Catches a field from a grid of another size. One from an earlier Build with equal dimensions
    // passes, so callers have to keep field and map together.
    if (!Built() || field.size() != free_.size())
        return -1;
    return field[size_t(CellOf(NearestFree(p, kReach)))];
}

std::vector<sPoint> cRouteMap::WayDown(const std::vector<float>& field, sPoint p) const {
    std::vector<sPoint> way;
    if (DistanceAt(field, p) < 0)
        return way;
    int i = CellOf(NearestFree(p, kReach));
    // The way begins at p itself, even if p is not free; the free place found near it only serves
    // as the start of the descent.
    way.push_back(p);
    while (field[size_t(i)] > 0) {
        const int cx = i % cols_, cy = i / cols_;
        int best = -1;
        float bestDistance = field[size_t(i)];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!FreeAt(cx + dx, cy + dy))
                    continue;
                const int j = Index(cx + dx, cy + dy);
                // Only a strictly smaller distance is accepted, so each move gets closer to the
                // goal and the loop cannot circle. From a place at 24 with neighbours at 16 and
                // 19.3, it moves to the one at 16.
                if (field[size_t(j)] >= 0 && field[size_t(j)] < bestDistance) {
                    bestDistance = field[size_t(j)];
                    best = j;
                }
            }
        if (best < 0)
            break;
        i = best;
        way.push_back(PlaceOf(i));
    }
    return Straighten(way);
}

std::vector<sPoint> cRouteMap::Straighten(const std::vector<sPoint>& way) const {
    if (way.size() < 3)
        return way;
    std::vector<sPoint> out{way[0]};
    size_t anchor = 0;
    while (anchor + 1 < way.size()) {
        // The next point is taken untested if nothing farther can be reached, so the loop moves on
        // even from a start that is not free. With five points, where 0 sees 3 but not 4, the
        // result is 0, 3, 4.
        size_t reach = anchor + 1;
        for (size_t j = way.size() - 1; j > anchor + 1; --j)
            if (StretchFree(way[anchor], way[j])) {
                reach = j;
                break;
            }
        out.push_back(way[reach]);
        anchor = reach;
    }
    return out;
}

std::vector<sPoint> cRouteMap::DetourPoints(const std::vector<float>& field, int spacing) const {
    std::vector<sPoint> points;
    // Starting at half the spacing centres the grid: 80 gives 40, 120, 200 and so on. The spacing
    // must be positive, or the loops would not advance.
    for (int y = spacing / 2; y < height_; y += spacing)
        for (int x = spacing / 2; x < width_; x += spacing)
            if (Free({x, y}) && DistanceAt(field, {x, y}) >= 0)
                points.push_back({x, y});
    return points;
}

// --- the sledge's door -----------------------------------------------------------------

sDoorWay doorWay(const cSledge& sledge, const cRouteMap& map) {
    sDoorWay way;
    sledge.sledgeFinalTurn(&way.entry, &way.approach);
    sVec2 out{float(way.approach.x - way.entry.x), float(way.approach.y - way.entry.y)};
    vecNormalize(out);
    // If both points coincide there is no direction out of the door; the way stays invalid, with
    // only entry and approach filled in.
    if (out.x == 0 && out.y == 0)
        return way;
    // The target lies beyond the entry, on the side away from the approach. With the entry at
    // (400, 300) and the approach at (400, 340), the target is (400, 280), nearDoor is (400, 350)
    // and the first stage tried is (400, 380).
    way.target = toPoint({float(way.entry.x) - out.x * 20, float(way.entry.y) - out.y * 20});
    // The run from the stage to the approach point must be clear (its last pixels lie
    // too near the sledge for the map's margin).
    const sPoint nearDoor = toPoint({float(way.approach.x) + out.x * 10, float(way.approach.y) + out.y * 10});
    // The stage closest to the door wins. When none of the distances gives a clear run, `valid`
    // stays false although the target is set, so callers must test `valid` first.
    for (int d = 40; d <= 160; d += 8) {
        const sPoint stage =
            toPoint({float(way.approach.x) + out.x * float(d), float(way.approach.y) + out.y * float(d)});
        if (map.StretchFree(stage, nearDoor)) {
            way.stage = stage;
            way.valid = true;
            return way;
        }
    }
    return way;
}

// --- forecasts -------------------------------------------------------------------------

sForecast forecastElf(const cDwarf& elf, int width, int height) {
    sForecast f;
    // An empty forecast shares no sample with another, so closestApproach reports such an elf as
    // never near.
    if (!elf.Has(OBJ_COLLIDES) || elf.state == DWARF_ENTERING)
        return f; // gone into the sledge, or out of play
    const sVec2 here{elf.x, elf.y};
    const float step = elfStepPixels(elf);
    const bool standing = elf.grabbed || elf.state == DWARF_FROZEN || elf.state == DWARF_STUNNED ||
                          elf.state == DWARF_GAME_OVER || elf.freezing;
    if (standing) {
        // Filling every sample keeps the elf in the way for the whole forecast, instead of ending
        // early as if it were gone.
        f.at.assign(sForecast::kSamples, here);
        return f;
    }
    if (elf.state == DWARF_TURNING) {
        // A bounced elf turns where it stands (a few steps), then walks on freely.
        f.at.push_back(here);
        walkStraight(here, elf.turnTarget, step, width, height, f.at);
        return f;
    }
    if (!elf.path.finished && elf.path.Count() >= 2) {
        std::vector<sVec2> line{here};
        const int last = elf.path.Count() - 1;
        for (int seg = std::max(0, elf.path.segment); seg < last; ++seg) {
            // Only the segment being walked starts part of the way in. At t = 0.6 its eight points
            // run from 0.65 to 1; later segments run from 0.125 to 1.
            const float from = seg == elf.path.segment ? elf.path.t : 0.0f;
            for (int k = 1; k <= 8; ++k) {
                const float t = from + (1.0f - from) * float(k) / 8.0f;
                line.push_back(pathPointAt(elf.path, seg, t));
            }
        }
        walkPolyline(line, step, sForecast::kSamples, f.at);
        // Stopping here is what marks an elf as gone into the sledge. The empty test also protects
        // the f.at.back() below, since an elf without speed yields no samples.
        if (elf.intoSledge || f.at.empty())
            return f;
        sVec2 heading = pathTangentAt(elf.path, last - 1, 1.0f);
        if (heading.x == 0 && heading.y == 0)
            heading = elf.direction;
        // Continues from the last sample taken, which can lie short of the path's end by less than
        // one sample's advance. Nothing is added if the path already filled the forecast.
        walkStraight(f.at.back(), heading, step, width, height, f.at);
        return f;
    }
    f.at.push_back(here);
    walkStraight(here, elf.direction, step, width, height, f.at);
    return f;
}

sForecast forecastWay(const std::vector<sPoint>& way, float stepPixels) {
    sForecast f;
    std::vector<sVec2> line;
    for (sPoint p : way)
        line.push_back(toVec(p));
    walkPolyline(line, stepPixels, sForecast::kSamples, f.at);
    return f;
}

sApproach closestApproach(const sForecast& a, const sForecast& b, float near) {
    sApproach r;
    // Past the end of the shorter forecast one of the two is gone, so those moments do not count.
    const size_t n = std::min(a.at.size(), b.at.size());
    for (size_t i = 0; i < n; ++i) {
        const float d = distance(a.at[i], b.at[i]);
        if (d < r.closest)
            r.closest = d;
        // With `near` at 40 and distances 60, 35, 20, 50, `closest` becomes 20 and `firstNear` 1,
        // which is 5 update steps from now.
        if (d < near && r.firstNear < 0)
            r.firstNear = int(i);
    }
    return r;
}

// --- strokes ---------------------------------------------------------------------------

float wayLength(const std::vector<sPoint>& way) {
    float length = 0;
    for (size_t i = 1; i < way.size(); ++i)
        length += distance(toVec(way[i - 1]), toVec(way[i]));
    return length;
}

std::vector<sPoint> strokePoints(const std::vector<sPoint>& way, int spacing, int minGap) {
    std::vector<sPoint> points;
    if (way.empty())
        return points;
    sPoint last = way[0];
    for (size_t i = 1; i < way.size(); ++i) {
        const sPoint a = way[i - 1], b = way[i];
        // Even steps, so that a corner is never left out for being too near the point
        // before it (a move past it would cut the corner).
        const int length = intDistance(a, b);
        // Rounds up, so no step exceeds the spacing: 50 pixels at a spacing of 20 make 3 steps of
        // about 17. A stretch just over the spacing splits into two of little more than half,
        // which is why `minGap` has to stay below half the spacing.
        const int steps = std::max(1, (length + spacing - 1) / spacing);
        for (int k = 1; k <= steps; ++k) {
            const float f = float(k) / float(steps);
            const sPoint p{a.x + roundToInt(f * float(b.x - a.x)), a.y + roundToInt(f * float(b.y - a.y))};
            // The gap is measured from the last point kept, not the last one tried, so short steps
            // add up until one is far enough. The press point counts as the first one kept.
            if (intDistance(last, p) > minGap) {
                points.push_back(p);
                last = p;
            }
        }
    }
    return points;
}

} // namespace autoplay
