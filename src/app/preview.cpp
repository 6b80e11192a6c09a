#include "app/preview.h"

#include "anim/animations.h"
#include "app/app_state.h"
#include "app/cursor.h"
#include "app/effect_preview.h"
#include "shared/game_random.h"
#include "app/timer.h"
#include "fx/catalogue.h"
#include "fx/random.h"
#include "game/balance.h"
#include "game/level_preview.h"
#include "game/level_run.h"
#include "sound/sound.h"
#include "ui/UIWnd.h"
#include "ui/layout_preview.h"

namespace {

// What the loading screen does before the first menu.
void runLoadingSteps() {
    LoadAnimations();
    Game::testSwitchesLoad();
    const AppOptions& o = app().options;
    gameRandSeed(o.fixedSeed ? o.seed : uint32_t(timerElapsed()));
    Game::balanceLoad();
    for (int i = 0, n = CountAlways(); i < n; ++i)
        LoadAlways(i);
    sndGameSetUp();
    FxManager::fxCatalogueBuild();
}

} // namespace

bool appStartPreview() {
    AppState& a = app();
    const AppOptions& o = a.options;
    if (!a.root || (o.levelPreview <= 0 && o.levelRun <= 0 && o.layoutPreviewFile.empty() && o.effectPreview.empty()))
        return false;
    runLoadingSteps();
    UIWnd* screen = nullptr;
    if (o.levelPreview > 0)
        screen = Game::makeLevelPreview(o.levelPreview, o.showBounds);
    else if (o.levelRun > 0)
        screen = Game::makeLevelRun(o.levelRun, o.fixedSeed);
    else if (!o.effectPreview.empty()) {
        // At a fixed seed the particles draw the same numbers and the effect moves one step a
        // frame, so a screenshot shows the same picture on every run.
        if (o.fixedSeed)
            FxManager::particleRandom().Seed(o.seed);
        screen = new UIEffectPreview(o.effectPreview.c_str(), o.fixedSeed);
    } else
        screen = makeLayoutPreview(o.layoutPreviewFile.c_str(), o.layoutPreviewSection.c_str());
    a.root->AddChild(screen);
    gameCursorCreate();
    return true;
}
