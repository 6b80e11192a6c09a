#pragma once
// A screen for effect authors: one named effect of the effect catalogue, started at the
// middle of the screen and started again whenever it ends, so that it can be looked at in
// a screenshot. The footprint and path-mark pictures are shown as a row of marks, the snow
// as a snowfall that never stops. With stepPerFrame the effect advances one 25 ms step per
// drawn frame instead of with the clock, so that the picture of frame N is the same on
// every run (screenshots at a fixed seed).
#include "ui/UIWnd.h"

struct CAnimState;

namespace FxManager {
class cSimpleEffect;
class cSnowManager;
} // namespace FxManager

class UIEffectPreview : public UIWnd {
public:
    UIEffectPreview(const char* effectName, bool stepPerFrame);
    ~UIEffectPreview() override;
    int Update(int ms) override;
    int Render() override;
    // "effect <name>", and whether the catalogue knows the name.
    const char* Caption() const { return caption_; }

private:
    void restart();
    void step(int ms);
    FxManager::cSimpleEffect* effect_ = nullptr; // a copy of the prototype
    FxManager::cSnowManager* snow_ = nullptr;
    const CAnimState* picture_ = nullptr; // Heel, DestPoint, Cross
    bool footprints_ = false;
    bool stepPerFrame_;
    int centreX_ = 0, centreY_ = 0;
    char caption_[96];
};
