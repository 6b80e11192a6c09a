#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {

namespace {

// Listings of folders consulted by the case-insensitive fallback, with the folder's
// modification time when it was read: a file made on disk by someone else changes the
// folder's time, and the listing is read again.
struct Listing {
    timespec modified{};
    bool trusted = false; // false while the folder was changed too recently to tell by its time
    std::vector<std::string> names;
};

// Any thread may open files (a loading thread reads sounds while the main thread reads
// pictures): the cache is used under this lock only.
std::mutex g_listingLock;
using ListingHold = std::lock_guard<std::mutex>;

std::map<std::string, Listing>& listingCache() {
    static std::map<std::string, Listing> cache;
    return cache;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

const std::vector<std::string>& cachedListing(const std::string& dir) {
    const std::string folder = dir.empty() ? "." : dir;
    struct stat st {};
    bool known = ::stat(folder.c_str(), &st) == 0;
    auto& cache = listingCache();
    auto it = cache.find(dir);
    if (it != cache.end() && known && it->second.trusted && sameTime(it->second.modified, st.st_mtim))
        return it->second.names;
    Listing& l = cache[dir];
    l.names = listDirectory(folder);
    l.modified = known ? st.st_mtim : timespec{};
    // A folder's time has the kernel's coarse clock: a change within the same tick keeps it.
    // A listing read within two seconds of the folder's last change is read again next time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    l.trusted = known && now.tv_sec - st.st_mtim.tv_sec >= 2;
    return l.names;
}

// The name in the folder's listing that equals name but for ASCII case; empty when none.
std::string listedName(const std::string& dir, const std::string& name) {
    ListingHold hold(g_listingLock);
    for (const std::string& listed : cachedListing(dir))
        if (equalsNoCase(listed, name))
            return listed;
    return {};
}

void forgetFolderListing(const std::string& dir) {
    ListingHold hold(g_listingLock);
    listingCache().erase(dir);
}

void forgetListing(const std::string& path) {
    auto slash = path.rfind('/');
    forgetFolderListing(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

} // namespace

namespace {
template <char (*Fold)(char)> bool equalFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}
} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) { return equalFolded<asciiLower>(a, b); }
bool sameFileName(std::string_view a, std::string_view b) { return equalFolded<foldPathChar>(a, b); }

std::string resolvePath(std::string_view path) {
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (p.empty() || exists(p))
        return p;

    // Walk the components, keeping what matches exactly, folding case where it does not.
    std::string out;
    size_t pos = 0;
    if (p[0] == '/') {
        out = "/";
        pos = 1;
    }
    bool stillResolving = true;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos)
            next = p.size();
        std::string comp = p.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty()) {
            if (next == p.size())
                break;
            continue;
        }
        std::string dir = out.empty() ? std::string() : (out == "/" ? out : out.substr(0, out.size() - 1));
        std::string candidate = out + comp;
        if (stillResolving && comp != "." && comp != ".." && !exists(candidate)) {
            std::string listed = listedName(dir, comp);
            if (!listed.empty())
                candidate = out + listed;
            else
                stillResolving = false;
        }
        out = candidate;
        if (next < p.size())
            out += '/';
    }
    return out;
}

FILE* openFile(std::string_view path, const char* mode) {
    std::string real = resolvePath(path);
    bool writes = mode[0] == 'w' || mode[0] == 'a';
    FILE* f = std::fopen(real.c_str(), mode);
    if (f && writes)
        forgetListing(real);
    return f;
}

namespace {

std::atomic<bool> g_writeSync{true};
WriteStepHook g_writeStepHook = nullptr;

void step(WriteStep s) {
    if (g_writeStepHook)
        g_writeStepHook(s);
}

void fail(std::string* why, const std::string& what, const std::string& path, int err) {
    if (why)
        *why = what + " " + path + ": " + std::strerror(err);
}

// Where the bytes of a save really go: a symbolic link is followed to its target (however
// many links deep), so the link stays and its target is updated.
std::string followLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0)
            return path;
        std::string target(buf.data(), size_t(n));
        if (target[0] != '/') {
            auto slash = path.rfind('/');
            if (slash != std::string::npos)
                target = path.substr(0, slash + 1) + target;
        }
        path = target;
    }
    return path;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// Syncs a written file (when writes sync) and closes it. A write that failed before (ok
// false) keeps its error; otherwise the first failure here sets *err and answers false.
bool syncAndClose(int fd, bool ok, int* err) {
    if (ok && g_writeSync && ::fsync(fd) != 0) {
        ok = false;
        *err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        *err = errno;
    }
    return ok;
}

// The last resort when the folder takes no new file: the file itself is overwritten.
bool writeInPlace(const std::string& path, const void* data, size_t size, std::string* why) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(why, "cannot open", path, errno);
        return false;
    }
    bool ok = writeAll(fd, data, size) && ::ftruncate(fd, off_t(size)) == 0;
    int err = errno;
    ok = syncAndClose(fd, ok, &err);
    if (!ok)
        fail(why, "cannot write", path, err);
    return ok;
}

} // namespace

void setWriteSync(bool on) { g_writeSync = on; }

void setWriteStepHook(WriteStepHook hook) { g_writeStepHook = hook; }

bool writeFileAtomic(std::string_view path, const void* data, size_t size, std::string* why) {
    std::string real = resolvePath(path);
    if (real.empty()) {
        if (why)
            *why = "no file name";
        return false;
    }
    real = followLinks(real);
    struct stat old {};
    bool exists = ::stat(real.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        fail(why, "cannot replace", real, EISDIR);
        return false;
    }
    // A name of its own for every write, so that two writers of one file never share it.
    static std::atomic<unsigned> counter{0};
    std::string tmp = real + ".tmp~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    step(WriteStep::Create);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        int err = errno;
        forgetListing(real);
        // A folder that takes no new file may still hold a file we may write.
        if (exists && (err == EACCES || err == EPERM || err == EROFS))
            return writeInPlace(real, data, size, why);
        fail(why, "cannot create", tmp, err);
        return false;
    }
    if (exists) {
        // The new file keeps the old one's permissions (and owner, where we may set it).
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Another owner cannot be kept by an ordinary user; the file stays ours.
        }
    }
    step(WriteStep::Write);
    bool ok = writeAll(fd, data, size);
    int err = errno;
    step(WriteStep::Sync);
    ok = syncAndClose(fd, ok, &err);
    step(WriteStep::Rename);
    if (ok && ::rename(tmp.c_str(), real.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        fail(why, "cannot write", real, err);
    }
    forgetListing(real);
    step(WriteStep::Done);
    return ok;
}

int removeStaleTempFiles(std::string_view folder) {
    std::string dir = resolvePath(folder);
    int removed = 0;
    for (const std::string& name : listDirectory(dir)) {
        // "<file>.tmp~<pid>-<n>", as writeFileAtomic names them.
        auto mark = name.rfind(".tmp~");
        if (mark == std::string::npos)
            continue;
        const char* s = name.c_str() + mark + 5;
        char* end = nullptr;
        long pid = std::strtol(s, &end, 10);
        if (end == s || *end != '-' || pid <= 0)
            continue;
        const char* n = end + 1;
        std::strtoul(n, &end, 10);
        if (end == n || *end)
            continue;
        // A process of another user answers EPERM: it runs, and its file stays.
        bool running = pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
        if (!running && ::unlink((dir + "/" + name).c_str()) == 0)
            ++removed;
    }
    if (removed)
        forgetFolderListing(dir);
    return removed;
}

bool isFile(std::string_view path) {
    struct stat st;
    return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(std::string_view path) {
    struct stat st;
    return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t fileSize(std::string_view path) {
    struct stat st;
    if (::stat(resolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return int64_t(st.st_size);
}

std::vector<std::string> listDirectory(std::string_view path) {
    std::vector<std::string> names;
    std::string p(path);
    if (DIR* d = ::opendir(p.empty() ? "." : p.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

bool makeDirectory(std::string_view path) {
    std::string real = resolvePath(path);
    if (::mkdir(real.c_str(), 0700) == 0 || errno == EEXIST) {
        forgetListing(real);
        return isDirectory(real);
    }
    return false;
}

bool makeDirectories(std::string_view path) {
    std::string p(path);
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i] == '/' || p[i] == '\\')
            makeDirectory(p.substr(0, i));
    }
    return makeDirectory(p);
}

std::string currentDirectory() {
    std::vector<char> buf(4096);
    if (::getcwd(buf.data(), buf.size()))
        return buf.data();
    return ".";
}

bool setCurrentDirectory(std::string_view path) { return ::chdir(resolvePath(path).c_str()) == 0; }

std::string userDataRoot() {
    std::string root;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        root = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string h;
        if (home && home[0]) {
            h = home;
        } else {
            passwd pw{}, *res = nullptr;
            std::vector<char> buf(16384);
            if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res)
                h = res->pw_dir;
        }
        root = h + "/.local/share";
    }
    makeDirectories(root);
    return root;
}

std::string temporaryDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && tmp[0] == '/' ? tmp : "/tmp";
}

std::string executableDirectory() {
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return {};
    std::string p(buf.data(), size_t(n));
    auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

} // namespace plat
