#include "game/game.h"

#include "anim/animations.h"
#include "files/ini.h"
#include "files/name_hash.h"
#include "fx/random.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/hints.h"
#include "game/names.h"
#include "game/stars.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "profile/progress.h"
#include "screens/game_menu.h"
#include "screens/hint.h"
#include "screens/screen_flow.h"
#include "screens/statistics.h"
#include "shared/game_random.h"
#include "sound/sound.h"
#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Game {
namespace {

const char* const kHudControls[] = {"Pause",     "SpeedX2", "SpeedNormal", "Gifts", "GiftsNum", "Scores",
                                    "ScoresNum", "Secrets", "SecretsNum",  "Level", "LevelNum"};
const char* const kHudButtons[] = {"Pause", "SpeedX2", "SpeedNormal"};
constexpr const char* kGameMenuLayout = "data/menu/game.ini";
constexpr const char* kMusicScript = "data/snd/music.ini";
constexpr int kGridCell = 10;
constexpr uint32_t kGridColour = 0x64FFFFFF;
constexpr int kSlowStepsPerRun = 4;
constexpr int kHintArrowFadePerStep = 12;
constexpr int kLostSpawnerSleep = 100000;
constexpr float kPickDistance = 400;
// After a bump the level dims around the two elves and their ring, so that the player sees
// what happened until the results open.
constexpr int kLossDimMs = 300;
constexpr int kLossDimAlpha = 150;
constexpr float kLossRingMargin = 1.6f; // the ring's width over the elves' distance
constexpr const char* kLostBumpText = "LostBump";
// The last picture of a watched run stays this many steps before the watching ends.
constexpr int kWatchEndSteps = 80;
const char* const kWatchControls[] = {"Replay", "ReplayLeave"};

// The pointer position is packed as x in the low 16 bits and y in the high 16. The cast to int16_t
// restores the sign, so 0xFFFF comes out as -1 and not 65535.
int packedX(int32_t p) { return int16_t(uint32_t(p) & 0xFFFF); }
int packedY(int32_t p) { return int16_t(uint32_t(p) >> 16); }

bool named(const UIWnd* w, const char* name) { return w && sameNoCase(w->name, name); }

// Clearing the flags drops FINISHED, so a timer that has already run out can be started again.
void startTimer(CAnimTimer& timer, int period) {
    timer.period = period;
    timer.flags = 0;
    TimerStart(timer);
}

// Tests only the FINISHED flag, so a timer that must be idle before its first start needs that
// flag set by hand, as Load does for the deer.
bool running(const CAnimTimer& timer) { return !(timer.flags & CAnimTimer::FINISHED); }

// Each look has music of its own; a data set without it plays the one level music.
const char* levelMusic(int stage) {
    static const char* const kLookMusic[] = {"gameplay_village", "gameplay_forest", "gameplay_northpole"};
    return musicIsKnown(kLookMusic[stage]) ? kLookMusic[stage] : "gameplay";
}

// The ambient loop of a level by its stage: levels 1-10, 11-20, the rest; a level file that
// names its look ("look" of section "Play", as the level editor writes it) has that one.
int stageOfLevel(int level, const char* file) {
    static const char* const kLooks[] = {"village", "forest", "northpole"};
    const std::string look = iniGetString(file, "Play", "look", "");
    for (int stage = 0; stage < 3; ++stage)
        if (sameNoCase(look.c_str(), kLooks[stage]))
            return stage;
    return level <= 10 ? 0 : level <= 20 ? 1 : 2;
}

} // namespace

// The marks are shared by all levels, so those left from an earlier one are wiped before play
// begins.
cGame::cGame(int levelNumber) {
    level = levelNumber;
    playSetHost(this);
    FxManager::fxFadingMarks().Clear();
}

cGame::~cGame() {
    if (gameState == GAME_WON)
        KeepReplay(); // the game closed before the results opened
    objects.Clear();
    FxManager::fxFadingMarks().Clear();
    if (collisionWave)
        collisionWave->Stop(true);
    for (sSoundEntry* loop : {ambient_, alarm_}) {
        if (loop) {
            sndStop(loop);
            sndRelease(loop);
        }
    }
    snow.reset();
    if (playHost() == this)
        playSetHost(nullptr);
}

void cGame::Load(const char* layoutPath, const char* section) {
    UIWnd::Load(layoutPath, section);
    const std::string file = levelFileName(level);
    giftGoal = iniGetInt(file.c_str(), "Goals", "gifts", 0);
    secretGoal = iniGetInt(file.c_str(), "Goals", "secrets", 0);

    for (const char* control : kHudControls)
        CreateControl(layoutPath, control, this, false);
    ShowButton("SpeedNormal", false);
    ShowButton("SpeedX2", true);
    if (UIWnd* number = FindChild("LevelNum"))
        number->SetText("%d", level);

    // A level may name the page that introduces what it brings; the others draw one.
    firstHintPage_ = iniGetInt(file.c_str(), "Play", "firstHint", 0);
    snowFalls_ = iniGetInt(file.c_str(), "Play", "snow", 1) != 0;
    // The hints belong to a level's first play in a run; a retry goes straight to play.
    if (!watched_ && hintFirstPlayOfRun(level))
        OpenHint(level == 1 && hintsShown == 0 ? kTutorialHintPage : LevelHintPage());

    // The level is laid out from a seed that the recording keeps (the hint drew numbers).
    const uint32_t loadSeed = watched_ ? watched_->loadSeed : gameRandState();
    gameRandSeed(loadSeed);
    if (!watched_) {
        recording_ = std::make_unique<sReplay>();
        recording_->version = replayGameVersion();
        recording_->data = replayDataFingerprint(level);
        recording_->level = level;
        recording_->loadSeed = loadSeed;
    }
    loadLevel(*this, file.c_str());

    const sProgress& progress = currentProgress();
    soundOn = progress.soundOn;
    musicOn = progress.musicOn;

    gameStage = stageOfLevel(level, file.c_str());
    static const char* const kAmbient[] = {"ambient1", "ambient2", "ambient3"};
    ambient_ = sndGet(kAmbient[gameStage], 0);
    if (ambient_)
        sndStart(ambient_, 1);
    alarm_ = sndGet("alarm", 0);
    music_ = iniGetString(file.c_str(), "Play", "music", "");
    if (music_.empty() || !musicIsKnown(music_.c_str()))
        music_ = levelMusic(gameStage);
    musicPrepare(music_.c_str()); // started when the hint closes

    speedFactor = 1.0f;
    collisionWave.reset();
    if (CAnimState* arrow = FindAnimation("HintArrow"))
        hintArrow.animation = *arrow;
    if (CAnimState* flight = FindAnimation(iniGetString(layoutPath, "Deer", "animation", "")))
        deer.animation = *flight;
    deer.startX = iniGetFloat(layoutPath, "Deer", "startX", 0);
    deer.startY = iniGetFloat(layoutPath, "Deer", "startY", 0);
    deer.finishX = iniGetFloat(layoutPath, "Deer", "finishX", 0);
    deer.finishY = iniGetFloat(layoutPath, "Deer", "finishY", 0);
    deer.timer.period = std::max(1, iniGetInt(layoutPath, "Deer", "period", 0));
    deer.timer.flags = CAnimTimer::FINISHED;
    deer.trail.reset(FxManager::fxCopy<FxManager::cSimpleEffect>(FxManager::fxCatalogue().rocketDeer));
    if (watched_) {
        for (const char* control : kWatchControls)
            CreateControl(layoutPath, control, this, false);
        StartPlay(watched_->playSeed);
    }
}

void cGame::Watch(const sReplay& replay, int exitTo) {
    watched_ = std::make_unique<sReplay>(replay);
    replayExit_ = exitTo;
    const char* const looks[] = {"Cursor_Normal", "Cursor_Path"};
    for (int i = 0; i < 2; ++i) {
        if (const CAnimState* found = FindAnimation(looks[i]))
            watchedPointer_.looks[i] = *found;
        TimerStart(watchedPointer_.looks[i].timer);
    }
}

void cGame::MoveWatchedPointer(const sReplayEvent& e) {
    sWatchedPointer& p = watchedPointer_;
    p.x = e.x;
    p.y = e.y;
    p.placed = true;
    if (e.kind == sReplayEvent::Down)
        p.down = true;
    else if (e.kind == sReplayEvent::Up)
        p.down = false;
}

void cGame::StartSnow() {
    if (!snowFalls_ && testSwitches.Game_Snow == 0)
        return;
    snow = std::make_unique<FxManager::cSnowManager>();
    snow->LoadSettings();
    snow->SetAlwaysSnow(testSwitches.Game_Snow != 0);
    snow->Reset();
}

// --- hints ------------------------------------------------------------------------------

void cGame::OpenHint(int page) {
    // The buttons on the level ignore input while the hint is up; CloseHint sets them back to
    // normal.
    SetHudButtonsState(UI_IGNORE);
    UIWnd* hint = AddChild(new UIHintDialog(page, giftGoal, secretGoal, hintsShown > 0));
    Select(FindChildIndex(hint ? hint->name : "Hint"), 1);
    hintOpen = true;
    // Recorded on opening, so the page already counts as shown when CloseHint picks a following
    // one.
    hintRecordShown(page, currentProgress());
}

int cGame::LevelHintPage() { return firstHintPage_ > 0 ? firstHintPage_ : hintChoosePage(currentProgress()); }

void cGame::CloseHint() {
    if (UIWnd* hint = FindChild("Hint"))
        RemoveChild(hint);
    SetHudButtonsState(UI_NORMAL);
    ++hintsShown;
    hintOpen = false;
    // Level 1 opens with the tutorial page, then a hint page like every level.
    if (level == 1 && hintsShown == 1) {
        OpenHint(LevelHintPage());
        return;
    }
    StartPlay(gameRandState());
}

void cGame::StartPlay(uint32_t seed) {
    playBegun_ = true;
    gameRandSeed(seed);
    FxManager::particleRandom().Seed(seed);
    if (recording_)
        recording_->playSeed = seed;
    playSoundUnplaced("sledge_appear0");
    musicPlay(music_.c_str(), 0, 1, nullptr);
}

void cGame::SetHudButtonsState(int newState) {
    for (const char* button : kHudButtons)
        if (UIWnd* w = FindChild(button))
            w->SetState(newState);
}

// The speed button under the pointer gives way to the other one, which is shown active and
// selected so that the next click reaches it.
void cGame::SwapSpeedButton(const char* pressed, const char* other) {
    ShowButton(pressed, false);
    ShowButton(other, true);
    if (UIWnd* shown = FindChild(other)) {
        shown->SetState(UI_NORMAL);
        Select(FindChildIndex(other), 1); // makes it active
    }
}

void cGame::ShowButton(const char* name, bool shown) {
    if (UIWnd* w = FindChild(name))
        w->SetHidden(!shown);
}

// --- the objects' reports -----------------------------------------------------------------

void cGame::gameGiftDelivered(cDwarf* elf) {
    giftsDelivered += elf->gifts;
    score += elf->gifts * balance.iScoreForGift;
    if (giftsDelivered >= giftGoal && gameState == GAME_PLAYING)
        gameWon();
    playSoundAtX(elf->x, "GiftInSledge");
}

void cGame::gameElvesCollided(cDwarf* a, cDwarf* b) { gameLost(a, b); }

void cGame::gameBonusTaken(cDwarf* taker, cObject* bonus) {
    // The kind is read before the bonus is reported as taken, and the object is not used again
    // after that report.
    const int kind = bonusKindOf(bonus);
    levelBonusStart(levelBonus, kind);
    bonuses.Taken(bonus);
    score += balance.iScoreForBonus;
    // Bonus and secret points are counted twice on purpose of display: once in the score and once
    // in the separate share given to the results.
    result.bonusScore += balance.iScoreForBonus;
    bonusPassToOthers(objects, taker, kind);
}

void cGame::gameGiftStolen() {
    // Nothing stops this count at zero. A theft at 0 makes it -1, which the display shows as 0,
    // and one more gift is then needed to reach the goal.
    --giftsDelivered;
    --giftsSentOut;
    spawnerWake(spawner);
}

void cGame::gameAddScore(int points) { score += points; }

void cGame::gameSecretFound(cObject* secret) {
    ++secretsFound;
    score += balance.iScoreForSecret;
    result.bonusScore += balance.iScoreForSecret;
    // The names are only collected here; gameWon writes them to the progress, so secrets found in
    // a lost run are not recorded.
    foundThisTime.emplace_back(secret->sectionName);
    playSoundAtX(secret->x, "SecretFound");
}

void cGame::gameShowHintArrow(sPoint at, float angle) {
    hintArrow.x = float(at.x);
    hintArrow.y = float(at.y);
    hintArrow.angle = angle;
    startTimer(hintArrow.timer, kHintArrowTime);
    // Opposite signs make the arrow widen while it flattens; UpdateHintArrow flips both at the end
    // of each swing.
    hintArrow.sx = 1;
    hintArrow.sy = -1;
    hintArrow.scaleX = hintArrow.scaleY = 1.0f;
    // Any alpha above zero brings the arrow to life for both updating and drawing.
    hintArrow.alpha = 255;
}

// --- winning and losing ---------------------------------------------------------------------

void cGame::gameWon() {
    musicStop();
    sProgress& progress = currentProgress();
    int newlyKnown = 0;
    // Watching a kept run or trying a level from the editor keeps nothing.
    const bool keeps = !watched_ && !screenFlowInTrial();
    for (const std::string& name : keeps ? foundThisTime : std::vector<std::string>()) {
        if (!progressKnowsSecret(name.c_str(), progress, level)) {
            progressAddSecret(nameHash(name.c_str()), level, progress);
            ++newlyKnown;
        }
    }
    if (newlyKnown > 0 && secretsFound == secretGoal) {
        if (level >= 1 && level <= PROGRESS_LEVELS) {
            uint8_t& flag = progress.allSecretsFound[level - 1];
            if (!flag)
                allSecretsFirstTime = true;
            flag = 1;
        } else {
            allSecretsFirstTime = true;
        }
    }
    score += balance.iScoreForLevel;
    gameState = GAME_WON;
    startTimer(endTimer, kWonResultsDelay);
    hintArrow.timer.flags |= CAnimTimer::FINISHED; // the arrow fades out
    for (cObject* o : objects.Items())
        o->OnLevelWon();
    ShowButton("Pause", false);
    ResetSpeed();
    startTimer(deerTimer, kWonDeerDelay);
    playSoundUnplaced("LevelUp");
}

void cGame::gameLost(cDwarf* a, cDwarf* b) {
    if (gameState == GAME_LOST || testSwitches.Game_NoGameOver)
        return;
    gameState = GAME_LOST;
    startTimer(endTimer, kLostResultsDelay);
    bumped_[0] = a;
    bumped_[1] = b;
    result.lostBecause = kLostBumpText;
    if (a)
        playSoundAtX(a->x, "DwarfHit");
    if (a && b) {
        const float midX = float((roundToInt(a->x) + roundToInt(b->x)) / 2);
        const float midY = float((roundToInt(a->y) + roundToInt(b->y)) / 2);
        collisionWave.reset(FxManager::fxCopy(FxManager::fxCatalogue().loseWave));
        if (collisionWave)
            collisionWave->Start(midX, midY);
    }
    for (cObject* o : objects.Items())
        o->OnGameOver();
    startTimer(shakeTimer, kShakeTime);
    playSoundUnplaced("earthquake");
    for (cObject* o : objects.Items())
        o->SavePosition();
    startTimer(spawner.spawnTimer, kLostSpawnerSleep);
    hintArrow.timer.flags |= CAnimTimer::FINISHED;
    ShowButton("Pause", false);
    ResetSpeed();
    sndSetFadePeriod(iniGetInt(kMusicScript, "main", "fade_period", 0));
    musicStop();
}

void cGame::ShowResults(bool won) {
    if (watched_) { // the end of the recording: no results, nothing stored
        gameState = won ? GAME_WON_RESULTS : GAME_LOST_RESULTS;
        return;
    }
    const bool keeps = !screenFlowInTrial(); // a level tried from the editor keeps nothing
    if (won)
        KeepReplay();
    sProgress& progress = currentProgress();
    result.levelScore = score;
    const int earlier = level >= 2 && level <= PROGRESS_LEVELS + 1 ? progress.levelScores[level - 2] : 0;
    result.total = score + earlier;
    result.secretsFound = secretsFound;
    result.secretGoal = secretGoal;
    bumped_[0] = bumped_[1] = nullptr;
    const int plainWin = giftGoal * balance.iScoreForGift + balance.iScoreForLevel;
    result.stars = starsEarned(won, score, plainWin, starThresholds(level));
    if (won && keeps)
        progressSetStars(level, result.stars, progress);
    results_ = AddChild(new UIStatistics(result, won));
    if (results_)
        Select(FindChildIndex(results_->name), 1);
    gameState = won ? GAME_WON_RESULTS : GAME_LOST_RESULTS;
    if (won && keeps) {
        if (level >= 1 && level <= PROGRESS_LEVELS)
            progress.levelScores[level - 1] = result.total;
        progressSetLevel(std::min(level + 1, PROGRESS_LEVELS), progress);
    }
    for (cObject* o : objects.Items())
        o->ReleaseInput(false);
}

// --- speed and pause -------------------------------------------------------------------------

void cGame::SetSpeed(float factor) {
    speedFactor = factor;
    // The objects receive the address of the member, not of the parameter, which would be gone
    // after the call.
    for (cObject* o : objects.Items())
        o->SetTimeScale(&speedFactor);
}

void cGame::ResetSpeed() {
    // Used when a level ends: unlike the speed buttons' own commands, it hides both of them.
    SetSpeed(1.0f);
    ShowButton("SpeedX2", false);
    ShowButton("SpeedNormal", false);
}

void cGame::Pause() {
    Record(sReplayEvent::Pause);
    for (const char* button : kHudButtons)
        ShowButton(button, false);
    paused = true;
    auto* menu = new UIGameMenu(soundOn, musicOn);
    menu->Load(kGameMenuLayout, "Main");
    AddChild(menu);
    Select(FindChildIndex("GameMenu"), 1);
    SetAlarm(false);
    for (cObject* o : objects.Items())
        o->ReleaseInput(false);
}

// The alarm loops while elves come close; it is only started and stopped when that changes
// (asking the sound system every step would cost more than the step itself at full speed).
void cGame::SetAlarm(bool on) {
    if (on == alarmOn_)
        return;
    // The wish is remembered even without a sound, so the early return above works the same either
    // way.
    alarmOn_ = on;
    if (!alarm_)
        return;
    if (on)
        sndStart(alarm_, 1);
    else
        sndStop(alarm_);
}

void cGame::Unpause() {
    Record(sReplayEvent::Resume);
    if (UIWnd* menu = FindChild("GameMenu"))
        RemoveChild(menu);
    paused = false;
    // The buttons come back in their normal state, whatever the press that paused left
    // them in, so that the next press on one answers at once.
    SetHudButtonsState(UI_NORMAL);
    ShowButton("Pause", true);
    const bool normal = std::fabs(speedFactor - 1.0f) < 0.1f;
    ShowButton("SpeedX2", normal);
    ShowButton("SpeedNormal", !normal);
}

// --- input -----------------------------------------------------------------------------------

UIWnd* cGame::Popup() const {
    // Tells which dialog gets input and is drawn on top: the hint first, then the pause menu, then
    // the results. Null means that none is up.
    if (hintOpen)
        return FindChild("Hint");
    if (paused)
        return FindChild("GameMenu");
    return results_;
}

cObject* cGame::PickedObject(int px, int py) {
    cObject* picked = nullptr;
    // Starts at the limit and shrinks with each closer hit, so an object exactly 400 away is not
    // picked, and of two at equal distance the earlier in the list wins.
    float best = kPickDistance;
    for (cObject* o : objects.Items()) {
        float distance = 0;
        if (o->HitTest(px, py, &distance) && distance < best) {
            best = distance;
            picked = o;
        }
    }
    return picked;
}

UIWnd* cGame::ShownSpeedButton() const {
    for (const char* name : {"SpeedX2", "SpeedNormal"})
        if (UIWnd* button = FindChild(name); button && !button->IsHidden())
            return button;
    return nullptr;
}

void cGame::PressObjects(int px, int py) {
    Record(sReplayEvent::Down, px, py);
    cObject* picked = PickedObject(px, py);
    for (cObject* o : objects.Items())
        if (o->OnMouseDown(px, py, o == picked))
            break;
}

void cGame::ReleaseObjects(int px, int py) {
    Record(sReplayEvent::Up, px, py);
    cObject* picked = PickedObject(px, py);
    for (cObject* o : objects.Items())
        o->OnMouseUp(px, py, o == picked);
}

void cGame::MoveOverObjects(int px, int py) {
    Record(sReplayEvent::Move, px, py);
    for (cObject* o : objects.Items())
        if (o->OnMouseMove(px, py))
            break;
}

void cGame::RemoveElfAt(int px, int py) {
    Record(sReplayEvent::RightDown, px, py);
    for (cObject* o : objects.Items()) {
        if (sameNoCase(o->type, "dwarf") && boundContainsPoint(o->bound, {px, py})) {
            o->flags |= OBJ_REMOVE;
            break;
        }
    }
}

int cGame::OnKeyDown(int code, int32_t param) {
    if (watched_)
        return OnWatchingKey(code, param);
    if (ObjectsTakeInput() && !paused) {
        const int px = packedX(param), py = packedY(param);
        if (code == VK_ESCAPE || code == kPauseKey) {
            Pause();
            return 1;
        }
        // The speed key presses whichever speed button is shown.
        if (UIWnd* button = code == kSpeedKey ? ShownSpeedButton() : nullptr)
            return OnCommand(button);
        if (code == VK_LBUTTON)
            PressObjects(px, py);
        else if (code == VK_RBUTTON && testSwitches.Game_Kill_Dwarf)
            RemoveElfAt(px, py);
    }
    // A dialog over the level takes the keys and buttons.
    if (UIWnd* popup = Popup())
        return popup->OnKeyDown(code, param);
    // A press picks the button under it even when the pointer has not moved since a
    // dialog closed.
    if (code == VK_LBUTTON)
        HoverSelect(packedX(param), packedY(param));
    return UIWnd::OnKeyDown(code, param);
}

int cGame::OnKeyUp(int code, int32_t param) {
    if (ObjectsTakeInput() && code == VK_LBUTTON && !watched_)
        ReleaseObjects(packedX(param), packedY(param));
    if (UIWnd* popup = Popup())
        return popup->OnKeyUp(code, param);
    return UIWnd::OnKeyUp(code, param);
}

int cGame::OnMouseMove(int buttons, int32_t position) {
    const int px = packedX(position), py = packedY(position);
    if (ObjectsTakeInput() && !paused && !watched_)
        MoveOverObjects(px, py);
    if (UIWnd* popup = Popup())
        return popup->OnMouseMove(buttons, position);
    HoverSelect(px, py);
    UIWnd* selectedChild = SelectedChild();
    for (int i = 0; i < ChildCount(); ++i) {
        UIWnd* child = Child(i);
        if (child != selectedChild && !child->HitTest(px, py) &&
            (child->state == UI_ACTIVE || child->state == UI_PRESS))
            child->SetState(UI_NORMAL);
    }
    return UIWnd::OnMouseMove(buttons, position);
}

// The developers' word "win" wins the level at once, while it is still being played or
// shaking after a loss (once the results are up it would only count the win twice).
int cGame::OnChar(int code, int32_t) {
    if (watched_)
        return 1;
    std::memmove(typed_, typed_ + 1, 2);
    typed_[2] = char((code & 0xFF) | 0x20); // ASCII letters in lower case
    if (std::strcmp(typed_, "win") == 0 && (gameState == GAME_PLAYING || gameState == GAME_LOST)) {
        Record(sReplayEvent::Win);
        gameWon();
    }
    return 1;
}

int cGame::OnCommand(UIWnd* source) {
    if (watched_)
        return OnWatchingCommand(source);
    if (named(source, "Hint")) {
        CloseHint();
        return 1;
    }
    if (named(source, "Pause") && gameState == GAME_PLAYING) {
        Pause();
    } else if (named(source, "SpeedX2") && gameState == GAME_PLAYING) {
        SwapSpeedButton("SpeedX2", "SpeedNormal");
        Record(sReplayEvent::Speed, 2);
        SetSpeed(2.0f);
    } else if (named(source, "SpeedNormal") && gameState == GAME_PLAYING) {
        SwapSpeedButton("SpeedNormal", "SpeedX2");
        Record(sReplayEvent::Speed, 1);
        SetSpeed(1.0f);
    } else if (named(source, "Next")) {
        leaveAction = LEAVE_GO_ON;
        gameState = GAME_LEAVING;
    } else if (named(source, "Watch")) {
        leaveAction = LEAVE_WATCH;
        gameState = GAME_LEAVING;
    } else if (named(source, "Restart")) {
        leaveAction = LEAVE_RESTART;
        gameState = GAME_LEAVING;
    } else if (named(source, "Menu")) {
        leaveAction = LEAVE_MAIN_MENU;
        gameState = GAME_LEAVING;
    } else if (named(source, "GameResume")) {
        Unpause();
        progressSetSoundOn(soundOn != 0);
        progressSetMusicOn(musicOn != 0);
        return 1; // the menu that sent it is gone
    } else if (named(source, "Music")) {
        progressSetMusicOn(musicOn != 0);
    } else if (named(source, "Sound")) {
        progressSetSoundOn(soundOn != 0);
    }
    return UIWnd::OnCommand(source);
}

// --- the steps ----------------------------------------------------------------------------------

int cGame::Update(int ms) {
    if (watched_)
        return UpdateWatching(ms);
    if (testSwitches.Game_Slow && ++slowSteps_ % kSlowStepsPerRun != 0)
        return 0;
    if (!playBegun_ && !hintOpen)
        StartPlay(gameRandState()); // a retry opens without hints: play begins at once
    if (!StepLevel(ms))
        return 1; // this screen is gone
    return UIWnd::Update(ms);
}

bool cGame::StepLevel(int ms) {
    if (!paused && !hintOpen) {
        ++stepsPlayed_;
        switch (gameState) {
        case GAME_LEAVING:
            switch (leaveAction) {
            case LEAVE_RESTART:
                startLevel();
                break;
            case LEAVE_GO_ON:
                afterLevel(allSecretsFirstTime);
                break;
            case LEAVE_WATCH:
                watchAfterLevel(level);
                break;
            default:
                showMainMenu();
                break;
            }
            return false;
        case GAME_WON:
            if (TimerAdvance(deerTimer, ms)) {
                startTimer(deer.timer, deer.timer.period);
                playSoundUnplaced("deer_flight");
            }
            if (TimerAdvance(endTimer, ms))
                ShowResults(true);
            break;
        case GAME_LOST: {
            TimerAdvance(shakeTimer, ms);
            int dx = 0, dy = 0;
            if (running(shakeTimer)) {
                dx = 3 - gameRand() * 6 / 32768;
                dy = 3 - gameRand() * 6 / 32768;
            }
            for (cObject* o : objects.Items()) {
                if (dx * dy != 0)
                    o->OffsetFromSaved(float(dx), float(dy));
                else
                    o->RestorePosition();
            }
            if (TimerAdvance(endTimer, ms))
                ShowResults(false);
            break;
        }
        default:
            break;
        }
        if (gameState == GAME_PLAYING || gameState == GAME_WON || gameState == GAME_LOST)
            UpdatePlay(ms);
        UpdateEffects(ms);
    }
    return true;
}

void cGame::UpdatePlay(int ms) {
    const int near = objectPass(objects, ms);
    SetAlarm(gameState == GAME_PLAYING && near > 0);
    if (gameState != GAME_PLAYING)
        return;
    // The level's clocks run at the game speed; the end of the level does not.
    const int m = int(speedFactor * float(ms));
    if (!levelBonusHaltsSpawning(levelBonus))
        spawnerUpdate(spawner, m);
    bonuses.Update(m);
    if (TimerAdvance(gameSlowTimeTimer, m))
        gameTimeFactor = 1.0f;
    levelBonusAdvance(levelBonus, m);
}

void cGame::UpdateEffects(int ms) {
    UpdateHintArrow(ms);
    UpdateDeer(ms);
    if (snow) {
        // A snowfall is announced by a gust of wind as its flakes begin to fall.
        const bool wasSnowing = snow->Snowing();
        snow->Update(ms);
        if (!wasSnowing && snow->Snowing())
            playSoundUnplaced("snow_start");
    }
    if (FxManager::fxEffectsOn())
        FxManager::fxFadingMarks().Update(float(ms) / 1000.0f);
    if (collisionWave)
        collisionWave->Advance(float(ms) / 1000.0f);
}

void cGame::UpdateHintArrow(int ms) {
    sHintArrow& a = hintArrow;
    if (a.alpha == 0)
        return;
    TimerAdvance(a.timer, ms);
    // The fade goes by steps, not by time: from 255 in twelves it takes 22 steps. It begins when
    // the timer runs out or when the end of the level marks it finished.
    if (!running(a.timer))
        a.alpha = std::max(0, a.alpha - kHintArrowFadePerStep);
    // The arrow swings between about (1.3, 0.85) and (0.7, 1.15).
    const float e = float(a.sx) * 0.3f, f = float(a.sy) * 0.15f;
    // From (1, 1) the first swing has e = 0.3 and f = -0.15, so after about 200 ms height falls
    // below 0.85 while width nears 1.3. The scales are then set exactly to that end and the signs
    // flip, which keeps overshoot from adding up over the swings.
    if (a.scaleY < 0.85f || a.scaleX < 0.7f) {
        a.scaleX = 1 + e;
        a.scaleY = 1 + f;
        a.sx = -a.sx;
        a.sy = -a.sy;
    } else {
        a.scaleX += e * float(ms) * 5 * 0.001f;
        a.scaleY += f * float(ms) * 5 * 0.001f;
    }
}

void cGame::UpdateDeer(int ms) {
    sDeerFlight& d = deer;
    if (!d.trail)
        return;
    if (!running(d.timer)) {
        d.trail->Stop(false);
    } else {
        TimerAdvance(d.timer, ms);
        TimerAdvance(d.animation.timer, ms);
        // The share of the flight done, used for both axes: from x 1200 to -200, half the period
        // gives 500.
        const float t = float(d.timer.value) / float(d.timer.period);
        d.x = d.startX + (d.finishX - d.startX) * t;
        d.y = d.startY + (d.finishY - d.startY) * t;
        // The trail is started only while the deer is beyond the right edge, so startX has to lie
        // outside the screen for the trail to show.
        if (d.x > float(ClientWidth()))
            d.trail->Start(d.x, d.y);
    }
    const int h = d.animation.sprite ? d.animation.sprite->Height() : 0;
    // Moved and advanced even when no flight is on, so a stopped trail can still run down. It
    // hangs a quarter of the sprite's height below the deer's y.
    d.trail->MoveTo(d.x, d.y + float(h) / 4);
    d.trail->Advance(float(ms) / 1000.0f);
}

// --- drawing -----------------------------------------------------------------------------------

int cGame::Render() {
    const bool effects = FxManager::fxEffectsOn();
    objectDrawLow(objects);
    if (effects)
        FxManager::fxFadingMarks().RenderMarks();
    if (collisionWave)
        collisionWave->Render();
    objectDrawHigh(objects);
    if (effects)
        FxManager::fxFadingMarks().RenderEffects();
    if (running(deer.timer))
        DrawAnim(roundToInt(deer.x), roundToInt(deer.y), deer.animation);
    if (deer.trail)
        deer.trail->Render();
    if (snow)
        snow->Render();
    if (gameState == GAME_LOST)
        RenderLossFocus();
    RenderHud();
    if (hintArrow.alpha > 0)
        DrawAnimPivot(hintArrow.scaleX, hintArrow.scaleY, hintArrow.animation, roundToInt(hintArrow.x),
                      roundToInt(hintArrow.y), 0, 1, 0, hintArrow.angle, hintArrow.alpha);
    // The dialog over the level is drawn over everything else.
    UIWnd* popup = Popup();
    const bool popupShown = popup && !popup->IsHidden();
    if (popupShown)
        popup->SetHidden(true);
    UIWnd::Render();
    if (popupShown) {
        popup->SetHidden(false);
        popup->Render();
    }
    if (Watching() && watchedPointer_.placed) {
        CAnimState& look = watchedPointer_.looks[watchedPointer_.down ? 1 : 0];
        DrawAnim(watchedPointer_.x - kPointerHotSpotX, watchedPointer_.y, look);
    }
    if (testSwitches.Game_Show_Bonus_Places)
        for (cObject* o : objects.Items())
            if (sameNoCase(o->type, "bonusPlace"))
                boundDraw(o->bound);
    if (testSwitches.Game_Grid) {
        const int w = ClientWidth(), h = ClientHeight();
        for (int gx = 0; gx < w; gx += kGridCell)
            for (int gy = 0; gy < h; gy += kGridCell)
                DrawRect(gx, gy, gx + kGridCell, gy + kGridCell, kGridColour);
    }
    return 0;
}

// The rest of the level dims; the two elves are drawn again over it inside a red ring.
void cGame::RenderLossFocus() {
    const int dim = std::min(endTimer.value, kLossDimMs) * kLossDimAlpha / kLossDimMs;
    FillRect(0, 0, ClientWidth(), ClientHeight(), uint32_t(dim) << 24);
    std::vector<cObject*> shown;
    for (cDwarf* elf : bumped_)
        if (elf && std::find(objects.Items().begin(), objects.Items().end(), elf) != objects.Items().end())
            shown.push_back(elf);
    if (shown.empty())
        return;
    const float midX = (shown.front()->x + shown.back()->x) / 2, midY = (shown.front()->y + shown.back()->y) / 2;
    if (collisionWave && collisionWave->anim.sprite) {
        const float apart = std::hypot(shown.front()->x - shown.back()->x, shown.front()->y - shown.back()->y);
        const float pulse = 1 + 0.06f * std::sin(float(endTimer.value) * 0.006f);
        const float size = float(std::max(1, collisionWave->anim.sprite->Width()));
        const float scale = std::max(1.0f, (apart + 60) * kLossRingMargin / size) * pulse;
        DrawAnimScaled(roundToInt(midX), roundToInt(midY) + 12, collisionWave->anim, 220, scale, -1);
    }
    for (int pass : {0, 1})
        for (cObject* elf : shown)
            elf->Draw(pass);
}

void cGame::RenderHud() {
    // Only sets the texts; UIWnd::Render draws them afterwards. A layout without one of these
    // controls is accepted.
    if (UIWnd* gifts = FindChild("GiftsNum"))
        gifts->SetText("%d/%d", std::max(giftsDelivered, 0), giftGoal);
    if (UIWnd* secrets = FindChild("SecretsNum"))
        secrets->SetText("%d/%d", secretsFound, secretGoal);
    if (UIWnd* scores = FindChild("ScoresNum"))
        scores->SetText("%d", score);
}

// --- keeping and watching a run ------------------------------------------------------------------

void cGame::Record(sReplayEvent::Kind kind, int x, int y) {
    if (recording_)
        recording_->events.push_back({kind, stepsPlayed_, x, y});
}

void cGame::KeepReplay() {
    if (!recording_ || screenFlowInTrial()) // a level tried from the editor keeps nothing
        return;
    recording_->steps = stepsPlayed_;
    recording_->score = score;
    const std::string path = replayFileFor(currentProgress().name, level);
    replayKeepIfBetter(*recording_, path);
    recording_.reset();
}

void cGame::PlayRecorded(const sReplayEvent& e) {
    if (e.kind == sReplayEvent::Move || e.kind == sReplayEvent::Down || e.kind == sReplayEvent::Up ||
        e.kind == sReplayEvent::RightDown)
        MoveWatchedPointer(e);
    switch (e.kind) {
    case sReplayEvent::Move:
        MoveOverObjects(e.x, e.y);
        break;
    case sReplayEvent::Down:
        PressObjects(e.x, e.y);
        break;
    case sReplayEvent::Up:
        ReleaseObjects(e.x, e.y);
        break;
    case sReplayEvent::RightDown:
        RemoveElfAt(e.x, e.y);
        break;
    case sReplayEvent::Pause: // what the pause did to the level; the menu it opened is not shown
        SetAlarm(false);
        for (cObject* o : objects.Items())
            o->ReleaseInput(false);
        break;
    case sReplayEvent::Speed:
        SetSpeed(float(e.x));
        break;
    case sReplayEvent::Win:
        if (gameState == GAME_PLAYING || gameState == GAME_LOST)
            gameWon();
        break;
    case sReplayEvent::Resume:
        break;
    }
}

int cGame::UpdateWatching(int ms) {
    if (leaveWatching_) {
        if (replayExit_ == REPLAY_EXIT_QUIT)
            quitGame();
        else
            showMap();
        return 1; // this screen is gone
    }
    if (stepsPlayed_ >= watched_->steps) {
        // The recording's last picture stays a moment.
        if (++stepsAfterEnd_ >= kWatchEndSteps)
            leaveWatching_ = true;
    } else if (!watchPaused_) {
        for (int i = 0; i < (watchFast_ ? 2 : 1) && stepsPlayed_ < watched_->steps; ++i) {
            const std::vector<sReplayEvent>& events = watched_->events;
            while (nextEvent_ < events.size() && events[nextEvent_].step <= stepsPlayed_)
                PlayRecorded(events[nextEvent_++]);
            StepLevel(ms);
        }
        AnimAdvanceLooping(watchedPointer_.looks[watchedPointer_.down ? 1 : 0], ms);
    }
    return UIWnd::Update(ms);
}

int cGame::OnWatchingKey(int code, int32_t param) {
    if (code == VK_ESCAPE) {
        leaveWatching_ = true;
        return 1;
    }
    if (code == VK_SPACE || code == kPauseKey) {
        watchPaused_ = !watchPaused_;
        return 1;
    }
    if (UIWnd* button = code == kSpeedKey ? ShownSpeedButton() : nullptr)
        return OnCommand(button);
    return UIWnd::OnKeyDown(code, param); // the buttons
}

int cGame::OnWatchingCommand(UIWnd* source) {
    if (named(source, "Pause")) {
        watchPaused_ = !watchPaused_;
    } else if (named(source, "SpeedX2")) {
        SwapSpeedButton("SpeedX2", "SpeedNormal");
        watchFast_ = true;
    } else if (named(source, "SpeedNormal")) {
        SwapSpeedButton("SpeedNormal", "SpeedX2");
        watchFast_ = false;
    } else if (named(source, "ReplayLeave")) {
        leaveWatching_ = true;
    }
    return 1;
}

cGame* makeReplayGame(const sReplay& replay, int exitTo) {
    playResetLevelState();
    auto* game = new cGame(replay.level);
    game->Watch(replay, exitTo);
    game->Load("data/menu/interface.ini", "Main");
    return game;
}

cGame* makeGame(int level) {
    // The reset comes first so that it cannot undo what the constructor registers or Load sets up.
    // The game is returned as a plain pointer, and nothing here deletes it.
    playResetLevelState();
    auto* game = new cGame(level);
    game->Load("data/menu/interface.ini", "Main");
    return game;
}

} // namespace Game
