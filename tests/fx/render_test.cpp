// Drawing particles, on the scripted backend: the quad each particle becomes, its colour,
// and the rule that a negative start red keeps the sprite's own colour.
#include "fx/effect.h"
#include "fx/random.h"
#include "graphics/device.h"
#include "support/fake_device.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace FxManager;

class ParticleDrawing : public FakeDevice {
protected:
    cSimpleEffect effect;
    void SetUp() override {
        FakeDevice::SetUp();
        ASSERT_EQ(grInit(640, 480, 32, 0), 0);
        std::string path = scratch.path() + "/dot.tga";
        ASSERT_TRUE(tt::test::writeSolidTga(path, 16, 16, 0xFFFFFFFFu));
        effect.sprite = new cEffectSprite(path.c_str());
        effect.sprite->SetRect(0, 0, 10, 10);
        effect.sprite->SetHotSpot(5, 5);
        effect.sprite->blend = cEffectSprite::kBlendModulate;
        effect.emitter = new cParticleEmitter;
        particleRandom().Seed(5);
    }
    void TearDown() override {
        delete effect.sprite; // before the device goes
        effect.sprite = nullptr;
        FakeDevice::TearDown();
    }
    // One particle of the colour (r, g, b, a) at birth, no motion, size 2.
    void oneParticle(float r, float g, float b, float a) {
        sParticleSettings s;
        s.emission = 10, s.lifetime = -1, s.lifeMin = s.lifeMax = 10, s.sizeStart = s.sizeEnd = 2;
        const float c[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            s.colourStart[i] = s.colourEnd[i] = c[i];
        effect.emitter->SetSettings(s);
        effect.emitter->sprite = effect.sprite;
        effect.Start(100, 200);
        effect.Advance(0.1f);
        ASSERT_EQ(effect.emitter->alive, 1);
    }
    const gpu::Vertex* drawOnce() {
        grFrameStart();
        size_t before = fake.draws.size();
        effect.Render();
        grEndScene();
        if (fake.draws.size() != before + 1)
            return nullptr;
        return &fake.store.vertices[size_t(fake.draws.back().first)];
    }
};

TEST_F(ParticleDrawing, AParticleIsAQuadAboutTheHotSpotInItsColour) {
    oneParticle(1, 0.5f, 0.25f, 0.5f);
    const sParticle p = effect.emitter->Particle(0);
    const gpu::Vertex* v = drawOnce();
    ASSERT_NE(v, nullptr);
    // Each component packed as a byte (x 255, truncated): 255, 127, 63, alpha 127.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].diffuse, 0x7FFF7F3Fu) << i;
    // Size 2 about the hot spot (5, 5) of a 10 x 10 rectangle: 20 x 20 around the particle
    // (the device shifts positions by half a pixel).
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 4; ++i)
        minX = std::fmin(minX, v[i].x), maxX = std::fmax(maxX, v[i].x);
    EXPECT_NEAR(maxX - minX, 20, 1e-3);
    EXPECT_NEAR((minX + maxX) / 2 + 0.5f, p.x, 1e-3);
    EXPECT_EQ(effect.sprite->colour[0], 1) << "the sprite's colour comes back after drawing";
}

TEST_F(ParticleDrawing, NegativeStartRedKeepsTheSpritesColourAndFadesOnlyTheAlpha) {
    effect.sprite->colour[0] = 0.2f, effect.sprite->colour[1] = 0.4f, effect.sprite->colour[2] = 0.6f;
    oneParticle(-1, 0, 0, 0.5f);
    const gpu::Vertex* v = drawOnce();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[0].diffuse, 0x7F336699u);
    EXPECT_FLOAT_EQ(effect.sprite->colour[1], 0.4f);
}

TEST_F(ParticleDrawing, WithoutASpriteNothingIsDrawn) {
    oneParticle(1, 1, 1, 1);
    effect.emitter->sprite = nullptr;
    grFrameStart();
    size_t before = fake.draws.size();
    effect.Render();
    grEndScene();
    EXPECT_EQ(fake.draws.size(), before);
}

} // namespace
