// Level files from arbitrary bytes: the bytes are a level file (and the file it may
// include as "inc.ini"), which is loaded and then run through a few object passes and the
// drawing walks, so every loaded bound meets every other one. The elf schedule runs for a
// while on a level that wants eight gifts. Sections of type "dwarf" also become elves (read
// as elf kinds are), which draw paths through the level towards every object; every
// object's section is also read as a path (as the gift thief reads his) and walked both ways.
// The bonus schedule runs long enough to fill every bonus place, the elves pick up what
// they walk into, and the gift thief is given time for his rounds and is chased once.
#include "game/level.h"
#include "files/file.h"
#include "files/ini.h"
#include "game/bonus.h"
#include "game/dwarf.h"
#include "game/grinch.h"
#include "game/path.h"
#include "game/play_host.h"
#include "graphics/device.h"
#include "support/fuzz_game.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The running level as the elves and the spawner see it: the loaded objects, a goal of
// eight gifts, nothing reported.
class FuzzHost : public Game::cPlayHost {
public:
    explicit FuzzHost(Game::cLevel& level) : level_(level) { Game::playSetHost(this); }
    ~FuzzHost() override { Game::playSetHost(nullptr); }
    Game::cObjectList& Objects() override { return level_.objects; }
    int ClientWidth() override { return 1024; }
    int ClientHeight() override { return 768; }
    void gameGiftDelivered(Game::cDwarf*) override {}
    void gameElvesCollided(Game::cDwarf*, Game::cDwarf*) override {}
    void gameBonusTaken(Game::cDwarf* taker, Game::cObject* bonus) override {
        const int kind = Game::bonusKindOf(bonus);
        Game::levelBonusStart(levelBonus_, kind);
        level_.bonuses.Taken(bonus);
        Game::bonusPassToOthers(level_.objects, taker, kind);
    }
    void gameGiftStolen() override {
        --sent_;
        Game::spawnerWake(level_.spawner);
    }
    void gameSecretFound(Game::cObject* secret) override { Game::playSoundAtX(secret->x, "SecretFound"); }
    void AddMark(float, float, int, float) override {}
    int GiftsStillNeeded() override { return 8 - sent_; }
    // Every elf counts as at least one gift, so that elves without gifts still end the schedule.
    void gameGiftsSentOut(int gifts) override { sent_ += gifts > 1 ? gifts : 1; }

private:
    Game::cLevel& level_;
    Game::sLevelBonus levelBonus_;
    int sent_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startDrawing(); // the shipped catalogue and pictures, so objects load and draw
    fileWriteAll("map.ini", data, size);
    fileWriteAll("inc.ini", data, size / 2);
    iniReleaseAll();
    {
        Game::cLevel level;
        level.level = 1;
        FuzzHost host(level); // before loading: the spawner's owner is the running level
        Game::loadLevel(level, "map.ini");
        fuzz::keepShippedPictures();
        for (int step = 0; step < 200; ++step) {
            Game::spawnerUpdate(level.spawner, 100);
            level.bonuses.Update(1000);
        }
        if (level.house && level.objects.Count() == 0)
            std::abort();
        std::vector<Game::cDwarf*> elves;
        for (int i = 0, n = level.objects.Count(); i < n && elves.size() < 4; ++i) {
            Game::cObject* o = level.objects[i];
            if (std::strcmp(o->type, "dwarf") != 0)
                continue;
            auto* elf = new Game::cDwarf;
            elf->Load("map.ini", o->sectionName);
            elf->elfStart(o->x, o->y, float(o->bound.boundXS), float(o->bound.boundYS));
            elves.push_back(elf);
        }
        for (Game::cDwarf* elf : elves)
            level.objects.Add(elf);
        for (int step = 0; step < 3; ++step)
            Game::objectPass(level.objects, 25, 100);
        for (Game::cDwarf* elf : elves) {
            elf->emerging = false;
            elf->state = Game::DWARF_WALKING;
            elf->OnMouseDown(Game::roundToInt(elf->x), Game::roundToInt(elf->y), true);
            for (Game::cObject* target : level.objects.Items())
                elf->OnMouseMove(Game::roundToInt(target->x), Game::roundToInt(target->y));
            elf->OnMouseUp(0, 0, false);
        }
        for (int step = 0; step < 20; ++step)
            Game::objectPass(level.objects, 25, 100);
        // Long steps bring the gift thief out whatever his wait; then one chase each.
        for (int step = 0; step < 8; ++step)
            Game::objectPass(level.objects, 1 << (3 * step), 100);
        for (Game::cObject* o : level.objects.Items())
            if (auto* grinch = dynamic_cast<Game::cGrinch*>(o))
                grinch->Chase(Game::roundToInt(grinch->x), Game::roundToInt(grinch->y));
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
        // Pictures the play loaded since (elves, bonuses, the gift thief) stay for the next input.
        fuzz::keepShippedPictures();
    }
    iniReleaseAll();
    return 0;
}
