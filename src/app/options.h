#pragma once
// The command line: one table of options, each with the check of its value, then the checks
// of what the options say together. What the options name in the game folder (a level, a
// layout file and its section) is checked once the game's files are open.
#include "app/app_state.h"

#include <string>

// What the command line asks for: to go on (stop false), or to stop at once with the exit
// status and the text for standard output (help, version) or standard error (what is
// wrong, then the usage).
struct OptionsOutcome {
    bool stop = false;
    int exitCode = 0;
    std::string out, err;
};

// Reads argv[1..argc-1] into `o`. A bad command line stops with exit status 2.
OptionsOutcome optionsParse(int argc, const char* const* argv, AppOptions& o);
// "" when every file and section the options name is there; otherwise what is missing.
std::string optionsCheckTargets(const AppOptions& o);
// The usage text, made from the table.
std::string optionsUsage();
