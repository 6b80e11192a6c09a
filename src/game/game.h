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
};

// Timings of the end of a level, in ms.
constexpr int kWonResultsDelay = 5500;
constexpr int kWonDeerDelay = 3500;
constexpr int kLostResultsDelay = 3000;
constexpr int kShakeTime = 1000;
constexpr int kHintArrowTime = 2000;
// The first hint of level 1: the tutorial page.
constexpr int kTutorialHintPage = 31;

class cGame : public UIWnd, public cLevel, public cPlayHost {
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
    int ClientWidth() override;
    int ClientHeight() override;
    void gameGiftDelivered(cDwarf* elf) override;
    void gameElvesCollided(cDwarf* a, cDwarf* b) override;
    void gameBonusTaken(cDwarf* taker, cObject* bonus) override;
    void gameSecretFound(cObject* secret) override;
    void gameGiftStolen() override;
    void gameAddScore(int points) override;
    void AddMark(float x, float y, int mirror, float rotation) override;
    int GiftsStillNeeded() override { return giftGoal - giftsSentOut; }
    void gameGiftsSentOut(int gifts) override { giftsSentOut += gifts; }
    float* SpeedFactor() override { return &speedFactor; }
    void gameShowHintArrow(sPoint at, float angle) override;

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

    int state = GAME_PLAYING;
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
    void OpenHint(int page);
    void CloseHint();
    // The sledge appears and the level's music starts: play begins, once the hints are closed.
    void BeginPlay();
    bool playBegun_ = false;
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
    bool ObjectsTakeInput() const { return state == GAME_PLAYING && !hintOpen; }
    void ShowButton(const char* name, bool shown);
    void SwapSpeedButton(const char* pressed, const char* other);
    void SetAlarm(bool on);
    // The dialog over the level that takes the input: the hint, the in-game menu or the
    // results window; none while playing.
    UIWnd* Popup() const;

    UIWnd* results_ = nullptr; // a child once shown
    cDwarf* bumped_[2] = {};   // the two elves that ended the level, while it shakes
    sSoundEntry* ambient_ = nullptr;
    sSoundEntry* alarm_ = nullptr;
    bool alarmOn_ = false;
    int slowSteps_ = 0;     // with Game_Slow, steps since the last one that ran
    char typed_[4] = {};    // the last three characters typed, for the word that wins
    int firstHintPage_ = 0; // the level file's own first page; 0: drawn from the hint list
    bool snowFalls_ = true; // the level file's "snow" key of section "Play"
};

// The running level's screen as the screen flow makes it: the global time factor back at 1,
// the slow-time timer stopped, then Load("data/menu/interface.ini", "Main").
cGame* makeGame(int level);

} // namespace Game
