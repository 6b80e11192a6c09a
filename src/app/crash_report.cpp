/*
 * Turns a game.ini setting into the detail level of crash reports and installs the platform's
 * crash handling with it; a report can also be written on demand.
 */
#include "app/crash_report.h"

#include "files/ini.h"
#include "files/log.h"
#include "platform/crash.h"

void crashReportInit(const std::string& dumpFolder, const char* version) {
    int kind = iniGetInt("game.ini", "main", "crash", 0);
    plat::CrashDetail detail = kind == 0   ? plat::CrashDetail::Registers
                               : kind == 2 ? plat::CrashDetail::Core
                                           : plat::CrashDetail::Backtrace;
    plat::crashReportInstall(dumpFolder, version, detail);
}

void crashReportOnRequest() {
    std::string path = plat::crashReportWriteNow();
    // An empty path leaves no line in the log.
    if (!path.empty())
        logWrite("Crash report written on request: %s\n", path.c_str());
}
