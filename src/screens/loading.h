#pragma once
// The loading screen (layout "data/menu/loading.ini"): runs the game's start-up loading one
// step per update, with a progress bar drawn between the steps.
#include "graphics/anim.h"
#include "ui/UIWnd.h"

namespace Game {

class UILoading : public UIWnd {
public:
    explicit UILoading(int steps);

    void Load(const char* layoutPath, const char* section) override;
    int Update(int ms) override;
    int Render() override;

    int Phase() const { return phase_; }
    int NextStep() const { return step_; }

private:
    int phase_ = 0; // 0 waiting for the first frame, 1 loading, 2 finishing
    int step_ = 0, steps_;
    bool drawn_ = false;
    CAnimTimer finishDelay_;
};

} // namespace Game
