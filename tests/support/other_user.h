#pragma once
// Another local user's process for the single-copy tests: a forked child that takes the
// effective user id of user "nobody" (its real id, from which the game makes the name, stays
// the test's) and then holds or calls the game's single-copy name, as a process of another
// user that computed the name could. Needs root: whyUnavailable() says when it cannot be done.
#include <string>

#include <sys/types.h>

namespace tt::test {

class OtherUser {
public:
    enum class Act { Hold, Call };
    OtherUser() = default;
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;
    ~OtherUser();
    // Why no process of another user can be made here ("" when it can).
    static std::string whyUnavailable();
    // Holds the name until destroyed, or calls it once and ends; true once done.
    bool start(Act act, const std::string& name, const std::string& playerDataFolder);

private:
    pid_t child_ = -1;
};

} // namespace tt::test
