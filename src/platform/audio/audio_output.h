#pragma once
// The system's audio output: a device that pulls 16-bit stereo frames from a callback on
// its own thread. The game's mixer (sound/mixer.h) is what it pulls from.
#include <cstdint>
#include <string>

namespace plat::audio {

// Fills frames interleaved stereo frames (16-bit) into out; runs on the output's thread.
using FillCallback = void (*)(void* user, int16_t* out, uint32_t frames);

// Opens the default output at rate Hz, 16-bit, stereo, asking for blocks of
// framesPerBlock frames. Fails when no device can be opened; the game then runs silent.
bool openOutput(FillCallback fill, void* user, uint32_t rate, uint32_t framesPerBlock, const std::string& appName);
// Waits for a running callback and stops the callbacks: once it returns, fill is never called
// again. The device itself ends on a thread of its own, beside the rest of the shut-down
// (ending takes a while: the output lets its last blocks play out first).
void closeOutput();
bool outputIsOpen();
// Waits until a closed output has really ended and releases the audio system. Called before
// the video system goes; openOutput waits for it too.
void finishClosingOutput();

// Gives the calling thread the highest priority the system allows (ignored on failure).
void raiseThreadPriority();

} // namespace plat::audio
