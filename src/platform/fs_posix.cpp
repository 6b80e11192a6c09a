#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace plat {

namespace {

// Listings of folders consulted by the case-insensitive fallback.
std::map<std::string, std::vector<std::string>>& listingCache() {
    static std::map<std::string, std::vector<std::string>> cache;
    return cache;
}

const std::vector<std::string>& cachedListing(const std::string& dir) {
    auto& cache = listingCache();
    auto it = cache.find(dir);
    if (it == cache.end())
        it = cache.emplace(dir, listDirectory(dir.empty() ? "." : dir)).first;
    return it->second;
}

void forgetListing(const std::string& path) {
    auto slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    listingCache().erase(dir);
}

bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

bool sameFileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldPathChar(a[i]) != foldPathChar(b[i]))
            return false;
    return true;
}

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
            bool found = false;
            for (const auto& name : cachedListing(dir)) {
                if (equalsNoCase(name, comp)) {
                    candidate = out + name;
                    found = true;
                    break;
                }
            }
            if (!found)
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
}

void setWriteSync(bool on) { g_writeSync = on; }

bool writeFileAtomic(std::string_view path, const void* data, size_t size) {
    std::string real = resolvePath(path);
    if (real.empty())
        return false;
    // A name of its own for every write, so that two writers of one file never share it.
    static std::atomic<unsigned> counter{0};
    std::string tmp = real + ".tmp~" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, bytes, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        bytes += n;
        left -= size_t(n);
    }
    if (ok && g_writeSync && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(tmp.c_str(), real.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmp.c_str());
    forgetListing(real);
    return ok;
}

bool isFile(std::string_view path) {
    struct stat st;
    return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(std::string_view path) {
    struct stat st;
    return ::stat(resolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
