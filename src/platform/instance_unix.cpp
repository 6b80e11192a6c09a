#include "platform/instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace plat {

namespace {

int g_listener = -1;

// An abstract socket name per user and game: it vanishes with the process, so a crash
// leaves no stale lock behind.
socklen_t addressFor(const std::string& name, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::string key = name + "." + std::to_string(::getuid());
    size_t n = std::min(key.size(), sizeof(addr.sun_path) - 2);
    std::memcpy(addr.sun_path + 1, key.data(), n);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
}

} // namespace

bool instanceClaim(const std::string& name) {
    sockaddr_un addr;
    socklen_t len = addressFor(name, addr);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // no way to tell: run
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(fd, 4) == 0) {
        g_listener = fd;
        return true;
    }
    bool taken = errno == EADDRINUSE;
    ::close(fd);
    if (!taken)
        return true;
    int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c >= 0) {
        if (::connect(c, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
            // The first copy may take the call and hang up before this is sent: without
            // MSG_NOSIGNAL that would end this copy with SIGPIPE instead of a quiet exit.
            const char msg[] = "RAISE\n";
            ssize_t ignored = ::send(c, msg, sizeof msg - 1, MSG_NOSIGNAL);
            (void)ignored;
        }
        ::close(c);
    }
    return false;
}

bool instanceRaiseRequested() {
    if (g_listener < 0)
        return false;
    int c = ::accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0)
        return false;
    ::close(c);
    return true;
}

void instanceRelease() {
    if (g_listener >= 0) {
        ::close(g_listener);
        g_listener = -1;
    }
}

} // namespace plat
