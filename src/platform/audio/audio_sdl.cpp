// The SDL output: a 16-bit stereo device whose callback runs the game's fill function.
// SDL converts to whatever the hardware wants, so the caller always sees that one format.
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <thread>

namespace plat::audio {

namespace {
SDL_AudioDeviceID g_device = 0;
bool g_subsystem = false;
FillCallback g_fill = nullptr;
void* g_user = nullptr;
// Ends the device after closeOutput; a program that never calls finishClosingOutput still
// waits for it at exit.
struct ClosingThread {
    std::thread thread;
    ~ClosingThread() {
        if (thread.joinable())
            thread.join();
    }
} g_closing;

void SDLCALL callback(void*, Uint8* stream, int len) {
    g_fill(g_user, reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
}
} // namespace

bool openOutput(FillCallback fill, void* user, uint32_t rate, uint32_t framesPerBlock, const std::string& appName) {
    if (g_device)
        return true;
    finishClosingOutput();
    if (!appName.empty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, appName.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    g_subsystem = true;
    SDL_AudioSpec want{};
    g_fill = fill;
    g_user = user;
    want.freq = int(rate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = Uint16(framesPerBlock);
    want.callback = callback;
    SDL_AudioSpec have{};
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void closeOutput() {
    if (!g_device)
        return;
    // Pausing waits for a running callback, and a paused device never calls it again, so the
    // caller may free what fill uses at once. Closing then waits for SDL's output thread,
    // which sleeps out its current block and then two more while the last ones play (with
    // blocks of 1,024 frames 45 to 70 ms): that wait runs beside the rest of the shut-down.
    SDL_PauseAudioDevice(g_device, 1);
    g_closing.thread = std::thread([device = g_device] { SDL_CloseAudioDevice(device); });
    g_device = 0;
}

void finishClosingOutput() {
    if (g_closing.thread.joinable())
        g_closing.thread.join();
    if (g_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
    }
}

bool outputIsOpen() { return g_device != 0; }

void raiseThreadPriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL); }

} // namespace plat::audio
