#include "fx/emitter.h"

#include "files/file.h"
#include "fx/random.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"

#include <cmath>
#include <cstdio>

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
        SetSettings(settingsFromBytes(bytes));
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

int cParticleEmitter::Update(float dt) {
    if (age >= 0) {
        age += dt;
        if (age >= settings.lifetime) {
            age = kStopped;
            return 1;
        }
    }
    for (int i = 0; i < alive;) {
        sParticle& p = particles[i];
        p.age += dt;
        if (p.age >= p.life || p.x <= minX || p.x > maxX || p.y <= minY || p.y > maxY) {
            p = particles[--alive];
            continue;
        }
        float dx = p.x - x, dy = p.y - y;
        // Without a radial or tangential pull (snow, footprints: most particles) the
        // direction to the emitter adds nothing but a zero, so its square root and
        // divisions are left out; a position that is not finite takes the long way, where
        // the zero would not be one.
        if (p.radial != 0 || p.tangential != 0 || !std::isfinite(dx) || !std::isfinite(dy)) {
            float length = std::sqrt(dx * dx + dy * dy);
            if (length != 0)
                dx /= length, dy /= length;
            p.vx += dt * (p.radial * dx - p.tangential * dy);
            p.vy += dt * (p.radial * dy + p.tangential * dx);
        }
        p.vy += p.gravity * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.spin += p.spinChange * dt;
        p.size += p.sizeChange * dt;
        for (int c = 0; c < 4; ++c)
            p.colour[c] += p.colourChange[c] * dt;
        ++i;
    }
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
    sParticle& p = particles[alive];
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
    ++alive;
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
    for (int i = 0; i < alive; ++i) {
        const sParticle& p = particles[i];
        for (int c = 0; c < 3; ++c)
            shared.colour[c] = quantise(keepSpriteColour ? saved[c] : p.colour[c]);
        shared.colour[3] = quantise(p.colour[3]);
        shared.Render(p.x * scale + tx, p.y * scale + ty, p.spin * p.age, p.size * scale, p.size * scale);
    }
    for (int c = 0; c < 4; ++c)
        shared.colour[c] = saved[c];
}

} // namespace FxManager
