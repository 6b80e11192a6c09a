// The leak report: in a sanitizer build a block nothing points to any more is found and named by
// the function that made it; in any other build the check says it cannot run.
#include "platform/leak_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kChildSwitch = "TT_LEAK_CHECK_CHILD";

// Made on a thread of its own that then ends, so that no stack still holds the address.
__attribute__((noinline)) void leakOnPurpose() {
    char* volatile block = new char[4096];
    block[0] = 1;
}

std::string ownExecutable() {
    std::array<char, 4096> path{};
    ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<size_t>(n)) : std::string();
}

// The half that leaks: runs only when the test below starts this binary again with leak
// detection on (the test binaries' own default is off).
TEST(LeakCheckChild, ReportsTheBlockItLeaks) {
    if (!std::getenv(kChildSwitch))
        GTEST_SKIP() << "runs only as the child of LeakCheck.FindsABlockNothingPointsTo";
    std::thread(leakOnPurpose).join();
    std::printf("leaks found: %d\n", plat::leakCheckNow() ? 1 : 0);
}

TEST(LeakCheck, FindsABlockNothingPointsTo) {
    if (!plat::leakCheckAvailable()) {
        EXPECT_FALSE(plat::leakCheckNow()) << "a build without the sanitizer cannot find leaks";
        return;
    }
    std::string command = std::string(kChildSwitch) + "=1 ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0 '" +
                          ownExecutable() + "' --gtest_filter=LeakCheckChild.ReportsTheBlockItLeaks 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 4096> chunk{};
    while (size_t n = fread(chunk.data(), 1, chunk.size(), child))
        output.append(chunk.data(), n);
    EXPECT_EQ(pclose(child), 0) << output;
    EXPECT_NE(output.find("leaks found: 1"), std::string::npos) << output;
    EXPECT_NE(output.find("Direct leak of 4096 byte(s)"), std::string::npos) << output;
    EXPECT_NE(output.find("leakOnPurpose"), std::string::npos) << "the report names the function that made it\n"
                                                               << output;
}

} // namespace
