// The roster of players and the current player's progress, on real player files.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/ini.h"
#include "files/log.h"
#include "files/name_hash.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "support/scratch.h"

namespace {

// Each call of the volume hook in order, as volume and channel. In the tests below channel 1
// carries music and channel 0 sound.
std::vector<std::pair<float, int>> g_volumes;
void recordVolume(float volume, int channel) { g_volumes.emplace_back(volume, channel); }

// Gives each test an empty roster, no cached ini files and a player-data folder of its own.
// Roster, ini cache and volume hook are global, so they are reset on both sides of a test.
class Profiles : public ::testing::Test {
protected:
    void SetUp() override {
        iniReleaseAll();
        iniSetPlayerDataFolder(folder_.c_str());
        rosterClear();
        g_volumes.clear();
        progressSetVolumeHook(recordVolume);
    }
    void TearDown() override {
        progressSetVolumeHook(nullptr);
        rosterClear();
        iniReleaseAll();
    }
    void writeProfile(const std::string& text) {
        ASSERT_TRUE(plat::writeFileAtomic(folder_ + "/profile.ini", text.data(), text.size()));
        // The file was written without going through the ini code, so cached contents must go or
        // the next load could miss the new text.
        iniReleaseAll();
    }
    // A stored value as the file holds it now (read fresh from disk).
    std::string stored(const char* file, const char* section, const char* key) {
        iniReleaseAll();
        // The default tells a key that is absent from one stored with an empty value.
        return iniGetString((folder_ + "/" + file).c_str(), section, key, "<missing>");
    }
    tt::test::ScratchFolder scratch_;
    // Must stay below scratch_: members are initialised in the order they are declared, and this
    // one asks scratch_ for its path.
    std::string folder_ = scratch_.path();
};

// --- reading stored values --------------------------------------------------------------

struct StoredCase {
    // The key without the "Snowy_" in front, which the test adds.
    const char* key;
    const char* value;
    int expected;
};

class StoredInts : public Profiles, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredInts, OutOfRangeOrEmptyGivesTheDefault) {
    const StoredCase& c = GetParam();
    writeProfile(std::string("[Snowy]\r\nSnowy_version=0\r\nSnowy_") + c.key + "=" + c.value + "\r\n");
    sProgress p;
    progressLoad("Snowy", p);
    int got = 0;
    std::string key = c.key;
    if (key == "level")
        got = p.level;
    else if (key == "levelMax")
        got = p.levelMax;
    else if (key == "scores_level3")
        got = p.levelScores[2];
    else if (key == "isMusic")
        got = p.musicOn;
    else if (key == "tips")
        got = p.tips;
    else if (key == "review")
        got = p.review;
    else if (key == "secretsFound4")
        got = p.allSecretsFound[4];
    else if (key == "stars_level2")
        got = p.stars[1];
    EXPECT_EQ(got, c.expected) << c.key << "=" << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredInts,
    ::testing::Values(StoredCase{"level", "31", 1}, // outside 1..30 is the default, not 30
                      StoredCase{"level", "30", 30}, StoredCase{"level", "0", 1}, StoredCase{"level", "", 1},
                      StoredCase{"level", "7abc", 7}, StoredCase{"levelMax", "-3", 1},
                      StoredCase{"scores_level3", "1048575", 1048575},
                      StoredCase{"scores_level3", "-1048575", -1048575}, StoredCase{"scores_level3", "1048576", 0},
                      StoredCase{"isMusic", "0", 0}, StoredCase{"isMusic", "2", 1}, StoredCase{"tips", "-1", 1},
                      StoredCase{"review", "5", 1}, StoredCase{"review", "0", 0}, StoredCase{"secretsFound4", "9", 1},
                      StoredCase{"stars_level2", "3", 3}, StoredCase{"stars_level2", "4", 0},
                      StoredCase{"stars_level2", "-1", 0}, StoredCase{"stars_level2", "", 0}));

TEST_F(Profiles, StoredVolumesOutsideZeroToOneGiveTheDefaults) {
    writeProfile("[Snowy]\r\nSnowy_music=1.5\r\nSnowy_sound=-0.1\r\n");
    sProgress p;
    // Neither default is 0.2, so the checks fail if the load leaves the volumes alone. They also
    // rule out clamping, which would make 1.5 into 1.0 and -0.1 into 0.0.
    p.musicVolume = p.soundVolume = 0.2f;
    progressLoad("Snowy", p);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.7f);
    EXPECT_FLOAT_EQ(p.soundVolume, 1.0f);
}

TEST_F(Profiles, MissingFileGivesInitialValues) {
    sProgress p;
    p.level = 9;
    p.levelScores[0] = 5;
    // Old contents in every kind of field: loading a player with no file must reset the whole
    // struct, lists included, and not just the keys it finds.
    p.knownSecrets.push_back({1, 1});
    progressLoad("Nobody", p);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.levelScores[0], 0);
    EXPECT_TRUE(p.knownSecrets.empty());
    EXPECT_FLOAT_EQ(p.musicVolume, 0.7f);
    EXPECT_EQ(p.musicOn, 1);
}

TEST_F(Profiles, AnEmptyNameReadsAndWritesNothing) {
    sProgress p;
    p.level = 4;
    EXPECT_FALSE(progressOpenName(""));
    EXPECT_FALSE(progressOpen(p)); // p has no name
    progressLoad("", p);
    progressSave("", p);
    // An unknown name would have reset the level to 1; an empty one returns with the struct
    // untouched.
    EXPECT_EQ(p.level, 4);
    EXPECT_FALSE(plat::isFile(folder_ + "/profile.ini"));
}

TEST_F(Profiles, SaveAndLoadKeepEveryField) {
    sProgress out;
    std::snprintf(out.name, sizeof out.name, "Snowy");
    out.level = 12;
    out.levelMax = 14;
    for (int i = 0; i < PROGRESS_LEVELS; ++i)
        out.levelScores[i] = (i + 1) * 1000 - 40000;
    out.allSecretsFound[0] = out.allSecretsFound[29] = 1;
    out.knownSecrets = {{nameHash("secretTree"), 3}, {0xF0000001u, 30}, {nameHash(""), -2}};
    out.shownHints = {4, 8, -15};
    out.musicVolume = 0.25f;
    out.soundVolume = 0.5f;
    out.musicOn = 1;
    out.soundOn = 0;
    out.tips = 0;
    out.review = 1;
    out.stars[0] = 3;
    out.stars[29] = 1;
    progressSave("Snowy", out);
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_level"), "12");
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_scores_level30"), "-10000");
    EXPECT_EQ(stored("profile.ini", "Snowy", "main_name"), "Snowy");
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_version"), "0");

    sProgress in;
    progressLoad("Snowy", in);
    EXPECT_EQ(in.level, 12);
    EXPECT_EQ(in.levelMax, 14);
    for (int i = 0; i < PROGRESS_LEVELS; ++i)
        EXPECT_EQ(in.levelScores[i], out.levelScores[i]) << i;
    EXPECT_EQ(progressPerfectLevels(in), 2);
    EXPECT_EQ(in.allSecretsFound[29], 1);
    ASSERT_EQ(in.knownSecrets.size(), 3u);
    EXPECT_EQ(in.knownSecrets[1].hash, 0xF0000001u);
    EXPECT_EQ(in.knownSecrets[1].level, 30);
    EXPECT_TRUE(progressKnowsSecret("secretTree", in, 3));
    EXPECT_FALSE(progressKnowsSecret("secretTree", in, 4));
    EXPECT_FALSE(progressKnowsSecret("secretRock", in, 3));
    EXPECT_TRUE(progressKnowsSecret("", in, -2));
    EXPECT_EQ(in.shownHints, (std::vector<int32_t>{4, 8, -15}));
    EXPECT_FLOAT_EQ(in.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(in.soundVolume, 0.5f);
    EXPECT_EQ(in.soundOn, 0);
    EXPECT_EQ(in.tips, 0);
    EXPECT_EQ(in.review, 1);
    EXPECT_EQ(in.stars[0], 3);
    EXPECT_EQ(in.stars[1], 0);
    EXPECT_EQ(in.stars[29], 1);
}

TEST_F(Profiles, StarsKeepEachLevelsBestResult) {
    // A profile written before stars existed has none; a better result is kept and written at
    // once, a worse one changes nothing, and levels outside 1..30 are refused.
    writeProfile("[Snowy]\r\nSnowy_version=0\r\nSnowy_level=4\r\n");
    sProgress p;
    std::snprintf(p.name, sizeof p.name, "Snowy");
    progressLoad("Snowy", p);
    for (uint8_t stars : p.stars)
        EXPECT_EQ(stars, 0);
    struct Case {
        int level, stars;
        bool kept;
        const char* stored;
    };
    for (const Case& c : {Case{3, 2, true, "2"}, Case{3, 1, false, "2"}, Case{3, 3, true, "3"}, Case{3, 0, false, "3"},
                          Case{0, 3, false, ""}, Case{31, 3, false, ""}}) {
        EXPECT_EQ(progressSetStars(c.level, c.stars, p), c.kept) << c.level << " " << c.stars;
        if (c.level >= 1 && c.level <= PROGRESS_LEVELS) {
            EXPECT_EQ(stored("profile.ini", "Snowy", ("Snowy_stars_level" + std::to_string(c.level)).c_str()),
                      c.stored);
        }
    }
    sProgress again;
    progressLoad("Snowy", again);
    EXPECT_EQ(again.stars[2], 3);
    EXPECT_EQ(again.level, 4);
}

TEST_F(Profiles, LoadingAgainDoesNotRepeatHintsOrSecrets) {
    sProgress p;
    p.shownHints = {1, 2};
    p.knownSecrets = {{7, 1}};
    progressSave("Snowy", p);
    // The struct still holds the lists it has just saved. If loading added to them without
    // clearing, there would be four hints after this call and six after the next.
    progressLoad("Snowy", p);
    progressLoad("Snowy", p);
    EXPECT_EQ(p.shownHints, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(p.knownSecrets.size(), 1u);
}

TEST_F(Profiles, ADamagedCountEndsTheListsAtTheFirstMissingEntry) {
    // A list is read entry by entry up to the first index with no value, whatever the stored count
    // says. Here index 3 has no hash, so three of the claimed million secrets are kept, and two of
    // the 500 hints.
    writeProfile("[Snowy]\r\nSnowy_secrets=1000000\r\n"
                 "Snowy_l0=4\r\nSnowy_h0=-5\r\n"
                 "Snowy_h1=77\r\n"                    // level missing: kept with level 0
                 "Snowy_l2=2000000\r\nSnowy_h2=0\r\n" // level out of range: kept with level 0
                 "Snowy_l4=9\r\nSnowy_h4=9\r\n"       // after the hole at 3: not reached
                 "Snowy_hintsAmount=500\r\nSnowy_hint0=0\r\nSnowy_hint1=3\r\n");
    sProgress p;
    progressLoad("Snowy", p);
    ASSERT_EQ(p.knownSecrets.size(), 3u);
    EXPECT_EQ(p.knownSecrets[0].level, 4);
    // Hashes may be stored as negative numbers; -5 comes back as 0xFFFFFFFB.
    EXPECT_EQ(p.knownSecrets[0].hash, uint32_t(-5));
    EXPECT_EQ(p.knownSecrets[1].level, 0);
    EXPECT_EQ(p.knownSecrets[1].hash, 77u);
    EXPECT_EQ(p.knownSecrets[2].level, 0);
    // A stored 0 is an entry like any other; only a missing key ends the list.
    EXPECT_EQ(p.shownHints, (std::vector<int32_t>{0, 3}));
    progressSave("Snowy", p);
    // Saving writes the number of entries really held, so the damaged count is gone from the file.
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_secrets"), "3");
}

TEST_F(Profiles, AVersionOtherThanZeroWipesThePlayer) {
    writeProfile("[Snowy]\r\nmain_name=Snowy\r\nSnowy_version=3\r\nSnowy_level=9\r\nSnowy_scores_level1=500\r\n"
                 "[Frosty]\r\nFrosty_version=0\r\nFrosty_level=4\r\n");
    sProgress p;
    progressLoad("Snowy", p);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.levelScores[0], 0);
    // The wipe reaches the file during the load itself, with no save call, and leaves the section
    // with its name and version 0.
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_level"), "<missing>");
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_version"), "0");
    EXPECT_EQ(stored("profile.ini", "Snowy", "main_name"), "Snowy");
    EXPECT_EQ(stored("profile.ini", "Frosty", "Frosty_level"), "4"); // others untouched
    sProgress f;
    progressLoad("Frosty", f);
    EXPECT_EQ(f.level, 4);
}

// --- volumes and switches ---------------------------------------------------------------

TEST_F(Profiles, MusicOffStoresZeroAndOnGivesSevenTenths) {
    // The music and sound setters take no struct and work on this one, the current player's. It
    // needs a name, since nothing is written for a player without one.
    sProgress& p = playerRoster.progress;
    std::snprintf(p.name, sizeof p.name, "Snowy");
    progressSetMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.3f);
    progressSetMusicOn(false);
    EXPECT_EQ(p.musicOn, 0);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.0f);
    // Volumes are stored as text with six decimals.
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_music"), "0.000000");
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_isMusic"), "0");
    progressSetMusicOn(true);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.7f); // not the 0.3 set before
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_music"), "0.700000");
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_isMusic"), "1");
    // One hook call for each of the three setter calls, all on channel 1: 0.3, then 0 for off,
    // then 0.7 for on.
    ASSERT_EQ(g_volumes.size(), 3u);
    EXPECT_EQ(g_volumes[0], std::make_pair(0.3f, 1));
    EXPECT_EQ(g_volumes[1], std::make_pair(0.0f, 1));
    EXPECT_EQ(g_volumes[2].second, 1);
    EXPECT_FLOAT_EQ(g_volumes[2].first, 0.7f);
    // Turning on what is already on keeps the volume.
    progressSetMusicVolume(0.4f);
    // Only the change from off to on brings back 0.7. Music is already on here, so 0.4 stays.
    progressSetMusicOn(true);
    EXPECT_FLOAT_EQ(p.musicVolume, 0.4f);
}

TEST_F(Profiles, SoundOffStoresZeroAndOnGivesFull) {
    sProgress& p = playerRoster.progress;
    std::snprintf(p.name, sizeof p.name, "Snowy");
    progressSetSoundVolume(0.6f);
    progressSetSoundOn(false);
    EXPECT_FLOAT_EQ(p.soundVolume, 0.0f);
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_isSound"), "0");
    progressSetSoundOn(true);
    // Full volume, not the 0.6 set before: switching off stores 0 over the old volume, so there is
    // nothing to go back to.
    EXPECT_FLOAT_EQ(p.soundVolume, 1.0f);
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_sound"), "1.000000");
    // Changing the sound must not send anything to the music channel.
    for (auto& v : g_volumes)
        EXPECT_EQ(v.second, 0);
}

TEST_F(Profiles, SetNameAppliesTheStoredVolumes) {
    sProgress p;
    p.musicVolume = 0.5f;
    p.soundVolume = 0.25f;
    p.musicOn = 0;
    // No file exists yet: the volumes applied are those in p. The call names the struct, forces
    // the music volume to 0 because musicOn is 0, sends the volumes to the hook and saves.
    progressSetName("Snowy", p);
    EXPECT_STREQ(p.name, "Snowy");
    EXPECT_FLOAT_EQ(p.musicVolume, 0.0f); // music is off
    EXPECT_FLOAT_EQ(p.soundVolume, 0.25f);
    ASSERT_FALSE(g_volumes.empty());
    // Music is the last channel sent, so back() is its volume.
    EXPECT_EQ(g_volumes.back(), std::make_pair(0.0f, 1));
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_sound"), "0.250000");
}

TEST_F(Profiles, SetLevelClampsToThirtyUnlessUnclampedAndRaisesTheBest) {
    sProgress p;
    std::snprintf(p.name, sizeof p.name, "Snowy");
    progressSetLevel(5, p);
    EXPECT_EQ(p.levelMax, 5);
    progressSetLevel(3, p);
    EXPECT_EQ(p.level, 3);
    // levelMax only goes up: returning to level 3 leaves it at 5.
    EXPECT_EQ(p.levelMax, 5);
    progressSetLevel(31, p);
    EXPECT_EQ(p.level, 30);
    EXPECT_EQ(stored("profile.ini", "Snowy", "Snowy_levelMax"), "30");
    // The third argument lifts the limit of 30 for both fields. A stored level of 31 would read
    // back as 1, as the cases further up show.
    progressSetLevel(31, p, true);
    EXPECT_EQ(p.level, 31);
    EXPECT_EQ(p.levelMax, 31);
}

// --- the roster -------------------------------------------------------------------------

TEST_F(Profiles, NamesOfEightAreTakenAndNineRefused) {
    EXPECT_TRUE(rosterAdd(u"Abcdefgh"));
    EXPECT_FALSE(rosterAdd(u"Abcdefghi"));
    EXPECT_FALSE(rosterAdd(u""));
    EXPECT_FALSE(rosterAdd(nullptr));
    EXPECT_EQ(playerRoster.count, 1);
    EXPECT_EQ(rosterFind(u"Abcdefgh"), 0);
    // A refused name leaves no shortened entry behind: rosterFind gives an index for an exact
    // match and -1 otherwise.
    EXPECT_EQ(rosterFind(u"Abcdefghi"), -1);
    EXPECT_EQ(rosterFind(u"abcdefgh"), -1); // case matters in the roster
}

TEST_F(Profiles, TheEighthPlayerIsRefused) {
    const char16_t* names[] = {u"P1", u"P2", u"P3", u"P4", u"P5", u"P6", u"P7"};
    for (const char16_t* n : names)
        ASSERT_TRUE(rosterAdd(n));
    // Each new player becomes the current one, so after seven additions the index is 6.
    EXPECT_EQ(playerRoster.current, 6);
    EXPECT_FALSE(rosterAdd(u"P8"));
    EXPECT_EQ(playerRoster.count, 7);
    // A refused addition must leave the selection alone as well as the count.
    EXPECT_EQ(playerRoster.current, 6);
    EXPECT_EQ(rosterFind(u"P8"), -1);
}

TEST_F(Profiles, NamesTheProfileFilesCannotHoldAreRefused) {
    // U+010D and U+010A narrow to CR and LF, U+0100 to NUL.
    for (const char16_t* n : {u"Ja\u010Dek", u"a\u010Ab", u"\u0100bc", u"[Elf", u" Elf", u"\"Elf", u"E\tf"})
        EXPECT_FALSE(rosterAdd(n));
    // Names are narrowed to one byte per character for the files, so U+010D would become 0x0D and
    // break a line. An opening bracket, space or quote in front and a tab inside are refused too.
    EXPECT_EQ(playerRoster.count, 0);
    EXPECT_TRUE(rosterAdd(u"\u00C9l\u00E8ve")); // Latin-1 letters narrow to themselves
    // A bracket or equals sign after the first character does no harm to the name.
    EXPECT_TRUE(rosterAdd(u"Elf]=1"));
}

TEST_F(Profiles, AddingSelectsAndSavesThePreviousPlayer) {
    ASSERT_TRUE(rosterAdd(u"Anna"));
    progressSetLevel(6, playerRoster.progress);
    // Set in memory only. Adding the next player has to write it, or it would be lost when Bert's
    // progress takes its place.
    playerRoster.progress.levelScores[0] = 321;
    ASSERT_TRUE(rosterAdd(u"Bert"));
    EXPECT_EQ(playerRoster.current, 1);
    EXPECT_STREQ(playerRoster.progress.name, "Bert");
    EXPECT_EQ(playerRoster.progress.level, 1);
    EXPECT_EQ(stored("profile.ini", "Anna", "Anna_scores_level1"), "321");
    rosterSelectByName(u"Anna");
    EXPECT_EQ(playerRoster.current, 0);
    EXPECT_EQ(playerRoster.progress.level, 6);
    // An unknown name changes nothing; Anna stays selected.
    rosterSelectByName(u"Nobody");
    EXPECT_EQ(playerRoster.current, 0);
}

TEST_F(Profiles, DeletingTheThirdOfThreeMakesTheSecondCurrentWithItsOwnProgress) {
    const char16_t* names[] = {u"Anna", u"Bert", u"Cleo"};
    // Anna gets level 4, Bert 5 and Cleo 6, so the level alone tells whose progress is loaded.
    int level = 4;
    for (const char16_t* n : names) {
        ASSERT_TRUE(rosterAdd(n));
        progressSetLevel(level++, playerRoster.progress);
    }
    playerRoster.progress.levelScores[0] = 999; // Cleo's, never written
    rosterSelect(1);
    playerRoster.progress.levelScores[0] = 555; // Bert's, in memory only
    rosterSelect(2);
    ASSERT_EQ(playerRoster.progress.level, 6);
    // Cleo is current when deleted, so the player before her takes over and his progress is read
    // back from the file: level 5, not the 6 still in memory.
    rosterDelete(2);
    EXPECT_EQ(playerRoster.count, 2);
    EXPECT_EQ(playerRoster.current, 1);
    EXPECT_STREQ(playerRoster.progress.name, "Bert");
    EXPECT_EQ(playerRoster.progress.level, 5);
    EXPECT_EQ(playerRoster.progress.levelScores[0], 555); // saved when Cleo was selected
    // Cleo's section stays and is found again by a new player of that name.
    EXPECT_EQ(stored("profile.ini", "Cleo", "Cleo_level"), "6");
    // Deleting takes the name off the roster and leaves the profile section alone, so the new Cleo
    // starts at level 6 instead of 1.
    ASSERT_TRUE(rosterAdd(u"Cleo"));
    EXPECT_EQ(playerRoster.progress.level, 6);
}

TEST_F(Profiles, DeletingTheFirstMakesTheNextFirstCurrent) {
    ASSERT_TRUE(rosterAdd(u"Anna"));
    ASSERT_TRUE(rosterAdd(u"Bert"));
    progressSetLevel(8, playerRoster.progress);
    rosterSelect(0);
    // No player comes before index 0, so the selection stays there. Bert moves down into that
    // place, and his own progress must be loaded with him.
    rosterDelete(0);
    EXPECT_EQ(playerRoster.current, 0);
    EXPECT_EQ(std::u16string(playerRoster.names[0]), u"Bert");
    EXPECT_EQ(playerRoster.progress.level, 8);
}

TEST_F(Profiles, DeletingTheLastPlayerLeavesNoneCurrentAndWritesNothingUnderItsName) {
    ASSERT_TRUE(rosterAdd(u"Anna"));
    progressSetLevel(3, playerRoster.progress);
    rosterDelete(0);
    EXPECT_EQ(playerRoster.count, 0);
    EXPECT_EQ(playerRoster.current, -1);
    // With nobody left the current progress has no name, which is what keeps this level out of
    // Anna's section.
    progressSetLevel(9, playerRoster.progress); // no player: not written anywhere
    EXPECT_EQ(stored("profile.ini", "Anna", "Anna_level"), "3");
    rosterDelete(0); // nothing left: ignored
    EXPECT_EQ(playerRoster.count, 0);
}

TEST_F(Profiles, RosterSaveWritesThePlayersSection) {
    ASSERT_TRUE(rosterAdd(u"Anna"));
    ASSERT_TRUE(rosterAdd(u"\u00C9l\u00E8ve"));
    rosterSelect(0);
    rosterSave();
    // The player keys count from 1, but current is an index from 0: the "0" below stands for
    // player1.
    EXPECT_EQ(stored("profgame.ini", "Players", "amount"), "2");
    EXPECT_EQ(stored("profgame.ini", "Players", "player1"), "Anna");
    // One byte per letter, not UTF-8: U+00C9 is stored as the single byte 0xC9.
    EXPECT_EQ(stored("profgame.ini", "Players", "player2"), "\xC9l\xE8ve");
    EXPECT_EQ(stored("profgame.ini", "Players", "current"), "0");
}

TEST_F(Profiles, TheRosterSurvivesAReload) {
    ASSERT_TRUE(rosterAdd(u"Anna"));
    ASSERT_TRUE(rosterAdd(u"\u00C9l\u00E8ve"));
    progressSetLevel(11, playerRoster.progress);
    // Not saved by this line; adding Cleo writes it, as the player being left is saved first.
    playerRoster.progress.knownSecrets.push_back({nameHash("secretSnowman"), 11});
    ASSERT_TRUE(rosterAdd(u"Cleo"));
    rosterSelect(1);
    rosterSave();

    // Cache and roster are both emptied, so what rosterLoad brings back can only come from the
    // files.
    iniReleaseAll();
    rosterClear();
    rosterLoad();
    ASSERT_EQ(playerRoster.count, 3);
    EXPECT_EQ(std::u16string(playerRoster.names[0]), u"Anna");
    EXPECT_EQ(std::u16string(playerRoster.names[1]), u"\u00C9l\u00E8ve");
    EXPECT_EQ(std::u16string(playerRoster.names[2]), u"Cleo");
    EXPECT_EQ(playerRoster.current, 1);
    // Loading the roster also loads the progress of its current player.
    EXPECT_EQ(playerRoster.progress.level, 11);
    EXPECT_TRUE(progressKnowsSecret("secretSnowman", playerRoster.progress, 11));
}

TEST_F(Profiles, ARosterFileWithBadEntriesRestoresWhatItCan) {
    // The amount is more than the roster can hold, player2 is over eight letters and player3 is
    // empty. Bad entries are skipped without ending the list, so Bert, fourth in the file, gets
    // index 1.
    std::string text = "[Players]\r\namount=40\r\nplayer1=Anna\r\nplayer2=waytoolongname\r\nplayer3=\r\n"
                       "player4=Bert\r\ncurrent=17\r\n";
    ASSERT_TRUE(plat::writeFileAtomic(folder_ + "/profgame.ini", text.data(), text.size()));
    iniReleaseAll();
    rosterLoad();
    ASSERT_EQ(playerRoster.count, 2);
    EXPECT_EQ(std::u16string(playerRoster.names[1]), u"Bert");
    EXPECT_EQ(playerRoster.current, 0); // an unusable current falls back to the first player
    rosterClear();
    std::remove((folder_ + "/profgame.ini").c_str());
    iniReleaseAll();
    // With no roster file at all the load gives no players and no current one, rather than an
    // error.
    rosterLoad();
    EXPECT_EQ(playerRoster.count, 0);
    EXPECT_EQ(playerRoster.current, -1);
}

// --- the name hash ----------------------------------------------------------------------

// The standard self-check of a 32-bit hash: hash the keys {}, {0}, {0,1}, ... {0..254}
// with seeds 256 - length, then hash the 256 results; MurmurHash2 gives 0x27864C1E.
// --- saving ------------------------------------------------------------------------------

std::string fileText(const std::string& path) {
    std::string text;
    // A file that cannot be opened gives an empty string, the same as an empty file; callers treat
    // the two alike.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // c is an int so that a byte 0xFF is not taken for EOF.
        for (int c; (c = std::fgetc(f)) != EOF;)
            text.push_back(char(c));
        std::fclose(f);
    }
    return text;
}

sProgress progressWithSecrets(int secrets) {
    sProgress p;
    std::snprintf(p.name, sizeof p.name, "Snowy");
    p.level = p.levelMax = 12;
    for (int i = 0; i < PROGRESS_LEVELS; ++i)
        p.levelScores[i] = 100 * i;
    // The product wraps at 32 bits and spreads the hashes, starting with 0 for k 0. The levels run
    // from 1 to 30 and begin again: k 29 gives 30 and k 30 gives 1.
    for (int k = 0; k < secrets; ++k)
        p.knownSecrets.push_back({uint32_t(k) * 2654435761u, k % 30 + 1});
    p.shownHints = {3, 1, 4};
    return p;
}

TEST_F(Profiles, AFailedSaveTellsThePlayerOnceAndLogsWhy) {
    const std::string boxes = folder_ + "/boxes.txt", log = folder_ + "/gerr.log";
    std::remove(boxes.c_str());
    const std::string oldMode = std::getenv("PLAT_MSGBOX") ? std::getenv("PLAT_MSGBOX") : "";
    setenv("PLAT_MSGBOX", ("capture:" + boxes).c_str(), 1);
    logSetFile(log);
    // The player-data folder is a file: nothing can be saved in it.
    writeProfile("x");
    iniSetPlayerDataFolder((folder_ + "/profile.ini").c_str());
    sProgress p = progressWithSecrets(3);
    progressSave("Snowy", p);
    progressSetLevel(5, p);
    progressSave("Snowy", p);
    logSetFile("gerr.log");
    setenv("PLAT_MSGBOX", oldMode.c_str(), 1);

    std::string told = fileText(boxes);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("Your progress could not be saved"), std::string::npos) << told;
    EXPECT_NE(told.find(log + " says why"), std::string::npos) << "the box names where the log is: " << told;
    std::string logged = fileText(log);
    EXPECT_NE(logged.find("Saving the player files failed: cannot "), std::string::npos) << logged;
    EXPECT_NE(logged.find("profile.ini/profile.ini"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Not a directory"), std::string::npos) << logged;
}

// A first roster save cut short by SIGKILL at each step of each file write: the roster file
// is either not there or holds every player, never a count without its names.
void killAtStep(plat::WriteStep) {
    // Read once, at the first hook call. That call happens in the child, which sets the variable
    // before installing the hook, so each child starts with its own count.
    static int left = std::atoi(std::getenv("TT_KILL_AT_STEP"));
    // Tests first and counts down after: with 0 the first step is cut, with 2 two steps pass and
    // the third is cut.
    if (left-- == 0)
        raise(SIGKILL);
}

TEST_F(Profiles, ARosterSaveKilledAtAnyWriteStepKeepsAllPlayersOrNone) {
    const char16_t* names[] = {u"Snowy", u"Holly", u"Jingle"};
    bool finished = false;
    int step = 0;
    // Cuts the save one step later each round until a child gets through. The limit of 100 ends
    // the loop if none ever does.
    for (; !finished && step < 100; ++step) {
        // Both files go, so that every round is a first save with no older roster file to fall
        // back on.
        for (const char* f : {"/profile.ini", "/profgame.ini"})
            std::remove((folder_ + f).c_str());
        iniReleaseAll();
        rosterClear();
        for (const char16_t* n : names)
            ASSERT_TRUE(rosterAdd(n));
        // In memory only. Jingle was added last and is current, so rosterSave must write these
        // five secrets to Jingle's section, whatever name the struct itself holds.
        playerRoster.progress = progressWithSecrets(5);
        iniReleaseAll(); // the players' progress is on disk; the roster file is not yet
        ASSERT_FALSE(plat::isFile(folder_ + "/profgame.ini"));
        std::string before = fileText(folder_ + "/profile.ini");

        // The child inherits the roster in memory, so only the saving process dies and the parent
        // can look at what it left on disk.
        pid_t saver = fork();
        if (saver == 0) {
            setenv("TT_KILL_AT_STEP", std::to_string(step).c_str(), 1);
            plat::setWriteStepHook(killAtStep);
            rosterSave();
            _exit(0);
        }
        int status = 0;
        waitpid(saver, &status, 0);
        finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // Only two ends are accepted: a complete save or the planned SIGKILL. A crash or any other
        // exit code stops the test.
        ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << step;

        iniReleaseAll();
        std::string roster = fileText(folder_ + "/profgame.ini");
        // No roster file is allowed after a kill but not after a finished save, hence the second
        // condition.
        if (!roster.empty() || finished) {
            EXPECT_EQ(stored("profgame.ini", "Players", "amount"), "3") << step;
            EXPECT_EQ(stored("profgame.ini", "Players", "player1"), "Snowy") << step;
            EXPECT_EQ(stored("profgame.ini", "Players", "player3"), "Jingle") << step;
        }
        std::string progress = fileText(folder_ + "/profile.ini");
        // The profile file may still be the old one. If it differs at all, it must already hold
        // the new progress.
        if (progress != before) {
            EXPECT_EQ(stored("profile.ini", "Jingle", "Jingle_secrets"), "5")
                << step << ": a whole new file or the old";
        }
        // What the kill left behind is cleared at the next start.
        plat::removeStaleTempFiles(folder_);
        for (const std::string& name : plat::listDirectory(folder_))
            EXPECT_EQ(name.find(".tmp~"), std::string::npos) << name;
    }
    EXPECT_TRUE(finished) << "the save ends once no step is cut";
    // The loop adds one more after the round that finished, so step - 1 is that round: steps 0 to
    // 9 were cut and step 10 never came, two files times five steps.
    EXPECT_EQ(step - 1, 10) << "two files, each written once in five steps";
}

TEST(NameHash, PassesTheStandardVerification) {
    unsigned char key[256];
    unsigned char hashes[256 * 4];
    for (int i = 0; i < 256; ++i) {
        key[i] = static_cast<unsigned char>(i);
        // The length i leaves out key[i], so the key is the bytes 0 to i - 1. The seeds run from
        // 256 for the empty key down to 1.
        uint32_t h = murmurHash2(key, size_t(i), uint32_t(256 - i));
        // Stored lowest byte first on any machine, because the expected value depends on the byte
        // order of the 256 results.
        for (int b = 0; b < 4; ++b)
            hashes[i * 4 + b] = static_cast<unsigned char>(h >> (8 * b));
    }
    EXPECT_EQ(murmurHash2(hashes, sizeof hashes, 0), 0x27864C1Eu);
}

TEST(NameHash, UsesSeed12345AndHashesEmptyToZero) {
    EXPECT_EQ(nameHash(""), 0u);
    EXPECT_EQ(nameHash(nullptr), 0u);
    // The length 10 leaves out the terminating NUL, and the different result with seed 0 below
    // shows that the seed takes part.
    EXPECT_EQ(nameHash("secretTree"), murmurHash2("secretTree", 10, 12345));
    EXPECT_NE(nameHash("secretTree"), murmurHash2("secretTree", 10, 0));
    // Bytes above 127 are taken as unsigned.
    EXPECT_EQ(nameHash("\xE9"), murmurHash2("\xE9", 1, 12345));
}

} // namespace
