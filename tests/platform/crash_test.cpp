// Crash reports: a child process faults on purpose, and the report it leaves is read back.
#include "platform/crash.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports sanitizers through __has_feature, GCC through the __SANITIZE_ macros tested below.
// The call sits in an inner #if because a preprocessor that lacks __has_feature could not parse it
// as part of the outer condition.
#define TT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TT_SANITIZED 1
#endif

namespace {

// The functions the reports must name; kept out of line so that the fault happens in them.
__attribute__((noinline)) void writeThroughNull() { *static_cast<volatile int*>(nullptr) = 1; }
// The signal is raised inside the C library, so the program counter does not lie in this function;
// its row in the table therefore names no function.
__attribute__((noinline)) void abortOnPurpose() { std::abort(); }
// On x86 this executes an illegal instruction, hence the SIGILL in the table.
__attribute__((noinline)) void trapOnPurpose() { __builtin_trap(); }

// A file that does not exist reads as an empty string, so one check for emptiness covers both a
// missing and an empty report.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Runs `fault` in a child that installed the handlers; returns the signal that ended it,
// or -1 when it exited normally.
int crashChild(const std::string& folder, plat::CrashDetail detail, void (*fault)()) {
    // The handlers are installed in the child only, which leaves the signal handling of the test
    // process as it was.
    pid_t pid = fork();
    if (pid == 0) {
        // A refused install ends in a normal exit, so the caller gets -1 and its comparison with
        // the signal fails. _exit skips the exit handlers and the flushing of stream buffers
        // copied from the parent.
        if (!plat::crashReportInstall(folder, "0.0", detail))
            _exit(3);
        fault();
        _exit(0);
    }
    int status = 0;
    // Blocks until the child is gone, so the report is finished by the time the caller reads it.
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// The program counter the report gives, turned into the executable's own address and named
// by addr2line.
std::string functionAtFault(const std::string& report) {
    // Returns the rest of the line after the key: "executable: /a/b" gives "/a/b". A missing key
    // gives an empty string, on which std::stoul below throws and so fails the test.
    auto field = [&](const std::string& key) {
        size_t at = report.find(key);
        return at == std::string::npos ? std::string()
                                       : report.substr(at + key.size(), report.find('\n', at) - at - key.size());
    };
    std::string exe = field("executable: ");
    unsigned long pc = std::stoul(field("  rip "), nullptr, 16);
    // The executable's lowest mapping in the copied memory map is its load address.
    std::istringstream maps(report.substr(report.find("memory map:\n") + 12));
    std::string line;
    unsigned long base = 0;
    while (std::getline(maps, line)) {
        // Compares the end of the line, where a map entry has its path. The map is in ascending
        // address order, so the first hit is the lowest mapping.
        if (line.size() > exe.size() && line.compare(line.size() - exe.size(), exe.size(), exe) == 0) {
            // std::stoul stops at the dash of the range: "55d0c000-55d0d000 r--p" gives
            // 0x55d0c000.
            base = std::stoul(line, nullptr, 16);
            break;
        }
    }
    char command[8192];
    // With the counter at 0x555555556139 and the base at 0x555555554000, addr2line is asked for
    // 0x2139. Its -f option prints the function on the first line and the source position on the
    // second; only the first is read.
    std::snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%lx 2>/dev/null", exe.c_str(), pc - base);
    FILE* p = popen(command, "r");
    if (!p)
        return {};
    char name[1024] = {};
    if (!std::fgets(name, sizeof name, p))
        name[0] = 0;
    pclose(p);
    std::string out = name;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

class CrashReport : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef TT_SANITIZED
        // The skip returns from SetUp and keeps the test body from running.
        GTEST_SKIP() << "sanitizers keep the fatal signals for their own reports";
#endif
        // A value inherited from the shell could switch the handlers off and make the installs in
        // these tests fail.
        unsetenv("PLAT_CRASH");
    }
    // Belongs to the fixture object, which is built anew for each test; the tests count on
    // dump0.0.0.dmp being free when they start.
    tt::test::ScratchFolder dir_{"crash"};
};

struct FaultCase {
    const char* name;
    void (*fault)();
    int signal;
    // Null where the report's program counter cannot be expected in a function of this file.
    const char* function;
};

// Found by GoogleTest through argument-dependent lookup; without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CrashReportFaults : public CrashReport, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CrashReportFaults, WritesAReportNamingTheFaultAndEndsWithTheSignal) {
    const FaultCase& c = GetParam();
    EXPECT_EQ(crashChild(dir_.path(), plat::CrashDetail::Registers, c.fault), c.signal);
    // The name is "dump", the version given to crashReportInstall ("0.0"), and the first free
    // digit.
    std::string report = readText(dir_.file("dump0.0.0.dmp"));
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.find("signal: " + std::to_string(c.signal)), std::string::npos);
    EXPECT_NE(report.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(report.find("memory map:\n"), std::string::npos);
    EXPECT_EQ(report.find("build id: unknown"), std::string::npos);
    EXPECT_NE(report.find("stack words:\n"), std::string::npos);
#if defined(__x86_64__)
    // The lookup reads the rip register, so it is compiled for x86-64 alone, and it is left out
    // where addr2line is not installed.
    if (c.function && std::system("command -v addr2line >/dev/null 2>&1") == 0) {
        EXPECT_NE(functionAtFault(report).find(c.function), std::string::npos) << report.substr(0, 2000);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashReportFaults,
                         ::testing::Values(FaultCase{"NullWrite", writeThroughNull, SIGSEGV, "writeThroughNull"},
                                           FaultCase{"Abort", abortOnPurpose, SIGABRT, nullptr},
                                           FaultCase{"Trap", trapOnPurpose, SIGILL, "trapOnPurpose"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrashReport, TakesTheNextFreeDigitAndStopsAtTen) {
    std::ofstream(dir_.file("dump0.0.0.dmp")) << "earlier";
    EXPECT_EQ(crashChild(dir_.path(), plat::CrashDetail::Backtrace, writeThroughNull), SIGSEGV);
    EXPECT_TRUE(exists(dir_.file("dump0.0.1.dmp")));
    EXPECT_EQ(readText(dir_.file("dump0.0.0.dmp")), "earlier");
    // The crash above took digit 1, so 2 to 9 fill the rest. Each temporary stream closes at the
    // end of its statement, before the next child is forked.
    for (char d = '2'; d <= '9'; ++d)
        std::ofstream(dir_.file(std::string("dump0.0.") + d + ".dmp")) << "earlier";
    // All ten names taken: no report, and the fault still ends the process as usual.
    EXPECT_EQ(crashChild(dir_.path(), plat::CrashDetail::Backtrace, writeThroughNull), SIGSEGV);
    EXPECT_EQ(readText(dir_.file("dump0.0.9.dmp")), "earlier");
}

TEST_F(CrashReport, DetailDecidesWhetherRegistersAreWritten) {
    EXPECT_EQ(crashChild(dir_.path(), plat::CrashDetail::Backtrace, writeThroughNull), SIGSEGV);
    std::string report = readText(dir_.file("dump0.0.0.dmp"));
    EXPECT_NE(report.find("detail: backtrace"), std::string::npos);
    EXPECT_EQ(report.find("registers:"), std::string::npos);
}

TEST_F(CrashReport, WrittenOnRequestTheGameGoesOn) {
    pid_t pid = fork();
    if (pid == 0) {
        plat::crashReportInstall(dir_.path(), "0.0", plat::CrashDetail::Registers);
        std::string first = plat::crashReportWriteNow();
        std::string second = plat::crashReportWriteNow();
        // Checks made in the child would not reach the parent's test result, so the verdict
        // travels in the exit code. The two reports of one process must take digits 0 and 1.
        _exit(first.ends_with("dump0.0.0.dmp") && second.ends_with("dump0.0.1.dmp") ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A request must not end the process with a signal, as a fault does.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readText(dir_.file("dump0.0.0.dmp")).find("written on request"), std::string::npos);
}

TEST_F(CrashReport, SwitchedOffForDebuggers) {
    setenv("PLAT_CRASH", "off", 1);
    EXPECT_FALSE(plat::crashReportInstall(dir_.path(), "0.0", plat::CrashDetail::Registers));
    unsetenv("PLAT_CRASH");
}

} // namespace
