#pragma once
// Crash reports: when the game faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS), a
// text report is written into a folder chosen at start-up, and the process then ends with
// the signal's usual status. The report holds the signal, the faulting address, a backtrace
// of the faulting thread, the build id and the memory map, enough for addr2line to name the
// functions. See docs/CRASH_REPORTS.md for the format.
#include <string>

namespace plat {

// How much a report holds.
enum class CrashDetail {
    Backtrace, // the signal, the backtrace, the build id and the memory map
    Registers, // also the registers and the words at the top of the faulting thread's stack
    Core,      // also a core file, as far as the system's limits allow one
};

// Report file names: `folder`/dump<version>.0.dmp, then with the digit before ".dmp" from
// 1 to 9 while the name is taken, so at most ten reports gather. Installs the handlers (not
// when the environment sets PLAT_CRASH=off: debuggers and sanitizers want the signals);
// returns whether they were installed. May be called again to move the reports elsewhere.
bool crashReportInstall(const std::string& folder, const std::string& version, CrashDetail detail);

// Writes a report of the calling thread now, from normal code, and carries on. Returns the
// report's path, or an empty text when none could be written (not installed, ten reports).
std::string crashReportWriteNow();

} // namespace plat
