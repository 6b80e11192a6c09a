#include "app/preview.h"

#include "anim/animations.h"
#include "app/app_state.h"
#include "app/cursor.h"
#include "app/effect_preview.h"
#include "editor/editor_screen.h"
#include "files/ini.h"
#include "files/language.h"
#include "fx/random.h"
#include "game/game.h"
#include "game/level_preview.h"
#include "game/level_run.h"
#include "game/replay.h"
#include "graphics/image_prefetch.h"
#include "platform/msgbox.h"
#include "screens/screen_flow.h"
#include "sound/sound.h"
#include "ui/UIWnd.h"
#include "ui/layout.h"
#include "ui/layout_preview.h"

#include <cstdio>
#include <string>

namespace {

// The loading screen's steps, all at once: previews need what the screens rely on.
void runLoadingSteps() {
    LoadAnimations();
    for (int k = 0, n = Game::loadingStepCount(); k < n; ++k)
        Game::loadingStep(k);
}

bool previewAsked(const AppOptions& o) {
    return o.level > 0 || !o.edit.empty() || !o.replayFile.empty() || o.levelPreview > 0 || o.levelRun > 0 ||
           !o.layoutPreviewFile.empty() || !o.effectPreview.empty();
}

} // namespace

bool appStartEditor() {
    const AppOptions& o = app().options;
    if (!app().root)
        return false;
    runLoadingSteps();
    std::string why;
    if (!(o.editLevel > 0 ? Editor::editorOpenShipped(o.editLevel, &why) : Editor::editorOpenFile(o.edit, &why))) {
        std::fprintf(stderr, "tinsel-trails: %s\n", why.c_str());
        plat::messageBox(languageText8("#EDITOR_START_TITLE", "Level editor"), why);
        return false;
    }
    gameCursorCreate();
    Editor::editorSetLeave(Game::quitGame);
    Game::replaceScreen(Editor::makeEditorScreen());
    return true;
}

void appLoadPreviewAhead() {
    const AppOptions& o = app().options;
    if (!previewAsked(o))
        return;
    if (!o.layoutPreviewFile.empty())
        PrefetchPictures(LayoutPictures(o.layoutPreviewFile.c_str()));
    sndGameSetUpAhead(); // the loading steps' sound step then waits for it
}

bool appStartReplay() {
    const AppOptions& o = app().options;
    Game::sReplay replay;
    std::string why;
    const std::string problem =
        Game::replayLoad(o.replayFile, &replay, &why) ? Game::replayMismatch(replay) : Game::replayDamagedMessage(why);
    if (!problem.empty()) {
        std::fprintf(stderr, "tinsel-trails: %s: %s\n", o.replayFile.c_str(), problem.c_str());
        plat::messageBox(Game::replayMessageTitle().c_str(), problem);
        return false;
    }
    if (!app().root)
        return false;
    runLoadingSteps();
    gameCursorCreate();
    Game::watchReplay(replay, Game::REPLAY_EXIT_QUIT);
    return true;
}

bool appStartPreview() {
    AppState& a = app();
    const AppOptions& o = a.options;
    if (!a.root || !previewAsked(o))
        return false;
    runLoadingSteps();
    if (o.level > 0) {
        // Straight into play: the level play screen as the level map would open it.
        gameCursorCreate();
        if (!o.levelFile.empty())
            Game::levelUseFiles({o.levelFile});
        Game::setCurrentLevel(o.level);
        Game::startLevel();
        return true;
    }
    UIWnd* screen = nullptr;
    if (o.levelPreview > 0)
        screen = Game::makeLevelPreview(o.levelPreview, o.showBounds);
    else if (o.levelRun > 0)
        screen = Game::makeLevelRun(o.levelRun, o.fixedSeed, o.waves);
    else if (!o.effectPreview.empty()) {
        // At a fixed seed the particles draw the same numbers and the effect moves one step a
        // frame, so a screenshot shows the same picture on every run.
        if (o.fixedSeed)
            FxManager::particleRandom().Seed(o.seed);
        screen = new UIEffectPreview(o.effectPreview.c_str(), o.fixedSeed);
    } else
        screen = makeLayoutPreview(o.layoutPreviewFile.c_str(), o.layoutPreviewSection.c_str());
    DropPrefetchedPictures(); // whatever the screen did not take
    a.root->AddChild(screen);
    gameCursorCreate();
    return true;
}
