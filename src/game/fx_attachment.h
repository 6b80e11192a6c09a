#pragma once
// An effect of the effect catalogue attached to a level object: the object advances and
// draws it with itself and deletes it when it goes.
#include "fx/effect.h"
#include "game/object.h"

#include <memory>

namespace Game {

class cFxAttachment : public cAttachedEffect {
public:
    explicit cFxAttachment(FxManager::cSimpleEffect* effect) : fx(effect) {}
    bool Advance(float seconds) override { return fx && fx->Advance(seconds) != 0; }
    void Render() override {
        if (fx)
            fx->Render();
    }
    std::unique_ptr<FxManager::cSimpleEffect> fx;
};

} // namespace Game
