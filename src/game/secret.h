#pragma once
// Secrets: spots hidden in the scenery that an elf discovers by walking over them. A found
// secret changes its look (a lamp lights up in three slow pulses, anything else shows its
// "found" picture), is worth points, and is remembered in the player's progress so that
// a later play of the level starts with it counted. Each is found only once.
#include "game/object.h"

namespace Game {

// A brightness over time: up from 0 to 255 at half time and back to 0, played a number of
// cycles with a pause between them, then dark.
struct sGlowCurve {
    CAnimTimer timer{0, 1000, CAnimTimer::FINISHED};
    CAnimTimer pause{0, 0, CAnimTimer::FINISHED};
    float times[3] = {0, 0.5f, 1.0f};
    float values[3] = {0, 255, 0};
    bool loop = false;
    int cycles = 0;
    int cycleLimit = 3;

    // Starts the first cycle.
    void Start();
    void Advance(int ms);
    // The brightness now: interpolated between the points at the share of the timer.
    float Value() const;
    bool Running() const;
};

class cSecret : public cObject {
public:
    // alreadyFound: the player found it in an earlier play of this level.
    explicit cSecret(bool alreadyFound = false);
    ~cSecret() override;

    bool Update(int ms) override;
    void Draw(int pass) override;
    // The common keys and "isLamp"; a secret found before is shown found at once (without
    // points or sound).
    void Load(const char* file, const char* section) override;
    // An elf walking over it finds it; anything else leaves it hidden.
    bool OnCollide(cObject* other) override;

    // Found: a lamp starts its glow, anything else shows slot 1; it takes no further part in
    // collisions, so it is found only once.
    void MarkFound();

    int found = 0;
    bool lamp = false;
    sGlowCurve glow;
};

} // namespace Game
