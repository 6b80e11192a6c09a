// The start-up settings: the input is "game.ini" and the player's "profgame.ini" (window
// name, sizes, position, full screen, debug and pack keys), and the game starts with them as
// far as its first frames, then shuts down and saves the window settings again. The video
// driver is SDL's dummy one: no OpenGL, so the device runs on the null backend. SDL's video
// and pad systems stay started for the whole run: starting them reads SDL's pad mappings,
// which took most of each input's time, and no input changes them. SDL counts who started a
// system and stops it when the last one gives it back: the harness holds one count for the
// whole run and takes one more before every input, the one the game's shutdown gives back.
// The game's own start and shutdown still run whole for every input.
#include "app/app_state.h"
#include "platform/fs.h"
#include "support/fuzz_game.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL.h>

namespace {

constexpr Uint32 kKeptSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

void releaseVideo() { SDL_Quit(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string playerData = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string folder = plat::currentDirectory() + "/player";
        plat::makeDirectories(folder);
        SDL_InitSubSystem(kKeptSystems); // held for the whole run
        std::atexit(releaseVideo);
        return folder;
    }();
    SDL_InitSubSystem(kKeptSystems);                // given back by this input's shutdown
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // nothing of the last input's window
    fuzz::Halves in = fuzz::splitInput(data, size);
    if (!fuzz::writeFile("game.ini", in.first) || !fuzz::writeFile(playerData + "/profgame.ini", in.second))
        return 0;
    AppState& a = app();
    a = AppState{};
    a.options.playerDataFolder = playerData;
    if (appCreateWindow() == 0 && a.windowMade) {
        appInit();
        for (int frame = 0; frame < 2; ++frame)
            appFrame();
        appDone();
    }
    appDestroyWindow();
    return 0;
}
