/*
 * Checks the single-instance claim by forking children that make a rival claim while the parent
 * holds its own. Each test works under a fresh temporary root with two player-data folders, so
 * name and folder can be varied separately. The claim belongs to the process, so TearDown releases
 * it before the root is deleted.
 */
#include "platform/instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Claims in a child process: the answer a second copy of the game would get.
bool claimInAnotherProcess(const std::string& name, const std::string& folder) {
    pid_t child = fork();
    // _exit skips the exit handlers and stream flushes the child inherited from the test program.
    // Status 1 stands for a granted claim.
    if (child == 0)
        _exit(plat::instanceClaim(name, folder) ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal also counts as refused.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

class SingleInstance : public ::testing::Test {
protected:
    std::string root, players, others;
    // The process id keeps test programs running side by side from refusing each other.
    const std::string name = "Instance test " + std::to_string(getpid());
    void SetUp() override {
        char tmpl[] = "/tmp/tt-instance-XXXXXX";
        root = mkdtemp(tmpl);
        players = root + "/players";
        others = root + "/others";
        ASSERT_EQ(std::system(("mkdir '" + players + "' '" + others + "'").c_str()), 0);
    }
    void TearDown() override {
        plat::instanceRelease();
        std::system(("rm -rf '" + root + "'").c_str());
    }
};

TEST_F(SingleInstance, SecondCopyOnTheSamePlayerDataIsRefusedAndRaisesTheFirst) {
    ASSERT_TRUE(plat::instanceClaim(name, players));
    EXPECT_FALSE(plat::instanceRaiseRequested());

    // Another spelling of the same folder is the same player data.
    EXPECT_FALSE(claimInAnotherProcess(name, root + "/./players/")) << "the second copy must see the first";
    EXPECT_TRUE(plat::instanceRaiseRequested());
    // Asking takes the request away: one refused copy gives a single true.
    EXPECT_FALSE(plat::instanceRaiseRequested());

    plat::instanceRelease();
    EXPECT_TRUE(plat::instanceClaim(name, players)) << "the name is free once the first copy is gone";
}

TEST_F(SingleInstance, ACopyWithItsOwnPlayerDataOrAnotherNameRuns) {
    ASSERT_TRUE(plat::instanceClaim(name, players));
    EXPECT_TRUE(claimInAnotherProcess(name, others));
    EXPECT_TRUE(claimInAnotherProcess(name + " 2", players));
    EXPECT_FALSE(plat::instanceRaiseRequested()) << "nobody asked the first copy to come to the front";
}

} // namespace
