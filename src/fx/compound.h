#pragma once
// Effects made of sub-effects, read from the sections name + "Fx0", "Fx1"... of the same
// file: a cascade plays them one after another, a multi-effect all together.
#include "fx/effect.h"

#include <vector>

namespace FxManager {

class cCascadeEffect : public cSimpleEffect {
public:
    cCascadeEffect() = default;
    cCascadeEffect(const cCascadeEffect& other);
    ~cCascadeEffect() override;
    void Load(const char* file, const char* section) override;
    // The index of the current sub-effect (0 once the last one has finished).
    int Advance(float seconds) override;
    void Render() override;
    void Start(float x, float y) override;
    void MoveTo(float x, float y) override;
    void Stop(bool kill) override;
    cSimpleEffect* Clone() const override;
    virtual int GetIndex();
    virtual void SetIndex(int i);
    virtual void Rewind();

    int Count() const { return int(effects.size()); }
    cSimpleEffect* Effect(int i) const { return effects[size_t(i)]; }

    std::vector<cSimpleEffect*> effects; // owned
    std::vector<float> delays;           // seconds
    int current = 0;
    bool running = false;
    float elapsed = 0;

protected:
    void freeEffects();
};

class cMultiEffect : public cCascadeEffect {
public:
    cMultiEffect() = default;
    cMultiEffect(const cMultiEffect& other) = default;
    int Advance(float seconds) override; // always 1
    void Start(float x, float y) override;
    cSimpleEffect* Clone() const override;
    // Sets the spread of every sub-effect that is a spread effect.
    virtual void SetSpread(float x, float y);
};

// The sub-effect kind a "type" names (exact): "wave", "moving", "spread", else a simple one.
cSimpleEffect* makeSubEffect(const char* type);

} // namespace FxManager
