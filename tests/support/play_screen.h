#pragma once
// The real level play screen on small fixture files in a scratch game folder that is the
// current folder while a test runs: the HUD and dialog layouts, the elf kinds, and the
// balance, progress and hint pages reset around every test.
#include "files/ini.h"
#include "game/balance.h"
#include "game/game.h"
#include "game/hints.h"
#include "profile/progress.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tt::test {

// The HUD's three buttons at their places on a 1024 x 768 screen.
inline const char* const kPlayHud = "[Main]\nx=0\ny=0\nxs=1024\nys=768\n"
                                    "[Pause]\ntype=sprite\nstage=1\nx=856\ny=0\nxs=80\nys=70\n"
                                    "[SpeedX2]\ntype=sprite\nstage=1\nx=936\ny=0\nxs=80\nys=70\n"
                                    "[SpeedNormal]\ntype=sprite\nstage=1\nx=936\ny=0\nxs=80\nys=70\n";
inline const char* const kPlayWholeScreen = "[Main]\nx=0\ny=0\nxs=1024\nys=768\n";

class PlayScreenTest : public ::testing::Test {
protected:
    explicit PlayScreenTest(const char* tag) : folder_(tag) {}

    // The HUD layout, the hint, in-game menu and results layouts over the whole screen, and
    // the elf kinds; then the balance, the progress and the hint pages start empty.
    void writeScreens(const std::string& hud, const std::string& elves) {
        const auto& f = folder_.folder();
        f.write("data/menu/interface.ini", hud);
        for (const char* layout : {"data/menu/hint.ini", "data/menu/game.ini", "data/menu/statistics.ini"})
            f.write(layout, kPlayWholeScreen);
        f.write("data/dwarfs/dwarfs.ini", elves);
        iniReleaseAll();
        Game::balance = Game::sBalance{};
        currentProgress() = sProgress{};
        Game::hintsLoad("data/none.ini");
    }
    void TearDown() override {
        game_.reset();
        currentProgress() = sProgress{};
        Game::balance = Game::sBalance{};
        iniReleaseAll();
    }
    // The level with its hint dialogs closed, as a player starts it.
    Game::cGame& play(int level) {
        game_.reset(Game::makeGame(level));
        while (game_->hintOpen)
            game_->OnCommand(game_->FindChild("Hint"));
        return *game_;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            game_->Update(25);
    }

    ScratchCurrentFolder folder_;
    std::unique_ptr<Game::cGame> game_;
};

} // namespace tt::test
