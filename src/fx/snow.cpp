#include "fx/snow.h"

#include "files/ini.h"
#include "fx/catalogue.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "shared/game_random.h"

#include <cmath>
#include <cstdlib>

namespace FxManager {

// --- cSnow ---------------------------------------------------------------------------------

cSimpleEffect* cSnow::Clone() const { return new cSnow(*this); }

void cSnow::Load(const char* file, const char* section) {
    cMultiEffect::Load(file, section);
    for (cSimpleEffect* e : effects) {
        if (!e->emitter)
            continue;
        sParticleSettings& s = e->emitter->settings;
        s.lifeMin = s.lifeMax = 100;
        s.emission = 3;
        s.lifetime = 100000;
        e->SetLowerBound(768);
    }
}

void cSnow::SetBounds(float minX, float maxX, float minY, float maxY) {
    for (cSimpleEffect* e : effects)
        e->SetBounds(minX, maxX, minY, maxY);
}

void cSnow::SetEmission(int count) {
    for (cSimpleEffect* e : effects)
        e->SetEmission(count);
}

// --- cSnowManager --------------------------------------------------------------------------

namespace {
constexpr int kAlwaysSnowMs = 100000;

// NaN fails both comparisons and gives 0, as do values of a billion and more either way, so the
// cast to int stays defined. Smaller negative lengths pass through to setRamp.
int clockLength(double ms) { return ms > -1e9 && ms < 1e9 ? int(ms) : 0; }
} // namespace

cSnowManager::cSnowManager(cSnow* snowEffect) : snow_(snowEffect) {
    rampClock.flags = fadeOutClock.flags = phaseClock.flags = CAnimTimer::FINISHED;
}

cSnowManager::~cSnowManager() {
    if (cSnow* s = snow())
        s->Stop(true);
    startPause(); // as a level start does: the game's draws stay in step
}

cSnow* cSnowManager::snow() const { return snow_ ? snow_ : fxCatalogue().snow; }

void cSnowManager::LoadSettings(const char* file) {
    const char* section = "snowManager";
    period = clockLength(double(iniGetFloat(file, section, "period", 0)) * 1000);
    startPeriodMin = clockLength(double(iniGetFloat(file, section, "startPeriodMin", 0)) * 1000);
    startPeriodMax = clockLength(double(iniGetFloat(file, section, "startPeriodMax", 0)) * 1000);
    maxRate = iniGetInt(file, section, "maxRate", 0);
    // 0 stands for a missing key, so a rate, fade or opacity of 0 can't be configured. The period
    // and pause limits have no such fallback.
    if (maxRate == 0)
        maxRate = 150;
    fadePeriod = iniGetFloat(file, section, "fadePeriod", 0);
    if (fadePeriod == 0)
        fadePeriod = 0.33f;
    darkOpacity = iniGetInt(file, section, "darkOpacity", 0);
    if (darkOpacity == 0)
        darkOpacity = 30;
}

void cSnowManager::startPause() {
    float u = float(gameRand()) / 32767.0f;
    // A draw of 0 gives startPeriodMin and 32767 gives startPeriodMax: with limits of 5000 and
    // 15000 ms, 16384 makes a pause of about 10000 ms.
    phaseClock.period = startPeriodMin + int(std::lround(u * float(startPeriodMax - startPeriodMin)));
    TimerStart(phaseClock);
}

void cSnowManager::Reset() {
    if (alwaysSnow_) {
        notSnowing = true; // so that the snowfall below starts afresh
        startSnowfall(kAlwaysSnowMs);
        return;
    }
    if (!notSnowing) {
        notSnowing = true;
        if (cSnow* s = snow())
            s->Stop(true);
    }
    startPause();
}

// A negative length, from a negative fadePeriod for instance, runs the ramp backwards over the
// same time. A length of 0 leaves the rate at 0 instead of dividing by it.
void cSnowManager::setRamp(int length, float from, float to) {
    rampClock.period = std::abs(length);
    if (length < 0)
        std::swap(from, to);
    rampStart = from, rampEnd = to;
    ramp = from;
    rampRate = rampClock.period ? (rampEnd - rampStart) / float(rampClock.period) : 0;
    TimerStart(rampClock);
}

void cSnowManager::startSnowfall(int ms) {
    // With ms 10000, fadePeriod 0.33 and maxRate 150 the ramp climbs to 150 in 3300 ms, and the
    // fade-out begins at 6700 ms, leaving 3300 ms for the way down.
    const int fade = clockLength(double(fadePeriod) * ms);
    notSnowing = false;
    setRamp(fade, 0, float(maxRate));
    phaseClock.period = ms;
    fadeOutClock.period = ms - std::abs(fade);
    TimerStart(phaseClock);
    TimerStart(fadeOutClock);
    if (cSnow* s = snow()) {
        s->SetEmission(0); // the ramp builds the snowfall up
        s->Start(0, -1000);
    }
}

void cSnowManager::beginFadeOut() {
    const int left = phaseClock.period - phaseClock.value;
    setRamp(left, ramp, 10);
    // The finished flag also keeps Update from feeding the falling ramp to the emitters; from here
    // on it affects Darkness alone.
    fadeOutClock.flags |= CAnimTimer::FINISHED;
    if (cSnow* s = snow())
        s->Stop(false);
}

void cSnowManager::endSnowfall(bool kill) {
    if (notSnowing)
        return;
    notSnowing = true;
    if (cSnow* s = snow())
        s->Stop(kill);
    if (alwaysSnow_) {
        startSnowfall(kAlwaysSnowMs);
        return;
    }
    startPause();
}

void cSnowManager::Update(int ms) {
    cSnow* s = snow();
    if (s)
        s->Advance(float(ms) / 1000.0f);
    if (!notSnowing) {
        // The return after the end keeps this step's ms from being charged to clocks that
        // endSnowfall has just restarted.
        if (TimerAdvance(phaseClock, ms)) {
            endSnowfall(false);
            return;
        }
        if (TimerAdvance(fadeOutClock, ms))
            beginFadeOut();
        if (!(rampClock.flags & CAnimTimer::FINISHED)) {
            ramp += rampRate * float(ms);
            TimerAdvance(rampClock, ms);
            // While it builds up, the ramp is the snowfall's rate of flakes.
            if (s && !(fadeOutClock.flags & CAnimTimer::FINISHED))
                s->SetEmission(int(ramp > 0 ? ramp : 0));
        }
    } else if (TimerAdvance(phaseClock, ms)) {
        startSnowfall(period);
    }
}

int cSnowManager::Darkness() const {
    if (notSnowing || maxRate <= 0)
        return 0;
    float share = ramp / float(maxRate);
    // The last ramp step can overshoot maxRate, hence the clamp. A ramp of 75 with maxRate 150 and
    // darkOpacity 30 gives 15.
    share = share < 0 ? 0 : share > 1 ? 1 : share;
    return int(share * float(darkOpacity));
}

void cSnowManager::Render() {
    if (int dark = Darkness()) {
        int w = 0, h = 0, bits = 0, full = 0;
        grGetMode(&w, &h, &bits, &full);
        FillRect(0, 0, w, h, uint32_t(dark > 255 ? 255 : dark) << 24);
    }
    if (cSnow* s = snow())
        s->Render();
}

} // namespace FxManager
