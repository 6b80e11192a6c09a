/*
 * One timer drives the opening flash: StartFlash restarts it and attaches the sparkles, Update
 * turns the elapsed share into a brightness, and Draw applies that to the picture. Once flashDone
 * is set, brightness stays at 255; ShowSettled jumps straight to that state.
 */
#include "game/house.h"

#include "fx/catalogue.h"
#include "game/fx_attachment.h"
#include "graphics/sprite.h"

#include <cmath>

namespace Game {

cHouse::cHouse() = default;
cHouse::~cHouse() = default;

void cHouse::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    flash.period = kHouseFlashMs;
}

void cHouse::OnLevelLoaded() {}

void cHouse::StartFlash() {
    TimerStart(flash);
    brightness = 0;
    flashDone = false;
    FxManager::cSpreadEffect* sparkle = FxManager::fxCopy(FxManager::fxCatalogue().houseAppear);
    // Without a catalogue effect the house still pulses, since the timer and brightness are
    // already set.
    if (!sparkle)
        return;
    const CSprite* picture = CurrentAnim().sprite;
    sparkle->SetSpread(picture ? float(picture->Width()) : 0, picture ? float(picture->Height()) : 0);
    sparkle->Start(x, y);
    AttachEffect(new cFxAttachment(sparkle));
}

void cHouse::ShowSettled() {
    flash.flags |= CAnimTimer::FINISHED;
    flashDone = true;
    brightness = 255;
    AttachEffect(nullptr);
}

bool cHouse::Update(int ms) {
    if (flashDone) {
        brightness = 255;
    } else if (TimerAdvance(flash, ms)) {
        flashDone = true;
    } else {
        const float t = float(flash.value) / float(flash.period);
        // The angle runs through seven quarter waves and the sign is dropped: dark at 0, full near
        // 429 ms, dark near 857 ms, and full again at 3000 ms, so the change to the steady 255
        // shows no jump.
        const int b = int(std::fabs(std::sin(t * 1.570796f * 7)) * 255);
        brightness = b > 255 ? 255 : b;
    }
    return cObject::Update(ms);
}

void cHouse::Draw(int pass) {
    // Houses stand among the elves, which draw in two passes: the picture goes once.
    if (pass == 1)
        DrawAnimAnchored(roundToInt(x), roundToInt(y), CurrentAnim(), 1, 1, brightness, 0, 0);
    if (effect)
        effect->Render();
}

void houseStartLevel(cObject* object) {
    // The loader knows a house by its type name, and a registered maker may build another class
    // for it; such an object is left alone.
    auto* house = dynamic_cast<cHouse*>(object);
    if (!house)
        return;
    house->OnLevelLoaded();
    house->StartFlash();
}

} // namespace Game
