/*
 * Shows one named effect around the middle of the screen and starts it again once nothing of it is
 * left. The constructor picks one kind by name: a catalogue picture, a row of footprints, snow, or
 * a clone of a prototype. Afterwards step advances it and Render draws it. Time comes from either
 * Update or Render, as m_stepPerFrame decides, so the effect is not advanced twice.
 */
#include "app/effect_preview.h"

#include "fx/catalogue.h"
#include "graphics/anim.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "platform/fs.h"

#include <cstdio>
#include <string>

using namespace FxManager;

namespace {

// Whether an effect is still showing something (a compound: any of its parts).
bool stillShowing(cSimpleEffect* e) {
    if (auto* compound = dynamic_cast<cCascadeEffect*>(e)) {
        for (cSimpleEffect* part : compound->effects)
            if (stillShowing(part))
                return true;
        return false;
    }
    if (auto* idea = dynamic_cast<cIdeaEffect*>(e))
        return idea->state != 0;
    // The trail can outlast the flight, so both must be over.
    if (auto* flyUp = dynamic_cast<cFlyUpEffect*>(e))
        return flyUp->active || stillShowing(&flyUp->trail);
    if (auto* wave = dynamic_cast<cWaveEffect*>(e))
        return wave->active;
    // A stopped emitter may still have living particles; restarting at once would cut them off. An
    // effect without an emitter counts as finished.
    return e->emitter && (!e->emitter->IsStopped() || e->emitter->alive > 0);
}

constexpr int kMarkSpacing = 40, kMarks = 9;

} // namespace

UIEffectPreview::UIEffectPreview(const char* effectName, bool stepPerFrame) : m_stepPerFrame(stepPerFrame) {
    SetName("EffectPreview");
    int bits = 0, full = 0;
    grGetMode(&m_centreX, &m_centreY, &bits, &full);
    m_centreX /= 2, m_centreY /= 2;
    sEffectCatalogue& c = fxCatalogue();
    const std::string name = effectName ? effectName : "";
    auto is = [&](const char* s) { return plat::equalsNoCase(name, s); };
    if (is("Heel"))
        m_picture = &c.heel;
    else if (is("DestPoint"))
        m_picture = &c.destPoint;
    else if (is("Cross"))
        m_picture = &c.cross;
    else if (is("FootPrint"))
        m_footprints = true;
    else if (is("snow")) {
        m_snow = new cSnowManager(c.snow);
        m_snow->LoadSettings();
        m_snow->SetAlwaysSnow(true);
        m_snow->StartSnowfall(m_snow->period);
    } else if (cSimpleEffect* prototype = fxPrototype(name.c_str())) {
        // A clone leaves the catalogue's prototype untouched and gives this window an object of
        // its own to delete.
        m_effect = prototype->Clone();
    }
    const bool known = m_picture || m_footprints || m_snow || m_effect;
    std::snprintf(m_caption, sizeof m_caption, "effect %s%s", name.c_str(), known ? "" : " (not in the catalogue)");
    restart();
}

UIEffectPreview::~UIEffectPreview() {
    // m_picture points into the catalogue and is therefore not deleted. The fading marks are
    // shared, so they are cleared only if this preview put them there.
    delete m_effect;
    delete m_snow;
    if (m_footprints)
        fxFadingMarks().Clear();
}

void UIEffectPreview::restart() {
    if (m_footprints) {
        cFadingObjectsManager& marks = fxFadingMarks();
        marks.Clear();
        // The row is centred: i - 4 runs from -4 to 4, giving offsets from -160 to 160 pixels,
        // with the two sides alternating.
        for (int i = 0; i < kMarks; ++i)
            marks.AddMark(float(m_centreX + (i - kMarks / 2) * kMarkSpacing), float(m_centreY + (i % 2 ? 8 : -8)),
                          i % 2 ? 1 : -1, 0);
    }
    if (!m_effect)
        return;
    m_effect->Stop(true);
    m_effect->Start(float(m_centreX), float(m_centreY));
    // With the centre at (400, 300), the flight starts there, bends toward (-400, 0) and ends at
    // (1000, 0), beyond the right edge.
    if (auto* flight = dynamic_cast<cBezierEffect*>(m_effect)) {
        // The flight the sledge makes when it leaves: off to the right over the top.
        flight->SetFrom({float(m_centreX), float(m_centreY)});
        flight->SetControl({float(m_centreX) * -1.0f, 0});
        flight->SetTo({float(m_centreX) * 2.5f, 0});
    }
}

int UIEffectPreview::Update(int ms) {
    if (!m_stepPerFrame)
        step(ms);
    return UIWnd::Update(ms);
}

void UIEffectPreview::step(int ms) {
    if (m_snow)
        m_snow->Update(ms);
    if (m_footprints) {
        fxFadingMarks().Update(float(ms) / 1000.0f);
        if (fxFadingMarks().MarkCount() == 0)
            restart();
    }
    if (m_effect) {
        m_effect->Advance(float(ms) / 1000.0f);
        if (!stillShowing(m_effect))
            restart();
    }
}

int UIEffectPreview::Render() {
    // Each frame drawn counts as 25 ms, however long it really took, so the same frame number
    // shows the same moment of time.
    if (m_stepPerFrame)
        step(25);
    if (m_picture)
        DrawAnimScaled(m_centreX, m_centreY, *m_picture, 256, 1.0f, -1);
    if (m_footprints)
        fxFadingMarks().RenderMarks();
    if (m_effect)
        m_effect->Render();
    if (m_snow)
        m_snow->Render();
    DrawDebugText(4, 4, m_caption, 0xFFFFFFFF);
    return UIWnd::Render();
}
