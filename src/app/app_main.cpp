#include "app/app.h"

#include "app/app_state.h"
#include "app/autoplay.h"
#include "app/options.h"
#include "app/preview.h"
#include "platform/entropy.h"
#include "platform/fs.h"
#include "platform/input_script.h"
#include "screens/screen_flow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A file the command line asked for (a screenshot, the recording, the autoplay report) could
// not be written: whatever else the run did, a script that asked for it must see that.
constexpr int kExitOutputFailed = 3;

// The game reads "game.ini" and "data/" from its folder. Started from elsewhere, it looks
// beside the executable, one folder up (a build folder inside the game folder) and in
// ../share/tinsel-trails (an installed game).
// When none of them has one, the folders looked in are kept for the message that the
// window cannot be made.
void enterGameFolder() {
    if (plat::isFile("game.ini"))
        return;
    std::vector<std::string>& searched = app().gameIniSearched;
    searched.push_back(plat::currentDirectory());
    std::string exe = plat::executableDirectory();
    for (const std::string& dir : {exe, exe + "../", exe + "../share/tinsel-trails/"}) {
        if (dir.empty())
            continue;
        if (plat::isFile(dir + "game.ini")) {
            plat::setCurrentDirectory(dir);
            searched.clear();
            return;
        }
        searched.push_back(dir);
    }
}

// A replay runs on the seed its recording names, unless --seed says otherwise; a recorded
// run is given a seed of its own when it has none, so that its replay can use it.
bool startRecording(AppOptions& o) {
    uint32_t seed = 0;
    // The script must already be loaded for its seed to be found here.
    if (!o.fixedSeed && plat::inputScriptSeed(&seed)) {
        o.fixedSeed = true;
        o.seed = seed;
    }
    // Without a recording a missing seed stays missing, and appInit seeds from the timer instead.
    if (o.recordFile.empty())
        return true;
    if (!o.fixedSeed) {
        uint8_t time[8];
        plat::calendarTimeBytes(time);
        // If the system gives no random word, the first four bytes of the calendar time serve as
        // the seed.
        if (!plat::readSystemRandomWords(&seed, 1))
            std::memcpy(&seed, time, sizeof seed);
        o.fixedSeed = true;
        o.seed = seed;
    }
    return plat::inputRecordStart(o.recordFile, o.seed);
}

} // namespace

int appMain(int argc, char** argv) {
    AppState& a = app();
    OptionsOutcome parsed = optionsParse(argc, argv, a.options);
    if (parsed.stop) {
        std::fputs(parsed.out.c_str(), stdout);
        std::fputs(parsed.err.c_str(), stderr);
        return parsed.exitCode;
    }
    if (!a.options.inputScript.empty() && !plat::inputScriptLoad(a.options.inputScript))
        return 2;
    if (!startRecording(a.options))
        return 2;
    enterGameFolder();
    switch (appCreateWindow()) {
    case 1:
        return 0; // another copy runs; it has been brought to the front
    case 2:
        return 1; // no game.ini: the player has been told where the game looked
    case 3:
        return 2; // the command line names what the game folder lacks
    default:
        break;
    }
    appInit();
    if (a.options.autoplay)
        // From the editor the autoplayer plays the level its "Try it" starts, as level 1.
        autoplay::autoplayBegin({a.options.level > 0       ? a.options.level
                                 : !a.options.edit.empty() ? 1
                                                           : a.options.levelRun,
                                 a.options.autoplayLimitSeconds, a.options.autoplayReport,
                                 a.options.autoplayNovice ? autoplay::NOVICE : autoplay::EXPERT});
    if (!a.options.replayFile.empty()) {
        if (!appStartReplay()) {
            appDone();
            appDestroyWindow();
            return 2;
        }
    } else if (!a.options.edit.empty()) {
        if (!appStartEditor()) {
            appDone();
            appDestroyWindow();
            return 2;
        }
    } else if (!appStartPreview()) {
        Game::showLogo();
    }
    a.inputReady = true;
    appRun();
    appDone();
    appReportLeaks();
    appDestroyWindow();
    if (!plat::inputRecordStop())
        a.outputFailed = true;
    if (a.outputFailed || (a.options.autoplay && autoplay::autoplayReportFailed()))
        return kExitOutputFailed;
    return a.options.autoplay ? autoplay::autoplayExitCode() : 0;
}
