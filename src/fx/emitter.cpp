#include "fx/emitter.h"

#include "files/log.h"

#include "files/file.h"
#include "fx/random.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace FxManager {

// --- the sprite ----------------------------------------------------------------------------

cEffectSprite::cEffectSprite(const char* textureFile) {
    texture = GetSprite(textureFile);
    if (texture && (texture->Width() <= 0 || texture->Height() <= 0)) {
        Release(texture); // a missing picture: the sprite exists but draws nothing
        texture = nullptr;
    }
    if (texture)
        SetRect(0, 0, float(TextureWidth()), float(TextureHeight()));
}

cEffectSprite::cEffectSprite(const cEffectSprite& other)
    : texture(other.texture), blend(other.blend), rectX(other.rectX), rectY(other.rectY), rectW(other.rectW),
      rectH(other.rectH), hotX(other.hotX), hotY(other.hotY), flipX(other.flipX), flipY(other.flipY) {
    AddRef(texture);
    for (int i = 0; i < 4; ++i)
        colour[i] = other.colour[i];
}

cEffectSprite::~cEffectSprite() { Release(texture); }

void cEffectSprite::SetRect(float x, float y, float w, float h) {
    if (x < 0 || y < 0 || w < 0 || h < 0)
        return;
    rectX = x, rectY = y, rectW = w, rectH = h;
}

int cEffectSprite::TextureWidth() const { return texture ? texture->Width() : 0; }
int cEffectSprite::TextureHeight() const { return texture ? texture->Height() : 0; }

void cEffectSprite::Render(float px, float py, float rotation, float hs, float vs) const {
    if (!texture)
        return;
    if (flipX)
        hs = -hs;
    if (flipY)
        vs = -vs;
    const float left = -hotX * hs, right = (rectW - hotX) * hs;
    const float top = -hotY * vs, bottom = (rectH - hotY) * vs;
    const float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    const float c = std::cos(rotation), s = std::sin(rotation);
    float xy[8];
    for (int i = 0; i < 4; ++i) {
        float ox = corners[2 * i], oy = corners[2 * i + 1];
        xy[2 * i] = px + ox * c - oy * s;
        xy[2 * i + 1] = py + ox * s + oy * c;
    }
    const float uv[8] = {rectX, rectY, rectX + rectW, rectY, rectX + rectW, rectY + rectH, rectX, rectY + rectH};
    uint32_t argb = 0;
    const int shifts[4] = {16, 8, 0, 24}; // r, g, b, a
    for (int i = 0; i < 4; ++i) {
        float v = colour[i] * 255.0f;
        uint32_t byte = v >= 255.0f ? 255u : v > 0 ? uint32_t(v) : 0u;
        argb |= byte << shifts[i];
    }
    const uint32_t colours[4] = {argb, argb, argb, argb};
    const uint32_t speculars[4] = {0, 0, 0, 0};
    DrawQuad(blend, xy, texture, uv, colours, speculars, 0);
}

// --- the emitter ---------------------------------------------------------------------------

void cParticleEmitter::ResetState() {
    minX = -1000, maxX = 1000, minY = -1000, maxY = 1000;
    age = kStopped;
    remainder = 0;
    scale = 1;
    alive = 0;
}

void cParticleEmitter::SetSettings(const sParticleSettings& s) {
    settings = s;
    ResetState();
}

bool cParticleEmitter::LoadSettings(const char* path) {
    uint8_t bytes[kParticleSettingsSize + 1];
    size_t got = 0;
    long length = -1;
    if (path && *path && fileExists(path)) {
        if (FILE* f = fileOpen(path, 1)) {
            if (std::fseek(f, 0, SEEK_END) == 0)
                length = std::ftell(f);
            std::rewind(f);
            got = std::fread(bytes, 1, sizeof bytes, f);
            std::fclose(f);
        }
    }
    if (length == long(kParticleSettingsSize) && got == kParticleSettingsSize) {
        // NaN or infinite values would give particles that never die or sit nowhere.
        sParticleSettings s = settingsFromBytes(bytes);
        if (const char* key = settingsClearNonFinite(s))
            logWrite("Particle settings %s: non-finite values (the first in %s) are read as 0\n", path, key);
        SetSettings(s);
        return true;
    }
    // Missing, short, long or unreadable: an emitter that never emits and draws nothing.
    SetSettings(sParticleSettings());
    minX = maxX = minY = maxY = 0;
    sprite = nullptr;
    return false;
}

void cParticleEmitter::MoveTo(float nx, float ny) {
    if (age == kStopped) {
        prevX = nx, prevY = ny;
    } else {
        prevX = x, prevY = y;
    }
    x = nx, y = ny;
}

void cParticleEmitter::Fire(float nx, float ny) {
    age = kStopped;
    MoveTo(nx, ny);
    age = settings.lifetime == kEndless ? kEndless : 0;
}

// --- the particle table ----------------------------------------------------------------------

sParticle sParticleTable::Get(int i) const {
    sParticle p;
    p.x = x[i], p.y = y[i], p.vx = vx[i], p.vy = vy[i];
    p.gravity = gravity[i], p.radial = radial[i], p.tangential = tangential[i];
    p.spin = spin[i], p.spinChange = spinChange[i], p.size = size[i], p.sizeChange = sizeChange[i];
    for (int c = 0; c < 4; ++c)
        p.colour[c] = colour[c][i], p.colourChange[c] = colourChange[c][i];
    p.age = age[i], p.life = life[i];
    return p;
}

void sParticleTable::Set(int i, const sParticle& p) {
    x[i] = p.x, y[i] = p.y, vx[i] = p.vx, vy[i] = p.vy;
    gravity[i] = p.gravity, radial[i] = p.radial, tangential[i] = p.tangential;
    spin[i] = p.spin, spinChange[i] = p.spinChange, size[i] = p.size, sizeChange[i] = p.sizeChange;
    for (int c = 0; c < 4; ++c)
        colour[c][i] = p.colour[c], colourChange[c][i] = p.colourChange[c];
    age[i] = p.age, life[i] = p.life;
}

void sParticleTable::Move(int from, int to) { Set(to, Get(from)); }

namespace {

// Four floats side by side: each sum, product and comparison works lane by lane, exactly
// as on a single float, so four particles move as they would one by one.
typedef float FourLanes __attribute__((vector_size(16)));

FourLanes fourOf(float v) { return FourLanes{v, v, v, v}; }

template <class Lanes> Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// value[i ...] += change(i), for one or four lanes.
template <class Lanes, class Change> void step(Lanes, float* value, int i, Change change) {
    const Lanes v = load<Lanes>(value + i) + change(i);
    std::memcpy(value + i, &v, sizeof v);
}

// Calls work(FourLanes(), i) for the particles from 0 to count in fours, and work(float(), i)
// for the ones left over.
template <class Work> void forLanes(int count, Work work) {
    int i = 0;
    for (; i + 4 <= count; i += 4)
        work(FourLanes(), i);
    for (; i < count; ++i)
        work(0.0f, i);
}

// The motion all particles share: gravity into the speed, speed into the position, and
// the changes of spin, size and colour, in that order.
template <class Lanes> void moveLanes(Lanes lanes, sParticleTable& t, int i, float dt) {
    auto times = [dt](const float* change) { return [change, dt](int k) { return load<Lanes>(change + k) * dt; }; };
    step(lanes, t.vy, i, times(t.gravity));
    step(lanes, t.x, i, times(t.vx));
    step(lanes, t.y, i, times(t.vy));
    step(lanes, t.spin, i, times(t.spinChange));
    step(lanes, t.size, i, times(t.sizeChange));
    for (int c = 0; c < 4; ++c)
        step(lanes, t.colour[c], i, times(t.colourChange[c]));
}

// What makes a particle need a look of its own in a step: the end of its life (its age
// reached, or out of the emitter's bounds), or a pull towards the emitter.
struct sLookFor {
    float minX, maxX, minY, maxY, emitterX, emitterY;

    // Without a radial or tangential pull (snow, footprints: most particles) the direction
    // to the emitter adds nothing but a zero, so its square root and divisions are left
    // out; a position that is not finite takes the long way, where the zero would not be
    // one (d - d is 0 exactly for finite d).
    static bool Pulled(float radial, float tangential, float dx, float dy) {
        return radial != 0 || tangential != 0 || dx - dx != 0 || dy - dy != 0;
    }

    bool AnyOfFour(const sParticleTable& t, int i) const {
        const FourLanes x = load<FourLanes>(t.x + i), y = load<FourLanes>(t.y + i);
        const FourLanes dx = x - fourOf(emitterX), dy = y - fourOf(emitterY);
        const auto ends = (load<FourLanes>(t.age + i) >= load<FourLanes>(t.life + i)) | (x <= fourOf(minX)) |
                          (x > fourOf(maxX)) | (y <= fourOf(minY)) | (y > fourOf(maxY));
        const auto pulled = (load<FourLanes>(t.radial + i) != fourOf(0)) |
                            (load<FourLanes>(t.tangential + i) != fourOf(0)) | (dx - dx != fourOf(0)) |
                            (dy - dy != fourOf(0));
        const auto any = ends | pulled;
        return any[0] | any[1] | any[2] | any[3];
    }
};

} // namespace

// --- the emitter's step ---------------------------------------------------------------------

int cParticleEmitter::Update(float dt) {
    if (age >= 0) {
        age += dt;
        if (age >= settings.lifetime) {
            age = kStopped;
            return 1;
        }
    }
    sParticleTable& t = particles;
    // Every particle ages; one whose life ends gives its place to the last one, one with
    // a pull towards the emitter changes its speed, in the order of the table; then all
    // of them move. Four particles at a time are looked at together, and only where one
    // of the four ends or is pulled are they taken one by one.
    forLanes(alive, [&t, dt](auto lanes, int i) { step(lanes, t.age, i, [dt](auto) { return dt; }); });
    const sLookFor look{minX, maxX, minY, maxY, x, y};
    for (int i = 0; i < alive;) {
        if (i + 4 <= alive && !look.AnyOfFour(t, i)) {
            i += 4;
            continue;
        }
        if (t.age[i] >= t.life[i] || t.x[i] <= minX || t.x[i] > maxX || t.y[i] <= minY || t.y[i] > maxY) {
            t.Move(--alive, i);
            continue;
        }
        float dx = t.x[i] - x, dy = t.y[i] - y;
        if (look.Pulled(t.radial[i], t.tangential[i], dx, dy)) {
            float length = std::sqrt(dx * dx + dy * dy);
            if (length != 0)
                dx /= length, dy /= length;
            t.vx[i] += dt * (t.radial[i] * dx - t.tangential[i] * dy);
            t.vy[i] += dt * (t.radial[i] * dy + t.tangential[i] * dx);
        }
        ++i;
    }
    forLanes(alive, [&t, dt](auto lanes, int i) { moveLanes(lanes, t, i, dt); });
    if (age != kStopped) {
        float wanted = float(settings.emission) * dt + remainder;
        // Toward zero; absurd rates from a damaged file are cut to what the table can hold.
        int n = wanted >= float(kMaxParticles) ? kMaxParticles : wanted > 0 ? int(wanted) : 0;
        remainder = wanted > 0 && wanted < float(kMaxParticles) ? wanted - float(n) : 0;
        for (int k = 0; k < n && alive < kMaxParticles; ++k)
            emitOne();
    }
    prevX = x, prevY = y;
    return age == kStopped ? 1 : 0;
}

void cParticleEmitter::emitOne() {
    const sParticleSettings& s = settings;
    sParticle p;
    p.age = 0;
    p.life = particleRandomRange(s.lifeMin, s.lifeMax);
    float u = particleRandomRange(0, 1);
    p.x = prevX + (x - prevX) * u;
    p.y = prevY + (y - prevY) * u;
    p.x += particleRandomRange(-2, 2);
    p.y += particleRandomRange(-2, 2);
    float angle = s.direction - float(M_PI / 2) + particleRandomRange(0, s.spread) - s.spread / 2;
    if (s.relative) {
        float px = prevX, py = prevY, qx = x, qy = y;
        float pl = std::sqrt(px * px + py * py), ql = std::sqrt(qx * qx + qy * qy);
        if (pl != 0)
            px /= pl, py /= pl;
        if (ql != 0)
            qx /= ql, qy /= ql;
        float c = px * qx + py * qy;
        c = c < -1 ? -1 : c > 1 ? 1 : c;
        angle += std::acos(c) + float(M_PI / 2);
    }
    float speed = particleRandomRange(s.speedMin, s.speedMax);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.gravity = particleRandomRange(s.gravityMin, s.gravityMax);
    p.radial = particleRandomRange(s.radialMin, s.radialMax);
    p.tangential = particleRandomRange(s.tangentialMin, s.tangentialMax);
    p.size = particleRandomRange(s.sizeStart, s.sizeStart + (s.sizeEnd - s.sizeStart) * s.sizeVariation);
    p.sizeChange = (s.sizeEnd - p.size) / p.life;
    p.spin = particleRandomRange(s.spinStart, s.spinStart + (s.spinEnd - s.spinStart) * s.spinVariation);
    p.spinChange = (s.spinEnd - p.spin) / p.life;
    for (int c = 0; c < 3; ++c)
        p.colour[c] = particleRandomRange(s.colourStart[c],
                                          s.colourStart[c] + (s.colourEnd[c] - s.colourStart[c]) * s.colourVariation);
    p.colour[3] = particleRandomRange(s.colourStart[3],
                                      s.colourStart[3] + (s.colourEnd[3] - s.colourStart[3]) * s.alphaVariation);
    for (int c = 0; c < 4; ++c)
        p.colourChange[c] = (s.colourEnd[c] - p.colour[c]) / p.life;
    particles.Set(alive++, p);
}

void cParticleEmitter::Render() {
    if (!sprite)
        return;
    // The particles are drawn through the shared sprite; its colour comes back afterwards.
    cEffectSprite& shared = const_cast<cEffectSprite&>(*sprite);
    float saved[4] = {shared.colour[0], shared.colour[1], shared.colour[2], shared.colour[3]};
    const bool keepSpriteColour = settings.colourStart[0] < 0;
    // As packed into a colour byte: truncated to 0..255.
    auto quantise = [](float v) {
        float b = v * 255.0f;
        return b >= 255.0f ? 1.0f : b > 0 ? float(int(b)) / 255.0f : 0.0f;
    };
    const sParticleTable& t = particles;
    for (int i = 0; i < alive; ++i) {
        for (int c = 0; c < 3; ++c)
            shared.colour[c] = quantise(keepSpriteColour ? saved[c] : t.colour[c][i]);
        shared.colour[3] = quantise(t.colour[3][i]);
        shared.Render(t.x[i] * scale + tx, t.y[i] * scale + ty, t.spin[i] * t.age[i], t.size[i] * scale,
                      t.size[i] * scale);
    }
    for (int c = 0; c < 4; ++c)
        shared.colour[c] = saved[c];
}

} // namespace FxManager
