#pragma once
// The application shell: start-up, the main loop and shut-down.

// The program's entry point (see README.md for the command-line options).
int appMain(int argc, char** argv);
