#include "screens/screen_flow.h"

#include "anim/animations.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/game.h"
#include "game/hints.h"
#include "game/level_pack.h"
#include "game/replay.h"
#include "platform/heap_warmup.h"
#include "platform/msgbox.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/comics.h"
#include "screens/loading.h"
#include "screens/logo.h"
#include "screens/main_menu.h"
#include "screens/map.h"
#include "screens/packs.h"
#include "screens/room.h"
#include "shared/game_random.h"
#include "shared/timer.h"
#include "sound/sound.h"

namespace Game {
namespace {
UIWnd* g_root = nullptr;
void (*g_makeGameCursor)() = nullptr;
void (*g_destroyRoot)() = nullptr;
bool g_fixedSeed = false;
uint32_t g_seed = 0;
int g_currentLevel = 1;
// Negative means not counted yet; zero is a valid count.
int g_alwaysCount = -1; // N, counted once
constexpr int kLastLevel = 30;

void (*g_trialBack)() = nullptr;

void showFinalComics() { replaceScreen(new UIComics(true)); }

// Whatever a tried level leads to, it leads back to the editor.
bool leaveTrial() {
    void (*back)() = g_trialBack;
    if (!back)
        return false;
    g_trialBack = nullptr;
    back();
    return true;
}
} // namespace

void screenFlowSetTrial(void (*back)()) { g_trialBack = back; }
bool screenFlowInTrial() { return g_trialBack != nullptr; }

void screenFlowSetRoot(UIWnd* root) { g_root = root; }
void screenFlowSetCursorMaker(void (*makeGameCursor)()) { g_makeGameCursor = makeGameCursor; }
void screenFlowSetRootDestroyer(void (*destroyRoot)()) { g_destroyRoot = destroyRoot; }

namespace {
bool (*g_isFullScreen)() = nullptr;
void (*g_toggleFullScreen)() = nullptr;
} // namespace

void screenFlowSetFullScreenHooks(bool (*isFullScreen)(), void (*toggleFullScreen)()) {
    g_isFullScreen = isFullScreen;
    g_toggleFullScreen = toggleFullScreen;
}
bool screenFlowIsFullScreen() { return g_isFullScreen && g_isFullScreen(); }
void screenFlowToggleFullScreen() {
    if (g_toggleFullScreen)
        g_toggleFullScreen();
}
void screenFlowSetFixedSeed(uint32_t seed) {
    g_fixedSeed = true;
    g_seed = seed;
}

int currentLevel() { return g_currentLevel; }
void setCurrentLevel(int level) { g_currentLevel = level; }

void replaceScreen(UIWnd* screen) {
    if (!g_root) {
        delete screen;
        return;
    }
    while (UIWnd* old = g_root->Child(0))
        g_root->RemoveChild(old);
    if (screen)
        g_root->AddChild(screen);
    plat::heapTrim();
}

void showLogo() { replaceScreen(new UILogo(0)); }

void showLoading() {
    LoadAnimations();
    replaceScreen(new UILoading(loadingStepCount()));
}

// With 10 entries there are 14 steps, 0 to 13: 0 reads the settings, 1 to 10 load entries 0 to 9,
// 12 sets up sound and roster, and 13 builds the effects.
int loadingStepCount() {
    if (g_alwaysCount < 0)
        g_alwaysCount = CountAlways();
    return g_alwaysCount + 4;
}

void loadingStep(int k) {
    const int n = loadingStepCount() - 4;
    if (k == 0) {
        testSwitchesLoad();
        gameRandSeed(g_fixedSeed ? g_seed : uint32_t(timerElapsed()));
        balanceLoad();
        hintsLoad();
    } else if (k <= n) {
        LoadAlways(k - 1);
    } else if (k == n + 2) {
        // Relies on step 0 having loaded the test switches.
        g_currentLevel = testSwitches.Game_Test_Level;
        sndGameSetUp();
        // The players of the last run come back, their volumes going to the sound just started.
        rosterLoad();
    } else if (k == n + 3) {
        FxManager::fxCatalogueBuild();
    }
}

void showMainMenuFirst() {
    if (g_makeGameCursor)
        g_makeGameCursor();
    replaceScreen(new UIMainMenu());
    musicPlay("menu", 0, 1, nullptr);
}

void showMainMenu() {
    if (leaveTrial())
        return;
    packUse(nullptr); // the menu's score and room are the game's own levels'
    musicPlay("menu", 0, 1, nullptr);
    ReleaseUngrouped();
    replaceScreen(new UIMainMenu());
}

void playFromMainMenu() {
    sProgress& progress = currentProgress();
    if (int test = testSwitches.Game_Test_Level) {
        g_currentLevel = test;
        progressSetLevel(test, progress);
    } else {
        packsUseLastChosen();
        g_currentLevel = progress.level;
    }
    showMap();
}

void showRoomFromMainMenu() { showRoom(0, false); }

void quitGame() {
    replaceScreen(nullptr);
    if (g_destroyRoot)
        g_destroyRoot();
    // A later replaceScreen then finds no root and simply deletes its screen.
    g_root = nullptr;
}

void showMap() {
    if (leaveTrial())
        return;
    replaceScreen(new UIMap(currentProgress()));
    musicPlayIfKnown("map", 1);
}

void showRoomFromMap() { showRoom(1, false); }

void showPacks() { replaceScreen(new UIPacks()); }

void playLevel(int n) {
    g_currentLevel = n;
    if (n == 1 && currentProgress().levelMax == 1 && !packInUse()) {
        replaceScreen(new UIComics(false)); // a new player's story begins
        musicPlay("menu", 0, 1, nullptr);   // the comic pages have the menu's music, not the map's
        return;
    }
    replaceScreen(nullptr);
    startLevel();
}

void afterLevel(bool allSecretsFirstTime) {
    if (leaveTrial())
        return;
    if (!musicIsPlaying())
        musicPlay("menu", 0, 1, nullptr);
    ReleaseUngrouped();
    ++g_currentLevel;
    rosterSave();
    if (packInUse())
        showMap(); // a pack has no room of its own and no final comic
    else if (allSecretsFirstTime)
        showRoom(g_currentLevel == kLastLevel + 1 ? 2 : 0, true);
    else if (g_currentLevel > kLastLevel)
        showFinalComics();
    else
        showMap();
}

void leaveRoom(int mode, bool afterLevel) {
    if (mode == 2) {
        // Brings the level back from 31 to the last real one.
        g_currentLevel = kLastLevel;
        showFinalComics();
    } else if (mode == 0 && !afterLevel)
        showMainMenu();
    else
        showMap();
}

void afterComics(bool final) {
    if (final)
        showMainMenu();
    else
        startLevel();
}

void startLevel() {
    // The screen shown before goes first: the new level starts with the level-wide state
    // (footprints, the running level) that the old one gives up when it goes.
    replaceScreen(nullptr);
    // makeGame runs before replaceScreen's body, which is why the root has to be emptied by a
    // separate call first.
    replaceScreen(makeGame(g_currentLevel));
    musicStop();
}

void watchAfterLevel(int level) {
    if (leaveTrial())
        return;
    rosterSave();
    if (!watchKeptReplay(level))
        showMap();
}

void watchReplay(const sReplay& replay, int exitTo) {
    replaceScreen(nullptr);
    musicStop();
    replaceScreen(makeReplayGame(replay, exitTo));
}

bool watchKeptReplay(int level) {
    const std::string path = replayFileToWatch(currentProgress().name, level);
    if (path.empty())
        return false;
    sReplay replay;
    std::string why;
    std::string problem = replayLoad(path, &replay, &why) ? replayMismatch(replay) : replayDamagedMessage(why);
    if (!problem.empty()) {
        plat::messageBox(replayMessageTitle().c_str(), problem.c_str());
        return false;
    }
    watchReplay(replay, REPLAY_EXIT_MAP);
    return true;
}

} // namespace Game
