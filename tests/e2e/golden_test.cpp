// Golden screenshots of the shipped data: the real executable draws a screen from an input
// script, and the picture must match the one kept under tests/golden/ within a small
// tolerance (another Mesa version may round a few pixels differently).
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

using tt::test::GameFolder;
using tt::test::Picture;

struct Golden {
    const char* name; // tests/golden/<name>.png and <name>.input
    std::vector<std::string> args;
    int frame;            // the frame whose picture is compared
    const char* gpuFault; // PLAT_GPU_FAULT for the run, or null
    const char* label;    // the test's name
};

// Pixels whose channels differ by more than `channelTolerance`.
int differingPixels(const Picture& a, const Picture& b, int channelTolerance) {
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

class GoldenScreens : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenScreens, MatchTheKeptPicture) {
    const Golden& g = GetParam();
    const std::string golden = std::string(TT_SOURCE_DIR) + "/tests/golden/" + g.name;
    GameFolder game;
    game.copyShippedData();
    // One name per screen and run: copies of the game with one name refuse to run side by side.
    game.writeGameIni("[main]\r\nname=Golden " + std::string(g.label) + " " + std::to_string(getpid()) +
                      "\r\nxs=1024\r\nys=768\r\n");
    std::vector<std::string> args = g.args;
    std::string shot = game.path() + "/shot.png";
    for (const std::string& extra :
         {std::string("--input"), golden + ".input", std::string("--frames"), std::to_string(g.frame + 1),
          std::string("--screenshot"), std::to_string(g.frame) + ":" + shot})
        args.push_back(extra);
    if (g.gpuFault)
        setenv("PLAT_GPU_FAULT", g.gpuFault, 1);
    auto result = game.run(args);
    unsetenv("PLAT_GPU_FAULT");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("[file not found]"), std::string::npos) << result.output;

    Picture got = tt::test::loadPng(shot), want = tt::test::loadPng(golden + ".png");
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int differing = differingPixels(got, want, 8);
    if (differing > got.width * got.height / 200 && std::getenv("TT_KEEP_TEST_FOLDERS"))
        std::printf("picture kept in %s\n", shot.c_str());
    EXPECT_LE(differing, got.width * got.height / 200) << "pixels differ from " << golden << ".png";
}

const std::vector<std::string> kKit = {"--layout-preview", "data/menu/kit.ini"};
// An effect of the catalogue at a fixed seed: it moves one step a frame, so frame N is fixed.
std::vector<std::string> effect(const char* name) { return {"--effect-preview", name, "--seed", "1"}; }

INSTANTIATE_TEST_SUITE_P(ShippedData, GoldenScreens,
                         ::testing::Values(Golden{"kit_menu", kKit, 9, nullptr, "kit_menu"},
                                           Golden{"level1", {"--level-preview", "1"}, 3, nullptr, "level1"},
                                           // An elf walks the path the script drags towards the sledge.
                                           Golden{"level1_path", {"--level-run", "1", "--seed", "1"}, 500, nullptr,
                                                  "level1_path"},
                                           Golden{"effect_secret", effect("SecretFound"), 12, nullptr, "effect_secret"},
                                           Golden{"effect_star", effect("SecretFoundStar"), 20, nullptr, "effect_star"},
                                           Golden{"effect_snow", effect("snow"), 500, nullptr, "effect_snow"},
                                           // The device is lost in the middle: a reset keeps every picture...
                                           Golden{"kit_menu", kKit, 9, "lost@5", "kit_menu_after_lost_device"},
                                           // ...and when the reset fails, every picture is loaded again from its file.
                                           Golden{"kit_menu", kKit, 9, "lost@5,resetfail@5",
                                                  "kit_menu_after_failed_reset"}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
