#pragma once
// The level play screen: the window on which a level is played. It owns the level's objects,
// its spawner, snow, hint arrow and the reindeer's sky flight; shows the head-up display
// (layout "data/menu/interface.ini"); hands the mouse to the objects; runs the level's 25 ms
// steps; keeps the score; and decides when the level is won or lost. The objects reach it as
// the running play host. The hint dialog, the in-game menu and the results window are its
// children while they are open.
#include "fx/catalogue.h"
#include "game/level.h"
#include "game/level_result.h"
#include "game/play_host.h"
#include "game/replay.h"
#include "ui/UIWnd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sSoundEntry;

namespace Game {

class cDwarf;

// States of the play screen.
enum eGameState {
    GAME_PLAYING = 0,
    GAME_WON = 1,         // the sledge leaves, the reindeer fly; the results come after
    GAME_WON_RESULTS = 2, // the results window after a win
    GAME_LEAVING = 3,     // the next step runs the leave action
    GAME_LOST = 4,        // the screen shakes; the results come after
    GAME_LOST_RESULTS = 5,
};

// Keys of the level beside the mouse: P pauses (as Escape does), F presses the speed
// button shown (double speed, or back to normal).
constexpr int kPauseKey = 'P';
constexpr int kSpeedKey = 'F';

// What leaving the level does.
enum eLeaveAction {
    LEAVE_RESTART = 0,
    LEAVE_GO_ON = 1,
    LEAVE_MAIN_MENU = 2,
    LEAVE_WATCH = 3, // the level's kept run is watched, then the map
};

// Where watching a kept run leads when it ends or is left.
enum eReplayExit {
    REPLAY_EXIT_MAP = 0,
    REPLAY_EXIT_QUIT = 1, // a replay named on the command line: the program closes
};

// Timings of the end of a level, in ms.
constexpr int kWonResultsDelay = 5500;
constexpr int kWonDeerDelay = 3500;
constexpr int kLostResultsDelay = 3000;
constexpr int kShakeTime = 1000;
// The first hint of level 1: the tutorial page.
constexpr int kTutorialHintPage = 31;

class cGame : public UIWnd, public cLevel, public cScreenPlayHost {
public:
    explicit cGame(int level);
    ~cGame() override;

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnChar(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    // What the objects ask of the running level.
    cObjectList& Objects() override { return objects; }
    void gameGiftDelivered(cDwarf* elf) override;
    void gameElvesCollided(cDwarf* a, cDwarf* b) override;
    void gameBonusTaken(cDwarf* taker, cObject* bonus) override;
    void gameSecretFound(cObject* secret) override;
    void gameGiftStolen() override;
    void gameAddScore(int points) override;
    int GiftsStillNeeded() override { return giftGoal - giftsSentOut; }
    void gameGiftsSentOut(int gifts) override { giftsSentOut += gifts; }
    float* SpeedFactor() override { return &speedFactor; }
    void gameShowHintArrow(sPoint at, float angle) override;

    // While a kept run is watched: the recorded input plays the level, and the player's input
    // only pauses, speeds up or leaves the watching.
    void Watch(const sReplay& replay, int exitTo);
    bool Watching() const { return watched_ != nullptr; }

    // Whether the proximity alarm sounds (two elves close to each other while playing).
    bool AlarmOn() const { return alarmOn_; }

    void gameWon();
    void gameLost(cDwarf* a, cDwarf* b);
    void Pause();
    void Unpause();

    // The hint arrow that points at the next spawning point.
    struct sHintArrow {
        float x = 0, y = 0, angle = 0;
        CAnimTimer timer;
        CAnimState animation;
        int sx = 0, sy = 0;
        float scaleX = 0, scaleY = 0;
        int alpha = 0; // 0: hidden
    };
    // The reindeer crossing the sky after a win, with their trail.
    struct sDeerFlight {
        CAnimState animation;
        float startX = 0, startY = 0, finishX = 0, finishY = 0;
        float x = 0, y = 0;
        CAnimTimer timer;
        std::unique_ptr<FxManager::cSimpleEffect> trail;
    };

    int gameState = GAME_PLAYING;
    // Not the game's state: that is gameState. Code written for the play screen that still
    // says `state` would otherwise reach the control's (UIWnd::state) without a word; this
    // makes it a compile error instead (the control's is UIWnd::state here).
    struct sUseGameState {};
    static constexpr sUseGameState state{};
    int leaveAction = LEAVE_MAIN_MENU;
    bool paused = false;
    bool hintOpen = false;
    int hintsShown = 0;
    float speedFactor = 1.0f;
    int giftGoal = 0, secretGoal = 0;
    int giftsDelivered = 0, giftsSentOut = 0;
    std::vector<std::string> foundThisTime; // section names of the secrets found in this play
    bool allSecretsFirstTime = false;
    int score = 0;
    sLevelResult result;
    CAnimTimer endTimer, deerTimer, shakeTimer;
    sLevelBonus levelBonus; // slow time, freeze or no elves, while one is in force
    sHintArrow hintArrow;
    sDeerFlight deer;
    std::unique_ptr<FxManager::cWaveEffect> collisionWave;
    std::unique_ptr<FxManager::cSnowManager> snow;
    uint8_t soundOn = 1, musicOn = 1;

protected:
    // The level's snow, made when the level file has been read.
    void StartSnow() override;

private:
    // The level's music: the look's, or the one its file names ("music" of section "Play").
    std::string music_;
    void OpenHint(int page);
    void CloseHint();
    bool playBegun_ = false; // StartPlay has run: the hints are closed, or there were none
    // The page the level names in its file (key "firstHint" of section "Play"), else one
    // drawn from the hint list.
    int LevelHintPage();
    void SetHudButtonsState(int newState);
    void SetSpeed(float factor);
    void ResetSpeed();
    void ShowResults(bool won);
    void UpdatePlay(int ms);
    void UpdateEffects(int ms);
    void UpdateDeer(int ms);
    void UpdateHintArrow(int ms);
    void RenderHud();
    void RenderLossFocus();
    cObject* PickedObject(int px, int py);
    bool ObjectsTakeInput() const { return gameState == GAME_PLAYING && !hintOpen; }
    void ShowButton(const char* name, bool shown);
    void SwapSpeedButton(const char* pressed, const char* other);
    void SetAlarm(bool on);
    // The dialog over the level that takes the input: the hint, the in-game menu or the
    // results window; none while playing.
    UIWnd* Popup() const;
    // The speed button that is shown (double speed, or back to normal), if any.
    UIWnd* ShownSpeedButton() const;
    // The mouse as it reaches the level's objects, whether from the player or a replay.
    void PressObjects(int px, int py);
    void ReleaseObjects(int px, int py);
    void MoveOverObjects(int px, int py);
    void RemoveElfAt(int px, int py);
    // Play begins once the last hint is closed: both generators start again from a seed
    // that the recording keeps.
    void StartPlay(uint32_t seed);
    void Record(sReplayEvent::Kind kind, int x = 0, int y = 0);
    void KeepReplay();
    void PlayRecorded(const sReplayEvent& e);
    int UpdateWatching(int ms);
    // One step of the level; false when the screen is gone.
    bool StepLevel(int ms);
    int OnWatchingKey(int code, int32_t param);
    int OnWatchingCommand(UIWnd* source);

    UIWnd* results_ = nullptr; // a child once shown
    cDwarf* bumped_[2] = {};   // the two elves that ended the level, while it shakes
    sSoundEntry* ambient_ = nullptr;
    sSoundEntry* alarm_ = nullptr;
    bool alarmOn_ = false;
    int slowSteps_ = 0;                  // with Game_Slow, steps since the last one that ran
    char typed_[4] = {};                 // the last three characters typed, for the word that wins
    int firstHintPage_ = 0;              // the level file's own first page; 0: drawn from the hint list
    bool snowFalls_ = true;              // the level file's "snow" key of section "Play"
    std::unique_ptr<sReplay> recording_; // this play's input, kept if it wins
    std::unique_ptr<sReplay> watched_;   // the run being watched
    size_t nextEvent_ = 0;
    int stepsPlayed_ = 0; // play steps run since play began
    int replayExit_ = REPLAY_EXIT_MAP;
    bool watchPaused_ = false, watchFast_ = false, leaveWatching_ = false;
    int stepsAfterEnd_ = 0;
    // The recorded player's pointer, drawn over the watched run (the watcher's own pointer
    // stays theirs, for the buttons): placed by the first recorded move, in the path look
    // while its button is down.
    struct sWatchedPointer {
        CAnimState looks[2]; // normal, drawing a path
        int x = 0, y = 0;
        bool placed = false, down = false;
    } watchedPointer_;
    void MoveWatchedPointer(const sReplayEvent& e);
};

// The running level's screen as the screen flow makes it: the global time factor back at 1,
// the slow-time timer stopped, then Load("data/menu/interface.ini", "Main").
cGame* makeGame(int level);
// The play screen watching a kept run (check replayMismatch first).
cGame* makeReplayGame(const sReplay& replay, int exitTo);

} // namespace Game
