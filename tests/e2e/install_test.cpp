// The installed game: `cmake --install` into a scratch prefix, then the installed executable
// started from another folder finds its data; the desktop files pass their validators.
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using tt::test::GameFolder;

// The shell's own lookup answers with its exit status, so a missing tool gives false and no
// output. The name goes in unquoted and must be one plain word.
bool haveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The suite installs once and its tests share the prefix and the scratch folder, so a file one
// test leaves there is visible to the next.
class InstalledGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new GameFolder;
        prefix_ = folder_->path() + "/prefix";
        std::string command = "cmake --install '" TT_BUILD_DIR "' --prefix '" + prefix_ + "' >/dev/null";
        // The outcome is only stored here; SetUp then fails each test with a clear message and its
        // body does not run.
        installed_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

    // Runs the installed executable from the scratch folder, which holds no game.ini.
    static tt::test::RunResult runInstalled(const std::vector<std::string>& args) {
        // run() is given only arguments, so the executable is picked through the environment,
        // which must be set before the call and cleared after it, or later runs in this process
        // would inherit it.
        setenv("TT_GAME", (prefix_ + "/bin/tinsel-trails").c_str(), 1);
        auto result = folder_->run(args);
        unsetenv("TT_GAME");
        return result;
    }

    static inline GameFolder* folder_ = nullptr;
    static inline std::string prefix_;
    static inline bool installed_ = false;
};

TEST_F(InstalledGame, RunsFromAnotherFolderWithItsDataFound) {
    std::string shot = folder_->path() + "/installed.png";
    // The kit's path is relative and nothing was copied into the scratch folder, so it has to
    // resolve to the installed data.
    auto result = runInstalled({"--player-data", folder_->path() + "/player", "--layout-preview", "data/menu/kit.ini",
                                "--frames", "20", "--screenshot", "19:" + shot});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    tt::test::Picture picture = tt::test::loadPng(shot);
    ASSERT_EQ(picture.width, 1024) << result.output;
    // The kit's pictures were found: the screen is not a plain fill.
    size_t differing = 0;
    for (uint32_t p : picture.pixels)
        differing += p != picture.pixels[0];
    EXPECT_GT(differing, picture.pixels.size() / 4);
}

TEST_F(InstalledGame, PrintsItsVersion) {
    auto result = runInstalled({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // A search limited to position 0 matches only at the start; the version after the name is left
    // open.
    EXPECT_EQ(result.output.rfind("tinsel-trails ", 0), 0u) << result.output;
}

TEST_F(InstalledGame, DesktopEntryIconsAndManPageAreInPlace) {
    const std::string share = prefix_ + "/share";
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_EQ(tt::test::loadPng(share + "/icons/hicolor/" + size + "/apps/tinsel-trails.png").width,
                  std::atoi(size))
            << size;
    EXPECT_FALSE(tt::test::readFile(share + "/man/man6/tinsel-trails.6").empty());
    const std::string desktop = share + "/applications/org.tinseltrails.tinseltrails.desktop";
    const std::string metainfo = share + "/metainfo/org.tinseltrails.tinseltrails.metainfo.xml";
    EXPECT_FALSE(tt::test::readFile(desktop).empty());
    if (haveTool("desktop-file-validate")) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + desktop + "'").c_str()), 0);
    }
    if (haveTool("appstreamcli")) {
        // No note of any level, the pedantic ones included.
        EXPECT_EQ(
            std::system(("appstreamcli validate --no-net --pedantic '" + metainfo + "' | grep -q '^[EWIP]:'").c_str()),
            256)
            << std::system(("appstreamcli validate --no-net --pedantic '" + metainfo + "'").c_str());
    }
}

// Every screenshot the metainfo names is shipped in dist/screenshots, as the game draws it.
TEST(Metainfo, ItsScreenshotsAreInTheRepository) {
    const std::string metainfo = tt::test::readFile(TT_SOURCE_DIR "/dist/org.tinseltrails.tinseltrails.metainfo.xml");
    int images = 0;
    for (size_t at = metainfo.find("<image>"); at != std::string::npos; at = metainfo.find("<image>", at + 1)) {
        const size_t end = metainfo.find("</image>", at);
        const std::string url = metainfo.substr(at + 7, end - at - 7);
        const std::string file = url.substr(url.rfind('/') + 1);
        ++images;
        EXPECT_EQ(tt::test::loadPng(TT_SOURCE_DIR "/dist/screenshots/" + file).width, 1024) << url;
    }
    EXPECT_GT(images, 0);
}

// The man page lists every option `--help` prints (an option added to one and not the
// other fails here) and the files the game writes.
TEST(ManPage, ListsEveryOptionOfHelpAndTheFilesTheGameWrites) {
    GameFolder folder;
    auto help = folder.run({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.output;
    const std::string page = tt::test::readFile(TT_SOURCE_DIR "/dist/tinsel-trails.6");
    ASSERT_FALSE(page.empty());
    std::istringstream lines(help.output);
    int options = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("--");
        if (at != 2)
            continue; // a continued description, or the usage line
        std::string option = line.substr(at, line.find(' ', at) - at);
        // In the page's roff every '-' of an option is written "\-".
        std::string roff;
        for (char c : option)
            roff += c == '-' ? std::string("\\-") : std::string(1, c);
        ++options;
        EXPECT_TRUE(page.find(".B " + roff + "\n") != std::string::npos ||
                    page.find(".BI " + roff + " ") != std::string::npos)
            << option << " is in --help but not in dist/tinsel-trails.6";
    }
    EXPECT_GT(options, 0) << help.output;
    // And no option of the page is missing from --help.
    for (size_t at = page.find("\n.B"); at != std::string::npos; at = page.find("\n.B", at + 1)) {
        const size_t name = page.find("\\-\\-", at);
        if (name == std::string::npos || name > page.find('\n', at + 1))
            continue;
        std::string option;
        for (size_t i = name; i < page.size() && page[i] != ' ' && page[i] != '\n'; ++i)
            if (page[i] != '\\')
                option += page[i];
        EXPECT_NE(help.output.find("  " + option + " "), std::string::npos) << option << " is in the man page only";
    }
    for (const char* file : {"gerr.log", "dump0.0.0.dmp", "profgame.ini", "profile.ini", "game.ini"})
        EXPECT_NE(page.find(file), std::string::npos) << file;
}

} // namespace
