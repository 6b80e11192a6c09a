#include "app/app.h"

#include "app/app_state.h"
#include "app/autoplay.h"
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

const char* const kUsage =
    "Usage: tinsel-trails [options]\n"
    "  --frames N          run N frames, then close as if the window were closed\n"
    "  --seed N            seed the game's random generator with N\n"
    "  --frame-ms N        every frame advances the game by N ms, whatever the clock says\n"
    "  --steps-per-frame N run N 25 ms steps per drawn frame without waiting for the clock\n"
    "  --level N           after loading, play level N at once (no logo, no menus)\n"
    "  --player-data DIR   keep player data (profgame.ini, profile.ini) in DIR\n"
    "  --input FILE        play the mouse and keyboard events of FILE (docs/INPUT_SCRIPT.md)\n"
    "  --record FILE       write the run's mouse and keyboard events to FILE, to replay with --input\n"
    "  --replay FILE       watch a kept run of a level (docs/REPLAYS.md); exit status 2 when it\n"
    "                      cannot be watched (damaged, another version or other data)\n"
    "  --screenshot N:FILE save the picture of frame N as a PNG file (may be repeated);\n"
    "                      last:FILE saves the run's last picture\n"
    "  --paced             pace the frames to the display, as a player's run does, even with\n"
    "                      --frames, --frame-ms, --steps-per-frame, --input or --autoplay\n"
    "  --layout-preview FILE[:SECTION]  show the controls of a layout file as the only screen\n"
    "  --level-preview N   show level N laid out, without play\n"
    "  --level-run N       try out level N: one elf, paths drawn with the mouse, no waves\n"
    "  --waves             with --level-run: the level's elves come in its waves\n"
    "  --autoplay          the game plays itself: with --level N (or --level-run N) that level,\n"
    "                      exit status 0 on a win, 1 on a loss; alone, the game from the main menu\n"
    "  --autoplay-limit S  with --autoplay: a level not won after S seconds of game time is lost\n"
    "  --autoplay-report FILE  with --autoplay: append the line that reports the level to FILE\n"
    "  --autoplay-skill S  with --autoplay: expert (the default) or novice, a slower, less steady hand\n"
    "  --effect-preview NAME  show the named effect at the middle of the screen, again and again\n"
    "  --bounds            with --level-preview: draw every object's bound and name\n"
    "  --version           print the version\n"
    "  --help              show this text\n";

bool parseInt(const char* text, long long minimum, long long maximum, long long* out) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (*end || v < minimum || v > maximum)
        return false;
    *out = v;
    return true;
}

// 0 to go on, otherwise the process exit code + 1.
int parseOptions(int argc, char** argv, AppOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 1;
        } else if (arg == "--version") {
            std::printf("tinsel-trails %s\n", TT_VERSION);
            return 1;
        } else if (arg == "--frames" && parseInt(value, 1, 1 << 30, &n)) {
            o.maxFrames = int(n);
            ++i;
        } else if (arg == "--frame-ms" && parseInt(value, 1, 300, &n)) {
            o.frameMs = int(n);
            ++i;
        } else if (arg == "--steps-per-frame" && parseInt(value, 1, 100000, &n)) {
            o.stepsPerFrame = int(n);
            ++i;
        } else if (arg == "--level" && parseInt(value, 1, 999, &n)) {
            o.level = int(n);
            ++i;
        } else if (arg == "--seed" && parseInt(value, 0, 0xFFFFFFFFll, &n)) {
            o.fixedSeed = true;
            o.seed = unsigned(n);
            ++i;
        } else if (arg == "--screenshot" && value && std::strchr(value, ':')) {
            const char* colon = std::strchr(value, ':');
            std::string frame(value, colon);
            std::string path = colon + 1;
            const bool last = frame == "last";
            if ((!last && !parseInt(frame.c_str(), 0, 1 << 30, &n)) || path.empty()) {
                std::fprintf(stderr, "tinsel-trails: bad screenshot '%s'\n%s", value, kUsage);
                return 3;
            }
            if (path[0] != '/')
                path = plat::currentDirectory() + "/" + path; // the game changes folder later
            if (last)
                o.lastScreenshot = path;
            else
                o.screenshots.push_back({int(n), path});
            ++i;
        } else if (arg == "--level-preview" && parseInt(value, 1, 999, &n)) {
            o.levelPreview = int(n);
            ++i;
        } else if (arg == "--level-run" && parseInt(value, 1, 999, &n)) {
            o.levelRun = int(n);
            ++i;
        } else if (arg == "--waves") {
            o.waves = true;
        } else if (arg == "--paced") {
            o.paced = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--autoplay-limit" && parseInt(value, 1, 24 * 3600, &n)) {
            o.autoplayLimitSeconds = int(n);
            ++i;
        } else if (arg == "--autoplay-skill" && value &&
                   (std::string(value) == "novice" || std::string(value) == "expert")) {
            o.autoplayNovice = std::string(value) == "novice";
            ++i;
        } else if (arg == "--autoplay-report" && value && *value) {
            o.autoplayReport = value;
            if (value[0] != '/') // as the user meant it: the game changes folder later
                o.autoplayReport = plat::currentDirectory() + "/" + o.autoplayReport;
            ++i;
        } else if (arg == "--bounds") {
            o.showBounds = true;
        } else if (arg == "--layout-preview" && value && *value) {
            std::string v = value;
            size_t colon = v.find(':');
            o.layoutPreviewFile = v.substr(0, colon);
            if (colon != std::string::npos)
                o.layoutPreviewSection = v.substr(colon + 1);
            ++i;
        } else if (arg == "--effect-preview" && value && *value) {
            o.effectPreview = value;
            ++i;
        } else if (arg == "--input" && value && *value) {
            o.inputScript = value;
            ++i;
        } else if (arg == "--replay" && value && *value) {
            o.replayFile = value;
            if (value[0] != '/') // as the user meant it: the game changes folder later
                o.replayFile = plat::currentDirectory() + "/" + o.replayFile;
            ++i;
        } else if (arg == "--record" && value && *value) {
            o.recordFile = value;
            ++i;
        } else if (arg == "--player-data" && value && *value) {
            o.playerDataFolder = value;
            if (value[0] != '/') // as the user meant it: the game changes folder later
                o.playerDataFolder = plat::currentDirectory() + "/" + o.playerDataFolder;
            ++i;
        } else {
            std::fprintf(stderr, "tinsel-trails: bad option '%s'\n%s", arg.c_str(), kUsage);
            return 3;
        }
    }
    return 0;
}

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
    if (!o.fixedSeed && plat::inputScriptSeed(&seed)) {
        o.fixedSeed = true;
        o.seed = seed;
    }
    if (o.recordFile.empty())
        return true;
    if (!o.fixedSeed) {
        uint8_t time[8];
        plat::calendarTimeBytes(time);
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
    if (int stop = parseOptions(argc, argv, a.options))
        return stop - 1;
    if (!a.options.inputScript.empty() && !plat::inputScriptLoad(a.options.inputScript))
        return 2;
    if (!startRecording(a.options))
        return 2;
    enterGameFolder();
    const int made = appCreateWindow();
    if (made == 1)
        return 0; // another copy runs; it has been brought to the front
    if (made == 2)
        return 1; // no game.ini: the player has been told where the game looked
    appInit();
    if (a.options.autoplay)
        autoplay::autoplayBegin({a.options.level > 0 ? a.options.level : a.options.levelRun,
                                 a.options.autoplayLimitSeconds, a.options.autoplayReport,
                                 a.options.autoplayNovice ? autoplay::NOVICE : autoplay::EXPERT});
    if (!a.options.replayFile.empty()) {
        if (!appStartReplay()) {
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
    plat::inputRecordStop();
    return a.options.autoplay ? autoplay::autoplayExitCode() : 0;
}
