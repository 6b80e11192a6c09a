#pragma once
// A screen for trying out play before the real level screen exists, and for screenshots of
// it: level N laid out, one elf sent from the level's first spawning point, the mouse
// handed to the objects as the play screen hands it (press, drag, release), and the object
// pass run every step. With waves the level's spawner sends its elves instead, each shown
// two seconds ahead by the hint arrow. Gifts are counted and a level whose goal is reached
// is won (the sledge flies off); two elves that collide end play. Bonuses come on their
// places and act, the Grinch steals and can be chased, secrets are found. The HUD, the
// score, hints and results are not part of it. With stepPerFrame play advances one 25 ms step per
// drawn frame instead of with the clock, so that frame N shows the same picture on every
// run.
#include "game/level.h"
#include "game/play_host.h"
#include "ui/UIWnd.h"

namespace Game {

class cDwarf;

class UILevelRun : public UIWnd, public cPlayHost {
public:
    UILevelRun(int level, bool stepPerFrame, bool waves = false);
    ~UILevelRun() override;

    int Update(int ms) override;
    int Render() override;
    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;

    cObjectList& Objects() override { return m_level.objects; }
    int ClientWidth() override;
    int ClientHeight() override;
    void gameGiftDelivered(cDwarf* elf) override;
    void gameElvesCollided(cDwarf* a, cDwarf* b) override;
    void gameBonusTaken(cDwarf* taker, cObject* bonus) override;
    void AddMark(float x, float y, int mirror, float rotation) override;
    int GiftsStillNeeded() override { return m_waves ? m_goal - m_sent : 0; }
    void gameGiftsSentOut(int gifts) override { m_sent += gifts; }
    float* SpeedFactor() override { return &m_speed; }
    void gameShowHintArrow(sPoint at, float angle) override;
    void gameGiftStolen() override;
    void gameSecretFound(cObject* secret) override;

    int GiftsDelivered() const { return m_gifts; }

private:
    void Step(int ms);
    void SendElf(const char* file);

    cLevel m_level;
    bool m_stepPerFrame;
    bool m_waves;
    int m_goal = 0, m_gifts = 0, m_sent = 0;
    float m_speed = 1.0f;
    bool m_over = false;
    sLevelBonus m_levelBonus;
    // The hint arrow, shown for two seconds (the play screen's pulse and fade are not here).
    CAnimState m_arrow;
    CAnimTimer m_arrowTimer;
    sPoint m_arrowAt;
    float m_arrowAngle = 0;
};

// Reads the test switches and the animation catalogue if need be, then makes the screen.
UIWnd* makeLevelRun(int level, bool stepPerFrame, bool waves = false);

} // namespace Game
