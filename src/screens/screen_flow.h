#pragma once
// The order of the screens: each one is the root window's only child, and a screen that
// ends asks the flow for the next one.
#include "ui/UIWnd.h"

#include <cstdint>

namespace Game {

struct sReplay;

// The root window the screens are shown in; the shell gives it once, at start-up.
void screenFlowSetRoot(UIWnd* root);
// The game cursor belongs to the shell: the flow asks it to appear after the loading.
void screenFlowSetCursorMaker(void (*makeGameCursor)());
// Ending the game: the shell destroys its root window when asked, and its frame loop then
// closes the program.
void screenFlowSetRootDestroyer(void (*destroyRoot)());
// Full screen belongs to the shell: the options ask whether the game shows in full screen
// and ask to switch (served at the end of the frame, as Alt+Enter is).
void screenFlowSetFullScreenHooks(bool (*isFullScreen)(), void (*toggleFullScreen)());
bool screenFlowIsFullScreen();
void screenFlowToggleFullScreen();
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
// Every step has run: the game cursor, the "menu" music and the main menu.
void showMainMenuFirst();
// Back to the main menu from elsewhere: the "menu" music, and the pictures that only the
// levels used are let go.
void showMainMenu();
// The main menu's play: the level to play (the test level when one is set), then the level
// map.
void playFromMainMenu();
// The main menu's room: the room in mode 0 (screens/room.h has the room in any mode).
void showRoomFromMainMenu();
// The main menu's exit: every screen goes and the root window is destroyed.
void quitGame();
// The level map of the current player.
void showMap();
// The map's room.
void showRoomFromMap();
// The map's level packs: which levels the map offers (screens/packs.h).
void showPacks();
// The map's play: level n, after the intro comic for a new player (not in a level pack).
void playLevel(int n);
// A new level play screen for the current level; the music stops until play begins.
void startLevel();
// The results' "Next": the next level is the current one, the roster is saved, and the room
// (when every secret of the level was found for the first time), the final comic (after the
// last level) or the map follows; in a level pack, the map.
void afterLevel(bool allSecretsFirstTime);
// The room was left. mode: how it was opened (0 from the main menu, 1 from the level map, 2
// after the last level); afterLevel: it was opened after a level.
void leaveRoom(int mode, bool afterLevel);
// A comic page was left: the intro comic (final false) leads into the level, the final one
// back to the main menu.
void afterComics(bool final);

// Watching a kept run (checked with replayMismatch): the level play screen plays it back;
// exitTo (an eReplayExit) says where it leads when it ends or is left.
void watchReplay(const sReplay& replay, int exitTo);
// Watching the run kept for a level (replayFileToWatch); a file that cannot be watched is
// told in a message box instead. False when nothing is shown.
bool watchKeptReplay(int level);
// The results' "Watch": the roster is saved as after "Next", then the level's kept run is
// watched (the map when it cannot be).
void watchAfterLevel(int level);

// A level tried from the level editor: leaving it (to the map or the main menu, or on after
// its results) calls `back` instead, and the play keeps nothing for the player (progress,
// stars, kept runs). Null ends the trial.
void screenFlowSetTrial(void (*back)());
bool screenFlowInTrial();

// Makes `screen` the root's only child, deleting the screens shown before.
void replaceScreen(UIWnd* screen);

} // namespace Game
