#pragma once
// The order of the screens: each one is the root window's only child, and a screen that
// ends asks the flow for the next one.
#include "ui/UIWnd.h"

namespace Game {

// The root window the screens are shown in; the shell gives it once, at start-up.
void screenFlowSetRoot(UIWnd* root);

// Start-up: the first logo of "data/logo/logo.ini".
void showLogo();
// The logos are over. Until the loading screen and the main menu exist, the flow stops
// here with an empty screen (a stand-in, replaced with the screens themselves).
void showLoading();
// A comic page was left: the intro comic (final false) or the final one.
// Stand-in until the level play screen and the main menu exist: an empty screen.
void afterComics(bool final);

// Makes `screen` the root's only child, deleting the screens shown before.
void replaceScreen(UIWnd* screen);

} // namespace Game
