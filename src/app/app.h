#pragma once
// The program's entry point: start-up, the main loop and shut-down.

// Runs the game (see README.md for the command-line options); the process exit code.
int appMain(int argc, char** argv);
