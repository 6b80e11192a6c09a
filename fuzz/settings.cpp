// The small settings files of the data set from arbitrary bytes; the first byte chooses
// which: the balance numbers (balance.ini), the developer switches (test.ini), the hint
// pages of the levels (hints.ini) or the version the main menu shows (version.ini). Each is
// read as the game reads it, and what the game then asks of it is asked.
#include "files/ini.h"
#include "game/balance.h"
#include "game/hints.h"
#include "profile/progress.h"
#include "shared/game_random.h"
#include "support/fuzz_game.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const char* file = "settings.ini";
    if (!fuzz::writeFile(file, std::string(reinterpret_cast<const char*>(data + 1), size - 1)))
        return 0;
    iniReleaseAll();
    switch (data[0] % 4) {
    case 0:
        Game::balanceLoad(file);
        for (int kind = -1; kind <= Game::BONUS_DURATION_KINDS; ++kind)
            Game::bonusDurationOf(kind);
        break;
    case 1:
        Game::testSwitchesLoad(file);
        break;
    case 2: {
        Game::hintsLoad(file);
        gameRandSeed(size);
        std::vector<int32_t> shown;
        for (int round = 0; round <= Game::kHintLevels + 1; ++round) {
            const int chosen = Game::hintChoosePage(shown);
            if (chosen == -1)
                std::abort(); // -1 means no page: it is never chosen
            shown.push_back(chosen);
        }
        sProgress player;
        for (int i = 0; i < 40; ++i)
            Game::hintRecordShown(Game::hintChoosePage(player), player);
        break;
    }
    default:
        // The main menu shows the text as it stands; it fits the look-up's buffer.
        if (std::strlen(iniGetString(file, "Main", "version", "")) >= 2048)
            std::abort();
        break;
    }
    iniReleaseAll();
    return 0;
}
