#include "app/effect_preview.h"

#include "files/ini.h"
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

UIEffectPreview::UIEffectPreview(const char* effectName, bool stepPerFrame) : stepPerFrame_(stepPerFrame) {
    SetName("EffectPreview");
    int bits = 0, full = 0;
    grGetMode(&centreX_, &centreY_, &bits, &full);
    centreX_ /= 2, centreY_ /= 2;
    sEffectCatalogue& c = fxCatalogue();
    const std::string name = effectName ? effectName : "";
    auto is = [&](const char* s) { return plat::equalsNoCase(name, s); };
    if (is("Heel"))
        picture_ = &c.heel;
    else if (is("DestPoint"))
        picture_ = &c.destPoint;
    else if (is("Cross"))
        picture_ = &c.cross;
    else if (is("FootPrint"))
        footprints_ = true;
    else if (is("snow") || is("snowManager")) {
        snow_ = new cSnowManager(c.snow);
        snow_->LoadSettings();
        snow_->SetAlwaysSnow(true);
        snow_->StartSnowfall(snow_->period);
    } else if (cSimpleEffect* prototype = fxPrototype(name.c_str())) {
        effect_ = prototype->Clone();
    } else if (*iniGetString(kEffectsFile, name.c_str(), "path", "")) {
        // A part of a compound (or a trail) with its own particle settings, shown alone.
        effect_ = makeSubEffect(iniGetString(kEffectsFile, name.c_str(), "type", ""));
        effect_->Load(kEffectsFile, name.c_str());
    }
    const bool known = picture_ || footprints_ || snow_ || effect_;
    std::snprintf(caption_, sizeof caption_, "effect %s%s", name.c_str(), known ? "" : " (not in the catalogue)");
    restart();
}

UIEffectPreview::~UIEffectPreview() {
    delete effect_;
    delete snow_;
    if (footprints_)
        fxFadingMarks().Clear();
}

void UIEffectPreview::restart() {
    if (footprints_) {
        cFadingObjectsManager& marks = fxFadingMarks();
        marks.Clear();
        for (int i = 0; i < kMarks; ++i)
            marks.AddMark(float(centreX_ + (i - kMarks / 2) * kMarkSpacing), float(centreY_ + (i % 2 ? 8 : -8)),
                          i % 2 ? 1 : -1, 0);
    }
    // The effect has ended (or never ran): it starts as it is. A stop first would put a
    // sign into its shrinking state, where it refuses to start.
    if (!effect_)
        return;
    effect_->Start(float(centreX_), float(centreY_));
    if (auto* flight = dynamic_cast<cBezierEffect*>(effect_)) {
        // The flight the sledge makes when it leaves: off to the right over the top.
        flight->SetFrom({float(centreX_), float(centreY_)});
        flight->SetControl({float(centreX_) * -1.0f, 0});
        flight->SetTo({float(centreX_) * 2.5f, 0});
    }
}

int UIEffectPreview::Update(int ms) {
    if (!stepPerFrame_)
        step(ms);
    return UIWnd::Update(ms);
}

void UIEffectPreview::step(int ms) {
    if (snow_)
        snow_->Update(ms);
    if (footprints_) {
        fxFadingMarks().Update(float(ms) / 1000.0f);
        if (fxFadingMarks().MarkCount() == 0)
            restart();
    }
    if (effect_) {
        effect_->Advance(float(ms) / 1000.0f);
        if (!stillShowing(effect_))
            restart();
    }
}

int UIEffectPreview::Render() {
    if (stepPerFrame_)
        step(25);
    if (picture_)
        DrawAnimScaled(centreX_, centreY_, *picture_, 256, 1.0f, -1);
    if (footprints_)
        fxFadingMarks().RenderMarks();
    if (effect_)
        effect_->Render();
    if (snow_)
        snow_->Render();
    DrawDebugText(4, 4, caption_, 0xFFFFFFFF);
    return UIWnd::Render();
}
