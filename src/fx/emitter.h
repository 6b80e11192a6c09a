#pragma once
// The particle emitter and the sprite it draws its particles with.
#include "fx/settings.h"

#include <cstdint>

class CSprite;

namespace FxManager {

// The picture a particle (or a whole effect) is drawn with: part of a texture, its hot
// spot, a colour and a blend-mode word.
class cEffectSprite {
public:
    static constexpr uint32_t kBlendPlain = 0x1E010101;    // bytes 1, 1, 1, 30
    static constexpr uint32_t kBlendModulate = 0x1E010404; // bytes 4, 4, 1, 30
    static constexpr uint32_t kBlendAdd = 0x1E010702;      // bytes 2, 7, 1, 30

    cEffectSprite() = default;
    // Takes a reference on the texture file (missing files give none: nothing is drawn).
    explicit cEffectSprite(const char* textureFile);
    // A new sprite on the same texture with the same rectangle, colour, hot spot, flips and
    // blend-mode word.
    cEffectSprite(const cEffectSprite& other);
    cEffectSprite& operator=(const cEffectSprite&) = delete;
    ~cEffectSprite(); // releases the texture

    // Ignored when any value is negative.
    void SetRect(float x, float y, float w, float h);
    void SetHotSpot(float x, float y) { hotX = x, hotY = y; }
    // Draws the rectangle at (px, py) turned by rotation (radians) and scaled by (hs, vs)
    // about the hot spot; nothing without a texture.
    void Render(float px, float py, float rotation, float hs, float vs) const;
    int TextureWidth() const;
    int TextureHeight() const;

    CSprite* texture = nullptr;
    uint32_t blend = kBlendPlain;
    float colour[4] = {1, 1, 1, 1};
    float rectX = 0, rectY = 0, rectW = 0, rectH = 0;
    float hotX = 0, hotY = 0;
    bool flipX = false, flipY = false;
};

struct sParticle {
    float x, y;
    float vx, vy;
    float gravity, radial, tangential;
    float spin, spinChange; // per second
    float size, sizeChange; // per second
    float colour[4];        // r, g, b, a
    float colourChange[4];  // per second
    float age, life;
};

// An emitter's particles field by field (particle i is element i of every array), so that
// the update moves four particles with each instruction.
struct sParticleTable {
    static constexpr int kCapacity = 1000;
    float x[kCapacity] = {}, y[kCapacity] = {};
    float vx[kCapacity] = {}, vy[kCapacity] = {};
    float gravity[kCapacity] = {}, radial[kCapacity] = {}, tangential[kCapacity] = {};
    float spin[kCapacity] = {}, spinChange[kCapacity] = {};
    float size[kCapacity] = {}, sizeChange[kCapacity] = {};
    float colour[4][kCapacity] = {};
    float colourChange[4][kCapacity] = {};
    float age[kCapacity] = {}, life[kCapacity] = {};

    sParticle Get(int i) const;
    void Set(int i, const sParticle& p);
    void Move(int from, int to);
};

class cParticleEmitter {
public:
    static constexpr int kMaxParticles = sParticleTable::kCapacity;
    static constexpr float kStopped = -2, kEndless = -1;

    // Reads a 128-byte settings file; any other length, a missing or unreadable file gives
    // all-zero settings and no sprite (an emitter that never emits or draws). Answers
    // whether the file was taken.
    bool LoadSettings(const char* path);
    // Takes settings as they are and resets the state (bounds +-1000, stopped, no particles).
    void SetSettings(const sParticleSettings& s);
    void ResetState();

    void MoveTo(float x, float y);
    // Starts the system at (x, y).
    void Fire(float x, float y);
    // Moves the live particles, then emits; 1 when the system is stopped.
    int Update(float dt);
    // Draws every live particle with the sprite; nothing without one.
    void Render();

    // Stops making particles; the live ones go on.
    void Stop() { age = kStopped; }
    bool IsStopped() const { return age == kStopped; }

    const cEffectSprite* sprite = nullptr; // not owned
    sParticleSettings settings;
    float minX = -1000, maxX = 1000, minY = -1000, maxY = 1000;
    float age = kStopped;
    float remainder = 0;
    float prevX = 0, prevY = 0;
    float x = 0, y = 0;
    float tx = 0, ty = 0; // added when drawing
    float scale = 1;
    int alive = 0;
    sParticleTable particles; // the first alive of each array
    sParticle Particle(int i) const { return particles.Get(i); }

private:
    void emitOne();
};

} // namespace FxManager
