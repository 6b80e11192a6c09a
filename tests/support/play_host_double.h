#pragma once
// A stand-in for the level play screen: it owns a small level's objects, answers the
// playing field's size and the gifts still to send, records what the objects report
// (deliveries, collisions, bonuses, footprints, elves sent out, hint arrows) and installs
// itself as the running level for as long as it lives.
#include "game/dwarf.h"
#include "game/object_list.h"
#include "game/play_host.h"

#include <string>
#include <vector>

namespace tt::test {

class PlayHostDouble : public Game::cPlayHost {
public:
    PlayHostDouble() {
        Game::playSetHost(this);
        Game::playResetLevelState();
    }
    ~PlayHostDouble() override { Game::playSetHost(nullptr); }

    Game::cObjectList& Objects() override { return objects; }
    int ClientWidth() override { return width; }
    int ClientHeight() override { return height; }
    void gameGiftDelivered(Game::cDwarf* elf) override {
        delivered.push_back(elf->sectionName);
        giftsDelivered += elf->gifts;
    }
    void gameElvesCollided(Game::cDwarf* a, Game::cDwarf* b) override { collided.push_back({a, b}); }
    void gameBonusTaken(Game::cDwarf* taker, Game::cObject* bonus) override { bonuses.push_back({taker, bonus}); }
    void AddMark(float x, float y, int mirror, float rotation) override { marks.push_back({x, y, mirror, rotation}); }
    int GiftsStillNeeded() override { return giftGoal - giftsSentOut; }
    void gameGiftsSentOut(int gifts) override { giftsSentOut += gifts; }
    float* SpeedFactor() override { return &speedFactor; }
    void gameShowHintArrow(Game::sPoint at, float angle) override { hintArrows.push_back({at, angle}); }

    // One step of play as the screen runs it: sort, collisions and alarm, updates.
    int Step(int ms = 25) { return Game::objectPass(objects, ms); }

    struct Mark {
        float x, y;
        int mirror;
        float rotation;
    };
    Game::cObjectList objects;
    int width = 1024, height = 768;
    std::vector<std::string> delivered;
    int giftsDelivered = 0;
    std::vector<std::pair<Game::cDwarf*, Game::cDwarf*>> collided;
    std::vector<std::pair<Game::cDwarf*, Game::cObject*>> bonuses;
    std::vector<Mark> marks;
    int giftGoal = 0, giftsSentOut = 0;
    float speedFactor = 1.0f;
    struct HintArrow {
        Game::sPoint at;
        float angle;
    };
    std::vector<HintArrow> hintArrows;
};

} // namespace tt::test
