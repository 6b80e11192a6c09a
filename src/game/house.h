#pragma once
// A house on the level. The last house of a level file flashes when the level starts: it
// pulses from dark to full brightness three and a half times in three seconds with
// sparkles around it, then stands still.
#include "game/object.h"

namespace Game {

constexpr int kHouseFlashMs = 3000;

class cHouse : public cObject {
public:
    cHouse();
    ~cHouse() override;

    bool Update(int ms) override;
    // The current picture anchored by its top-left corner, in the flash's brightness.
    void Draw(int pass) override;
    void Load(const char* file, const char* section) override;

    // The opening flash, from dark, with sparkles over the house's picture.
    virtual void StartFlash();
    // Called by the level loader just before the flash; a house needs nothing there.
    virtual void OnLevelLoaded();
    // As it stands once the flash is over (a view of the level where nothing moves).
    void ShowSettled();

    CAnimTimer flash{0, kHouseFlashMs, CAnimTimer::FINISHED};
    int brightness = 255;
    bool flashDone = true;
};

// What the level loader does with its remembered house once all objects exist.
void houseStartLevel(cObject* house);

} // namespace Game
