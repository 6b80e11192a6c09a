// Golden screenshots of the shipped data: the real executable draws a screen from an input
// script, and the picture must match the one kept under tests/golden/; a run with a device
// fault must match an undisturbed run exactly.
#include "platform/sanitizer_build.h"
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include <unistd.h>

namespace {

using tt::test::GameFolder;
using tt::test::Picture;

struct Golden {
    const char* name; // tests/golden/<name>.png and <name>.input
    std::vector<std::string> args;
    int frame;          // the frame whose picture is compared
    const char* change; // "VARIABLE=value" set for the run (a device fault, a drawing switch), or null
    const char* label;  // the test's name
    // A level file of tests/golden/ played as level 1 in place of the shipped one, or null.
    const char* level = nullptr;
};

void PrintTo(const Golden& g, std::ostream* os) { *os << g.label; }

// Pixels whose channels differ by more than `channelTolerance`.
int differingPixels(const tt::test::Picture& a, const tt::test::Picture& b, int channelTolerance) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            int d = int(a.pixels[i] >> shift & 255) - int(b.pixels[i] >> shift & 255);
            if (std::abs(d) > channelTolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The picture of frame g.frame of a run of the real executable with the screen's input
// script, at 25 ms of game time a frame (the pictures do not depend on the machine's speed).
tt::test::Picture screenOf(const Golden& g, const char* change, const std::string& label) {
    const std::string golden = std::string(TT_SOURCE_DIR) + "/tests/golden/" + g.name;
    GameFolder game;
    game.copyShippedData();
    if (g.level)
        game.writeFile("data/maps/map1.ini",
                       tt::test::readFile(std::string(TT_SOURCE_DIR) + "/tests/golden/" + g.level));
    // One name per screen and run: copies of the game with one name refuse to run side by side.
    game.writeGameIni("[main]\r\nname=Golden " + label + " " + std::to_string(getpid()) + "\r\nxs=1024\r\nys=768\r\n");
    std::vector<std::string> args = g.args;
    // A screen that shows a player's progress starts from the player file kept beside it.
    if (std::string profile = tt::test::readFile(golden + ".profile.ini"); !profile.empty()) {
        game.writeFile("players/profile.ini", profile);
        args.insert(args.end(), {"--player-data", game.path() + "/players"});
    }
    std::string shot = game.path() + "/shot.png";
    for (const std::string& extra : {std::string("--input"), golden + ".input", std::string("--frame-ms"),
                                     std::string("25"), std::string("--frames"), std::to_string(g.frame + 1),
                                     std::string("--screenshot"), std::to_string(g.frame) + ":" + shot})
        args.push_back(extra);
    std::string variable = change ? std::string(change, std::strchr(change, '=')) : "";
    if (change)
        setenv(variable.c_str(), std::strchr(change, '=') + 1, 1);
    auto result = game.run(args);
    if (change)
        unsetenv(variable.c_str());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("[file not found]"), std::string::npos) << result.output;
    tt::test::Picture picture = tt::test::loadPng(shot);
    EXPECT_GT(picture.width, 0) << "no screenshot from " << label;
    if (std::getenv("TT_KEEP_TEST_FOLDERS")) {
        std::string kept = "/tmp/tt-golden-" + label + ".png";
        std::system(("cp '" + shot + "' '" + kept + "'").c_str());
        std::printf("picture kept in %s\n", kept.c_str());
    }
    return picture;
}

class GoldenScreens : public ::testing::TestWithParam<Golden> {};

#if defined(TT_ADDRESS_SANITIZER) || defined(TT_THREAD_SANITIZER)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

// Against the kept picture, within a small tolerance: another Mesa version may round a few
// pixels differently. With a device fault or a drawing switch, the picture must be exactly
// that of a plain run of the same build.
TEST_P(GoldenScreens, MatchTheKeptPicture) {
    const Golden& g = GetParam();
    if (g.change) {
        Picture plain = screenOf(g, nullptr, std::string(g.label) + "-plain");
        Picture changed = screenOf(g, g.change, g.label);
        ASSERT_EQ(changed.width, plain.width);
        ASSERT_EQ(changed.height, plain.height);
        EXPECT_EQ(differingPixels(changed, plain, 0), 0) << "pixels that " << g.change << " changed";
        return;
    }
    if (kSanitizerBuild) {
        // The kept pictures are compared in the g++ build. Under a sanitizer the same run
        // goes through all of the game's own code without OpenGL (PLAT_GPU=null fills every
        // texture and vertex as usual and reads back a black picture): Mesa's rasterizer is
        // not instrumented, so drawing would add no check, and it is most of the run's time.
        setenv("PLAT_GPU", "null", 1);
        Picture headless = screenOf(g, nullptr, g.label);
        unsetenv("PLAT_GPU");
        EXPECT_EQ(headless.width, 1024) << "no picture of frame " << g.frame;
        EXPECT_EQ(headless.height, 768) << "no picture of frame " << g.frame;
        return;
    }
    Picture got = screenOf(g, nullptr, g.label);
    Picture want = tt::test::loadPng(std::string(TT_SOURCE_DIR) + "/tests/golden/" + g.name + ".png");
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    EXPECT_LE(differingPixels(got, want, 8), got.width * got.height / 200) << "pixels differ from " << g.name << ".png";
}

const std::vector<std::string> kKit = {"--layout-preview", "data/menu/kit.ini"};
// An effect of the catalogue at a fixed seed: it moves one step a frame, so frame N is fixed.
std::vector<std::string> effect(const char* name) { return {"--effect-preview", name, "--seed", "1"}; }

const std::vector<std::string> kLevel1 = {"--level-preview", "1"};
// The first level of the two later looks: the forest at dusk and the North Pole at night.
const std::vector<std::string> kLevel11 = {"--level-preview", "11"};
const std::vector<std::string> kLevel21 = {"--level-preview", "21"};
const std::vector<std::string> kMainMenu = {"--layout-preview", "data/menu/main.ini"};
const std::vector<std::string> kLevelDisplay = {"--layout-preview", "data/menu/interface.ini"};
const std::vector<std::string> kLevelOne = {"--level", "1", "--seed", "5"};

INSTANTIATE_TEST_SUITE_P(
    ShippedData, GoldenScreens,
    ::testing::Values(
        Golden{"kit_menu", kKit, 9, nullptr, "kit_menu"}, Golden{"level1", kLevel1, 3, nullptr, "level1"},
        Golden{"level11", kLevel11, 3, nullptr, "level11"}, Golden{"level21", kLevel21, 3, nullptr, "level21"},
        // An elf walks the path the script drags towards the sledge.
        Golden{"level1_path", {"--level-run", "1", "--seed", "1"}, 500, nullptr, "level1_path"},
        // A bonus on its place, its flares turning, and the gift thief on his way.
        Golden{"level_thief", {"--level-run", "1", "--seed", "1"}, 130, nullptr, "level_thief", "level_thief.ini"},
        // Level 1 in play: both hints clicked away, the first elf led into the
        // sledge, the HUD counting its gift and the score.
        Golden{"level1_play", {"--level", "1", "--seed", "1"}, 1100, nullptr, "level1_play"},
        // The level lost: two elves met in the middle; the level dims round them and the red
        // ring of their collision; the pause and speed buttons gone.
        Golden{"level_lost", {"--level", "1", "--seed", "1"}, 600, nullptr, "level_lost", "level_lost.ini"},
        Golden{"effect_secret", effect("SecretFound"), 12, nullptr, "effect_secret"},
        Golden{"effect_star", effect("SecretFoundStar"), 20, nullptr, "effect_star"},
        Golden{"effect_snow", effect("snow"), 500, nullptr, "effect_snow"},
        Golden{"main_menu", kMainMenu, 9, nullptr, "main_menu"},
        Golden{"level_display", kLevelDisplay, 9, nullptr, "level_display"},
        // The game as started: the logo clicked away, the loading, the main menu...
        Golden{"menu_first", {}, 140, nullptr, "menu_first"},
        // ...and the options window over it.
        Golden{"options", {}, 190, nullptr, "options"},
        // The player screen with three players, two of them typed in...
        Golden{"players", {}, 270, nullptr, "players"},
        // ...and the name entry with a name being typed.
        Golden{"player_name", {}, 190, nullptr, "player_name"},
        // Level 1 paused: the in-game menu over it, and the question before leaving.
        Golden{"game_menu", kLevelOne, 230, nullptr, "game_menu"},
        Golden{"game_exit", kLevelOne, 240, nullptr, "game_exit"},
        // The menu's Workshop: the room of a new player, and of one who found
        // every secret of every level.
        Golden{"room_empty", {"--seed", "1"}, 180, nullptr, "room_empty"},
        Golden{"room_items", {"--seed", "1"}, 180, nullptr, "room_items"},
        // The level map of a new player, the snowflake turned part of the way.
        Golden{"map", {}, 190, nullptr, "map"},
        // A new player's first level won: the results with the stamp and buttons.
        Golden{"results_won", {"--seed", "1"}, 880, nullptr, "results_won"},
        // Level 1 lost when two elves ran into each other: the lost stamp, what ended the
        // level under the rows, "Menu" and "Play again".
        Golden{
            "results_lost", {"--level", "1", "--seed", "1", "--steps-per-frame", "4"}, 1230, nullptr, "results_lost"},
        // The device is lost in the middle: a reset keeps every picture...
        Golden{"kit_menu", kKit, 9, "PLAT_GPU_FAULT=lost@5", "kit_menu_after_lost_device"},
        // ...and when the reset fails, every picture is loaded again from its file.
        Golden{"kit_menu", kKit, 9, "PLAT_GPU_FAULT=lost@5,resetfail@5", "kit_menu_after_failed_reset"},
        Golden{"level1", kLevel1, 3, "PLAT_GPU_FAULT=lost@2,resetfail@2", "level1_after_failed_reset"},
        // Rows longer than their pixels.
        Golden{"kit_menu", kKit, 9, "PLAT_GPU_FAULT=pitchpad=16", "kit_menu_with_padded_rows"},
        // The ways of drawing that only save work give the same picture: nearest
        // sampling of 1:1 sprites, merged draws, drawing straight into the window.
        Golden{"kit_menu", kKit, 9, "PLAT_GPU_LINEAR=1", "kit_menu_always_linear"},
        Golden{"level1", kLevel1, 3, "PLAT_GPU_LINEAR=1", "level1_always_linear"},
        Golden{"kit_menu", kKit, 9, "PLAT_GPU_NOBATCH=1", "kit_menu_unmerged"},
        Golden{"level1", kLevel1, 3, "PLAT_GPU_NOBATCH=1", "level1_unmerged"},
        Golden{"kit_menu", kKit, 9, "PLAT_GPU_NODIRECT=1", "kit_menu_off_screen"},
        Golden{"level1", kLevel1, 3, "PLAT_GPU_NODIRECT=1", "level1_off_screen"},
        // The texture pages as layers of shared GL textures or each a GL texture of its own:
        // the menu, a level with a bonus, flares and the thief, and the last level's field.
        Golden{"kit_menu", kKit, 9, "PLAT_GPU_NOSHARE=1", "kit_menu_pages_apart"},
        Golden{"level_thief",
               {"--level-run", "1", "--seed", "1"},
               130,
               "PLAT_GPU_NOSHARE=1",
               "level_thief_pages_apart",
               "level_thief.ini"},
        Golden{"level1", {"--level-preview", "30"}, 3, "PLAT_GPU_NOSHARE=1", "level30_pages_apart"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
