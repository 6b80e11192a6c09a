#pragma once
// For the platform layer only: the SDL objects behind the main window.
#include <SDL.h>

namespace plat {
SDL_Window* sdlMainWindow();
// Writes an input event of the player into the recording, if one is being made.
void inputRecordEvent(const SDL_Event& e);
} // namespace plat
