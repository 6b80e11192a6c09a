#include "fx/compound.h"

#include "files/ini.h"
#include "fx/trajectory.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace FxManager {

namespace {
constexpr float kNeverMoveOn = 100000; // seconds: a sub-effect without a delay holds the cascade
constexpr int kMaxSubEffects = 100;    // a damaged file cannot make thousands of emitters
} // namespace

// An empty or unknown type gives a simple effect, so the result is never null. No kind made here
// has sub-effects of its own, so nesting ends at one level.
cSimpleEffect* makeSubEffect(const char* type) {
    if (std::strcmp(type, "wave") == 0)
        return new cWaveEffect;
    if (std::strcmp(type, "moving") == 0)
        return new cMovingEffect;
    if (std::strcmp(type, "spread") == 0)
        return new cSpreadEffect;
    return new cSimpleEffect;
}

// --- cCascadeEffect ------------------------------------------------------------------------

cCascadeEffect::cCascadeEffect(const cCascadeEffect& other)
    : cSimpleEffect(other), delays(other.delays), current(other.current), running(other.running),
      elapsed(other.elapsed) {
    // Cloned one by one so that each cascade deletes its own set; sharing the pointers would free
    // them twice.
    for (const cSimpleEffect* e : other.effects)
        effects.push_back(e->Clone());
}

cCascadeEffect::~cCascadeEffect() { freeEffects(); }

void cCascadeEffect::freeEffects() {
    for (cSimpleEffect* e : effects)
        delete e;
    effects.clear();
    delays.clear();
}

cSimpleEffect* cCascadeEffect::Clone() const { return new cCascadeEffect(*this); }

void cCascadeEffect::Load(const char* file, const char* section) {
    freeEffects();
    current = 0;
    running = false;
    elapsed = 0;
    int count = iniGetInt(file, section, "fxCount", 0);
    if (count < 1)
        return;
    if (count > kMaxSubEffects)
        count = kMaxSubEffects;
    for (int i = 0; i < count; ++i) {
        char sub[300];
        // For section "RocketDeer" the names are "RocketDeerFx0", "RocketDeerFx1" and so on.
        std::snprintf(sub, sizeof sub, "%sFx%d", section, i);
        std::string type = iniGetString(file, sub, "type", "");
        cSimpleEffect* e = makeSubEffect(type.c_str());
        e->Load(file, sub);
        effects.push_back(e);
        float delay = iniGetFloat(file, sub, "delay", 0);
        delays.push_back(delay == 0 ? kNeverMoveOn : delay);
    }
}

void cCascadeEffect::Start(float nx, float ny) {
    // With no sub-effects the cascade never gets to run, which keeps Advance from indexing an
    // empty vector. A start while running is ignored; otherwise play begins at current, so Rewind
    // first to begin at 0.
    if (effects.empty() || running)
        return;
    elapsed = 0;
    running = true;
    effects[size_t(current)]->Start(nx, ny);
    x = nx, y = ny;
}

int cCascadeEffect::Advance(float seconds) {
    if (!running)
        return 0;
    elapsed += seconds;
    // Earlier sub-effects go on advancing so that particles they left behind can finish.
    for (int i = 0; i < current; ++i)
        effects[size_t(i)]->Advance(seconds);
    if (!effects[size_t(current)]->Advance(seconds))
        return current;
    const float delay = delays[size_t(current)];
    // The delay counts from the start of the current sub-effect, not from its end. With a delay of
    // 2, an end reported at 2.0 seconds still waits, and one at 2.5 moves on. A negative delay
    // moves on at once.
    if (delay >= 0 && (delay == 0 || delay >= elapsed))
        return current; // waits out its delay
    if (current + 1 < Count()) {
        ++current;
        effects[size_t(current)]->Start(x, y);
        elapsed = 0;
        return current;
    }
    elapsed = 0;
    running = false;
    return current;
}

void cCascadeEffect::MoveTo(float nx, float ny) {
    x = nx, y = ny;
    for (cSimpleEffect* e : effects)
        e->MoveTo(nx, ny);
}

void cCascadeEffect::Render() {
    for (cSimpleEffect* e : effects)
        e->Render();
}

void cCascadeEffect::Stop(bool kill) {
    for (cSimpleEffect* e : effects)
        e->Stop(kill);
    running = false;
}

int cCascadeEffect::GetIndex() { return current; }

void cCascadeEffect::SetIndex(int i) {
    if (i == current || i < 0 || i >= Count())
        return;
    // Stopped without a kill, so its living particles are kept while the new one starts.
    effects[size_t(current)]->Stop(false);
    current = i;
    effects[size_t(current)]->Start(x, y);
}

void cCascadeEffect::Rewind() {
    current = 0;
    elapsed = 0;
}

// --- cMultiEffect --------------------------------------------------------------------------

cSimpleEffect* cMultiEffect::Clone() const { return new cMultiEffect(*this); }

void cMultiEffect::Start(float nx, float ny) {
    for (cSimpleEffect* e : effects)
        e->Start(nx, ny);
}

int cMultiEffect::Advance(float seconds) {
    for (cSimpleEffect* e : effects)
        e->Advance(seconds);
    // The end cannot be read from this result: in the one-shot list a multi-effect would be
    // deleted at the first Update, while the kept list ignores the value.
    return 1;
}

void cMultiEffect::SetSpread(float sx, float sy) {
    for (cSimpleEffect* e : effects)
        if (auto* spread = dynamic_cast<cSpreadEffect*>(e))
            spread->SetSpread(sx, sy);
}

} // namespace FxManager
