#pragma once
// Previews for data authors: one layout or one level shown as the only screen, after the
// loading steps that screens rely on (animations, switches, balance, sound) and with the
// game cursor. They stand in for the screen flow until a screen of the game exists.

// Makes the preview the options ask for the root's only child, or with --level the level play
// screen at once; false when none is asked.
bool appStartPreview();

// Starts decoding the pictures of the layout the options preview (nothing for the other
// previews), so that they are ready when appStartPreview builds it.
void appPrefetchPreviewPictures();
