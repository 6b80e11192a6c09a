// The player screen from the main menu with typed keys: a new player is made, a taken name
// and a name too long are dealt with, and after a restart the roster is the one left, where
// a player is then chosen and another deleted.
#include "support/game_run.h"
#include "support/picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tt::test::differingIn;

using tt::test::GameFolder;

// Past the logo with a click, then the main menu's "Players" at (384, 318) to (640, 390).
const std::string kOpenPlayers = "5 click left 500 400\n150 move 512 354\n155 click left 512 354\n";

TEST(WholeProgramPlayers, ANewPlayerTypedInIsInTheRosterAfterARestart) {
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Players Test\r\nxs=1024\r\nys=768\r\nAlwaysActive=1\r\n");
    const std::string players = game.path() + "/players";
    // "New player" stands in the second place, (412, 326) to (612, 386). "Player" is taken:
    // Enter keeps the entry open; the name is typed again, cut at eight letters, and taken.
    game.writeFile("create.input", kOpenPlayers + "170 move 512 356\n175 click left 512 356\n"
                                                  "186 text Playe\n192 text r\n195 key Return\n"
                                                  "205 key Backspace\n205 key Backspace\n205 key Backspace\n"
                                                  "205 key Backspace\n205 key Backspace\n205 key Backspace\n"
                                                  "210 text Snow flakes\n220 key Return\n");
    auto create = game.run({"--frames", "300", "--frame-ms", "25", "--player-data", players, "--input",
                            game.path() + "/create.input", "--screenshot", "170:" + game.path() + "/before.png",
                            "--screenshot", "190:" + game.path() + "/entry.png", "--screenshot",
                            "200:" + game.path() + "/taken.png", "--screenshot", "215:" + game.path() + "/long.png",
                            "--screenshot", "260:" + game.path() + "/after.png"});
    ASSERT_EQ(create.exitCode, 0) << create.output;
    std::string roster = tt::test::readFile(players + "/profgame.ini");
    EXPECT_NE(roster.find("amount=2"), std::string::npos) << roster;
    EXPECT_NE(roster.find("player1=Player"), std::string::npos) << roster;
    EXPECT_NE(roster.find("player2=Snowflak"), std::string::npos) << roster;
    EXPECT_NE(roster.find("current=1"), std::string::npos) << roster;
    EXPECT_NE(tt::test::readFile(players + "/profile.ini").find("[Snowflak]"), std::string::npos);

    tt::test::Picture before = tt::test::loadPng(game.path() + "/before.png");
    tt::test::Picture entry = tt::test::loadPng(game.path() + "/entry.png");
    tt::test::Picture taken = tt::test::loadPng(game.path() + "/taken.png");
    tt::test::Picture after = tt::test::loadPng(game.path() + "/after.png");
    ASSERT_EQ(before.width, 1024) << create.output;
    ASSERT_EQ(entry.width, 1024);
    ASSERT_EQ(taken.width, 1024);
    ASSERT_EQ(after.width, 1024);
    EXPECT_GT(differingIn(before, entry, 232, 204, 792, 564), 100000u) << "no name entry";
    // "Playe" can be taken, "Player" cannot: "OK" (384, 454) to (632, 526) goes, and the line
    // above the box says why.
    EXPECT_GT(differingIn(entry, taken, 384, 454, 632, 526), 5000u) << "OK still offered for a taken name";
    EXPECT_GT(differingIn(entry, taken, 272, 268, 752, 318), 500u) << "no message for a taken name";
    // The player screen stays open, the new player in the second place and "New player"
    // moved on to the third, (632, 326) to (832, 386).
    EXPECT_LT(differingIn(before, after, 152, 114, 872, 300), 5000u) << "the player screen closed";
    EXPECT_GT(differingIn(before, after, 632, 326, 832, 386), 10000u) << "the new player is not listed";

    // After a restart: "Player" (192, 326) to (392, 386) is chosen, then deleted after the
    // question ("Yes" at (248, 454) to (504, 526)), and "Done" (520, 570) to (768, 636).
    game.writeFile("delete.input", kOpenPlayers + "175 move 292 356\n180 click left 292 356\n"
                                                  "185 move 380 603\n190 click left 380 603\n"
                                                  "200 move 376 490\n205 click left 376 490\n"
                                                  "220 move 644 603\n225 click left 644 603\n");
    auto remove = game.run({"--frames", "260", "--frame-ms", "25", "--player-data", players, "--input",
                            game.path() + "/delete.input", "--screenshot", "170:" + game.path() + "/restart.png",
                            "--screenshot", "198:" + game.path() + "/question.png"});
    ASSERT_EQ(remove.exitCode, 0) << remove.output;
    tt::test::Picture restart = tt::test::loadPng(game.path() + "/restart.png");
    ASSERT_EQ(restart.width, 1024) << remove.output;
    // Both players are back as buttons: "New player" has moved on to the third place.
    EXPECT_GT(differingIn(before, restart, 412, 326, 832, 386), 10000u) << "the new player is not listed";
    EXPECT_GT(differingIn(restart, tt::test::loadPng(game.path() + "/question.png"), 232, 204, 792, 564), 100000u)
        << "no question before deleting";
    roster = tt::test::readFile(players + "/profgame.ini");
    EXPECT_NE(roster.find("amount=1"), std::string::npos) << roster;
    EXPECT_NE(roster.find("player1=Snowflak"), std::string::npos) << roster;
    EXPECT_NE(roster.find("current=0"), std::string::npos) << roster;
}

} // namespace
