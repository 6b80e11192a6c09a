#pragma once
// Small geometry shared by the gameplay code: rounding floats to pixels, whole seconds to
// milliseconds, distances between integer points, angles, segment crossings and 2-D vectors.
//
// Positions are floats; bounds, distances and drawing work on positions rounded to the
// nearest pixel (halves away from zero). Distances are truncated to whole pixels. Angles
// are radians from atan2(dy, dx); the game brings an angle into one turn by adding 6.28
// and uses 1.57 for a right angle.

#include <cstdint>

namespace Game {

constexpr float kTurn = 6.28f;       // one turn, as the game's rules use it
constexpr float kRightAngle = 1.57f; // a right angle, likewise

struct sPoint {
    int x = 0, y = 0;
};

struct sVec2 {
    float x = 0, y = 0;
};

// Truncation toward zero; NaN gives 0 and values outside the int range give its nearest
// end.
inline int truncToInt(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v); // the conversion truncates
}
// Nearest integer, halves away from zero, with the same treatment of NaN and the ends.
inline int roundToInt(float v) {
    double d = double(v);
    return truncToInt(d < 0 ? d - 0.5 : d + 0.5);
}

// Whole seconds as read from a data file into milliseconds, worked out wide and kept inside
// the int range: every reader of a time in seconds goes through here.
inline int secondsToMs(int seconds) {
    const int64_t ms = int64_t(seconds) * 1000;
    return ms > 2147483647 ? 2147483647 : ms < -2147483647 - 1 ? -2147483647 - 1 : int(ms);
}

// sqrt(dx * dx + dy * dy), truncated (computed wide, so far-apart points do not overflow).
int intDistance(int x0, int y0, int x1, int y1);
inline int intDistance(sPoint a, sPoint b) { return intDistance(a.x, a.y, b.x, b.y); }
// The distance between two positions, each rounded to the nearest pixel first.
int positionDistance(float x0, float y0, float x1, float y1);
// intDistance(a, b) < limit. Where the squares are exact (under 2^25 pixels apart and a
// limit below that), the squared distance is compared with the squared limit instead:
// the same answer without the square root.
inline bool closerThan(sPoint a, sPoint b, int limit) {
    constexpr int64_t kExact = int64_t(1) << 25;
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    if (limit > 0 && limit < kExact && dx > -kExact && dx < kExact && dy > -kExact && dy < kExact)
        return dx * dx + dy * dy < int64_t(limit) * limit;
    return intDistance(a, b) < limit;
}

// atan2(dy, dx) in radians.
float angleOf(float dx, float dy);
// A negative angle plus 6.28; other angles unchanged.
float angleIntoTurn(float a);

// Scales v to the given length; a vector of length 0 (or less) becomes (0, 0).
void vecNormalize(sVec2& v, float length = 1.0f);
float vecLength(sVec2 v);

// Segments a0-a1 and b0-b1 intersect when the denominator of their parametric solution is
// at least 0.0001 in absolute value (parallel segments never intersect) and both
// parameters lie in [0, 1], ends included. The crossing point, rounded, goes to *at when
// given.
bool segmentsIntersect(sPoint a0, sPoint a1, sPoint b0, sPoint b1, sPoint* at = nullptr);

} // namespace Game
