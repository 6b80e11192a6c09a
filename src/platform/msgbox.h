#pragma once
// One sink for every message box the game shows. On a desktop it is a real box; with no
// display, under test (PLAT_MSGBOX=stderr) or in CI it is a line on standard error, and
// PLAT_MSGBOX=capture:FILE appends "caption<TAB>text" to FILE. A box never blocks a test.
#include <string>

namespace plat {

// caption and text are 8-bit (Latin-1) as the game stores them.
void messageBox(const std::string& caption, const std::string& text);

// True while one of our own boxes is up (focus changes it causes are not the player's).
bool messageBoxIsUp();

// Latin-1 to UTF-8, for handing 8-bit game text to the system.
std::string latin1ToUtf8(const std::string& text);

} // namespace plat
