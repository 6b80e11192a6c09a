#include "support/other_user.h"

#include "platform/instance.h"

#include <climits>
#include <csignal>
#include <cstdlib>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tt::test {

OtherUser::~OtherUser() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

std::string OtherUser::whyUnavailable() {
    if (::geteuid() != 0)
        return "needs root, to act as user nobody";
    if (!::getpwnam("nobody"))
        return "no user nobody on this machine";
    return "";
}

bool OtherUser::start(Act act, const std::string& name, const std::string& playerDataFolder) {
    const passwd* nobody = whyUnavailable().empty() ? ::getpwnam("nobody") : nullptr;
    int ready[2];
    if (!nobody || ::pipe(ready) != 0)
        return false;
    const uid_t uid = nobody->pw_uid;
    // The real path now: user nobody may not pass through the scratch folders to resolve it.
    char real[PATH_MAX];
    const std::string folder = ::realpath(playerDataFolder.c_str(), real) ? std::string(real) : playerDataFolder;
    child_ = ::fork();
    if (child_ == 0) {
        ::close(ready[0]);
        if (::seteuid(uid) != 0)
            ::_exit(1);
        const bool done =
            act == Act::Call ? (plat::instanceRunning(name, folder), true) : plat::instanceClaim(name, folder);
        const char answer = done ? 'y' : 'n';
        if (::write(ready[1], &answer, 1) != 1 || act == Act::Call)
            ::_exit(0);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    const bool told = child_ > 0 && ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    if (act == Act::Call && child_ > 0) {
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }
    return told && answer == 'y';
}

} // namespace tt::test
