#include "platform/fs.h"

#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Has the same name as the support class it holds, so the member must be written with its full
// namespace.
class ScratchFolder : public ::testing::Test {
protected:
    tt::test::ScratchFolder scratch{"fs"};
    // Initialised from scratch, so it must stay declared after it.
    std::string root = scratch.path();
    // The temporary stream closes at the end of the statement, so the content is on file when this
    // returns. The parent folder must exist already; a failed open goes unreported.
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
    // Components that exist take their spelling from the disk, and the first one that does not,
    // with what follows it, stays as asked: /data/menu/new.ini becomes /Data/Menu/new.ini, while
    // /data/nothere/a.ini changes only in "Data".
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
    // A count of one also rules out a second file map.ini beside Map.ini.
    EXPECT_EQ(plat::listDirectory(root).size(), 1u) << "no temporary file is left behind";
}

TEST_F(ScratchFolder, WritersOfOneFileAtOnceEachLeaveAWholeFile) {
    // Several processes (tests running side by side, two copies of a tool) save one file.
    std::vector<pid_t> writers;
    for (int t = 0; t < 8; ++t) {
        pid_t pid = fork();
        if (pid == 0) {
            // Each writer fills its text with a letter of its own, 4000 times 'c' for t = 2, so a
            // mixture of two saves shows in the content.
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
    // Which writer came last is open; the text has to be 4000 characters long and consist of its
    // first letter alone.
    std::string text = read("shared.ini");
    ASSERT_EQ(text.size(), 4000u);
    EXPECT_EQ(text.find_first_not_of(text[0]), std::string::npos) << "one writer's whole content";
    EXPECT_EQ(plat::listDirectory(root).size(), 1u);
}

TEST_F(ScratchFolder, NewFileAppearsToLaterLookupsAfterAWrite) {
    // The failed lookup comes first on purpose: a folder listing remembered from it must not hide
    // the file that openFile then creates.
    EXPECT_FALSE(plat::isFile(root + "/NEW.txt"));
    FILE* f = plat::openFile(root + "/New.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(plat::isFile(root + "/NEW.txt"));
}

TEST_F(ScratchFolder, AFileMadeByAnotherProgramIsFoundOnceItsFolderChanged) {
    plat::makeDirectories(root + "/data");
    // A folder last changed long ago: its listing is cached and trusted.
    ASSERT_EQ(std::system(("touch -d '2020-01-01' '" + root + "/data'").c_str()), 0);
    // The file does not exist yet, so the path comes back as asked, and the lookup gives the layer
    // its chance to remember the listing.
    EXPECT_EQ(plat::resolvePath(root + "/data/level1.ini"), root + "/data/level1.ini");
    write("data/LEVEL1.ini", "made outside the game"); // changes the folder's time
    EXPECT_EQ(plat::resolvePath(root + "/data/level1.ini"), root + "/data/LEVEL1.ini");
    EXPECT_TRUE(plat::isFile(root + "/DATA/Level1.INI"));
}

TEST_F(ScratchFolder, ASaveThroughALinkUpdatesItsTargetAndKeepsTheFileMode) {
    plat::makeDirectories(root + "/real");
    write("real/profgame.ini", "old");
    // A relative link target counts from the folder that holds the link, here root.
    ASSERT_EQ(symlink("real/profgame.ini", (root + "/profgame.ini").c_str()), 0);
    ASSERT_TRUE(plat::writeFileAtomic(root + "/profgame.ini", "new", 3));
    struct stat st {};
    // lstat describes the link itself, where stat would follow it to the target.
    ASSERT_EQ(lstat((root + "/profgame.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(read("real/profgame.ini"), "new");

    // Mode 0444 has no write bit, so an ordinary user could not open the file itself for writing;
    // the save must still succeed and leave the mode alone.
    for (mode_t mode : {mode_t(0444), mode_t(0600), mode_t(0640)}) {
        ASSERT_EQ(chmod((root + "/real/profgame.ini").c_str(), mode), 0);
        ASSERT_TRUE(plat::writeFileAtomic(root + "/real/profgame.ini", "again", 5));
        ASSERT_EQ(stat((root + "/real/profgame.ini").c_str(), &st), 0);
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky.
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    EXPECT_EQ(plat::listDirectory(root + "/real").size(), 1u) << "no temporary file is left behind";
}

TEST_F(ScratchFolder, AFolderThatTakesNoNewFileIsWrittenInPlace) {
    plat::makeDirectories(root + "/locked");
    // The length matters: writing "new" over it without cutting the file would leave "new content,
    // longer than the new".
    write("locked/profile.ini", "old content, longer than the new");
    ASSERT_EQ(chmod((root + "/locked").c_str(), 0555), 0);
    // Lets the other user pass through the scratch folder to reach the locked one.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    // The superuser may write into any folder: the save then runs as an ordinary user who
    // owns the file but not the folder.
    const bool asSuperuser = geteuid() == 0;
    if (asSuperuser) {
        ASSERT_EQ(chown((root + "/locked/profile.ini").c_str(), 65534, 65534), 0);
    }
    pid_t saver = fork();
    if (saver == 0) {
        // The group goes first, since a process that has given up user 0 may no longer change its
        // group. The parent keeps its rights because only the child drops them.
        if (asSuperuser && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        if (!plat::writeFileAtomic(root + "/locked/profile.ini", "new", 3))
            _exit(11);
        std::string why;
        if (plat::writeFileAtomic(root + "/locked/other.ini", "x", 1, &why) ||
            why.find("other.ini") == std::string::npos)
            _exit(12); // a new file cannot be made, and the reason names it
        _exit(0);
    }
    int status = 0;
    waitpid(saver, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read("locked/profile.ini"), "new");
    // Without write permission on the folder, an ordinary user could not delete the file in it.
    chmod((root + "/locked").c_str(), 0755);
}

TEST_F(ScratchFolder, AFailedSaveSaysWhy) {
    plat::makeDirectories(root + "/folder.ini");
    write("plain", "x");
    // The targets are a folder, a path through a plain file and a path through a missing folder.
    // The save creates no missing folders, and its reason must contain the path below root, such
    // as /none/profile.ini.
    for (const std::string& target : {root + "/folder.ini", root + "/plain/profile.ini", root + "/none/profile.ini"}) {
        std::string why;
        EXPECT_FALSE(plat::writeFileAtomic(target, "x", 1, &why)) << target;
        EXPECT_NE(why.find(target.substr(root.size())), std::string::npos) << why;
    }
}

TEST_F(ScratchFolder, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its process number and would look like a
    // running one.
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended), self = std::to_string(getpid());
    for (const std::string& name : std::vector<std::string>{
             "profile.ini.tmp~" + dead + "-0", "profgame.ini.tmp~" + dead + "-17", "profile.ini.tmp~" + self + "-3",
             "profile.ini.tmp~1-2", "profile.ini", "notes.tmp~" + dead, "notes.tmp~" + dead + "-x"})
        write(name, "x");
    // Only the first two names qualify: the number of an ended process, a dash and a decimal
    // count. "notes.tmp~" with the dead number lacks the count, and "-x" is not one.
    EXPECT_EQ(plat::removeStaleTempFiles(root), 2);
    std::vector<std::string> left = plat::listDirectory(root);
    // Sorted so that the order of the listing does not matter. A dash sorts before the digits, so
    // "1-2" precedes this process's name even if its number starts with 1.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.tmp~" + dead, "notes.tmp~" + dead + "-x", "profile.ini",
                                              "profile.ini.tmp~1-2", "profile.ini.tmp~" + self + "-3"}))
        << "files of running processes (this one, pid 1) and other names stay";
}

TEST(SameFileName, FoldsCaseAndSlashesAnywhereInTheName) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {
             Case{"data/menu/kit.ini", "data/menu/kit.ini", true},
             Case{"data/menu/kit.ini", "DATA\\Menu/KIT.ini", true},
             Case{"data/menu/kit.ini", "data/menu/kit.inj", false}, // the last character
             Case{"data/menu/kit.ini", "xata/menu/kit.ini", false}, // the first
             Case{"data/menu/kit.ini", "data/menu/kit.in", false},
             Case{"player/profile.ini", "player/profgame.ini", false},
             Case{"", "", true},
         }) {
        EXPECT_EQ(plat::sameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(plat::sameFileName(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

TEST(UserDataRoot, HonoursAbsoluteXdgDataHomeOnly) {
    tt::test::ScratchFolder scratch{"xdg"};
    std::string dir = scratch.path();
    // Copied into a string, because the setenv calls below may invalidate the pointer getenv
    // returned.
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    EXPECT_EQ(plat::userDataRoot(), dir + "/xdg");
    // userDataRoot has to create the folder, which did not exist before the call.
    EXPECT_TRUE(plat::isDirectory(dir + "/xdg"));
    // A relative path is passed over, and the folder is built from HOME instead.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    setenv("HOME", dir.c_str(), 1);
    EXPECT_EQ(plat::userDataRoot(), dir + "/.local/share");
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}

} // namespace
