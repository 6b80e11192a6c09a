#pragma once
// A screen for trying out play before the real level screen exists, and for screenshots of
// it: level N laid out, one elf sent from the level's first spawning point, the mouse
// handed to the objects as the play screen hands it (press, drag, release), and the object
// pass run every step. Gifts are counted and a level whose goal is reached is won (the
// sledge flies off); two elves that collide end play. Spawning waves, bonuses, the HUD,
// hints and results are not part of it. With stepPerFrame play advances one 25 ms step per
// drawn frame instead of with the clock, so that frame N shows the same picture on every
// run.
#include "game/level.h"
#include "game/play_host.h"
#include "ui/UIWnd.h"

namespace Game {

class cDwarf;

class UILevelRun : public UIWnd, public cPlayHost {
public:
    UILevelRun(int level, bool stepPerFrame);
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

    int GiftsDelivered() const { return m_gifts; }

private:
    void Step(int ms);
    void SendElf(const char* file);

    cLevel m_level;
    bool m_stepPerFrame;
    int m_goal = 0, m_gifts = 0;
    bool m_over = false;
};

// Reads the test switches and the animation catalogue if need be, then makes the screen.
UIWnd* makeLevelRun(int level, bool stepPerFrame);

} // namespace Game
