// The game executable's defaults for a sanitizer build (linked into the game only: the test
// binaries set their own). ASAN_OPTIONS and LSAN_OPTIONS in the environment still win.

extern "C" {

// Leak detection stays armed but never runs on its own at exit: the game runs the check itself,
// before the graphics driver is unloaded, when game.ini asks for the leak report.
const char* __asan_default_options() { return "detect_leaks=1:leak_check_at_exit=0"; }

// Blocks the system's libraries keep to the end of the process on purpose (the graphics
// driver's caches, the X libraries' tables, the desktop bus connection SDL opens under X):
// not the game's leaks.
const char* __lsan_default_suppressions() {
    return "leak:libgallium\n"
           "leak:libGLX_mesa\n"
           "leak:libEGL_mesa\n"
           "leak:libglapi\n"
           "leak:libLLVM\n"
           "leak:libdrm\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libdbus-1\n";
}

} // extern "C"
