#include "platform/instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plat {

namespace {

int g_listener = -1;

// An abstract socket name per user, player-data folder and window name: it vanishes with
// the process, so a crash leaves no stale lock behind. The folder enters as a hash of its
// real path, so that two spellings of one folder are one copy and the name stays short.
socklen_t addressFor(const std::string& name, const std::string& folder, sockaddr_un& addr) {
    std::string real = folder;
    if (char* resolved = ::realpath(folder.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : real)
        hash = (hash ^ c) * 1099511628211ull;
    char head[64];
    std::snprintf(head, sizeof head, "tinsel.%u.%016llx.", unsigned(::getuid()), (unsigned long long)hash);
    std::string key = head + name;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    size_t n = std::min(key.size(), sizeof(addr.sun_path) - 2);
    std::memcpy(addr.sun_path + 1, key.data(), n);
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// The user at the other end of a connected socket, or -1 when the system does not say.
long peerUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
        return -1;
    return long(cred.uid);
}

// Abstract socket names have no permissions: anyone may bind or call one. Only a process of
// the same user counts as a copy of the game, on either end.
bool sameUser(int fd) { return peerUser(fd) == long(::geteuid()); }

// A connection to the name, or -1 when nobody listens there.
int callName(const std::string& name, const std::string& playerDataFolder) {
    sockaddr_un addr;
    socklen_t len = addressFor(name, playerDataFolder, addr);
    int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c >= 0 && ::connect(c, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        ::close(c);
        c = -1;
    }
    return c;
}

} // namespace

bool instanceClaim(const std::string& name, const std::string& playerDataFolder, std::string* why) {
    sockaddr_un addr;
    socklen_t len = addressFor(name, playerDataFolder, addr);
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
    int c = callName(name, playerDataFolder);
    if (c < 0)
        return false; // the name is held but takes no call: as before, this copy steps back
    if (!sameUser(c)) {
        if (why)
            *why = "the single-copy name of this player data is held by a process of user " +
                   std::to_string(peerUser(c)) + "; running without the single-copy check";
        ::close(c);
        return true;
    }
    // The first copy may take the call and hang up before this is sent: without
    // MSG_NOSIGNAL that would end this copy with SIGPIPE instead of a quiet exit.
    const char msg[] = "RAISE\n";
    ssize_t ignored = ::send(c, msg, sizeof msg - 1, MSG_NOSIGNAL);
    (void)ignored;
    ::close(c);
    return false;
}

bool instanceRaiseRequested() {
    if (g_listener < 0)
        return false;
    for (;;) {
        int c = ::accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            return false;
        const bool ours = sameUser(c);
        ::close(c);
        if (ours)
            return true; // a call of another user is hung up on and asks for nothing
    }
}

bool instanceRunning(const std::string& name, const std::string& playerDataFolder) {
    int c = callName(name, playerDataFolder);
    if (c < 0)
        return false;
    const bool up = sameUser(c);
    ::close(c);
    return up;
}

void instanceRelease() {
    if (g_listener >= 0) {
        ::close(g_listener);
        g_listener = -1;
    }
}

} // namespace plat
