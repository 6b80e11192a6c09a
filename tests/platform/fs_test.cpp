#include "platform/fs.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class ScratchFolder : public ::testing::Test {
protected:
    tt::test::ScratchFolder scratch{"fs"};
    std::string root = scratch.path();
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(root + "/" + rel, std::ios::binary) << text;
    }
    std::string read(const std::string& rel) {
        std::ifstream f(root + "/" + rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

TEST_F(ScratchFolder, ResolvesBackslashesAndCaseOfEveryComponent) {
    plat::makeDirectories(root + "/Data/Menu");
    write("Data/Menu/Start.PNG", "x");
    struct Case {
        std::string asked, expected;
    };
    for (const Case& c :
         {Case{"/data/menu/start.png", "/Data/Menu/Start.PNG"}, Case{"\\DATA\\MENU\\START.png", "/Data/Menu/Start.PNG"},
          Case{"/Data/Menu/Start.PNG", "/Data/Menu/Start.PNG"}, Case{"/data/menu/new.ini", "/Data/Menu/new.ini"},
          Case{"/data/nothere/a.ini", "/Data/nothere/a.ini"}}) {
        std::string asked = c.asked;
        if (asked[0] == '\\')
            asked = root + asked; // root itself uses '/'
        else
            asked = root + asked;
        EXPECT_EQ(plat::resolvePath(asked), root + c.expected) << c.asked;
    }
}

TEST_F(ScratchFolder, WritingAFileOfAnotherCaseUpdatesTheExistingOne) {
    write("Map.ini", "old");
    ASSERT_TRUE(plat::writeFileAtomic(root + "/map.ini", "new", 3));
    EXPECT_EQ(read("Map.ini"), "new");
    EXPECT_EQ(plat::listDirectory(root).size(), 1u) << "no temporary file is left behind";
}

TEST_F(ScratchFolder, WritersOfOneFileAtOnceEachLeaveAWholeFile) {
    // Several processes (tests running side by side, two copies of a tool) save one file.
    std::vector<pid_t> writers;
    for (int t = 0; t < 8; ++t) {
        pid_t pid = fork();
        if (pid == 0) {
            std::string text(4000, char('a' + t));
            bool ok = true;
            for (int i = 0; i < 20; ++i)
                ok = plat::writeFileAtomic(root + "/shared.ini", text.data(), text.size()) && ok;
            _exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    std::string text = read("shared.ini");
    ASSERT_EQ(text.size(), 4000u);
    EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos) << "one writer's whole content";
    EXPECT_EQ(plat::listDirectory(root).size(), 1u);
}

TEST_F(ScratchFolder, NewFileAppearsToLaterLookupsAfterAWrite) {
    EXPECT_FALSE(plat::isFile(root + "/NEW.txt"));
    FILE* f = plat::openFile(root + "/New.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(plat::isFile(root + "/NEW.txt"));
}

TEST(UserDataRoot, HonoursAbsoluteXdgDataHomeOnly) {
    tt::test::ScratchFolder scratch{"xdg"};
    std::string dir = scratch.path();
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    EXPECT_EQ(plat::userDataRoot(), dir + "/xdg");
    EXPECT_TRUE(plat::isDirectory(dir + "/xdg"));
    setenv("XDG_DATA_HOME", "relative/path", 1);
    setenv("HOME", dir.c_str(), 1);
    EXPECT_EQ(plat::userDataRoot(), dir + "/.local/share");
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}

} // namespace
