#pragma once
// For the platform layer only: the SDL objects behind the main window.
#include <SDL.h>

namespace plat {
SDL_Window* sdlMainWindow();
}
