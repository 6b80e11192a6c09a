#include "platform/instance.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SingleInstance, SecondCopyIsRefusedAndRaisesTheFirst) {
    const std::string name = "Instance test " + std::to_string(getpid());
    ASSERT_TRUE(plat::instanceClaim(name));
    EXPECT_FALSE(plat::instanceRaiseRequested());

    pid_t child = fork();
    if (child == 0)
        _exit(plat::instanceClaim(name) ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second copy must see the first";
    EXPECT_TRUE(plat::instanceRaiseRequested());
    EXPECT_FALSE(plat::instanceRaiseRequested());

    plat::instanceRelease();
    EXPECT_TRUE(plat::instanceClaim(name)) << "the name is free once the first copy is gone";
    plat::instanceRelease();
}

} // namespace
