#pragma once

// The leak report at the end of a run, for developers (the "crtdbg" debug-memory mode with
// "dbgMemoryLeaks" set in game.ini). Only a build with the address sanitizer can look for
// leaks; in any other build the check reports that it cannot run.

namespace plat {

// Whether this build can look for leaked memory.
bool leakCheckAvailable();

// Looks for blocks that nothing points to any more and prints the sanitizer's report of them
// (with the call stacks that made them) to standard error. Call it once the game has released
// what it holds, while the graphics driver is still loaded: the driver keeps a few blocks of its
// own to the end of the process, which the report leaves out by the driver's library names.
// Returns true when leaks were found.
bool leakCheckNow();

} // namespace plat
