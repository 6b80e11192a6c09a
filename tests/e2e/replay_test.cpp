// Kept runs: the autoplayer wins level 1 in the real executable, the win is kept in the
// player-data folder's replays/, and watching it with --replay ends on the win's last
// picture. Replays of another version, of other data or damaged are refused with a message
// and exit status 2.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tt::test::GameFolder;

struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
// The controls only a watched run shows (data/menu/interface.ini: Replay, ReplayLeave), the
// label with the shadow of its text.
const Box kWatchControls[] = {{12, 706, 172, 768}, {940, 690, 1012, 762}};

// The box around every differing pixel outside the watching's own controls.
Box differenceOutsideWatchControls(const tt::test::Picture& a, const tt::test::Picture& b) {
    Box box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const bool own = std::any_of(std::begin(kWatchControls), std::end(kWatchControls),
                                         [&](const Box& c) { return c.holds(x, y); });
            if (!own && a.at(x, y) != b.at(x, y))
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
        }
    return box;
}

std::string replaceLine(std::string text, const std::string& key, const std::string& line) {
    const size_t at = text.find("\n" + key + " ");
    const size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, line);
}

// Where the last recorded press, release or move of a replay's text put the pointer.
bool lastPointer(const std::string& text, int* x, int* y) {
    bool found = false;
    size_t at = 0;
    while ((at = text.find('\n', at)) != std::string::npos) {
        ++at;
        char kind[16];
        int step = 0, px = 0, py = 0;
        if (std::sscanf(text.c_str() + at, "%d %15s %d %d", &step, kind, &px, &py) == 4 &&
            (!std::strcmp(kind, "move") || !std::strcmp(kind, "down") || !std::strcmp(kind, "up"))) {
            *x = px;
            *y = py;
            found = true;
        }
    }
    return found;
}

class KeptRun : public ::testing::Test {
protected:
    void SetUp() override {
        game_.copyShippedData();
        game_.writeGameIni("[main]\r\nname=Replay " + std::to_string(getpid()) + "\r\nxs=1024\r\nys=768\r\n");
    }
    tt::test::RunResult play(std::vector<std::string> args) const {
        args.insert(args.end(), {"--player-data", folder(), "--steps-per-frame", "100"});
        return game_.run(args);
    }
    std::string folder() const { return game_.path() + "/player"; }
    std::string kept() const { return folder() + "/replays/Player-level1.txt"; }
    GameFolder game_;
};

// The win's last picture is the replay's, pointer and all (the watcher's own pointer aside), but
// for the watching's controls; without its input the same file ends elsewhere.
TEST_F(KeptRun, WatchingEndsOnTheWinsLastPicture) {
    const std::string won = game_.path() + "/won.png", watched = game_.path() + "/watched.png";
    auto win = play({"--level", "1", "--autoplay", "--seed", "1", "--screenshot", "last:" + won});
    ASSERT_EQ(win.exitCode, 0) << win.output;
    const std::string text = tt::test::readFile(kept());
    ASSERT_EQ(text.rfind("tinsel-trails replay 1\n", 0), 0u) << "no replay kept:\n" << win.output;
    EXPECT_NE(text.find("\nlevel 1\n"), std::string::npos);
    EXPECT_NE(text.find(" down "), std::string::npos) << "the autoplayer's presses are kept";

    auto replay = play({"--replay", kept(), "--screenshot", "last:" + watched});
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    tt::test::Picture a = tt::test::loadPng(won), b = tt::test::loadPng(watched);
    ASSERT_EQ(a.width, 1024);
    ASSERT_EQ(b.width, a.width);
    ASSERT_EQ(b.height, a.height);
    const Box diff = differenceOutsideWatchControls(a, b);
    EXPECT_LE(diff.x1 - diff.x0, 48) << "the pictures differ beyond the pointer";
    EXPECT_LE(diff.y1 - diff.y0, 48) << "the pictures differ beyond the pointer";
    EXPECT_GT(tt::test::differingIn(a, b, kWatchControls[0].x0, kWatchControls[0].y0, kWatchControls[0].x1,
                                    kWatchControls[0].y1),
              100u)
        << "the watched run does not say it is a replay";
    // The recorded pointer is drawn where the player's was (its sparkle may be at another frame).
    int px = 0, py = 0;
    ASSERT_TRUE(lastPointer(text, &px, &py));
    const Box pointer{px - 16, py - 9, px + 44, py + 51};
    EXPECT_LT(tt::test::differingIn(a, b, pointer.x0, pointer.y0, pointer.x1, pointer.y1), 200u)
        << "the recorded pointer is not drawn at " << px << "," << py;

    // The same header without the events: the elves walk on undirected.
    const std::string unplayed = folder() + "/unplayed.txt";
    game_.writeFile("player/unplayed.txt", text.substr(0, text.find("events\n") + 7) + "end\n");
    auto idle = play({"--replay", unplayed, "--screenshot", "last:" + game_.path() + "/idle.png"});
    ASSERT_EQ(idle.exitCode, 0) << idle.output;
    const Box idleDiff = differenceOutsideWatchControls(a, tt::test::loadPng(game_.path() + "/idle.png"));
    EXPECT_GT(idleDiff.x1 - idleDiff.x0, 48) << "the input made no difference: the test proves nothing";
    EXPECT_GT(tt::test::differingIn(a, tt::test::loadPng(game_.path() + "/idle.png"), pointer.x0, pointer.y0,
                                    pointer.x1, pointer.y1),
              400u)
        << "without recorded input no pointer is drawn there";

    // A better run kept stays: a second win does not replace it.
    const std::string better = replaceLine(text, "score", "score 99999");
    game_.writeFile("player/replays/Player-level1.txt", better);
    setenv("PLAT_GPU", "null", 1);
    auto again = play({"--level", "1", "--autoplay", "--seed", "2"});
    unsetenv("PLAT_GPU");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(tt::test::readFile(kept()), better);

    // Replays that cannot be watched say why instead of showing another game.
    struct Refused {
        const char* label;
        std::string file;
        const char* said;
    };
    const Refused refused[] = {
        {"another version", replaceLine(text, "version", "version 0.0.1"), "another version of the game (0.0.1)"},
        {"other data", replaceLine(text, "data", "data 0123456789abcdef"), "other game data"},
        {"cut short", text.substr(0, text.size() / 2), "damaged"},
        {"not a replay", "seed 1\n10 click left 5 5\n", "damaged"},
    };
    for (const Refused& r : refused) {
        game_.writeFile("player/refused.txt", r.file);
        setenv("PLAT_GPU", "null", 1);
        auto run = play({"--replay", folder() + "/refused.txt"});
        unsetenv("PLAT_GPU");
        EXPECT_EQ(run.exitCode, 2) << r.label << "\n" << run.output;
        EXPECT_NE(run.output.find(r.said), std::string::npos) << r.label << "\n" << run.output;
    }
}

} // namespace
