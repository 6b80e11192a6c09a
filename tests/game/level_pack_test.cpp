// Level packs: pack.ini and the folder's level files become a pack; hostile names, missing
// or oversized files and bad text are left out; adding a level keeps the file as written.
#include "files/ini.h"
#include "game/level_pack.h"
#include "platform/fs.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Game;

constexpr const char* kLevel = "[Goals]\ngifts=3\n";

class LevelPack : public ::testing::Test {
protected:
    void SetUp() override {
        iniReleaseAll();
        previousPlayerData_ = iniPlayerDataFolder();
        iniSetPlayerDataFolder(scratch_.path().c_str());
    }
    void TearDown() override {
        iniReleaseAll();
        iniSetPlayerDataFolder(previousPlayerData_.c_str());
        packSetExtraFolders({});
    }
    // Writes FILES (name, text) into the pack folder NAME under the scratch folder.
    std::string pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        for (const auto& [file, text] : files)
            scratch_.write(name + "/" + file, text);
        iniReleaseAll();
        return scratch_.file(name);
    }
    std::string leaves(const sLevelPack& p) const {
        std::string text;
        for (const std::string& level : p.levels)
            text += (text.empty() ? "" : " ") + level.substr(p.folder.size() + 1);
        return text;
    }

    tt::test::ScratchFolder scratch_{"level-pack"};
    std::string previousPlayerData_;
};

TEST_F(LevelPack, ReadsNameAuthorLookAndTheLevelOrder) {
    const struct {
        const char* what;
        std::string packIni;
        std::string levels; // the leaves read, in order
    } cases[] = {
        {"listed order", "[Pack]\nname=Snow\nauthor=Anna\nlook=forest\nlevels=b.ini, a.ini\n", "b.ini a.ini"},
        {"no list: the folder's .ini files by name", "[Pack]\nname=Snow\nauthor=Anna\nlook=forest\n", "a.ini b.ini"},
        {"slashes, dots, twins and missing files are skipped",
         "[Pack]\nname=Snow\nauthor=Anna\nlook=forest\n"
         "levels=../a.ini,sub/a.ini,..\\a.ini,.hidden.ini,/etc/passwd,b.ini,B.INI,none.ini,pack.ini,a.ini\n",
         "b.ini a.ini"},
        {"CRLF lines", "[Pack]\r\nname=Snow\r\nauthor=Anna\r\nlook=forest\r\nlevels=a.ini\r\n", "a.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = pack("p", {{"pack.ini", c.packIni}, {"a.ini", kLevel}, {"b.ini", kLevel}});
        sLevelPack p;
        std::string why;
        ASSERT_TRUE(packRead(folder + "/", p, &why)) << why;
        EXPECT_EQ(p.folder, folder);
        EXPECT_EQ(p.name, "Snow");
        EXPECT_EQ(p.author, "Anna");
        EXPECT_EQ(p.look, "forest");
        EXPECT_EQ(leaves(p), c.levels);
    }
}

TEST_F(LevelPack, AFolderThatIsNoPackSaysWhy) {
    const std::string big(size_t(kPackMaxIniBytes) + 1, ';');
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* says;
    } cases[] = {
        {"no pack.ini", {{"a.ini", kLevel}}, "no pack.ini"},
        {"pack.ini too big", {{"pack.ini", big}, {"a.ini", kLevel}}, "too big"},
        {"only missing levels", {{"pack.ini", "[Pack]\nlevels=x.ini,../a.ini\n"}, {"a.ini", kLevel}}, "no level"},
        {"no level files", {{"pack.ini", "[Pack]\nname=Empty\n"}, {"notes.txt", "hello"}}, "no level"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sLevelPack p;
        std::string why;
        EXPECT_FALSE(packRead(pack("bad" + std::to_string(n++), c.files), p, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    std::string why;
    sLevelPack p;
    EXPECT_FALSE(packRead(scratch_.file("nowhere"), p, &why));
    EXPECT_NE(why.find("not a folder"), std::string::npos) << why;
}

TEST_F(LevelPack, BoundsWhatAPackHolds) {
    // A level file far too big, a folder where pack.ini should be, thousands of names.
    std::string many = "[Pack]\nlevels=";
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back({"l" + std::to_string(100 + i) + ".ini", kLevel});
        many += "l" + std::to_string(100 + i) + ".ini,";
    }
    for (int i = 0; i < 3000; ++i)
        many += "x" + std::to_string(i) + ".ini,";
    files.push_back({"pack.ini", many + "\n"});
    sLevelPack p;
    std::string why;
    ASSERT_TRUE(packRead(pack("many", files), p, &why)) << why;
    EXPECT_EQ(int(p.levels.size()), kPackMaxLevels);

    const std::string folder = pack("huge", {{"pack.ini", "[Pack]\nlevels=big.ini,a.ini\n"},
                                             {"a.ini", kLevel},
                                             {"big.ini", std::string(size_t(kPackMaxLevelBytes) + 1, ';')}});
    std::vector<std::string> skipped;
    ASSERT_TRUE(packRead(folder, p, &why, &skipped));
    EXPECT_EQ(leaves(p), "a.ini");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("too big"), std::string::npos);

    ASSERT_TRUE(plat::makeDirectories(scratch_.file("dir/pack.ini")));
    EXPECT_FALSE(packRead(scratch_.file("dir"), p, &why));
}

TEST_F(LevelPack, TextsAreCleanUtf8) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"Plain", "Plain"},
        {"Caf\xC3\xA9 \xE2\x98\x83", "Caf\xC3\xA9 \xE2\x98\x83"},    // é and a snowman stay
        {"Bad\xFF\xC3", "Bad??"},                                    // stray and cut-off bytes
        {"\xC0\xAF\xED\xA0\x80", "?????"},                           // overlong and surrogate
        {"Tab\tand\r\nbreak\x7F", "Tabandbreak"},                    // control characters go
        {std::string(60, 'x'), std::string(kPackMaxTextChars, 'x')}, // cut to length
    };
    for (const auto& c : cases)
        EXPECT_EQ(packCleanText(c.in), c.out) << c.in;

    const std::string folder = pack("odd", {{"pack.ini", "[Pack]\nname=\xFF\xFE\nauthor=\x01\n"}, {"a.ini", kLevel}});
    sLevelPack p;
    ASSERT_TRUE(packRead(folder, p, nullptr));
    EXPECT_EQ(p.name, "??");
    EXPECT_EQ(p.author, "");
    // No name at all: the folder's name.
    ASSERT_TRUE(packRead(pack("Nameless", {{"pack.ini", "[Pack]\n"}, {"a.ini", kLevel}}), p, nullptr));
    EXPECT_EQ(p.name, "Nameless");
}

TEST_F(LevelPack, ListsThePlayerDataPacksAndTheGivenOnesByName) {
    pack("levels/zeta", {{"pack.ini", "[Pack]\nname=Zeta\n"}, {"a.ini", kLevel}});
    pack("levels/alpha", {{"pack.ini", "[Pack]\nname=alpha\n"}, {"a.ini", kLevel}});
    pack("levels/broken", {{"pack.ini", "[Pack]\nlevels=../../x.ini\n"}});
    scratch_.write("levels/loose.ini", kLevel);
    const std::string other = pack("elsewhere/Mid", {{"pack.ini", "[Pack]\nname=Mid\n"}, {"m.ini", kLevel}});
    packSetExtraFolders({other});
    std::vector<std::string> names;
    std::vector<std::string> ids;
    for (const sLevelPack& p : packList()) {
        names.push_back(p.name);
        ids.push_back(p.id);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
    EXPECT_EQ(ids[0].rfind("alpha-", 0), 0u);
    EXPECT_EQ(ids[1].rfind("mid-", 0), 0u);
    EXPECT_NE(ids[1], ids[2]);
}

TEST_F(LevelPack, IdsKeepFoldersApart) {
    // Folders differing in case or in characters a key cannot hold keep progress apart.
    std::vector<std::string> ids;
    for (const char* leaf : {"Snow", "snow", "a b", "a_b", "a]b"}) {
        sLevelPack p;
        ASSERT_TRUE(packRead(pack(leaf, {{"pack.ini", "[Pack]\n"}, {"a.ini", kLevel}}), p, nullptr)) << leaf;
        for (const std::string& id : ids)
            EXPECT_NE(p.id, id) << leaf;
        EXPECT_EQ(p.id.find_first_of(" []=\r\n"), std::string::npos) << p.id;
        ids.push_back(p.id);
    }
}

TEST_F(LevelPack, AddingALevelKeepsTheFileAsWritten) {
    const std::string own = packOwnFolder();
    EXPECT_EQ(own, scratch_.path() + "/levels/my-levels");
    // A new pack gets pack.ini with its name and author.
    scratch_.write("levels/my-levels/first.ini", kLevel);
    ASSERT_TRUE(packAddLevel(own, "first.ini", "My levels", "Anna\nlevels=evil.ini"));
    scratch_.write("levels/my-levels/second.ini", kLevel);
    ASSERT_TRUE(packAddLevel(own, "second.ini", "ignored", "ignored"));
    ASSERT_TRUE(packAddLevel(own, "FIRST.ini", "ignored", "ignored")); // listed already
    iniReleaseAll();
    sLevelPack p;
    ASSERT_TRUE(packRead(own, p, nullptr));
    EXPECT_EQ(p.name, "My levels");
    EXPECT_EQ(p.author, "Annalevels=evil.ini");
    EXPECT_EQ(leaves(p), "first.ini second.ini");

    // An existing pack.ini without a list: the folder's order, then the new level; the
    // comment, the blank line and the LF line ends stay.
    const std::string folder =
        pack("kept", {{"pack.ini", "; my pack\n\n[Pack]\nname=Kept\n"}, {"b.ini", kLevel}, {"c.ini", kLevel}});
    scratch_.write("kept/a.ini", kLevel);
    ASSERT_TRUE(packAddLevel(folder, "a.ini", "x", "y"));
    iniReleaseAll();
    FILE* f = std::fopen((folder + "/pack.ini").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char text[256] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(text, n), "; my pack\n\n[Pack]\nlevels=b.ini,c.ini,a.ini\nname=Kept\n");

    // Names that are no plain file names of the folder are refused.
    for (const char* bad : {"", "../x.ini", "a/b.ini", "a\\b.ini", ".x.ini", "pack.ini", "a,b.ini"})
        EXPECT_FALSE(packAddLevel(folder, bad, "x", "y")) << bad;
}

} // namespace
