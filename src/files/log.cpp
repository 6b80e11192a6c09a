#include "files/log.h"

#include "platform/clock.h"
#include "platform/fs.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string g_path = "gerr.log";
FILE* g_log = nullptr;

void openLog() {
    if (g_path.empty())
        return;
    g_log = plat::openFile(g_path, "wb");
    if (!g_log)
        return;
    std::fprintf(g_log, "------------------- Compilation data: %s time: %s -------------------\n", __DATE__, __TIME__);
    plat::LocalTime t = plat::localTimeNow();
    std::fprintf(g_log, "------------------- Run data: %d:%d:%d time: %d:%d:%d -------------------\n", t.day, t.month,
                 t.year, t.hour, t.minute, t.second);
    std::fflush(g_log);
}

} // namespace

void logSetFile(const std::string& path) {
    if (g_log)
        std::fclose(g_log);
    g_log = nullptr;
    g_path = path;
}

const std::string& logFile() { return g_path; }

std::string logFolder() {
    if (g_path.empty())
        return {};
    const size_t slash = g_path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : g_path.substr(0, slash);
}

void logWrite(const char* format, ...) {
    if (!g_log)
        openLog();
    // Still null after an empty path or a failed open: this text is dropped, and the next call
    // tries to open again.
    if (!g_log)
        return;
    char buf[4096];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length of the full text: for 5000 characters n is 5000, but buf holds
    // 4095 and a NUL, so 4095 are written.
    size_t len = size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1;
    std::fwrite(buf, 1, len, g_log);
    std::fflush(g_log);
}
