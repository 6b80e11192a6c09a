// The start-up settings: the input is "game.ini" and the player's "profgame.ini" (window
// name, sizes, position, full screen, debug and pack keys), and the game starts with them as
// far as its first frames, then shuts down and saves the window settings again. The video
// driver is SDL's dummy one: no OpenGL, so the device runs on the null backend.
#include "app/app_state.h"
#include "platform/fs.h"
#include "support/fuzz_game.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string playerData = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string folder = plat::currentDirectory() + "/player";
        plat::makeDirectories(folder);
        return folder;
    }();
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
