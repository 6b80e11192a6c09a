// The SDL output: a 44100 Hz, 16-bit, stereo device whose callback runs the mixer. SDL
// converts to whatever the hardware wants, so the mixer always sees that one format.
#include "platform/audio/audio_device.h"

#include <SDL.h>

namespace plat::audio {

namespace {
SDL_AudioDeviceID g_device = 0;
bool g_subsystem = false;

void SDLCALL callback(void* userdata, Uint8* stream, int len) {
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
}
} // namespace

bool openOutput(Mixer& mixer, const std::string& appName) {
    if (g_device)
        return true;
    if (!appName.empty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, appName.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    g_subsystem = true;
    SDL_AudioSpec want{};
    want.freq = int(kOutputRate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = Uint16(mixer.framesPerBlock());
    want.callback = callback;
    want.userdata = &mixer;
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
