/*
 * Runs start-up loading in three phases. Render marks a drawn frame in drawn_, and Update waits
 * for that mark before the first step and again before it leaves. In between, one update runs one
 * step. The last phase also waits out a 200 ms delay, then hands over to the main menu.
 */
#include "screens/loading.h"

#include "screens/screen_flow.h"
#include "ui/layout.h"

namespace Game {

UILoading::UILoading(int steps) : steps_(steps) { Load("data/menu/loading.ini", "Main"); }

void UILoading::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    CreateControl(layoutPath, "Bar", this, true);
    CreateControl(layoutPath, "Back", this, true);
    finishDelay_.period = 200;
    finishDelay_.flags = CAnimTimer::FINISHED;
}

int UILoading::Update(int ms) {
    switch (phase_) {
    case 0:
        if (drawn_) {
            drawn_ = false;
            phase_ = 1;
        }
        break;
    case 1: {
        int k = step_;
        loadingStep(k);
        // The bar shows the share done before this step, so it is drawn between the steps.
        if (UIWnd* bar = FindChild("Bar"))
            bar->SetValue(steps_ > 0 ? float(k) / float(steps_) : 1.0f);
        step_ = k + 1;
        // Tested after the step has run, so one step runs even when steps_ is 0. With 4 steps the
        // bar is given 0, 0.25, 0.5 and 0.75.
        if (step_ >= steps_) {
            phase_ = 2;
            drawn_ = false;
            TimerStart(finishDelay_);
        }
        break;
    }
    default:
        TimerAdvance(finishDelay_, ms);
        if (drawn_ && (finishDelay_.flags & CAnimTimer::FINISHED)) {
            showMainMenuFirst(); // deletes this screen
            return 1;
        }
        break;
    }
    return UIWnd::Update(ms);
}

int UILoading::Render() {
    drawn_ = true;
    return UIWnd::Render();
}

} // namespace Game
