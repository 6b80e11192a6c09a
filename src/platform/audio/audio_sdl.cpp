// The SDL output: a 16-bit stereo device whose callback runs the game's fill function.
// SDL converts to whatever the hardware wants, so the caller always sees that one format.
#include "platform/audio/audio_output.h"

#include <SDL.h>

namespace plat::audio {

namespace {
SDL_AudioDeviceID g_device = 0;
bool g_subsystem = false;
FillCallback g_fill = nullptr;
void* g_user = nullptr;

void SDLCALL callback(void*, Uint8* stream, int len) {
    g_fill(g_user, reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
}
} // namespace

bool openOutput(FillCallback fill, void* user, uint32_t rate, uint32_t framesPerBlock, const std::string& appName) {
    if (g_device)
        return true;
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
    if (g_device) {
        SDL_CloseAudioDevice(g_device); // waits for a running callback
        g_device = 0;
    }
    if (g_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_subsystem = false;
    }
}

bool outputIsOpen() { return g_device != 0; }

void raiseThreadPriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL); }

} // namespace plat::audio
