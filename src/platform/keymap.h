#pragma once
// SDL keys to Windows virtual-key codes, for the platform layer.
#include <SDL.h>

namespace plat {

// 0 for keys the game never sees.
int virtualKeyFor(const SDL_Keysym& key);

} // namespace plat
