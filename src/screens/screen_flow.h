#pragma once
// The order of the screens: each one is the root window's only child, and a screen that
// ends asks the flow for the next one.
#include "ui/UIWnd.h"

#include <cstdint>

namespace Game {

// The root window the screens are shown in; the shell gives it once, at start-up.
void screenFlowSetRoot(UIWnd* root);
// The game cursor belongs to the shell: the flow asks it to appear after the loading.
void screenFlowSetCursorMaker(void (*makeGameCursor)());
// A run control: the first loading step seeds the game's random generator with this
// instead of the time since start-up.
void screenFlowSetFixedSeed(uint32_t seed);

// The level the next level play screen plays.
int currentLevel();
void setCurrentLevel(int level);

// Start-up: the first logo of "data/logo/logo.ini".
void showLogo();
// The logos are over: the animation catalogue is read, then the loading screen runs the
// loading steps.
void showLoading();
// The number of loading steps, N + 4 for N animations of the group "always"; and step k.
int loadingStepCount();
void loadingStep(int k);
// Every step has run: the game cursor, the "menu" music and the main menu. Until the main
// menu exists, an empty screen stands in for it.
void showMainMenuFirst();
// A comic page was left: the intro comic (final false) or the final one.
// Stand-in until the level play screen and the main menu exist: an empty screen.
void afterComics(bool final);

// Makes `screen` the root's only child, deleting the screens shown before.
void replaceScreen(UIWnd* screen);

} // namespace Game
