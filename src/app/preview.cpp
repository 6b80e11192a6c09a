#include "app/preview.h"

#include "anim/animations.h"
#include "app/app_state.h"
#include "app/cursor.h"
#include "app/random.h"
#include "app/timer.h"
#include "game/balance.h"
#include "game/level_preview.h"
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
}

} // namespace

bool appStartPreview() {
    AppState& a = app();
    const AppOptions& o = a.options;
    if (!a.root || (o.levelPreview <= 0 && o.layoutPreviewFile.empty()))
        return false;
    runLoadingSteps();
    UIWnd* screen = o.levelPreview > 0 ? Game::makeLevelPreview(o.levelPreview, o.showBounds)
                                       : makeLayoutPreview(o.layoutPreviewFile.c_str(), o.layoutPreviewSection.c_str());
    a.root->AddChild(screen);
    gameCursorCreate();
    return true;
}
