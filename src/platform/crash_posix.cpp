// Crash reports from POSIX signal handlers. Everything the handler needs (the report's
// path, the build id, the executable's path, an alternate stack) is prepared when the
// handlers are installed; the handler itself only calls async-signal-safe functions and
// formats numbers by hand, so it never allocates or takes a lock.
#include "platform/crash.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int kMaxFrames = 64;
constexpr int kStackWords = 32;

char g_path[4096];    // the first report's absolute path
size_t g_digitAt = 0; // where the digit before ".dmp" sits in g_path
char g_exe[4096];
char g_buildId[2 * 64 + 1];
CrashDetail g_detail = CrashDetail::Registers;
bool g_installed = false;
volatile sig_atomic_t g_inHandler = 0;
// A stack overflow leaves no room on the normal stack, so the handler runs on this one; static,
// because it must outlive the installing call.
alignas(16) char g_altStack[64 * 1024];

// A small buffered writer with hand-made number formatting.
class ReportWriter {
public:
    explicit ReportWriter(int fd) : fd_(fd) {}
    ~ReportWriter() { flush(); }

    ReportWriter& text(const char* s) {
        while (*s)
            put(*s++);
        return *this;
    }
    // Digits come out lowest first and are put in reverse: 47 gives f, then 2, and is written as
    // 0x2f. The do loop makes 0 come out as 0x0.
    ReportWriter& hex(uintptr_t v) {
        char digits[2 * sizeof v];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v);
        put('0'), put('x');
        while (n)
            put(digits[--n]);
        return *this;
    }
    ReportWriter& dec(long v) {
        char digits[24];
        int n = 0;
        // Negated as unsigned, because -v would overflow for the smallest long.
        unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        do {
            digits[n++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0)
            put('-');
        while (n)
            put(digits[--n]);
        return *this;
    }
    void flush() {
        size_t done = 0;
        while (done < used_) {
            // write may take less than it is given, so the loop goes on from there. An
            // interruption by a signal is retried; after other errors the rest is dropped, and
            // used_ is reset all the same so that put has room again.
            ssize_t w = ::write(fd_, buf_ + done, used_ - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += size_t(w);
        }
        used_ = 0;
    }

private:
    void put(char c) {
        if (used_ == sizeof buf_)
            flush();
        buf_[used_++] = c;
    }
    int fd_;
    char buf_[512];
    size_t used_ = 0;
};

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGSYS:
        return "SIGSYS";
    case 0:
        return "none (written on request)";
    default:
        return "other";
    }
}

const char* detailName(CrashDetail d) {
    switch (d) {
    case CrashDetail::Backtrace:
        return "backtrace";
    case CrashDetail::Registers:
        return "registers";
    case CrashDetail::Core:
        return "core";
    }
    return "?";
}

// The next free report name, created exclusively; -1 when all ten are taken.
int openNextReport() {
    if (!g_installed)
        return -1;
    for (char digit = '0'; digit <= '9'; ++digit) {
        // g_path is changed in place and afterwards names the file created, which
        // crashReportWriteNow returns. O_EXCL makes open refuse a name that exists, so an older
        // report is not overwritten.
        g_path[g_digitAt] = digit;
        int fd = ::open(g_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        // Another error, such as a missing folder, would meet the other digits too.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

void writeRegisters(ReportWriter& out, const ucontext_t* uc) {
    out.text("registers:\n");
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int index;
    } kRegs[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP},   {"rax", REG_RAX}, {"rbx", REG_RBX},
                 {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},   {"rdi", REG_RDI}, {"r8", REG_R8},
                 {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11},   {"r12", REG_R12}, {"r13", REG_R13},
                 {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}};
    for (const auto& r : kRegs)
        out.text("  ").text(r.name).text(" ").hex(uintptr_t(uc->uc_mcontext.gregs[r.index])).text("\n");
    uintptr_t sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    out.text("  pc ").hex(uintptr_t(uc->uc_mcontext.pc)).text("\n");
    out.text("  sp ").hex(uintptr_t(uc->uc_mcontext.sp)).text("\n");
    for (int i = 0; i < 31; ++i)
        out.text("  x").dec(i).text(" ").hex(uintptr_t(uc->uc_mcontext.regs[i])).text("\n");
    uintptr_t sp = uintptr_t(uc->uc_mcontext.sp);
#else
    uintptr_t sp = 0;
#endif
    if (!sp)
        return;
    // Read through the kernel, so that an unmapped stack page gives an error, not a fault.
    uintptr_t words[kStackWords];
    iovec local{words, sizeof words};
    iovec remote{reinterpret_cast<void*>(sp), sizeof words};
    ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    out.text("stack words:\n");
    // got counts bytes: a full read of 256 bytes with 8-byte words gives 32 lines, a failed one
    // (-1) none.
    for (ssize_t i = 0; got > 0 && i < got / ssize_t(sizeof(uintptr_t)); ++i)
        out.text("  ").hex(sp + uintptr_t(i) * sizeof(uintptr_t)).text(" ").hex(words[i]).text("\n");
}

void copyMemoryMap(ReportWriter& out, int fd) {
    out.text("memory map:\n");
    // Flushed because the map is written straight to fd; text still in the buffer would land after
    // it.
    out.flush();
    int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(maps, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        ssize_t done = 0;
        while (done < n) {
            ssize_t w = ::write(fd, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += w;
        }
    }
    ::close(maps);
}

// info is null for a report on request, and uc is null when getcontext failed; their sections are
// then left out.
void writeReport(int fd, int sig, const siginfo_t* info, const ucontext_t* uc) {
    ReportWriter out(fd);
    out.text("Tinsel Trails crash report 1\n");
    out.text("signal: ").dec(sig).text(" ").text(signalName(sig)).text("\n");
    if (info) {
        out.text("code: ").dec(info->si_code).text("\n");
        out.text("address: ").hex(uintptr_t(info->si_addr)).text("\n");
    }
    out.text("pid: ").dec(long(::getpid())).text("\n");
    out.text("detail: ").text(detailName(g_detail)).text("\n");
    out.text("built: ").text(__DATE__).text(" ").text(__TIME__).text("\n");
    out.text("executable: ").text(g_exe).text("\n");
    out.text("build id: ").text(g_buildId).text("\n");
    if (uc && g_detail != CrashDetail::Backtrace)
        writeRegisters(out, uc);

    void* frames[kMaxFrames];
    int count = ::backtrace(frames, kMaxFrames);
    out.text("backtrace:\n");
    for (int i = 0; i < count; ++i)
        out.text("  ").hex(uintptr_t(frames[i])).text("\n");
    out.text("symbols:\n");
    // backtrace_symbols_fd writes to fd itself, past the buffer, and unlike backtrace_symbols it
    // does not allocate the text.
    out.flush();
    ::backtrace_symbols_fd(frames, count, fd);
    copyMemoryMap(out, fd);
}

void onFatalSignal(int sig, siginfo_t* info, void* context) {
    // SA_RESETHAND resets just the signal that arrived, so a different one can still enter here.
    // 128 + sig is the status a shell shows for a death by signal: 139 for SIGSEGV, which is 11.
    if (g_inHandler)
        ::_exit(128 + sig); // a fault while reporting one
    g_inHandler = 1;
    int fd = openNextReport();
    if (fd >= 0) {
        writeReport(fd, sig, info, static_cast<const ucontext_t*>(context));
        ::close(fd);
    }
    // The handler was reset on entry; the raised signal waits until we return and then
    // ends the process with the signal's usual status (and a core where that is allowed).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Called by dl_iterate_phdr; returning 1 stops it after the first object. Walks that object's
// notes in memory and writes the build id in hex to g_buildId, which keeps "unknown" when no note
// matches.
int findBuildId(dl_phdr_info* info, size_t, void*) {
    // The first object is the executable itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE)
            continue;
        const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
        const char* end = p + ph.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and descriptor are padded to 4 bytes: a length of 5 takes (5 + 3) & ~3 = 8.
            const char* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                // Cut to 64 bytes, the 128 digits that g_buildId has room for; a 20-byte id gives
                // 40.
                size_t n = note->n_descsz < 64 ? note->n_descsz : 64;
                for (size_t k = 0; k < n; ++k) {
                    // Cast because char may be signed, and a byte over 127 would then give a
                    // negative index.
                    g_buildId[2 * k] = "0123456789abcdef"[uint8_t(desc[k]) >> 4];
                    g_buildId[2 * k + 1] = "0123456789abcdef"[uint8_t(desc[k]) & 15];
                }
                g_buildId[2 * n] = 0;
                return 1;
            }
            p = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    return 1;
}

void limitCoreFiles(CrashDetail detail) {
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) != 0)
        return;
    // Only the soft limit moves, so a later install can raise it again up to the hard one.
    core.rlim_cur = detail == CrashDetail::Core ? core.rlim_max : 0;
    ::setrlimit(RLIMIT_CORE, &core);
}

} // namespace

// Fills in what the handler will need before the handlers go in. Both early returns come before
// the first change, so an earlier installation stays as it was.
bool crashReportInstall(const std::string& folder, const std::string& version, CrashDetail detail) {
    const char* off = std::getenv("PLAT_CRASH");
    if (off && std::strcmp(off, "off") == 0)
        return false;
    std::string path = folder.empty() ? std::string() : folder + "/";
    // Made absolute now, so that a later change of the working directory does not move the
    // reports.
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            path = std::string(cwd) + "/" + path;
    }
    path += "dump" + version + ".0.dmp";
    if (path.size() + 1 > sizeof g_path)
        return false;
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    // "/r/dump1.0.dmp" has 14 characters, so the digit is at 14 - 5 = 9.
    g_digitAt = path.size() - 5; // the digit before ".dmp"
    g_detail = detail;

    // readlink adds no terminator, so one byte is kept back for it; on failure the name is empty.
    ssize_t n = ::readlink("/proc/self/exe", g_exe, sizeof g_exe - 1);
    g_exe[n > 0 ? n : 0] = 0;
    std::strcpy(g_buildId, "unknown");
    ::dl_iterate_phdr(findBuildId, nullptr);
    limitCoreFiles(detail);

    // backtrace() loads its unwinder on first use; do that now, not inside a handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = onFatalSignal;
    // SA_ONSTACK selects the stack set above, SA_SIGINFO passes the fault address and the
    // registers, and SA_RESETHAND restores the default action on entry, so a fault of the same
    // kind in the handler ends the process instead of looping.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kFatalSignals)
        ::sigaction(sig, &sa, nullptr);
    g_installed = true;
    return true;
}

// Takes names from the same ten as the handler. Signal 0 marks the report as requested; the
// handlers and g_inHandler are not touched, so a later crash gets a report of its own while a name
// is free.
std::string crashReportWriteNow() {
    int fd = openNextReport();
    if (fd < 0)
        return {};
    ucontext_t uc;
    bool haveContext = ::getcontext(&uc) == 0;
    writeReport(fd, 0, nullptr, haveContext ? &uc : nullptr);
    ::close(fd);
    return g_path;
}

} // namespace plat
