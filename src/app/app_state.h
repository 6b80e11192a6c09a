#pragma once
// The application shell's state: one instance for the process, used on the main thread.
#include <cstdint>
#include <string>
#include <vector>

class UIWnd;

struct AppOptions {
    int maxFrames = 0;      // > 0: close the window after this many frames
    bool fixedSeed = false; // seed the game's random generator with `seed`
    unsigned seed = 0;
    int frameMs = 0;       // > 0: game time per frame, so that a run's pictures do not depend on the machine's speed
    int stepsPerFrame = 0; // > 0: this many 25 ms steps per drawn frame, back to back, whatever the clock says
    int level = 0;         // > 0: after the loading steps, play this level at once
    std::string levelFile; // non-empty: the level played as level 1 (--level FILE)
    std::string edit;      // non-empty: open the level editor on this level number or file
    int editLevel = 0;     // the shipped level --edit names, 0 for a file
    std::string playerDataFolder;         // non-empty: use this folder for player data
    std::vector<std::string> packFolders; // level packs offered beside the player-data folder's
    std::string inputScript;              // events to play in, see docs/INPUT_SCRIPT.md
    std::string recordFile;               // non-empty: the player's input is written here as a script
    std::string replayFile;               // non-empty: watch this kept run of a level
    struct Screenshot {
        int frame;
        std::string path;
    };
    std::vector<Screenshot> screenshots; // back buffer saved as PNG after these frames
    std::string lastScreenshot;          // non-empty: the run's last picture is saved here
    int levelPreview = 0;                // > 0: show this level laid out, without play
    int levelRun = 0;                    // > 0: try out this level with one elf
    bool waves = false;                  // with levelRun: the level's spawner sends the elves
    bool showBounds = false;             // the level preview draws every bound
    std::string layoutPreviewFile;       // non-empty: show this layout file's controls
    std::string layoutPreviewSection;    // its screen section (empty: "Main")
    std::string effectPreview;           // non-empty: show this named effect
    bool paced = false;                  // pace the frames even in a run of --frames, --input, ...
    bool autoplay = false;               // the game plays itself (app/autoplay.h)
    int autoplayLimitSeconds = 0;        // game time before a level counts as lost; 0: from its goal
    std::string autoplayReport;          // non-empty: the autoplayer appends its report line here
    bool autoplayNovice = false;         // the autoplayer plays as a first-time player would
};

struct AppState {
    bool windowMade = false;
    bool outputFailed = false; // a screenshot the command line asked for could not be saved
    std::string windowName;    // from "name", at most 255 characters
    int windowX = 0, windowY = 0;
    int clientWidth = 0, clientHeight = 0;   // the window's client size ("xs", "ys")
    int pictureWidth = 0, pictureHeight = 0; // the game's picture: game.ini's size, scaled into the window
    int modeFlags = 0;                       // "FullScreen": bit 0 set = full screen
    int alwaysActive = 0;
    int minimize = 0; // 0 never, 1 minimise on deactivation, -1 minimised by us
    int debug = 0;
    int active = 1;
    bool inputReady = false;
    UIWnd* root = nullptr; // owned; none means the program is to close
    bool fullScreenToggleRequested = false;
    bool screenshotRequested = false; // the player pressed the screenshot key
    float stepAccumulator = 0;
    int framesRun = 0; // frames the main loop has run (the next one's number)
    // Frames are paced to the display (and still pictures not drawn again) in a player's
    // run; test runs (--frames, --frame-ms, --steps-per-frame, --input, --autoplay) go as
    // fast as they can unless --paced asks.
    bool paced = false;
    int stillFrames = 0;               // frames drawn in a row with the picture of the one before
    int framesDrawn = 0;               // frames drawn and shown (the others were the same picture)
    long stepsRun = 0;                 // 25 ms update steps the root window has had
    std::vector<uint32_t> lastPicture; // with lastScreenshot: the picture of the frame drawn last
    int lastPictureWidth = 0, lastPictureHeight = 0;
    bool systemCursorShown = true;
    std::string playerDataFolder;
    std::string startDirectory;
    std::vector<std::string> gameIniSearched; // the folders looked in when none had game.ini
    AppOptions options;
};

AppState& app();

// Early start-up and the window; 1 when another copy of the game already runs, 2 when no
// game.ini was found (the player has been told which folders were searched), 3 when the
// command line names a level, layout file or section the game's files lack (said on stderr).
int appCreateWindow();
// Graphics, the root window, the random seed and the first screen.
void appInit();
// One frame: the fixed 25 ms steps, then drawing. 1 when there is no root window any more.
int appFrame();
void appDone();
// After appDone, while the window and its driver are still there: the leak report game.ini asks for.
void appReportLeaks();
void appDestroyWindow();

// The main loop, until the window is closed.
void appRun();

// Shows or hides the system cursor, calling the system only when the request changes.
void appShowSystemCursor(bool show);

// The player-data folder's name: every character that is not an ASCII letter or digit
// becomes a space; the length does not change.
std::string playerFolderName(const std::string& name);
// Where a window of the given size goes on a screen: values outside the screen centre it.
int windowPlacement(int position, int screenSize, int windowSize);

// The client size to make: the saved one when the device can make it (1 to 16,384 pixels
// each way), else game.ini's, else 1024 x 768. fellBack tells whether the saved one was refused.
struct ClientSize {
    int width, height;
    bool fellBack;
};
ClientSize chooseClientSize(int savedWidth, int savedHeight, int gameIniWidth, int gameIniHeight);
// A window of width x height scaled down, its aspect kept, to fit an area of areaWidth x
// areaHeight; a window that fits (or an unknown area) stays as it is.
ClientSize fitClientSize(int width, int height, int areaWidth, int areaHeight);
