#include "game/level_run.h"

#include "anim/animations.h"
#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/names.h"
#include "graphics/device.h"

#include <cstdio>

namespace Game {

namespace {

// Signed 16-bit halves of one packed value, so coordinates left of or above the origin stay
// negative: 0x0010FFFF unpacks to x = -1, y = 16.
int packedX(int32_t p) { return int16_t(uint32_t(p) & 0xFFFF); }
int packedY(int32_t p) { return int16_t(uint32_t(p) >> 16); }

} // namespace

UILevelRun::UILevelRun(int level, bool stepPerFrame, bool waves) : stepPerFrame_(stepPerFrame), waves_(waves) {
    SetName("LevelRun");
    playSetHost(this);
    playResetLevelState();
    FxManager::fxFadingMarks().Clear();
    level_.level = level;
    char file[64];
    std::snprintf(file, sizeof file, "%s", levelFileName(level));
    loadLevel(level_, file);
    goal_ = iniGetInt(file, "Goals", "gifts", 0);
    if (const CAnimState* arrow = FindAnimation("HintArrow"))
        arrow_ = *arrow;
    if (!waves_)
        SendElf(file);
}

UILevelRun::~UILevelRun() {
    level_.objects.Clear();
    FxManager::fxFadingMarks().Clear();
    if (playHost() == this)
        playSetHost(nullptr);
}

void UILevelRun::SendElf(const char* file) {
    for (cObject* o : level_.objects.Items()) {
        if (!sameNoCase(o->type, "source"))
            continue;
        char kind[100];
        std::snprintf(kind, sizeof kind, "%s", iniGetString(file, "Dwarfs", "type1", "Elf"));
        const float dx = iniGetFloat(file, o->sectionName, "dir_x", 0.0f);
        const float dy = iniGetFloat(file, o->sectionName, "dir_y", 1.0f);
        auto* elf = new cDwarf;
        elf->Load(kDwarfFile, kind);
        elf->elfStart(o->x, o->y, dx, dy);
        level_.objects.Add(elf);
        return;
    }
}

void UILevelRun::gameGiftDelivered(cDwarf* elf) {
    gifts_ += elf->gifts;
    playSoundAtX(elf->x, "GiftInSledge");
    if (goal_ > 0 && gifts_ >= goal_)
        for (cObject* o : level_.objects.Items())
            o->OnLevelWon();
}

void UILevelRun::gameElvesCollided(cDwarf*, cDwarf*) {
    if (over_ || testSwitches.Game_NoGameOver)
        return;
    over_ = true;
    for (cObject* o : level_.objects.Items())
        o->OnGameOver();
}

void UILevelRun::gameBonusTaken(cDwarf* taker, cObject* bonus) {
    const int kind = bonusKindOf(bonus);
    levelBonusStart(levelBonus_, kind);
    level_.bonuses.Taken(bonus);
    bonusPassToOthers(level_.objects, taker, kind);
}

void UILevelRun::gameGiftStolen() {
    gifts_ -= 1;
    sent_ -= 1;
    spawnerWake(level_.spawner);
}

void UILevelRun::gameSecretFound(cObject* secret) { playSoundAtX(secret->x, "SecretFound"); }

void UILevelRun::gameShowHintArrow(sPoint at, float angle) {
    arrowAt_ = at;
    arrowAngle_ = angle;
    arrowTimer_.period = kHintArrowTime;
    TimerStart(arrowTimer_);
}

void UILevelRun::Step(int ms) {
    objectPass(level_.objects, ms);
    if (!over_) {
        if (waves_ && gifts_ < goal_ && !levelBonusHaltsSpawning(levelBonus_))
            spawnerUpdate(level_.spawner, ms);
        level_.bonuses.Update(ms);
        if (TimerAdvance(gameSlowTimeTimer, ms))
            gameTimeFactor = 1.0f;
        levelBonusAdvance(levelBonus_, ms);
    }
    TimerAdvance(arrowTimer_, ms);
    FxManager::fxFadingMarks().Update(float(ms) / 1000.0f);
}

int UILevelRun::Update(int ms) {
    if (!stepPerFrame_)
        Step(ms);
    return UIWnd::Update(ms);
}

int UILevelRun::Render() {
    if (stepPerFrame_)
        Step(25);
    objectDrawLow(level_.objects);
    FxManager::fxFadingMarks().RenderMarks();
    objectDrawHigh(level_.objects);
    FxManager::fxFadingMarks().RenderEffects();
    // Pointing at the spawning point: the arrow's right edge is its tip.
    if (!(arrowTimer_.flags & CAnimTimer::FINISHED))
        DrawAnimPivot(1, 1, arrow_, arrowAt_.x, arrowAt_.y, 0, 1, 0, arrowAngle_, 255);
    return UIWnd::Render();
}

int UILevelRun::OnKeyDown(int code, int32_t param) {
    if (code != 1)
        return UIWnd::OnKeyDown(code, param);
    const int px = packedX(param), py = packedY(param);
    cObject* picked = nullptr;
    float best = 400;
    for (cObject* o : level_.objects.Items()) {
        float distance = 0;
        if (o->HitTest(px, py, &distance) && distance < best) {
            best = distance;
            picked = o;
        }
    }
    for (cObject* o : level_.objects.Items())
        if (o->OnMouseDown(px, py, o == picked))
            break;
    return 1;
}

int UILevelRun::OnKeyUp(int code, int32_t param) {
    if (code != 1)
        return UIWnd::OnKeyUp(code, param);
    for (cObject* o : level_.objects.Items())
        o->OnMouseUp(packedX(param), packedY(param), false);
    return 1;
}

int UILevelRun::OnMouseMove(int, int32_t position) {
    for (cObject* o : level_.objects.Items())
        if (o->OnMouseMove(packedX(position), packedY(position)))
            break;
    return 0;
}

UIWnd* makeLevelRun(int level, bool stepPerFrame, bool waves) {
    testSwitchesLoad();
    if (AnimationManager().Count() == 0)
        LoadAnimations();
    return new UILevelRun(level, stepPerFrame, waves);
}

} // namespace Game
