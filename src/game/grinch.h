#pragma once
// The gift thief, the gift thief: he hides at his home point, comes out after a random wait,
// walks his own route (written in the level file) to the sledge, carries one delivered gift
// off and walks back home to hide again. A gift he steals has to be delivered once more, so
// the level sends one more. The player can chase him off while he walks: a click on him
// sends him home at once and is worth points.
#include "game/object.h"
#include "game/path.h"

namespace Game {

class cGrinch : public cObject {
public:
    cGrinch();
    ~cGrinch() override;

    bool Update(int ms) override;
    void DrawBound() override;
    // The common keys, his route ("nodes", "node<i>x", "node<i>y"), "speed" (pixels per
    // step), "periodMin" and "periodMax" (seconds of waiting); he starts hidden, waiting.
    void Load(const char* file, const char* section) override;
    // His home point as "x" and "y", then his route.
    void Save(const char* file) override;
    void EditKey(int ax, int ay, int key, bool resize, bool moveBound) override;
    // While he walks, a click on him finds him (the distance from his position).
    bool HitTest(int px, int py, float* distance) override;
    // A click that picked him chases him off; the click starts no path.
    bool OnMouseDown(int px, int py, bool picked) override;
    // Once the level is won the gifts are Santa's: he still walks his way, but takes nothing.
    void OnLevelWon() override;

    // Whether a click at the point finds him: inside his bound, or inside his picture when
    // the level gives him no bound.
    bool Covers(int px, int py);
    // Given a point inside his bound while he walks: he is sent home at once and the level
    // scores iScoreForGrinch. Answers whether he was chased.
    virtual bool Chase(int px, int py);

    // Home, hidden, route back at its start, and a new random wait.
    void GoHome();
    int WaitLength();

    sPath path;
    sPoint home;
    float speed = 0;
    CAnimTimer wait;
    int waitMin = 0, waitMax = 0; // ms
    bool walking = false;
    bool levelWon = false;
};

} // namespace Game
