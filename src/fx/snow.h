#pragma once
// Snow over a level: cSnow is the falling flakes (a multi-effect whose emitters live long
// and fall to the bottom of the screen), cSnowManager the weather that alternates pauses
// and snowfalls, read from section "snowManager" of the effects file.
#include "fx/compound.h"
#include "graphics/anim.h"

namespace FxManager {

class cSnow : public cMultiEffect {
public:
    cSnow() = default;
    cSnow(const cSnow& other) = default;
    // The usual compound reading, then every flake lives 100 s, 3 are made per second, the
    // system runs 100000 s and flakes die below y 768.
    void Load(const char* file, const char* section) override;
    void SetBounds(float minX, float maxX, float minY, float maxY) override;
    void SetEmission(int count) override;
    cSimpleEffect* Clone() const override;
};

class cSnowManager {
public:
    explicit cSnowManager(cSnow* snow = nullptr); // null: the catalogue's "snow"
    virtual ~cSnowManager();                      // stops the snow, flakes killed
    virtual void LoadSettings(const char* file = "data/fx/effects.ini");
    // Level start: the first pause (or, with always-snow, a long snowfall at once).
    virtual void Reset();
    // The level's darkening during heavy snow, then the flakes.
    virtual void Render();
    virtual void Update(int ms);

    // Starts a snowfall of ms milliseconds at once (the effect preview shows one).
    void StartSnowfall(int ms) { startSnowfall(ms); }
    // The test switch that keeps it snowing (the play screen passes Game_Snow).
    void SetAlwaysSnow(bool on) { alwaysSnow_ = on; }
    bool Snowing() const { return !notSnowing; }
    // 0..darkOpacity: how much the level is darkened now.
    int Darkness() const;

    CAnimTimer phaseClock, fadeOutClock, rampClock;
    float ramp = 0, rampStart = 0, rampEnd = 0, rampRate = 0;
    int period = 0;                             // ms
    int startPeriodMin = 0, startPeriodMax = 0; // ms
    int maxRate = 150;
    float fadePeriod = 0.33f;
    int darkOpacity = 30;
    bool notSnowing = true;

private:
    void startSnowfall(int ms);
    void endSnowfall(bool kill);
    void startPause();
    void beginFadeOut();
    void setRamp(int length, float from, float to);
    cSnow* snow() const;
    cSnow* snow_;
    bool alwaysSnow_ = false;
};

} // namespace FxManager
