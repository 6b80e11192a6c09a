#pragma once
// The two basic effects: cSimpleEffect, one particle emitter with its sprite, read from one
// section of an effects file, and cWaveEffect, one picture that grows and fades. Owners
// copy a loaded prototype (the effect catalogue, catalogue.h), Start the copy, then Advance
// it by the elapsed seconds and Render it every frame.
#include "fx/emitter.h"
#include "graphics/anim.h"

namespace FxManager {

class cSimpleEffect {
public:
    cSimpleEffect() = default;
    // Copies the whole emitter (it keeps drawing with the original's sprite, so the
    // original must outlive the copy) and makes a new sprite like the original's; the
    // boost clock starts stopped, position and saved values at 0.
    cSimpleEffect(const cSimpleEffect& other);
    cSimpleEffect& operator=(const cSimpleEffect&) = delete;

    virtual ~cSimpleEffect();
    virtual void Load(const char* file, const char* section);
    // 1 when the effect has finished (for an emitter: its system has stopped).
    virtual int Advance(float seconds);
    virtual void Render();
    // y below 0 keeps the stored position; a stored y of -100 or less restarts the emitter
    // where it stands.
    virtual void Start(float x, float y);
    virtual void MoveTo(float x, float y);
    virtual bool IsAlive();
    virtual void Stop(bool kill);
    // The boosts share one clock: each sets the clock to its own duration and restarts it;
    // when it runs out, every value boosted since it was started comes back.
    virtual void BoostEmission(float factor, float seconds);
    virtual int GetEmission();
    virtual float GetLifetime();
    virtual void SetLifetime(float value);
    virtual void BoostParticleLife(float factor, float seconds);
    virtual void BoostSize(float factor, float seconds);
    virtual bool IsBusy();
    virtual void SetBounds(float minX, float maxX, float minY, float maxY);
    virtual void SetLowerBound(float y);
    virtual void SetEmission(int count);
    // A new effect of the same kind, copied as the copy constructor says.
    virtual cSimpleEffect* Clone() const;

    cParticleEmitter* emitter = nullptr; // owned, may be absent
    CAnimTimer boostClock{0, 0, CAnimTimer::FINISHED};
    int savedEmission = 0;
    float savedLife = 0;
    float savedSize = 0;
    float x = 0, y = 0;
    cEffectSprite* sprite = nullptr; // owned, may be absent

protected:
    void restoreBoosts();
    enum : uint8_t { BOOSTED_EMISSION = 1, BOOSTED_LIFE = 2, BOOSTED_SIZE = 4 };
    uint8_t boosted_ = 0;
};

// One picture (an animation of the animation catalogue, or a picture file shown as one
// frame) that grows from the minimum to the maximum scale while it fades out.
class cWaveEffect : public cSimpleEffect {
public:
    cWaveEffect();
    cWaveEffect(const cWaveEffect& other);
    ~cWaveEffect() override;
    void Load(const char* file, const char* section) override;
    int Advance(float seconds) override;
    void Render() override;
    void Start(float x, float y) override;
    void Stop(bool kill) override;
    cSimpleEffect* Clone() const override;

    // Shows another animation (a plain copy: the sprite is not counted).
    void SetAnimation(const CAnimState& state) { anim = state; }

    CAnimState anim;
    bool active = false;
    float minScale = 0, maxScale = 0, scale = 0, scaleSpeed = 0;

protected:
    // Advances the animation clock by the step; a looping animation starts over.
    void advanceAnimation(float seconds);
    CSprite* ownSprite_ = nullptr; // the "sprite" picture a loaded prototype holds
};

} // namespace FxManager
