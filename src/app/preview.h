#pragma once
// Previews for data authors: one layout or one level shown as the only screen, after the
// loading steps that screens rely on (animations, switches, balance, sound) and with the
// game cursor. They stand in for the screen flow until a screen of the game exists.

// Makes the preview the options ask for the root's only child, or with --level the level play
// screen at once; false when none is asked.
bool appStartPreview();

// --replay FILE: the kept run watched at once, the program closing when it ends. False, with
// the reason on standard error and in a message box, when the file cannot be watched.
bool appStartReplay();

// --edit N or --edit FILE: the level editor on that level, the program closing when it is
// left. False, with the reason on standard error and in a message box, when the file is no
// level.
bool appStartEditor();

// For a preview the options ask for, starts what can load beside the window's creation:
// the pictures of a previewed layout decode on worker threads and the sound scripts load
// on a thread of their own, ready when appStartPreview needs them.
void appLoadPreviewAhead();
