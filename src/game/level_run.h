#pragma once
// A screen for trying out play before the real level screen exists, and for screenshots of
// it: level N laid out, one elf sent from the level's first spawning point, the mouse
// handed to the objects as the play screen hands it (press, drag, release), and the object
// pass run every step. With waves the level's spawner sends its elves instead, each shown
// two seconds ahead by the hint arrow. Gifts are counted and a level whose goal is reached
// is won (the sledge flies off); two elves that collide end play. Bonuses come on their
// places and act, the gift thief steals and can be chased, secrets are found. The HUD, the
// score, hints and results are not part of it. With stepPerFrame play advances one 25 ms step per
// drawn frame instead of with the clock, so that frame N shows the same picture on every
// run.
#include "game/level.h"
#include "game/play_host.h"
#include "ui/UIWnd.h"

namespace Game {

class cDwarf;

class UILevelRun : public UIWnd, public cScreenPlayHost {
public:
    UILevelRun(int level, bool stepPerFrame, bool waves = false);
    ~UILevelRun() override;

    int Update(int ms) override;
    int Render() override;
    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;

    cObjectList& Objects() override { return level_.objects; }
    void gameGiftDelivered(cDwarf* elf) override;
    void gameElvesCollided(cDwarf* a, cDwarf* b) override;
    void gameBonusTaken(cDwarf* taker, cObject* bonus) override;
    int GiftsStillNeeded() override { return waves_ ? goal_ - sent_ : 0; }
    void gameGiftsSentOut(int gifts) override { sent_ += gifts; }
    float* SpeedFactor() override { return &speed_; }
    void gameShowHintArrow(sPoint at, float angle) override;
    void gameGiftStolen() override;
    void gameSecretFound(cObject* secret) override;

    int GiftsDelivered() const { return gifts_; }

private:
    void Step(int ms);
    void SendElf(const char* file);

    cLevel level_;
    bool stepPerFrame_;
    bool waves_;
    int goal_ = 0, gifts_ = 0, sent_ = 0;
    float speed_ = 1.0f;
    bool over_ = false;
    sLevelBonus levelBonus_;
    // The hint arrow, shown for two seconds (the play screen's pulse and fade are not here).
    CAnimState arrow_;
    CAnimTimer arrowTimer_;
    sPoint arrowAt_;
    float arrowAngle_ = 0;
};

// Reads the test switches and the animation catalogue if need be, then makes the screen.
UIWnd* makeLevelRun(int level, bool stepPerFrame, bool waves = false);

} // namespace Game
