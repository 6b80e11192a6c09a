// Game data in a folder that takes no writes (an installed game): an edit of it is kept in
// the player-data folder's "edits" folder, in the file's own form, and read from there.
#include "files_fixture.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class EditCopy : public FilesTest {
protected:
    // Runs `body` in a child process that cannot write into `folder`: as user nobody when the
    // tests run as root (who may write anywhere), else with the folder made read-only. The
    // child's exit status, or -1 when no such process could be made.
    template <class Body> int withoutWriteAccess(const std::string& folder, Body body) {
        const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
        if (::geteuid() == 0 && !nobody)
            return -1;
        if (!nobody)
            for (const char* sub : {"", "/data", "/data/menu"})
                ::chmod((folder + sub).c_str(), 0555);
        const pid_t child = ::fork();
        if (child == 0) {
            if (nobody && ::seteuid(nobody->pw_uid) != 0)
                ::_exit(100);
            ::_exit(body());
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        if (!nobody)
            for (const char* sub : {"", "/data", "/data/menu"})
                ::chmod((folder + sub).c_str(), 0755);
        return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(EditCopy, AnEditOfReadOnlyDataGoesToThePlayerDataFolderAndIsReadFromThere) {
    for (const std::string eol : {"\n", "\r\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CRLF");
        const std::string original = "; the map" + eol + eol + "[Point1]" + eol + "x=1" + eol + "y=2" + eol + eol +
                                     "[Point2]" + eol + "x=3" + eol;
        put("game/data/menu/map.ini", original);
        const std::string game = path("game"), players = path("players");
        ASSERT_TRUE(plat::makeDirectories(players));
        ::chmod(dir_.c_str(), 0755); // user nobody passes through to both
        ::chmod(players.c_str(), 0777);
        iniReleaseAll();
        const int status = withoutWriteAccess(game, [&] {
            if (!plat::setCurrentDirectory(game))
                return 101;
            iniSetPlayerDataFolder(players.c_str());
            iniSetInt("data/menu/map.ini", "Point1", "x", 7);
            iniReleaseAll();
            iniSetInt("data/menu/map.ini", "Point2", "x", 9); // the kept copy is edited on
            iniReleaseAll();
            const int x1 = iniGetInt("data/menu/map.ini", "Point1", "x", 0);
            const int x2 = iniGetInt("data/menu/map.ini", "Point2", "x", 0);
            return x1 == 7 && x2 == 9 ? 0 : 102;
        });
        if (status == -1)
            GTEST_SKIP() << "no process without write access can be made here";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(get("game/data/menu/map.ini"), original) << "the game's own file changed";
        const std::string copy = get("players/edits/data/menu/map.ini");
        EXPECT_EQ(copy, "; the map" + eol + eol + "[Point1]" + eol + "x=7" + eol + "y=2" + eol + eol + "[Point2]" +
                            eol + "x=9" + eol);
        // Another run reads the copy.
        enter();
        iniReleaseAll();
        iniSetPlayerDataFolder(players.c_str());
        EXPECT_EQ(iniGetInt("game/data/menu/map.ini", "Point1", "x", 0), 1) << "a path of its own has no copy";
        ASSERT_TRUE(plat::setCurrentDirectory(game));
        EXPECT_EQ(iniGetInt("data/menu/map.ini", "Point1", "x", 0), 7);
        ASSERT_TRUE(plat::setCurrentDirectory(start_));
        iniReleaseAll();
        iniSetPlayerDataFolder("");
        std::filesystem::remove_all(players);
    }
}

} // namespace
