/*
 * Sends each message to a capture file, standard error or an SDL box, tried in that order, after
 * converting both strings to UTF-8. The environment is read on every call, so the choice can
 * change during a run.
 */
#include "platform/msgbox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat {

namespace {
// A loading thread may report too: one box at a time.
std::atomic<bool> g_boxUp{false};
// Held while a box is shown. Without it, the first of two boxes to close would clear g_boxUp while
// the other was still up.
std::mutex g_oneBox;

bool interactiveAllowed() {
    // CI counts as soon as it is set, whatever its value.
    if (std::getenv("CI"))
        return false;
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    if (drv && (std::strcmp(drv, "dummy") == 0 || std::strcmp(drv, "offscreen") == 0))
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}
} // namespace

std::string latin1ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += char(c);
        } else {
            // Latin-1 codes equal the Unicode ones, so two bytes always suffice: 0xE9 becomes 0xC3
            // 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool messageBoxIsUp() { return g_boxUp; }

void messageBox(const std::string& caption, const std::string& text) {
    const char* mode = std::getenv("PLAT_MSGBOX");
    std::string cap8 = latin1ToUtf8(caption), text8 = latin1ToUtf8(text);
    if (mode && std::strncmp(mode, "capture:", 8) == 0) {
        if (FILE* f = std::fopen(mode + 8, "ab")) {
            std::fprintf(f, "%s\t%s\n", cap8.c_str(), text8.c_str());
            std::fclose(f);
        }
        return;
    }
    bool toStderr = (mode && std::strcmp(mode, "stderr") == 0) || !interactiveAllowed();
    if (toStderr) {
        std::fprintf(stderr, "[%s] %s\n", cap8.c_str(), text8.c_str());
        return;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (caption == "Error")
        flags = SDL_MESSAGEBOX_ERROR;
    else if (caption == "Warning")
        flags = SDL_MESSAGEBOX_WARNING;
    std::lock_guard<std::mutex> hold(g_oneBox);
    g_boxUp = true;
    // If SDL cannot show the box, the text still reaches standard error.
    if (SDL_ShowSimpleMessageBox(flags, cap8.c_str(), text8.c_str(), nullptr) != 0)
        std::fprintf(stderr, "[%s] %s\n", cap8.c_str(), text8.c_str());
    g_boxUp = false;
}

} // namespace plat
