#pragma once
// Elves enter a level through its spawning points. One spawner per level decides when the
// next elf comes, from which point, of which kind and in which direction: its intervals
// shorten as the level goes on, it pauses between waves ("blocks"), and it stops once
// enough gifts are on their way to fill the level's goal. Two seconds before an elf comes
// out, the level's hint arrow points at the spawning point that will be used.
//
// The schedule is section "Dwarfs" of the level file; the elf kinds are sections of
// "data/dwarfs/dwarfs.ini".
#include "game/object.h"
#include "graphics/anim.h"

#include <string>
#include <vector>

namespace Game {

class cPlayHost;

// A spawning point (type "source"): where elves come out, heading along its direction,
// turned by up to half its spread either way. Drawn like scenery when it names animations.
class sSource : public cObject {
public:
    ~sSource() override;
    void DrawBound() override;
    // The common keys, then "dir_x", "dir_y" (normalised; (0, 0) when both are 0) and
    // "angle" (the spread in degrees).
    void Load(const char* file, const char* section) override;
    // The common keys, then the direction and the spread in degrees.
    void Save(const char* file) override;
    // Also keeps the rounded point.
    void SetPosition(float px, float py) override;

    sPoint point;
    sVec2 direction;
    float spread = 0; // radians
};

constexpr int kSpawnerTypes = 5;
constexpr int kSpawnerBlocks = 20;
constexpr int kSpawnerAnnounceMs = 2000; // the hint arrow comes this long before the elf

// One kind of elf the level sends.
struct sSpawnType {
    int delay = 0;        // ms after the level's start before it may come
    bool waiting = false; // has a delay and has not come yet: it comes first when due
    int probability = 0;  // weight among the kinds that are due (negative counts as 0)
    std::string name;     // section of "data/dwarfs/dwarfs.ini"
    int giftsNeeded = 1;  // 2 for "FatDwarf", which carries two
};

struct sSpawner {
    cPlayHost* owner = nullptr; // the running level; nothing is sent without one
    int periodMin = 0, periodMax = 0;
    CAnimTimer spawnTimer;
    CAnimTimer announceTimer;
    int elapsed = 0;
    CAnimTimer shortenTimer; // stopped when the level does not shorten its intervals
    int shortenBy = 0;
    std::vector<sSpawnType> types;
    int blockSize[kSpawnerBlocks] = {};
    int blockPause[kSpawnerBlocks] = {};
    int currentBlock = 0;
    int giftsInBlock = 0;
    CAnimTimer pauseTimer; // runs while the spawner pauses between two blocks
    sSource* chosenSource = nullptr;
    std::vector<sSource*> recentSources; // avoided by the next choice
};

// Reads section "Dwarfs" of the level file; every number defaults to 0. The owner is left
// as it is.
void spawnerLoad(const char* file, sSpawner& spawner);
// One step of the running level (ms = 25 x the game speed).
void spawnerUpdate(sSpawner& spawner, int ms);
// Makes, places and starts one elf of the kind at the source, appended to the owner's
// objects; answers the gifts it carries (which the owner counts as sent out).
int spawnElf(sSpawner& spawner, const sSource& source, const char* name);
// When the spawn timer has stopped, starts it again with a new random interval; otherwise
// nothing. The gift thief calls it after he carries a gift off.
void spawnerWake(sSpawner& spawner);
// The spawning point of the next spawn, avoiding the recent ones and the points near them;
// null when the level has none.
sSource* chooseSource(sSpawner& spawner);
// The kind for the gifts still needed, or -1 when no kind is due or fits.
int chooseType(sSpawner& spawner, int giftsNeeded);
// A random interval between the current period bounds.
int spawnerInterval(const sSpawner& spawner);

} // namespace Game
