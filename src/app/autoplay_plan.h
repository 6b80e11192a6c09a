#pragma once
// The autoplayer's thinking, apart from the input it makes: where an elf may walk on a
// level (a map of free places built from the obstacles' bounds), the way from an elf to
// the sledge's door around them, where every elf will be in the next seconds, and which of
// several ways keeps an elf clear of the others. It reads the level only through the
// objects the play screen holds (elves, the sledge, obstacles) and never changes them.
#include "game/geometry.h"

#include <vector>

namespace Game {
class cDwarf;
class cObjectList;
class cSledge;
} // namespace Game

namespace autoplay {

using Game::sPoint;
using Game::sVec2;

// A screen rectangle: from (x, y), w by h pixels.
struct sRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(sPoint p, int grow = 0) const {
        return p.x >= x - grow && p.y >= y - grow && p.x < x + w + grow && p.y < y + h + grow;
    }
};

// How an elf enters the sledge: drawn to `stage` (in the open, straight out from the door),
// then on to `target` inside the sledge, which the game turns into its own final run.
struct sDoorWay {
    bool valid = false;
    sPoint stage;
    sPoint approach; // the sledge's approach and entry points: where the walk ends
    sPoint entry;
    sPoint target;
};

// Where an elf may be: a place is free when the elf's bound, grown by a safety margin,
// overlaps no obstacle there, both at the point the path runs through (what the game's
// path sweep tests) and with the bound's own offset (what the walking elf bumps into).
class cRouteMap {
public:
    static constexpr int kCell = 8;        // pixels between two places of the map
    static constexpr int kMargin = 7;      // pixels of room kept around the elf's bound
    static constexpr int kEdge = 14;       // pixels kept from the screen's edges
    static constexpr int kSourceRoom = 64; // pixels kept from every spawning point
    static constexpr int kReach = 96;      // how far a way may start from the nearest free place

    // The obstacles are the objects whose passable flag is clear, elves excepted; the
    // sledge counts as one too (its door is reached by the last stroke only). Strokes keep
    // off the rectangles given too (the screen's own buttons, which a press or a release
    // would work).
    void Build(const Game::cObjectList& objects, const Game::cDwarf& elf, int width, int height,
               const std::vector<sRect>& keepOff = {});
    bool Built() const { return width_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    bool Free(sPoint p) const;
    // Every point of the straight stretch from a to b is free.
    bool StretchFree(sPoint a, sPoint b) const;
    // The free place nearest to p within `reach` pixels; p itself when none is.
    sPoint NearestFree(sPoint p, int reach) const;

    // Walking distance to `goal` from every place (Dijkstra over the 8 neighbours);
    // unreachable places hold a negative distance.
    std::vector<float> DistancesTo(sPoint goal) const;
    // The way from p down a distance field to the place the field was made for, straightened
    // (corners kept only where a straight stretch would touch an obstacle). Empty when p
    // cannot reach it.
    std::vector<sPoint> WayDown(const std::vector<float>& field, sPoint p) const;
    float DistanceAt(const std::vector<float>& field, sPoint p) const;

    // Places of a coarse grid that are free and reachable in `field`: detours for an elf
    // that has to lose time or keep away from another.
    std::vector<sPoint> DetourPoints(const std::vector<float>& field, int spacing) const;

private:
    int Index(int cx, int cy) const { return cy * cols_ + cx; }
    int CellOf(sPoint p) const;
    sPoint PlaceOf(int index) const;
    bool FreeAt(int cx, int cy) const;
    std::vector<sPoint> Straighten(const std::vector<sPoint>& way) const;

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<unsigned char> free_;
};

// The sledge's way in for an elf kind, with a stage point that the map says is free.
sDoorWay doorWay(const Game::cSledge& sledge, const cRouteMap& map);

// Where an elf will be: its position every kSampleSteps update steps from now.
struct sForecast {
    static constexpr int kSampleSteps = 5;
    static constexpr int kSamples = 240; // 30 seconds ahead at normal speed
    std::vector<sVec2> at;               // ends early where the elf is gone into the sledge
};

// The forecast of an elf as it walks now: along its path (into the sledge or on freely
// from its end), freely in a straight line bouncing off the screen's edges, or standing
// while it is held, frozen or stunned.
sForecast forecastElf(const Game::cDwarf& elf, int width, int height);
// The forecast of an elf that would walk this polyline from now, at `stepPixels` a step,
// and then be gone into the sledge.
sForecast forecastWay(const std::vector<sPoint>& way, float stepPixels);
// The smallest distance between two forecasts at the same moments (a large number when
// they never share one), and the first sample at which it falls below `near` (-1: never).
struct sApproach {
    float closest = 1e9f;
    int firstNear = -1;
};
sApproach closestApproach(const sForecast& a, const sForecast& b, float near);

// Pixels along a polyline.
float wayLength(const std::vector<sPoint>& way);
// The points a hand would move the mouse through along the polyline: every corner, and
// points in between in even steps of at most `spacing` pixels; a point no more than `minGap`
// from the one before is left out, as the game would ignore it (so `spacing` should be well
// above twice `minGap`). The first point (the press) is not included.
std::vector<sPoint> strokePoints(const std::vector<sPoint>& way, int spacing, int minGap);

} // namespace autoplay
