#pragma once
// The crash report of the game: set up during the early start-up, once the player-data
// folder is known, so that reports land there (an installed game's own folder is read-only).
#include <string>

// Reads "crash" from game.ini (missing or 0: registers and stack words as well as the
// backtrace; 2: also a core file; anything else: the backtrace alone) and installs the
// handlers, naming reports dump<version>.0.dmp in `dumpFolder`.
void crashReportInit(const std::string& dumpFolder, const char* version);

// The debug word "exception": writes a report of the running game and carries on.
void crashReportOnRequest();
