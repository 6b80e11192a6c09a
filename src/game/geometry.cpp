/*
 * Points are measured in double precision and the result is cut to whole pixels, while float
 * positions are rounded first, so two positions on the same pixel are 0 apart. The segment test
 * solves for where along each segment the two lines meet.
 */
#include "game/geometry.h"

#include <cmath>

namespace Game {

int intDistance(int x0, int y0, int x1, int y1) {
    double dx = double(x1) - double(x0);
    double dy = double(y1) - double(y0);
    return truncToInt(std::sqrt(dx * dx + dy * dy));
}

int positionDistance(float x0, float y0, float x1, float y1) {
    return intDistance(roundToInt(x0), roundToInt(y0), roundToInt(x1), roundToInt(y1));
}

float angleOf(float dx, float dy) { return std::atan2(dy, dx); }

// Only one turn is added, so -1 becomes 5.28 but -7 becomes -0.72, still negative.
float angleIntoTurn(float a) { return a < 0 ? a + kTurn : a; }

float vecLength(sVec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

void vecNormalize(sVec2& v, float length) {
    float len = vecLength(v);
    // Written as a negation so that a NaN length also ends in the zero vector.
    if (!(len > 0)) {
        v = {0, 0};
        return;
    }
    v.x = v.x * length / len;
    v.y = v.y * length / len;
}

bool segmentsIntersect(sPoint a0, sPoint a1, sPoint b0, sPoint b1, sPoint* at) {
    // a0 + t (a1 - a0) = b0 + u (b1 - b0)
    double rx = double(a1.x) - a0.x, ry = double(a1.y) - a0.y;
    double sx = double(b1.x) - b0.x, sy = double(b1.y) - b0.y;
    double den = rx * sy - ry * sx;
    if (!(std::fabs(den) >= 0.0001))
        return false;
    double qx = double(b0.x) - a0.x, qy = double(b0.y) - a0.y;
    // For (0,0)-(10,10) and (0,10)-(10,0), den is -200 and both t and u are 0.5, so the crossing
    // is (5,5).
    double t = (qx * sy - qy * sx) / den;
    double u = (qx * ry - qy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    if (at) {
        at->x = truncToInt(std::round(a0.x + t * rx));
        at->y = truncToInt(std::round(a0.y + t * ry));
    }
    return true;
}

} // namespace Game
