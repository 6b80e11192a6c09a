// The settings tool for effect authors, run as the real executable: text to a 128-byte file
// and back, and the messages for bad input.
#include "platform/fs.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct ToolRun {
    // Is -1 when the tool did not exit normally, for example when a signal ended it, so it cannot
    // be mistaken for one of the tool's own codes.
    int exitCode;
    std::string output;
};

ToolRun fxsettings(const std::string& args, const tt::test::ScratchFolder& scratch) {
    const std::string log = scratch.file("out.txt");
    // The paths are quoted here, but args goes in as it is, so callers quote their own. 2>&1 has
    // to follow the redirection to the log for error messages to land there too.
    const std::string cmd = "'" + plat::executableDirectory() + "../fxsettings' " + args + " > '" + log + "' 2>&1";
    // Waits for the tool to finish, so the log is complete when it is read. The next run
    // overwrites it, which is why the text is returned by value.
    int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(FxSettingsTool, WritesTheFileFromTextAndPrintsItBack) {
    tt::test::ScratchFolder scratch("fxsettings");
    scratch.write("spark.txt", "# a spark\nemission = 120\nlifetime = -1\nlifeMax = 0.75\nstartRed = -1\n");
    ToolRun made = fxsettings("write '" + scratch.file("spark.txt") + "' '" + scratch.file("spark.par") + "'", scratch);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::ifstream bin(scratch.file("spark.par"), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration; the empty
    // braces are the end iterator.
    std::string bytes((std::istreambuf_iterator<char>(bin)), {});
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(uint8_t(bytes[4]), 120);

    ToolRun shown = fxsettings("print '" + scratch.file("spark.par") + "'", scratch);
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    // Each line is looked for on its own, so their order is free. spread was not in the text and
    // shows its default of 0.
    for (const char* line :
         {"emission = 120\n", "lifetime = -1\n", "lifeMax = 0.75\n", "startRed = -1\n", "spread = 0\n"})
        EXPECT_NE(shown.output.find(line), std::string::npos) << line << shown.output;

    // What it prints, written again, gives the same bytes.
    scratch.write("again.txt", shown.output);
    ASSERT_EQ(
        fxsettings("write '" + scratch.file("again.txt") + "' '" + scratch.file("again.par") + "'", scratch).exitCode,
        0);
    std::ifstream again(scratch.file("again.par"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
}

TEST(FxSettingsTool, BadInputIsNamedAndWritesNothing) {
    tt::test::ScratchFolder scratch("fxsettings");
    // The first line is valid, so the missing output file shows that one bad line rejects the
    // whole text.
    scratch.write("bad.txt", "emission = 10\nspeed = 4\n");
    ToolRun bad = fxsettings("write '" + scratch.file("bad.txt") + "' '" + scratch.file("bad.par") + "'", scratch);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("line 2: unknown key \"speed\""), std::string::npos) << bad.output;
    EXPECT_FALSE(plat::isFile(scratch.file("bad.par")));

    // One byte short of a full file; the length is given because the content is all zero bytes.
    scratch.write("short.par", std::string(127, '\0'));
    ToolRun shortFile = fxsettings("print '" + scratch.file("short.par") + "'", scratch);
    EXPECT_EQ(shortFile.exitCode, 1);
    EXPECT_NE(shortFile.output.find("is 127 bytes, not 128"), std::string::npos) << shortFile.output;

    // A call without arguments exits with 2, while bad input or a missing file exits with 1.
    EXPECT_EQ(fxsettings("", scratch).exitCode, 2);
    EXPECT_EQ(fxsettings("print '" + scratch.file("missing.par") + "'", scratch).exitCode, 1);
}

} // namespace
