#include "fx/effect.h"

#include "anim/animations.h"
#include "files/ini.h"
#include "graphics/sprite.h"

#include <cmath>
#include <string>

namespace FxManager {

namespace {
constexpr const char* kDefaultActor = "data/fx/particles.tga";
constexpr int kDefaultCell = 31; // the particle sheet's cells are drawn 31 x 31
} // namespace

// --- cSimpleEffect -------------------------------------------------------------------------

cSimpleEffect::cSimpleEffect(const cSimpleEffect& other) {
    // The base members not set here keep their class defaults, so a copy has no boost pending and
    // must be placed by Start or MoveTo.
    if (other.emitter)
        emitter = new cParticleEmitter(*other.emitter);
    if (other.sprite)
        sprite = new cEffectSprite(*other.sprite);
}

cSimpleEffect::~cSimpleEffect() {
    delete emitter;
    delete sprite;
}

cSimpleEffect* cSimpleEffect::Clone() const { return new cSimpleEffect(*this); }

void cSimpleEffect::Load(const char* file, const char* section) {
    std::string actor = iniGetString(file, section, "actor", "");
    const bool ownPicture = !actor.empty();
    delete sprite;
    sprite = new cEffectSprite(ownPicture ? actor.c_str() : kDefaultActor);
    const float rx = float(iniGetInt(file, section, "actorSpriteX", 0));
    const float ry = float(iniGetInt(file, section, "actorSpriteY", 0));
    const int w = ownPicture ? sprite->TextureWidth() : kDefaultCell;
    const int h = ownPicture ? sprite->TextureHeight() : kDefaultCell;
    sprite->SetRect(rx, ry, float(w), float(h));
    sprite->SetHotSpot(float(w / 2), float(h / 2));
    sprite->blend =
        iniGetInt(file, section, "blendModeAlpha", 0) ? cEffectSprite::kBlendModulate : cEffectSprite::kBlendAdd;

    delete emitter;
    emitter = new cParticleEmitter;
    std::string path = iniGetString(file, section, "path", "");
    if (emitter->LoadSettings(path.c_str()))
        emitter->sprite = sprite;

    x = iniGetFloat(file, section, "x", 0);
    y = iniGetFloat(file, section, "y", 0);
    emitter->MoveTo(x, y);
    float lifetime = iniGetFloat(file, section, "lifeTime", 0);
    if (lifetime > 0)
        emitter->settings.lifetime = lifetime;

    savedEmission = emitter->settings.emission;
    savedLife = emitter->settings.lifeMax;
    savedSize = emitter->settings.sizeStart;
    boostClock.flags |= CAnimTimer::FINISHED;
    boosted_ = 0;
}

int cSimpleEffect::Advance(float seconds) {
    if (!emitter)
        return 0;
    // A stopped system returns before the boost clock is touched, so boosts run down only while
    // the emitter is running.
    if (emitter->Update(seconds))
        return 1;
    double ms = double(seconds) * 1000.0;
    // Steps are cut to whole milliseconds: 0.0167 seconds counts as 16. A negative, NaN or huge
    // step counts as 0, since converting a value outside the range of int is undefined.
    if (TimerAdvance(boostClock, ms > 0 && ms < 1e9 ? int(ms) : 0))
        restoreBoosts();
    return 0;
}

void cSimpleEffect::restoreBoosts() {
    if (!emitter)
        return;
    if (boosted_ & BOOSTED_EMISSION)
        emitter->settings.emission = savedEmission;
    if (boosted_ & BOOSTED_LIFE)
        emitter->settings.lifeMax = savedLife;
    if (boosted_ & BOOSTED_SIZE)
        emitter->settings.sizeEnd = savedSize;
    boosted_ = 0;
}

void cSimpleEffect::Render() {
    if (emitter)
        emitter->Render();
}

void cSimpleEffect::Start(float nx, float ny) {
    // Only a y of 0 or more is stored, yet Fire gets the arguments as given: with y stored as 200,
    // Start(50, -5) fires at (50, -5) and keeps 200.
    if (ny >= 0)
        x = nx, y = ny;
    if (!emitter)
        return;
    if (y > -100) {
        emitter->Fire(nx, ny);
    } else {
        // Restarts by resetting the age alone, without a new position; an endless emitter takes
        // the endless mark instead of 0.
        emitter->age = emitter->settings.lifetime == cParticleEmitter::kEndless ? cParticleEmitter::kEndless : 0;
    }
}

void cSimpleEffect::MoveTo(float nx, float ny) {
    if (emitter)
        emitter->MoveTo(nx, ny);
    x = nx, y = ny;
}

bool cSimpleEffect::IsAlive() { return emitter && emitter->alive > 0; }

void cSimpleEffect::Stop(bool kill) {
    if (!emitter)
        return;
    emitter->Stop();
    // IsAlive and IsBusy read this count, so both turn false at once after a kill.
    if (kill)
        emitter->alive = 0;
}

void cSimpleEffect::BoostEmission(float factor, float seconds) {
    if (!emitter)
        return;
    if (!(boosted_ & BOOSTED_EMISSION))
        savedEmission = emitter->settings.emission;
    float boosted = float(emitter->settings.emission) * factor;
    emitter->settings.emission = boosted > 0 && boosted < 1e9f ? int(boosted) : 0;
    boosted_ |= BOOSTED_EMISSION;
    boostClock.period = int(seconds * 1000);
    TimerStart(boostClock);
}

int cSimpleEffect::GetEmission() { return emitter ? emitter->settings.emission : 0; }
float cSimpleEffect::GetLifetime() { return emitter ? emitter->settings.lifetime : 0; }

void cSimpleEffect::SetLifetime(float value) {
    if (emitter)
        emitter->settings.lifetime = value;
}

void cSimpleEffect::BoostParticleLife(float factor, float seconds) {
    if (!emitter)
        return;
    if (!(boosted_ & BOOSTED_LIFE))
        savedLife = emitter->settings.lifeMax;
    emitter->settings.lifeMax *= factor;
    boosted_ |= BOOSTED_LIFE;
    boostClock.period = int(seconds * 1000);
    TimerStart(boostClock);
}

void cSimpleEffect::BoostSize(float factor, float seconds) {
    if (!emitter)
        return;
    if (!(boosted_ & BOOSTED_SIZE))
        savedSize = emitter->settings.sizeEnd;
    emitter->settings.sizeEnd *= factor;
    boosted_ |= BOOSTED_SIZE;
    boostClock.period = int(seconds * 1000);
    TimerStart(boostClock);
}

bool cSimpleEffect::IsBusy() { return emitter && emitter->alive > 0; }

void cSimpleEffect::SetBounds(float minX, float maxX, float minY, float maxY) {
    if (!emitter)
        return;
    emitter->minX = minX, emitter->maxX = maxX;
    emitter->minY = minY, emitter->maxY = maxY;
}

void cSimpleEffect::SetLowerBound(float lower) {
    if (emitter)
        emitter->maxY = lower;
}

// A count set during an emission boost lasts only until the clock runs out, when restoreBoosts
// writes savedEmission over it.
void cSimpleEffect::SetEmission(int count) {
    if (emitter)
        emitter->settings.emission = count;
}

// --- cWaveEffect ---------------------------------------------------------------------------

cWaveEffect::cWaveEffect() { anim.drawFlags = ANIM_LOOP | ANIM_CENTRED; }

// m_ownSprite is not copied: the prototype alone gives the sprite back, while copies draw with it
// through anim. The prototype must therefore outlive them.
cWaveEffect::cWaveEffect(const cWaveEffect& other)
    : cSimpleEffect(other), anim(other.anim), active(other.active), minScale(other.minScale), maxScale(other.maxScale),
      scale(other.scale), scaleSpeed(other.scaleSpeed) {}

cWaveEffect::~cWaveEffect() { Release(ownSprite_); }

cSimpleEffect* cWaveEffect::Clone() const { return new cWaveEffect(*this); }

void cWaveEffect::Load(const char* file, const char* section) {
    std::string picture = iniGetString(file, section, "sprite", "");
    std::string animation = iniGetString(file, section, "animation", "");
    if (!picture.empty()) {
        Release(ownSprite_);
        ownSprite_ = GetSprite(picture.c_str());
        anim = CAnimState();
        anim.sprite = ownSprite_;
    }
    if (!animation.empty()) {
        if (const CAnimState* found = FindAnimation(animation.c_str()))
            anim = *found;
    }
    minScale = iniGetFloat(file, section, "minScale", 0);
    maxScale = iniGetFloat(file, section, "maxScale", 0);
    scaleSpeed = iniGetFloat(file, section, "scaleSpeed", 0);
    scale = minScale;
    active = false;
}

void cWaveEffect::Start(float nx, float ny) {
    x = nx, y = ny;
    active = true;
    scale = minScale;
    TimerStart(anim.timer);
}

void cWaveEffect::advanceAnimation(float seconds) {
    double ms = double(seconds) * 1000.0;
    if (TimerAdvance(anim.timer, ms > 0 && ms < 1e9 ? int(ms) : 0) && (anim.drawFlags & ANIM_LOOP))
        TimerStart(anim.timer);
}

// Reports the end once: the call that reaches maxScale returns 1, later ones return 0 until the
// next Start. From 0.5 to 1.5 at speed 2 and steps of 0.25 seconds, the scale goes to 1.0, then
// 1.5, and the second call returns 1. When minScale is below maxScale, the speed must be positive
// for the wave to end.
int cWaveEffect::Advance(float seconds) {
    if (!active)
        return 0;
    advanceAnimation(seconds);
    if (scale < maxScale)
        scale += seconds * scaleSpeed;
    if (scale >= maxScale) {
        scale = maxScale;
        active = false;
        return 1;
    }
    return 0;
}

void cWaveEffect::Render() {
    if (!active)
        return;
    float span = maxScale - minScale;
    // Opacity falls in a straight line as the scale grows: at 1.0 between 0.5 and 1.5 the fade is
    // 0.5 and alpha 127. Equal limits would divide by zero, so they count as fully opaque.
    float fade = span != 0 ? 1 - (scale - minScale) / span : 1;
    float a = fade * 255;
    int alpha = a > 0 && a < 1e6f ? int(a) : 0;
    DrawAnimScaled(int(std::lround(x)), int(std::lround(y)), anim, alpha, scale, -1);
}

// The flag makes no difference here, as there are no particles to let live: the picture vanishes
// at once.
void cWaveEffect::Stop(bool) { active = false; }

} // namespace FxManager
