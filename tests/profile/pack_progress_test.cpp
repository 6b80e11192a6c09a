// A level pack's progress is kept beside the game's own: playing a pack never changes the
// game's levels' progress or another pack's, and a profile without pack keys reads as before.
#include <gtest/gtest.h>

#include <string>

#include "files/ini.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "support/scratch.h"

namespace {

class PackProgress : public ::testing::Test {
protected:
    void SetUp() override {
        iniReleaseAll();
        iniSetPlayerDataFolder(scratch_.path().c_str());
    }
    void TearDown() override {
        progressUsePack(nullptr, p_);
        iniReleaseAll();
    }
    std::string profileText() {
        iniReleaseAll();
        FILE* f = std::fopen(scratch_.file("profile.ini").c_str(), "rb");
        std::string text;
        if (!f)
            return text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
        return text;
    }
    // A round of play as the game stores it: the level won, its stars, its score, a secret.
    void win(int level, int stars, int total) {
        progressSetStars(level, stars, p_);
        p_.levelScores[level - 1] = total;
        p_.allSecretsFound[level - 1] = 1;
        progressAddSecret(0x1234u + unsigned(level), level, p_);
        progressSetLevel(level + 1, p_);
        progressSave(p_.name, p_);
    }
    tt::test::ScratchFolder scratch_{"pack-progress"};
    sProgress p_;
};

TEST_F(PackProgress, EachPackKeepsItsOwnAndTheGamesStaysAsItWas) {
    const std::string before = "[Holly]\r\nHolly_version=0\r\nHolly_level=7\r\nHolly_levelMax=9\r\n"
                               "Holly_stars_level1=2\r\nHolly_scores_level1=800\r\n";
    ASSERT_TRUE(plat::writeFileAtomic(scratch_.file("profile.ini"), before.data(), before.size()));
    iniReleaseAll();
    progressLoad("Holly", p_);
    progressSetName("Holly", p_);
    ASSERT_EQ(p_.levelMax, 9);

    // A pack starts at its first level with nothing won.
    progressUsePack("snow-00000001", p_);
    EXPECT_STREQ(progressPack(), "snow-00000001");
    EXPECT_EQ(p_.level, 1);
    EXPECT_EQ(p_.levelMax, 1);
    EXPECT_EQ(p_.stars[0], 0);
    EXPECT_EQ(p_.levelScores[0], 0);
    win(1, 3, 500);

    progressUsePack("hills-00000002", p_);
    EXPECT_EQ(p_.levelMax, 1);
    EXPECT_EQ(p_.stars[0], 0) << "another pack's stars";
    EXPECT_TRUE(p_.knownSecrets.empty());
    win(1, 1, 100);
    win(2, 2, 300);

    // The game's own levels: as stored before, key for key.
    progressUsePack(nullptr, p_);
    EXPECT_EQ(p_.level, 7);
    EXPECT_EQ(p_.levelMax, 9);
    EXPECT_EQ(p_.stars[0], 2);
    EXPECT_EQ(p_.levelScores[0], 800);
    EXPECT_EQ(p_.allSecretsFound[0], 0);
    EXPECT_TRUE(p_.knownSecrets.empty());
    const std::string text = profileText();
    for (const char* key : {"Holly_level=7", "Holly_levelMax=9", "Holly_stars_level1=2", "Holly_scores_level1=800"})
        EXPECT_NE(text.find(std::string("\n") + key + "\r\n"), std::string::npos) << key << "\n" << text;
    for (const char* key : {"Holly_secrets", "Holly_l0", "Holly_h0", "Holly_secretsFound", "Holly_stars_level2"})
        EXPECT_EQ(text.find(std::string("\n") + key), std::string::npos) << key << "\n" << text;

    // Each pack reads back its own.
    iniReleaseAll();
    sProgress again;
    progressLoad("Holly", again);
    progressSetName("Holly", again);
    progressUsePack("snow-00000001", again);
    EXPECT_EQ(again.levelMax, 2);
    EXPECT_EQ(again.stars[0], 3);
    EXPECT_EQ(again.levelScores[0], 500);
    ASSERT_EQ(again.knownSecrets.size(), 1u);
    progressUsePack("hills-00000002", again);
    EXPECT_EQ(again.levelMax, 3);
    EXPECT_EQ(again.stars[1], 2);
    EXPECT_EQ(again.knownSecrets.size(), 2u);
    EXPECT_NE(text.find("Holly_pack.hills-00000002.stars_level2=2"), std::string::npos) << text;
    progressUsePack(nullptr, again);
}

TEST_F(PackProgress, TheSettingsAreThePlayersInEveryPack) {
    progressSetName("Ivy", p_);
    progressUsePack("snow-00000001", p_);
    progressSetMusicVolume(0.25f, p_);
    progressUsePack(nullptr, p_);
    sProgress again;
    progressLoad("Ivy", again);
    EXPECT_FLOAT_EQ(again.musicVolume, 0.25f);
}

} // namespace
