#include "app/app.h"

#include "app/app_state.h"
#include "app/autoplay.h"
#include "app/crash_report.h"
#include "app/cursor.h"
#include "app/frame_pacer.h"
#include "app/joystick.h"
#include "app/options.h"
#include "app/preview.h"
#include "app/wndproc.h"
#include "files/file.h"
#include "files/ini.h"
#include "files/language.h"
#include "files/log.h"
#include "fx/catalogue.h"
#include "fx/random.h"
#include "game/level_pack.h"
#include "graphics/device.h"
#include "graphics/image_prefetch.h"
#include "platform/clock.h"
#include "platform/frame_times.h"
#include "platform/fs.h"
#include "platform/heap_warmup.h"
#include "platform/input_script.h"
#include "platform/instance.h"
#include "platform/leak_check.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/screen_flow.h"
#include "shared/game_random.h"
#include "shared/timer.h"
#include "sound/sound.h"
#include "ui/UIWnd.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

AppState g_app;
const char* const kGameIni = "game.ini";
constexpr int kStepMs = 25; // every game rule advances in steps of this length
constexpr size_t kStartHeapBytes = size_t(48) << 20;

// Debug-memory settings for developers. The "crtdbg" mode with dbgMemoryLeaks set asks for the
// leak report at the end of the run; the heap test needs nothing here, as the sanitizer build
// checks every access to the heap anyway.
struct DebugMemorySettings {
    int mode = 0, heapTest = 0, leaks = 0;
} g_debugMemory;

void readDebugMemorySettings() {
    std::string mode = iniGetString(kGameIni, "main", "dbgMemoryMode", "normal");
    g_debugMemory.mode = mode == "crtdbg" ? 1 : 0;
    if (g_debugMemory.mode == 1) {
        g_debugMemory.heapTest = iniGetInt(kGameIni, "main", "dbgHeapMemoryTest", 0);
        g_debugMemory.leaks = iniGetInt(kGameIni, "main", "dbgMemoryLeaks", 0);
    }
}

int userSetting(const char* key) {
    int value = 0;
    return profgameGetInt("main", key, &value);
}

void setUpPlayerDataFolder() {
    AppState& a = g_app;
    if (!a.options.playerDataFolder.empty()) {
        a.playerDataFolder = a.options.playerDataFolder;
    } else {
        std::string name = iniGetString(kGameIni, "main", "path", "");
        if (name.empty())
            name = iniGetString(kGameIni, "main", "name", "");
        a.playerDataFolder = plat::userDataRoot() + "/" + playerFolderName(name);
    }
    a.startDirectory = plat::currentDirectory();
    plat::makeDirectories(a.playerDataFolder);
    // Saves cut short by a kill or a crash leave their temporary files behind.
    plat::removeStaleTempFiles(a.playerDataFolder);
    iniSetPlayerDataFolder(a.playerDataFolder.c_str());
}

// The player's screenshot key: the next free "screenshot<N>.png" in the player-data folder.
void saveNumberedScreenshot() {
    for (int n = 1; n < 10000; ++n) {
        std::string path = g_app.playerDataFolder + "/screenshot" + std::to_string(n) + ".png";
        if (!plat::isFile(path)) {
            grSaveScreenshot(path.c_str());
            return;
        }
    }
}

// The main menu's exit: without a root window the frame loop closes the program.
void destroyRoot() {
    delete g_app.root;
    g_app.root = nullptr;
    Game::screenFlowSetRoot(nullptr);
}

// Scales the window's client size down to fit an area; true when it had to.
bool fitWindow(int areaWidth, int areaHeight) {
    AppState& a = g_app;
    ClientSize fitted = fitClientSize(a.clientWidth, a.clientHeight, areaWidth, areaHeight);
    if (!fitted.fellBack)
        return false;
    logWrite("Window size %dx%d does not fit the desktop; using %dx%d\n", a.clientWidth, a.clientHeight, fitted.width,
             fitted.height);
    a.clientWidth = fitted.width;
    a.clientHeight = fitted.height;
    return true;
}

// While nothing moves, a frame's picture is the one on show: it is measured (cheap, no
// drawing) and drawn only when it differs, the window was exposed or resized, or a
// screenshot or a mode change waits. Two identical frames first, so both buffers of the
// swap chain hold the picture.
bool frameNeedsDrawing() {
    AppState& a = g_app;
    if (!a.paced)
        return true;
    if (plat::takeWindowExposed())
        a.stillFrames = 0;
    if (a.stillFrames < 2 || a.screenshotRequested || a.fullScreenToggleRequested)
        return true;
    for (const auto& shot : a.options.screenshots)
        if (shot.frame == a.framesRun)
            return true;
    grProbeBegin();
    a.root->Render();
    gameCursorDraw();
    uint64_t signature = grProbeEnd();
    if (signature != 0 && signature == grLastFrameSignature())
        return false;
    a.stillFrames = 0;
    return true;
}

} // namespace

AppState& app() { return g_app; }

std::string playerFolderName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!keep)
            c = ' ';
    }
    return out;
}

int windowPlacement(int position, int screenSize, int windowSize) {
    if (position >= 0 && position < screenSize)
        return position;
    // 64 bits: a size read from a damaged file may be anything an int holds.
    int64_t centred = (int64_t(screenSize) - windowSize) / 2;
    return int(std::clamp<int64_t>(centred, INT_MIN, INT_MAX));
}

ClientSize chooseClientSize(int savedWidth, int savedHeight, int gameIniWidth, int gameIniHeight) {
    constexpr int kLargest = 16384; // the largest window and texture the drawing device makes
    auto makeable = [](int w, int h) { return w > 0 && h > 0 && w <= kLargest && h <= kLargest; };
    if (makeable(savedWidth, savedHeight))
        return {savedWidth, savedHeight, false};
    if (makeable(gameIniWidth, gameIniHeight))
        return {gameIniWidth, gameIniHeight, true};
    return {1024, 768, true};
}

ClientSize fitClientSize(int width, int height, int areaWidth, int areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || (width <= areaWidth && height <= areaHeight))
        return {width, height, false};
    double scale = std::min(double(areaWidth) / width, double(areaHeight) / height);
    return {std::max(1, int(width * scale)), std::max(1, int(height * scale)), true};
}

int appCreateWindow() {
    AppState& a = g_app;
    readDebugMemorySettings();
    // The first screen's pages and the driver's start take about this much heap (the kit's
    // 100 pages are 25 MB); it is faulted in while the window is being made.
    plat::heapWarmupBegin(kStartHeapBytes);
    packOpen(iniGetString(kGameIni, "main", "pack", ""));
    if (std::string missing = optionsCheckTargets(a.options); !missing.empty()) {
        std::fprintf(stderr, "tinsel-trails: %s\n", missing.c_str());
        return 3;
    }
    timerInit();
    setUpPlayerDataFolder();
    languageStart(); // before the first text is read
    // The log and crash reports go where the player may write: an installed game's own
    // folder is read-only. "log=0" in game.ini turns the log off.
    // When the player-data folder cannot be made (a read-only home), the log goes to the
    // temporary folder, and the boxes that point to it name it there.
    std::string logPath = a.playerDataFolder + "/gerr.log";
    if (!plat::isDirectory(a.playerDataFolder)) {
        const std::string folderName = a.playerDataFolder.substr(a.playerDataFolder.find_last_of('/') + 1);
        logPath = plat::temporaryDirectory() + "/" + playerFolderName(folderName) + "-gerr.log";
    }
    logSetFile(iniGetInt(kGameIni, "main", "log", 1) ? logPath : std::string());
    crashReportInit(a.playerDataFolder, "0.0");

    a.windowName = iniGetString(kGameIni, "main", "name", "");
    if (a.windowName.size() > 255)
        a.windowName.resize(255);
    if (a.windowName.empty() && !a.gameIniSearched.empty()) {
        std::string why = "Window not created\n\nNo game.ini was found in:";
        for (const std::string& folder : a.gameIniSearched)
            why += "\n" + folder;
        logWrite("%s\n", why.c_str());
        plat::messageBox("Error", why.c_str());
        return 2;
    }
    if (a.windowName.empty())
        return 0;

    a.windowX = userSetting("x");
    a.windowY = userSetting("y");
    int iniWidth = iniGetInt(kGameIni, "main", "xs", 0), iniHeight = iniGetInt(kGameIni, "main", "ys", 0);
    ClientSize size = chooseClientSize(userSetting("xs"), userSetting("ys"), iniWidth, iniHeight);
    if (size.fellBack)
        logWrite("Window size %dx%d cannot be made; using %dx%d\n", userSetting("xs"), userSetting("ys"), size.width,
                 size.height);
    a.clientWidth = size.width;
    a.clientHeight = size.height;
    // The picture is always drawn at the game's own size, whatever the window's.
    ClientSize picture = chooseClientSize(iniWidth, iniHeight, 0, 0);
    a.pictureWidth = picture.width;
    a.pictureHeight = picture.height;
    a.modeFlags = userSetting("FullScreen");
    a.alwaysActive = iniGetInt(kGameIni, "main", "AlwaysActive", 0);
    a.minimize = iniGetInt(kGameIni, "main", "Minimize", 0);
    a.debug = iniGetInt(kGameIni, "main", "debug", 0);
    iniSetDebug(a.debug);

    if (!plat::videoInit()) {
        plat::messageBox("Error", "Window not created");
        return 0;
    }
    int screenW = 0, screenH = 0, usableW = 0, usableH = 0;
    plat::desktopSize(&screenW, &screenH);
    plat::desktopUsableSize(&usableW, &usableH);
    // A window larger than the desktop's free area opens scaled down to fit it.
    fitWindow(usableW, usableH);
    a.windowX = windowPlacement(a.windowX, screenW, a.clientWidth);
    a.windowY = windowPlacement(a.windowY, screenH, a.clientHeight);

    std::string notAlone;
    if (!plat::instanceClaim(a.windowName, a.playerDataFolder, &notAlone))
        return 1;
    if (!notAlone.empty())
        logWrite("%s\n", notAlone.c_str());
    appLoadPreviewAhead(); // pictures and sounds load while the window is made

    plat::WindowDesc desc;
    desc.title = a.windowName;
    desc.x = a.windowX;
    desc.y = a.windowY;
    desc.clientWidth = a.clientWidth;
    desc.clientHeight = a.clientHeight;
    desc.fullScreen = (a.modeFlags & 1) != 0;
    a.windowMade = plat::createMainWindow(desc);
    // Once the window has its frame, the frame must fit too.
    int top = 0, left = 0, bottom = 0, right = 0;
    plat::mainWindowBorders(&top, &left, &bottom, &right);
    if (!desc.fullScreen && (top || bottom || left || right) &&
        fitWindow(usableW - left - right, usableH - top - bottom))
        plat::placeMainWindow(windowPlacement(-1, usableW, a.clientWidth + left + right),
                              windowPlacement(-1, usableH, a.clientHeight + top + bottom), a.clientWidth,
                              a.clientHeight);
    plat::showSystemCursor(true);
    joystickStart();
    return 0;
}

void appInit() {
    AppState& a = g_app;
    plat::heapWarmupEnd(); // before the device's first allocations
    grInit(a.pictureWidth, a.pictureHeight, 32, a.modeFlags);
    a.root = new UIWnd();
    Game::screenFlowSetRoot(a.root);
    Game::screenFlowSetCursorMaker(gameCursorCreate);
    Game::screenFlowSetRootDestroyer(destroyRoot);
    Game::screenFlowSetFullScreenHooks([] { return (g_app.modeFlags & 1) != 0; },
                                       [] { g_app.fullScreenToggleRequested = true; });
    if (a.options.fixedSeed)
        Game::screenFlowSetFixedSeed(a.options.seed);
    Game::packSetExtraFolders(a.options.packFolders);
    gameRandSeed(a.options.fixedSeed ? a.options.seed : uint32_t(timerElapsed()));
    // At a fixed seed the particles draw the same numbers on every run too, so that a run
    // and its replay match to the pixel, sparkles and all.
    if (a.options.fixedSeed)
        FxManager::particleRandom().Seed(a.options.seed);
    appShowSystemCursor(true);
    // A player's stored volumes go to the sound channels.
    progressSetVolumeHook(sndSetChannelVolume);
}

int appFrame() {
    AppState& a = g_app;
    float dt = timerDelta();
    if (a.options.frameMs > 0)
        dt = float(a.options.frameMs);
    plat::inputScriptFrameTime(&dt); // a replay takes its recording's steps
    if (dt > 300)
        dt = 300;
    // Full speed: the steps of a frame run back to back, as fast as the machine goes.
    if (a.options.stepsPerFrame > 0)
        dt = float(kStepMs * a.options.stepsPerFrame);
    plat::inputRecordFrameTime(dt);
    a.stepAccumulator += dt;
    // A step runs whenever the accumulator is not negative, so the game pays time in
    // advance; the root is looked up again after every step, since a step may replace
    // the screens or remove the root.
    while (a.stepAccumulator >= 0) {
        if (a.root) {
            a.root->Update(kStepMs);
            gameCursorStep(kStepMs);
            ++a.stepsRun;
        }
        a.stepAccumulator -= kStepMs;
    }
    if (!a.root)
        return 1;
    if (!frameNeedsDrawing())
        return 0;
    uint64_t before = grLastFrameSignature();
    grFrameStart();
    a.root->Render();
    gameCursorDraw();
    // Screenshots are read before the picture is presented: a window's back buffer holds
    // nothing once it is shown.
    for (const auto& shot : a.options.screenshots)
        if (shot.frame == a.framesRun && !grSaveScreenshot(shot.path.c_str())) {
            std::fprintf(stderr, "screenshot of frame %d could not be saved to %s\n", a.framesRun, shot.path.c_str());
            a.outputFailed = true;
        }
    if (!a.options.lastScreenshot.empty())
        grReadBackBuffer(a.lastPicture, &a.lastPictureWidth, &a.lastPictureHeight);
    if (a.screenshotRequested) {
        a.screenshotRequested = false;
        saveNumberedScreenshot();
    }
    grFlip();
    ++a.framesDrawn;
    a.stillFrames = grLastFrameSignature() == before ? a.stillFrames + 1 : 0;
    if (a.fullScreenToggleRequested) {
        a.fullScreenToggleRequested = false;
        grInit(a.pictureWidth, a.pictureHeight, 32, a.modeFlags ^ 1);
        a.modeFlags = grGetFullScreenFlags();
    }
    return 0;
}

void appDone() {
    AppState& a = g_app;
    if (!a.options.lastScreenshot.empty() &&
        !grSavePicture(a.options.lastScreenshot.c_str(), a.lastPicture, a.lastPictureWidth, a.lastPictureHeight)) {
        std::fprintf(stderr, "the last picture could not be saved to %s\n", a.options.lastScreenshot.c_str());
        a.outputFailed = true;
    }
    if (GameCursor* cursor = gameCursor()) {
        cursor->hidden = true;
        appShowSystemCursor(true);
        gameCursorDestroy();
    }
    if (rosterRestored())
        rosterSave();
    delete a.root;
    a.root = nullptr;
    Game::screenFlowSetRoot(nullptr);
    FxManager::fxCatalogueFree(); // after the screens, whose effects are copies of it
    musicStop();
    musicRelease();
    sndUnloadScript("data/snd/sounds.ini");
    sndUnloadScript("data/snd/music.ini");
    sndDone();
    iniReleaseAll();
    DropPrefetchedPictures();
    grDone();
}

void appReportLeaks() {
    if (g_debugMemory.mode != 1 || g_debugMemory.leaks == 0)
        return;
    if (!plat::leakCheckAvailable()) {
        logWrite("The leak report needs a build with the address sanitizer (cmake -DTT_SANITIZE=ON)\n");
        return;
    }
    if (plat::leakCheckNow())
        logWrite("Memory leaks found at the end of the run: the report is on standard error\n");
    else
        logWrite("No memory leaks found at the end of the run\n");
}

void appDestroyWindow() {
    AppState& a = g_app;
    if (sndIsInited())
        plat::messageBox("Program must deinited sound with sndDone()", "Program inited sound with sndInit()");
    if (grIsReady())
        plat::messageBox("Program must deinited graphics with grDone()", "Program inited graphics with grInit()");
    if (!a.windowName.empty()) {
        joystickStop();
        iniBatchBegin(); // one write of profgame.ini
        profgameSetInt("main", "FullScreen", a.modeFlags);
        profgameSetInt("main", "x", a.windowX);
        profgameSetInt("main", "y", a.windowY);
        profgameSetInt("main", "xs", a.clientWidth);
        profgameSetInt("main", "ys", a.clientHeight);
        std::string why;
        if (!iniBatchEnd(&why))
            logWrite("Saving the window settings failed: %s\n", why.c_str());
        plat::destroyMainWindow();
        a.windowMade = false;
    }
    timerDone();
    packCloseAll();
    iniReleaseAll();
    plat::instanceRelease();
    plat::videoDone();
}

void appShowSystemCursor(bool show) {
    AppState& a = g_app;
    if (a.systemCursorShown == show)
        return;
    a.systemCursorShown = show;
    plat::showSystemCursor(show);
}

void appRun() {
    AppState& a = g_app;
    if (a.windowName.empty())
        return;
    int frames = 0, fedFrame = -1;
    a.framesRun = 0;
    const AppOptions& o = a.options;
    a.paced =
        o.paced || !(o.maxFrames > 0 || o.frameMs > 0 || o.stepsPerFrame > 0 || !o.inputScript.empty() || o.autoplay);
    FramePacer pacer(plat::displayRefreshRate());
    plat::frameTimesNote(0); // the first frame's time then holds the start of the loop
    plat::Msg msg;
    for (;;) {
        if (fedFrame != frames) {
            // Scripted input of a frame is queued before that frame's messages are taken.
            plat::inputScriptFeed(frames);
            autoplay::autoplayFrame(a.stepsRun);
            gameCursorFindPointer();
            fedFrame = frames;
        }
        if (plat::peekMessage(msg)) {
            if (msg.id == plat::MSG_QUIT)
                break;
            appWndProc(msg);
            continue;
        }
        if (!a.active) {
            if (!a.alwaysActive) {
                plat::waitMessage(250);
                continue;
            }
            plat::sleepMs(100);
        }
        if (a.paced) {
            // Input is taken as it comes while the next frame is not yet due.
            if (int wait = pacer.msUntilDue(plat::ticksMs()); wait > 0) {
                plat::waitMessage(wait);
                continue;
            }
            pacer.frameRan(plat::ticksMs());
        }
        joystickPoll();
        sndTick(0);
        bool close = appFrame() == 1;
        ++frames;
        a.framesRun = frames;
        plat::frameTimesNote(frames);
        if (frames == 1)
            plat::heapWarmupTrim();
        if (a.options.maxFrames > 0 && frames >= a.options.maxFrames)
            close = true;
        if (close)
            appWndProc(plat::Msg{plat::MSG_CLOSE, 0, 0});
    }
}
