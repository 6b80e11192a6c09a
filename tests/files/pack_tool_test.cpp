// The pack tool, run as the real executable, against the game's own reader.
#include "files_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Runs the pack tool through the shell on files in a scratch folder, then judges it by exit
// status, captured text and what the game's own reader gets from the result. Archives come from
// the tool itself, or byte by byte from PackBytes where a test needs bad names or damage. Each
// run() replaces output_, so checks on the text must come before the next run.
class PackTool : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        // A trailing separator in the directory would use up one of the two parent_path() steps.
        tool_ = (std::filesystem::path(plat::executableDirectory()).parent_path().parent_path() / "pack").string();
        ASSERT_TRUE(std::filesystem::exists(tool_)) << tool_ << " is built with the tests";
    }
    int run(const std::string& args) {
        // The program and output paths are quoted here, but args goes to the shell as it is, so
        // callers quote their own paths and patterns.
        std::string cmd = "\"" + tool_ + "\" " + args + " >\"" + path("out.txt") + "\" 2>&1";
        // The exit code sits in bits 8 to 15 of the result: exit 1 arrives as 256, and 256 >> 8 is
        // 1.
        int rc = std::system(cmd.c_str());
        output_ = get("out.txt");
        return rc == -1 ? -1 : (rc >> 8) & 0xFF; // the exit status, as the shell reports it
    }
    std::string read(const std::string& name) {
        unsigned char* buf = nullptr;
        int n = fileReadAll(name.c_str(), &buf);
        std::string s = buf ? std::string(reinterpret_cast<char*>(buf), size_t(n)) : "<none>";
        fileRelease(buf);
        return s;
    }
    std::string tool_;
    std::string output_;
};

TEST_F(PackTool, RoundTripReadsEveryFileWithTheSameBytes) {
    std::map<std::string, std::string> files = {
        {"data/menu/main.ini", "[Main]\r\nx=1\r\n"},
        {"data/Menu/Options.ini", std::string(5000, 'o')},
        {"data/pics/a.tga", std::string("\0\x01\x02\xff binary", 11)},
        {"data/odd", "1"},
        {"data/fonts/f.fh", "12 13 14"},
        {"data/already.binz", zblock("was compressed before")},
        {"data/empty.txt", ""},
    };
    for (const auto& [name, bytes] : files)
        put("src/" + name, bytes);
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        // Without this the pack of round 1 would still be open and could answer the reads of round
        // 2.
        packCloseAll();
        std::string pak = path("game" + std::to_string(version) + ".pak");
        // Single quotes keep the shell from expanding the patterns. The second one also matches
        // already.binz, which must be stored without a further .zz.
        ASSERT_EQ(run("create -v " + std::to_string(version) + " -z '*.ini' -z '*.binz' -C \"" + path("src") + "\" \"" +
                      pak + "\" data"),
                  0)
            << output_;
        ASSERT_EQ(run("verify \"" + pak + "\""), 0) << output_;
        ASSERT_EQ(run("list \"" + pak + "\""), 0) << output_;
        EXPECT_NE(output_.find("data/menu/main.ini.zz"), std::string::npos) << output_;
        EXPECT_NE(output_.find("data/already.binz"), std::string::npos) << output_;
        EXPECT_EQ(output_.find("already.binz.zz"), std::string::npos) << output_;

        packOpen(pak.c_str());
        EXPECT_EQ(packMemberCount(), int(files.size()));
        enter(); // no loose copies where the names point
        for (const auto& [name, bytes] : files) {
            // The empty file is left out of the reads only; the member count and the extraction
            // below still cover it.
            if (bytes.empty())
                continue;
            // The source of this file is a compressed block, and the reader hands back the text
            // inside it. Extraction is compared with the block itself.
            std::string expected = name == "data/already.binz" ? "was compressed before" : bytes;
            EXPECT_EQ(read(name), expected) << name;
            // The loose files read the same way.
            EXPECT_EQ(read(path("src/" + name)), expected) << name;
        }
        EXPECT_EQ(read("DATA\\MENU\\MAIN.INI"), files["data/menu/main.ini"]);
        EXPECT_EQ(iniGetInt("data/menu/main.ini", "main", "x", 0), 1);
        plat::setCurrentDirectory(start_);
    }

    ASSERT_EQ(run("extract \"" + path("game2.pak") + "\" \"" + path("out") + "\""), 0) << output_;
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(get("out/" + name), bytes) << name;
}

TEST_F(PackTool, CreateRefusesNamesTheGameCannotFind) {
    // One run meets a name of 64 characters, a .zz ending and two names equal but for case, and
    // must report all of them. The last pair needs a file system that tells case apart.
    put("src/data/" + std::string(60, 'l') + ".ini", "x");
    put("src/data/already.zz", "x");
    put("src/data/Same.txt", "1");
    put("src/data/same.TXT", "2");
    EXPECT_EQ(run("create -C \"" + path("src") + "\" \"" + path("p.pak") + "\" data"), 1);
    EXPECT_NE(output_.find("61"), std::string::npos) << output_;
    EXPECT_NE(output_.find("already.zz"), std::string::npos) << output_;
    EXPECT_NE(output_.find("same name"), std::string::npos) << output_;
    EXPECT_FALSE(std::filesystem::exists(path("p.pak")));
    EXPECT_EQ(run("create \"" + path("p.pak") + "\" /"), 1) << "outside the base folder";
}

TEST_F(PackTool, ExtractNeverWritesOutsideItsFolder) {
    PackBytes p(2);
    // Seen from out, the first and third names both land beside it: a/../../evil2.txt goes down
    // one folder and up two. The fourth must still be extracted although the run ends with 1.
    p.add("../evil.txt", "x").add("/tmp/abs.txt", "x").add("a/../../evil2.txt", "x").add("ok\\fine.txt", "good");
    put("bad.pak", p.bytes);
    EXPECT_EQ(run("extract \"" + path("bad.pak") + "\" \"" + path("out") + "\""), 1);
    EXPECT_EQ(get("out/ok/fine.txt"), "good");
    EXPECT_FALSE(std::filesystem::exists(path("evil.txt")));
    EXPECT_FALSE(std::filesystem::exists(path("evil2.txt")));
    EXPECT_EQ(std::count(output_.begin(), output_.end(), '\n'), 4) << output_;
}

TEST_F(PackTool, ExtractDoesNotFollowALinkOutOfItsFolder) {
    std::filesystem::create_directories(path("out"));
    std::filesystem::create_directories(path("elsewhere"));
    // The member name link/x.txt has no ".." in it; only the folder already on disk leads outside.
    std::filesystem::create_directory_symlink(path("elsewhere"), path("out/link"));
    put("bad.pak", PackBytes(1).add("link/x.txt", "x").bytes);
    EXPECT_EQ(run("extract \"" + path("bad.pak") + "\" \"" + path("out") + "\""), 1);
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere/x.txt")));
}

TEST_F(PackTool, VerifyFindsDamage) {
    PackBytes p(2);
    std::string block = zblock(std::string(500, 'a'));
    // One flipped bit leaves the length of the block as it was, so only its content can give the
    // damage away.
    block[block.size() - 2] ^= 1;
    p.add("good.txt", "ok").add("bad.ini.zz", block).add("lie.ini.zz", zblock("abc", "4"));
    // A hand-made last entry: size 100, then the name with its closing zero, then nothing. The
    // explicit length 4 keeps that zero in the string.
    p.size(100);
    p.bytes += std::string("cut\0", 4);
    put("bad.pak", p.bytes);
    EXPECT_EQ(run("verify \"" + path("bad.pak") + "\""), 1);
    EXPECT_NE(output_.find("bad.ini.zz"), std::string::npos) << output_;
    EXPECT_NE(output_.find("lie.ini.zz"), std::string::npos) << output_;
    EXPECT_NE(output_.find("past the end"), std::string::npos) << output_;
    EXPECT_EQ(output_.find("good.txt"), std::string::npos) << output_;
}

TEST_F(PackTool, HelpDescribesEveryCommand) {
    EXPECT_EQ(run("--help"), 0);
    for (const char* word : {"create", "list", "extract", "verify", "-z", "-v"})
        EXPECT_NE(output_.find(word), std::string::npos) << word;
    EXPECT_NE(run("frobnicate"), 0);
}

} // namespace
