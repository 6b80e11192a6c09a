// The replay file: what is written reads back the same, and a file that is not a whole
// replay is refused with the line that is wrong.
#include "files/ini.h"
#include "game/replay.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Game::sReplay;
using Game::sReplayEvent;

sReplay sample() {
    sReplay r;
    r.version = "1.2.3";
    r.data = "0123456789abcdef";
    r.level = 7;
    r.loadSeed = 4294967295u;
    r.playSeed = 12;
    r.score = 1450;
    r.steps = 900;
    r.events = {{sReplayEvent::Move, 0, 10, 20},    {sReplayEvent::Down, 3, -5, 767}, {sReplayEvent::Up, 3, 0, 0},
                {sReplayEvent::RightDown, 4, 1, 2}, {sReplayEvent::Pause, 10, 0, 0},  {sReplayEvent::Resume, 10, 0, 0},
                {sReplayEvent::Speed, 11, 2, 0},    {sReplayEvent::Win, 900, 0, 0}};
    return r;
}

TEST(ReplayFile, ReadsBackWhatIsWritten) {
    const sReplay r = sample();
    sReplay back;
    std::string why;
    ASSERT_TRUE(Game::replayParse(Game::replayFormat(r), &back, &why)) << why;
    EXPECT_EQ(back, r);
}

struct Damaged {
    const char* label;
    std::string from, to; // the sample's text with `from` replaced by `to`
    const char* said;
};

class DamagedReplay : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedReplay, IsRefusedWithItsLine) {
    const Damaged& d = GetParam();
    std::string text = Game::replayFormat(sample());
    const size_t at = text.find(d.from);
    ASSERT_NE(at, std::string::npos) << d.label;
    text.replace(at, d.from.size(), d.to);
    sReplay out = sample();
    out.level = 99;
    std::string why;
    EXPECT_FALSE(Game::replayParse(text, &out, &why)) << d.label;
    EXPECT_NE(why.find(d.said), std::string::npos) << d.label << ": " << why;
    EXPECT_EQ(out.level, 99) << "a refused file leaves the replay as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedReplay,
    ::testing::Values(Damaged{"another format", "replay 1", "replay 2", "line 1: not a replay"},
                      Damaged{"cut short", "\nend\n", "\n", "ends early"},
                      Damaged{"no seed", "seed 4294967295 12\n", "", "no 'seed' line"},
                      Damaged{"seed too large", "seed 4294967295", "seed 4294967296", "line 5: bad 'seed'"},
                      Damaged{"two levels", "level 7\n", "level 7\nlevel 8\n", "a second 'level'"},
                      Damaged{"level 0", "level 7", "level 0", "bad 'level'"},
                      Damaged{"short fingerprint", "data 0123456789abcdef", "data 01", "bad 'data'"},
                      Damaged{"unknown header", "score", "scor", "unknown line 'scor'"},
                      Damaged{"steps backwards", "4 rdown", "2 rdown", "a step from 3"},
                      Damaged{"step beyond the end", "900 win", "901 win", "to 900"},
                      Damaged{"unknown event", "4 rdown", "4 wheel", "unknown event 'wheel'"},
                      Damaged{"mouse without y", "0 move 10 20", "0 move 10", "bad values for 'move'"},
                      Damaged{"speed 3", "speed 2", "speed 3", "bad values for 'speed'"},
                      Damaged{"number with letters", "3 up 0 0", "3 up 0 0x", "bad values for 'up'"},
                      Damaged{"text after the end", "end\n", "end\n1 move 0 0\n", "after the end"}),
    [](const ::testing::TestParamInfo<Damaged>& info) {
        std::string name = info.param.label;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace

namespace {

// A level pack's level 1 is not the game's own level 1: their kept runs live apart, and the
// map's "Watch" in either finds only its own (a shared run of the game's level 1 dropped into
// replays/ is not offered in a pack).
TEST(ReplayFolders, APacksRunsAreKeptApartFromTheGamesOwn) {
    tt::test::ScratchFolder scratch{"replay-folders"};
    const std::string before = iniPlayerDataFolder();
    iniSetPlayerDataFolder(scratch.path().c_str());
    const std::string own = Game::replayFileFor("Holly", 1);
    EXPECT_EQ(own, scratch.path() + "/replays/Holly-level1.txt");
    sReplay shared = sample();
    shared.level = 1;
    scratch.write("replays/shared.txt", Game::replayFormat(shared));
    EXPECT_EQ(Game::replayFileToWatch("Holly", 1), scratch.path() + "/replays/shared.txt");

    Game::replayUsePack("snow-0000abcd");
    const std::string packs = Game::replayFileFor("Holly", 1);
    EXPECT_EQ(packs, scratch.path() + "/replays/pack-snow-0000abcd/Holly-level1.txt");
    EXPECT_EQ(Game::replayFileToWatch("Holly", 1), "") << "the game's own level 1 offered in the pack";
    scratch.write("replays/pack-snow-0000abcd/Holly-level1.txt", Game::replayFormat(shared));
    EXPECT_EQ(Game::replayFileToWatch("Holly", 1), packs);

    Game::replayUsePack("");
    EXPECT_EQ(Game::replayFileToWatch("Holly", 1), scratch.path() + "/replays/shared.txt");
    iniSetPlayerDataFolder(before.c_str());
}

} // namespace
