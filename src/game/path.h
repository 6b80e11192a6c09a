#pragma once
// A path: the chain of points an elf walks (drawn by the player with the mouse) or the
// gift thief walks (read from the level file). Between two nodes the walker follows a cubic
// curve whose end tangents are the nodes' directions scaled by the segment's length, so
// the drawn polyline becomes a smooth trail. Heel marks show the way still ahead.
#include "fx/trajectory.h"
#include "game/geometry.h"

#include <memory>
#include <vector>

namespace Game {

struct sPathNode {
    int x = 0, y = 0;
    float dx = 0, dy = 0; // unit direction of the curve at this node
    int length = 0;       // of the straight segment to the next node; 0 for the last
};

// The most nodes a path holds; further points are refused like a path that is too long.
constexpr int kPathNodesMax = 4096;

struct sPath {
    bool finished = true; // nothing (more) to walk
    bool reverse = false; // walking from the end toward the start
    float step = 0;       // pixels per update, set by the owner every update
    int elapsed = 0;      // ms since the path was made (the end marker pulses with it)
    std::vector<sPathNode> nodes;
    int segment = 0; // the node that starts the segment being walked
    float t = 0;     // 0..1 within that segment
    int alpha = 255; // of the heel marks
    int alphaStep = -1;
    int blinksLeft = -1; // -1 not blinking (end marker shown), >0 blinking, 0 blinked out
    // Sparkles running along the path while it blinks: a copy of the named effect "Path".
    std::unique_ptr<FxManager::cSimpleEffect> sparkle;

    sPath();
    int Count() const { return int(nodes.size()); }
};

// Empties the path and marks it finished.
void pathClear(sPath& p);
// The walker at the start (or, in reverse, at the end of the last segment), not finished,
// marks fully visible and not blinking.
void pathStart(sPath& p, bool reverse);
// Appends a point: too close to the last node it is ignored (success); with checkLength a
// path whose length ahead of the walker is above the limit refuses it (false); long gaps
// get forced points in between; the direction of the node before is smoothed.
bool pathAddPoint(sPath& p, sPoint pt, bool checkLength, bool forced, float firstDx, float firstDy);
// The point and the unit tangent of the curve in a segment; (0, 0) when there is none.
sVec2 pathPointAt(const sPath& p, int segment, float t);
sVec2 pathTangentAt(const sPath& p, int segment, float t);
// Pixels from (a, ta) to (b, tb), summed segment by segment.
int pathLength(const sPath& p, int a, float ta, int b, float tb);
// One step of the walker; true when the path is (or already was) walked to its end.
bool pathAdvance(sPath& p, int ms);
sPoint pathLastNode(const sPath& p);
int pathLastIndex(const sPath& p);
// Three blinks of the marks (a path that reached the sledge).
void pathBlink(sPath& p);
// Re-lays the last nodes of a path that ends in the sledge, so its final run is straight.
void pathFinishAtSledge(sPath& p);
// Cuts the start of a freshly drawn path back to the first node outside the elf's mouse
// box around (ex, ey); sets trimmed once a node outside is found.
void pathTrimStart(sPath& p, float ex, float ey, int boxXS, int boxYS, bool& trimmed);
// The heel marks ahead of the walker and the end marker (a flag when the path may still
// grow, a cross when it is blocked), pictures of the effect catalogue ("Heel", "DestPoint",
// "Cross"); the sparkles; the debug view with Game_Show_Path.
void pathDraw(const sPath& p, bool extendable);
// Key "nodes" and "node<i>x", "node<i>y".
void pathLoad(sPath& p, const char* file, const char* section);
void pathSave(const sPath& p, const char* file, const char* section);

} // namespace Game
