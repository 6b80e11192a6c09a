#pragma once
// Effects that carry an emitter or a picture along a path: a jittering spot, a straight
// flight, an outward spiral, a Bezier curve, a pop-up sign, a float upwards and a series of
// hops. Random numbers come from the game's generator (gameRand), r = draw / 32768.
#include "fx/effect.h"

#include <vector>

namespace FxManager {

struct sFxPoint {
    float x = 0, y = 0;
};

// The emitter jumps about inside a box of spread x by spread y around the position.
class cSpreadEffect : public cSimpleEffect {
public:
    cSpreadEffect() = default;
    cSpreadEffect(const cSpreadEffect& other);
    void Load(const char* file, const char* section) override;
    int Advance(float seconds) override;
    void MoveTo(float x, float y) override; // the emitter follows on the next Advance
    cSimpleEffect* Clone() const override;
    void SetSpread(float x, float y) { spreadX = x, spreadY = y; }

    float spreadX = 0, spreadY = 0;
};

// A straight flight from `from` to `to` in half a second.
class cMovingEffect : public cSimpleEffect {
public:
    cMovingEffect() = default;
    cMovingEffect(const cMovingEffect& other);
    void Load(const char* file, const char* section) override;
    int Advance(float seconds) override;
    // Picks random end points over the window (from near the bottom to near the top).
    void Start(float x, float y) override;
    cSimpleEffect* Clone() const override;
    virtual void SetFrom(sFxPoint p) { from = p; }
    virtual void SetTo(sFxPoint p) { to = p; }

    sFxPoint from, to;
    bool moving = false;
    float speed = 1; // kept; the straight flight does not use it
    float t = 0;
};

// An outward spiral about the start point, two turns per second.
class cArchimedesEffect : public cMovingEffect {
public:
    cArchimedesEffect() = default;
    cArchimedesEffect(const cArchimedesEffect& other);
    void Load(const char* file, const char* section) override;
    int Advance(float seconds) override;
    void Start(float x, float y) override;
    cSimpleEffect* Clone() const override;

    float angle = 0, radius = 0;
};

// A quadratic Bezier flight from `from` over `control` to `to`, 1 / speed seconds long.
class cBezierEffect : public cMovingEffect {
public:
    cBezierEffect() = default;
    cBezierEffect(const cBezierEffect& other);
    int Advance(float seconds) override;
    void Start(float x, float y) override;
    cSimpleEffect* Clone() const override;
    virtual void SetControl(sFxPoint p) { control = p; }

    sFxPoint control;
};

// A sign that pops up over the minimum..maximum scale, settles at 1, and after Stop (and
// at least "minPeriod" seconds after its start) shrinks away.
class cIdeaEffect : public cWaveEffect {
public:
    cIdeaEffect() = default;
    cIdeaEffect(const cIdeaEffect& other);
    void Load(const char* file, const char* section) override;
    int Advance(float seconds) override;
    void Render() override;
    void Start(float x, float y) override;
    void Stop(bool kill) override;
    bool IsBusy() override;
    cSimpleEffect* Clone() const override;

    int state = 0; // -1 shrinking, 0 idle, 1 growing, 2 settling, 3 shown
};

// A picture that floats up and fades, with a particle trail (section name + "Trail").
class cFlyUpEffect : public cWaveEffect {
public:
    cFlyUpEffect() = default;
    cFlyUpEffect(const cFlyUpEffect& other);
    void Load(const char* file, const char* section) override;
    int Advance(float seconds) override;
    void Render() override;
    void Start(float x, float y) override;
    void Stop(bool kill) override;
    bool IsBusy() override;
    cSimpleEffect* Clone() const override;

    cSpreadEffect trail;
    int alpha = 255;
};

// A picture hopping across the screen away from the farthest corner, with a trail.
class cJumpingEffect : public cFlyUpEffect {
public:
    cJumpingEffect() = default;
    cJumpingEffect(const cJumpingEffect& other) = default;
    void Load(const char* file, const char* section) override;
    int Advance(float seconds) override;
    void Render() override;
    void Start(float x, float y) override;
    void Stop(bool kill) override;
    cSimpleEffect* Clone() const override;
    // Lays out the hops from the position.
    virtual void BuildHops();

    // A damaged file cannot make millions of hops: a jumpCount at or above this makes none.
    static constexpr int kHopLimit = 10000;
    int jumpCount = 0, jumpIndex = 0;
    float jumpFactor = 0, firstJumpHeight = 0, directionRange = 0, direction = 0;
    float firstSegmentLength = 0, lengthFactor = 0, speedFactor = 0;
    float rotation = 0, rotationFactor = 0;
    float t = 0;
    std::vector<sFxPoint> endPoints, controlPoints;
};

} // namespace FxManager
