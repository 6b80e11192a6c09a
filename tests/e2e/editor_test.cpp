// The level editor in the real executable: a level built with clicks (a way in, the sledge,
// a house and the goal) is saved into the player's own pack, won by the autoplayer from the
// editor's "Try it" and again from its pack on the map; a damaged level file is refused with
// a message, never a crash; the check plays a level in copies of the game.
#include "editor/level_check.h"
#include "editor/level_edit.h"
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using tt::test::GameFolder;

const std::string kBuildScript = std::string(TT_SOURCE_DIR) + "/tests/e2e/data/editor_build.input";

// An empty village field: the background and the wall under the level display.
const char* const kEmptyLevel = "; An empty field to build on.\n\n[Goals]\ngifts=8\nsecrets=0\n\n[Play]\nlook=village\n"
                                "snow=0\n\n[Dwarfs]\nperiodMin=10\nperiodMax=12\nphase=2\ntype1=Elf\nprobability1=1\n"
                                "delay1=0\n\n[Back]\ntype=back\nx=512\ny=384\nlayer=-10\nanim0=Map1_Back\n\n"
                                "[HudWall]\ntype=barrier\nx=512\ny=56\nisCircle=0\nboundXS=512\nboundYS=56\n";

void prepare(GameFolder& game) {
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Editor " + std::to_string(getpid()) +
                      "\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
}

TEST(Editor, ALevelBuiltWithClicksIsWonFromTryItAndFromItsPack) {
    GameFolder game;
    prepare(game);
    game.writeFile("empty.ini", kEmptyLevel);
    const std::string players = game.path() + "/players";
    game.writeFile("players/profgame.ini", "[Players]\r\namount=1\r\nplayer1=Holly\r\ncurrent=0\r\n");
    setenv("PLAT_GPU", "null", 1);
    const tt::test::RunResult run =
        game.run({"--edit", game.path() + "/empty.ini", "--input", kBuildScript, "--autoplay", "--seed", "1",
                  "--steps-per-frame", "8", "--player-data", players},
                 120);
    unsetenv("PLAT_GPU");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: level 1 won after "), std::string::npos) << run.output;

    // The level went into the own pack under the name of the file it came from, which stays
    // as it was.
    EXPECT_EQ(tt::test::readFile(game.path() + "/empty.ini"), kEmptyLevel);
    const std::string saved = tt::test::readFile(players + "/levels/my-levels/empty.ini");
    for (const char* line : {"[Source]\ntype=source\nx=-16\ny=420\ndir_x=1\ndir_y=0", "[Sledge]\ntype=sledge\nx=700",
                             "[Reindeer]\ntype=deers\nx=875", "[House]\ntype=house\nx=860\ny=200", "[HouseWalls]",
                             "[Goals]\ngifts=3\n", "; An empty field to build on.\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in:\n" << saved;
    EXPECT_NE(tt::test::readFile(players + "/levels/my-levels/pack.ini").find("empty.ini"), std::string::npos);
    // Nothing of the try is kept for the player: no stars, no kept run of "level 1".
    const std::string profile = tt::test::readFile(players + "/profile.ini");
    const size_t stars = profile.find("stars_level1=");
    EXPECT_TRUE(stars == std::string::npos || profile.compare(stars, 14, "stars_level1=0") == 0) << profile;
    EXPECT_EQ(profile.find("levelMax=2"), std::string::npos) << profile;
    EXPECT_FALSE(std::filesystem::exists(players + "/replays/Holly-level1.txt"));

    // The own pack passes the data checker's pack checks.
    const std::string log = game.path() + "/datacheck.txt";
    const std::string check = std::string("'") + TT_BUILD_DIR + "/datacheck' --pack-folder '" + players +
                              "/levels/my-levels' '" + TT_SOURCE_DIR + "' > '" + log + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << tt::test::readFile(log);
    EXPECT_NE(tt::test::readFile(log).find("the level pack is whole"), std::string::npos) << tt::test::readFile(log);

    // On the map, "Level packs" offers it (the second row, after the game's own levels); chosen
    // there with clicks, the autoplayer wins its level starting from the main menu.
    game.writeFile("choose.input", "5 click left 500 400\n150 move 512 270\n155 click left 512 270\n"
                                   "175 move 890 728\n176 click left 890 728\n"
                                   "195 move 342 376\n196 click left 342 376\n225 close\n");
    const tt::test::RunResult chose = game.run(
        {"--frames", "240", "--frame-ms", "25", "--player-data", players, "--input", game.path() + "/choose.input"});
    ASSERT_EQ(chose.exitCode, 0) << chose.output;
    ASSERT_NE(tt::test::readFile(players + "/profile.ini").find("Holly_pack=my-levels"), std::string::npos)
        << tt::test::readFile(players + "/profile.ini");
    const std::string report = game.path() + "/report.txt";
    setenv("PLAT_GPU", "null", 1);
    const tt::test::RunResult won = game.run({"--autoplay", "--seed", "1", "--steps-per-frame", "8", "--frames", "700",
                                              "--player-data", players, "--autoplay-report", report},
                                             120);
    unsetenv("PLAT_GPU");
    EXPECT_EQ(won.exitCode, 0) << won.output;
    EXPECT_EQ(tt::test::readFile(report).rfind("autoplay: level 1 won after ", 0), 0u)
        << tt::test::readFile(report) << won.output;
}

TEST(Editor, ALevelFileThatIsNoLevelIsRefusedWithAMessage) {
    GameFolder game;
    prepare(game);
    game.writeFile("broken.ini", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    game.writeFile("goals.ini", "[Goals]\ngifts=3\n");
    const struct {
        std::string file;
        const char* says;
    } cases[] = {{game.path() + "/broken.ini", "is not a text file"},
                 {game.path() + "/goals.ini", "holds no level objects"},
                 {game.path() + "/missing.ini", "there is no level file"},
                 {"99", "there is no level file data/maps/map99.ini"}};
    setenv("PLAT_GPU", "null", 1);
    for (const auto& c : cases) {
        const tt::test::RunResult run =
            game.run({"--edit", c.file, "--frames", "5", "--player-data", game.path() + "/players"}, 60);
        EXPECT_EQ(run.exitCode, 2) << c.file << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    unsetenv("PLAT_GPU");
}

TEST(Editor, TheCheckPlaysTheLevelInCopiesOfTheGame) {
    GameFolder game;
    prepare(game);
    Editor::cLevelEdit level;
    level.New(Editor::LOOK_VILLAGE);
    for (const Editor::sPaletteKind& kind : Editor::paletteKinds()) {
        if (kind.role == Editor::ROLE_SOURCE)
            level.Place(kind, 8, 430);
        if (kind.role == Editor::ROLE_SLEDGE)
            level.Place(kind, 700, 430);
    }
    Editor::sLevelSettings settings = level.Settings();
    settings.gifts = 1;
    level.SetSettings(settings);
    game.writeFile("mine.ini", level.Text());
    // The copies run in the game folder, as the editor's do.
    tt::test::CurrentFolder here(game.path());
    Editor::cLevelCheck check;
    ASSERT_TRUE(check.Start(tt::test::gameExecutablePath(), game.path() + "/mine.ini", 3));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (check.Running() && std::chrono::steady_clock::now() < limit) {
        check.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(check.Running());
    const Editor::sCheckSummary summary = check.Summary();
    EXPECT_EQ(summary.plays, 3);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(summary.won, 3);
    EXPECT_GT(summary.difficulty, 0);
}

} // namespace
