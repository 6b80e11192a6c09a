#pragma once
// A stand-in for the level play screen with a whole loaded level behind it: the level's
// objects, spawner and bonus manager, and the screen's part of the events the bonuses, the
// gift thief and the secrets report: the level-wide bonus with its timer, the bonus passed on
// to the other elves, the score, the gift counts a theft lowers, and the secrets found.
#include "game/balance.h"
#include "game/bonus.h"
#include "game/level.h"
#include "game/object_list.h"
#include "support/play_host_double.h"

#include <string>
#include <vector>

namespace tt::test {

class LevelHostDouble : public PlayHostDouble {
public:
    Game::cObjectList& Objects() override { return level.objects; }

    void gameBonusTaken(Game::cDwarf* taker, Game::cObject* bonus) override {
        PlayHostDouble::gameBonusTaken(taker, bonus);
        const int kind = Game::bonusKindOf(bonus);
        Game::levelBonusStart(levelBonus, kind);
        level.bonuses.Taken(bonus);
        score += Game::balance.iScoreForBonus;
        Game::bonusPassToOthers(level.objects, taker, kind);
    }
    void gameGiftDelivered(Game::cDwarf* elf) override {
        PlayHostDouble::gameGiftDelivered(elf);
        score += elf->gifts * Game::balance.iScoreForGift;
    }
    void gameGiftStolen() override {
        ++thefts;
        giftsDelivered -= 1;
        giftsSentOut -= 1;
        Game::spawnerWake(level.spawner);
    }
    void gameAddScore(int points) override { score += points; }
    void gameSecretFound(Game::cObject* secret) override {
        secrets.push_back(secret->sectionName);
        score += Game::balance.iScoreForSecret;
    }

    // One step of play in the screen's order: the object pass, then the timers.
    void Play(int ms = 25) {
        Game::objectPass(level.objects, ms);
        level.bonuses.Update(ms);
        Game::levelBonusAdvance(levelBonus, ms);
    }

    Game::cLevel level;
    Game::sLevelBonus levelBonus;
    int score = 0;
    int thefts = 0;
    std::vector<std::string> secrets;
};

} // namespace tt::test
