/*
 * Runs a level while acting as its play host. The constructor installs itself as host, loads the
 * level and, without waves, sends a single elf. Step carries play forward; it is called either
 * from Update with the clock's time or from Render with a fixed 25 ms, never from both. The host
 * methods keep the gift counts, end play after a collision and start bonuses, while mouse presses,
 * moves and releases are handed on to the objects.
 */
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

UILevelRun::UILevelRun(int level, bool stepPerFrame, bool waves) : m_stepPerFrame(stepPerFrame), m_waves(waves) {
    SetName("LevelRun");
    // Must come before loadLevel, because LoadDwarfs makes the host installed at that moment the
    // spawner's owner.
    playSetHost(this);
    playResetLevelState();
    FxManager::fxFadingMarks().Clear();
    m_level.level = level;
    char file[64];
    std::snprintf(file, sizeof file, "%s", levelFileName(level));
    loadLevel(m_level, file);
    m_goal = iniGetInt(file, "Goals", "gifts", 0);
    if (const CAnimState* arrow = FindAnimation("HintArrow"))
        m_arrow = *arrow;
    if (!m_waves)
        SendElf(file);
}

UILevelRun::~UILevelRun() {
    m_level.objects.Clear();
    FxManager::fxFadingMarks().Clear();
    // Another screen may have become the host meanwhile; its registration has to survive this
    // destructor.
    if (playHost() == this)
        playSetHost(nullptr);
}

void UILevelRun::SendElf(const char* file) {
    for (cObject* o : m_level.objects.Items()) {
        if (!sameNoCase(o->type, "source"))
            continue;
        char kind[100];
        std::snprintf(kind, sizeof kind, "%s", iniGetString(file, "Dwarfs", "type1", "Elf"));
        const float dx = iniGetFloat(file, o->sectionName, "dir_x", 0.0f);
        const float dy = iniGetFloat(file, o->sectionName, "dir_y", 1.0f);
        auto* elf = new cDwarf;
        elf->Load(kDwarfFile, kind);
        elf->elfStart(o->x, o->y, dx, dy);
        // This adds to the list being walked, so the return right after it matters: the loop must
        // not go on over a changed list.
        m_level.objects.Add(elf);
        return;
    }
}

int UILevelRun::ClientWidth() {
    int w = 0, h = 0, bits = 0, full = 0;
    grGetMode(&w, &h, &bits, &full);
    return w > 0 ? w : 1024;
}

int UILevelRun::ClientHeight() {
    int w = 0, h = 0, bits = 0, full = 0;
    grGetMode(&w, &h, &bits, &full);
    return h > 0 ? h : 768;
}

void UILevelRun::gameGiftDelivered(cDwarf* elf) {
    m_gifts += elf->gifts;
    playSoundAtX(elf->x, "GiftInSledge");
    if (m_goal > 0 && m_gifts >= m_goal)
        for (cObject* o : m_level.objects.Items())
            o->OnLevelWon();
}

void UILevelRun::gameElvesCollided(cDwarf*, cDwarf*) {
    if (m_over || testSwitches.Game_NoGameOver)
        return;
    m_over = true;
    for (cObject* o : m_level.objects.Items())
        o->OnGameOver();
}

void UILevelRun::gameBonusTaken(cDwarf* taker, cObject* bonus) {
    const int kind = bonusKindOf(bonus);
    levelBonusStart(m_levelBonus, kind);
    m_level.bonuses.Taken(bonus);
    bonusPassToOthers(m_level.objects, taker, kind);
}

void UILevelRun::gameGiftStolen() {
    m_gifts -= 1;
    // Both counts drop, so with waves GiftsStillNeeded rises by one: with a goal of 10 and 10 sent
    // it goes from 0 to 1, and the spawner is woken to make up for it.
    m_sent -= 1;
    spawnerWake(m_level.spawner);
}

void UILevelRun::gameSecretFound(cObject* secret) { playSoundAtX(secret->x, "SecretFound"); }

void UILevelRun::AddMark(float x, float y, int mirror, float rotation) {
    if (FxManager::fxEffectsOn())
        FxManager::fxFadingMarks().AddMark(x, y, mirror, rotation);
}

void UILevelRun::gameShowHintArrow(sPoint at, float angle) {
    m_arrowAt = at;
    m_arrowAngle = angle;
    m_arrowTimer.period = 2000;
    TimerStart(m_arrowTimer);
}

void UILevelRun::Step(int ms) {
    objectPass(m_level.objects, ms);
    // After a collision the objects, the hint arrow and the marks still run, while spawning,
    // bonuses, the slow-time clock and the level bonus stand still.
    if (!m_over) {
        if (m_waves && m_gifts < m_goal && !levelBonusHaltsSpawning(m_levelBonus))
            spawnerUpdate(m_level.spawner, ms);
        m_level.bonuses.Update(ms);
        if (TimerAdvance(gameSlowTimeTimer, ms))
            gameTimeFactor = 1.0f;
        levelBonusAdvance(m_levelBonus, ms);
    }
    TimerAdvance(m_arrowTimer, ms);
    FxManager::fxFadingMarks().Update(float(ms) / 1000.0f);
}

int UILevelRun::Update(int ms) {
    if (!m_stepPerFrame)
        Step(ms);
    return UIWnd::Update(ms);
}

int UILevelRun::Render() {
    if (m_stepPerFrame)
        Step(25);
    objectDrawLow(m_level.objects);
    FxManager::fxFadingMarks().RenderMarks();
    objectDrawHigh(m_level.objects);
    FxManager::fxFadingMarks().RenderEffects();
    // Pointing at the spawning point: the arrow's right edge is its tip.
    if (!(m_arrowTimer.flags & CAnimTimer::FINISHED))
        DrawAnimPivot(1, 1, m_arrow, m_arrowAt.x, m_arrowAt.y, 0, 1, 0, m_arrowAngle, 255);
    return UIWnd::Render();
}

int UILevelRun::OnKeyDown(int code, int32_t param) {
    if (code != 1)
        return UIWnd::OnKeyDown(code, param);
    const int px = packedX(param), py = packedY(param);
    cObject* picked = nullptr;
    // Only a hit nearer than 400 counts; of equal distances the earlier object in the list wins.
    float best = 400;
    for (cObject* o : m_level.objects.Items()) {
        float distance = 0;
        if (o->HitTest(px, py, &distance) && distance < best) {
            best = distance;
            picked = o;
        }
    }
    // The press is offered in list order, not just to the picked object, until one answers true;
    // the flag tells each whether it was the nearest hit.
    for (cObject* o : m_level.objects.Items())
        if (o->OnMouseDown(px, py, o == picked))
            break;
    return 1;
}

int UILevelRun::OnKeyUp(int code, int32_t param) {
    if (code != 1)
        return UIWnd::OnKeyUp(code, param);
    // Unlike a press or a move, a release reaches the whole list, so no object can keep it from
    // the others.
    for (cObject* o : m_level.objects.Items())
        o->OnMouseUp(packedX(param), packedY(param), false);
    return 1;
}

int UILevelRun::OnMouseMove(int, int32_t position) {
    for (cObject* o : m_level.objects.Items())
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
