// Level files from arbitrary bytes: the bytes are a level file (and the file it may
// include as "inc.ini"), which is loaded and then run through a few object passes and the
// drawing walks, so every loaded bound meets every other one. Objects take their pictures
// from the shipped animation catalogue. Every object's section is also read as a path (as
// the Grinch reads his) and walked both ways.
#include "game/level.h"
#include "files/file.h"
#include "files/ini.h"
#include "game/path.h"
#include "graphics/device.h"
#include "support/fuzz_game.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startDrawing(); // the shipped catalogue and pictures, so objects load and draw
    fileWriteAll("map.ini", data, size);
    fileWriteAll("inc.ini", data, size / 2);
    iniReleaseAll();
    {
        Game::cLevel level;
        level.level = 1;
        Game::loadLevel(level, "map.ini");
        fuzz::keepShippedPictures();
        if (level.house && level.objects.Count() == 0)
            std::abort();
        for (int step = 0; step < 3; ++step)
            Game::objectPass(level.objects, 25, 100);
        grFrameStart();
        Game::objectDrawLow(level.objects);
        Game::objectDrawHigh(level.objects);
        for (Game::cObject* o : level.objects.Items()) {
            Game::boundContainsPoint(o->bound, {Game::roundToInt(o->x), Game::roundToInt(o->y)});
            Game::sPath path;
            Game::pathLoad(path, "map.ini", o->sectionName);
            for (bool reverse : {false, true}) {
                Game::pathStart(path, reverse);
                path.step = 7;
                for (int step = 0; step < 64 && !Game::pathAdvance(path, 25); ++step)
                    Game::pathDraw(path, reverse);
            }
        }
        grFlip();
    }
    iniReleaseAll();
    return 0;
}
