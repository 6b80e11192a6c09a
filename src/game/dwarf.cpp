#include "game/dwarf.h"

#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/bonus.h"
#include "game/names.h"
#include "game/object_list.h"
#include "game/play_host.h"
#include "game/sledge.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "platform/input.h"
#include "shared/game_random.h"
#include "sound/sound.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Game {

namespace {

bool isType(const cObject* o, const char* name) { return sameNoCase(o->type, name); }

bool running(const CAnimTimer& t) { return !(t.flags & CAnimTimer::FINISHED); }

void startTimer(CAnimTimer& t, int period) {
    t.period = period;
    TimerStart(t);
}

// The draw is scaled to 0..99, so 0 fails for certain and 100 succeeds for certain. A draw of
// 16384 gives 50, which passes for 51 percent but not for 50.
bool chance(int percent) { return gameRand() * 100 / 32768 < percent; }

int clientWidth() {
    if (cPlayHost* h = playHost())
        return h->ClientWidth();
    int w = 0, hh = 0, bits = 0, full = 0;
    grGetMode(&w, &hh, &bits, &full);
    return w > 0 ? w : 1024;
}

int clientHeight() {
    if (cPlayHost* h = playHost())
        return h->ClientHeight();
    int w = 0, hh = 0, bits = 0, full = 0;
    grGetMode(&w, &hh, &bits, &full);
    return hh > 0 ? hh : 768;
}

void lookUp(const char* id, CAnimState* out) {
    // A failed lookup resets the output, so loading again does not keep a picture from the earlier
    // section.
    if (!objectAnimationLookup()(id, out))
        *out = CAnimState{};
}

void copyName(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// The bonus bar, the ice of a frozen elf and the glow of one under a bonus.
void lookUpSigns(const char* file, const char* section, CAnimState& barEmpty, CAnimState& barFull, CAnimState (&ice)[3],
                 CAnimState& glow) {
    char barName[256];
    copyName(barName, sizeof barName, iniGetString(file, section, "bonusBar", ""));
    lookUp("BonusBar_Empty", &barEmpty);
    if (barName[0])
        lookUp(barName, &barFull);
    else
        barFull = CAnimState{};
    lookUp("Dwarf_Frozen3", &ice[0]);
    lookUp("Dwarf_Frozen2", &ice[1]);
    lookUp("Dwarf_Frozen1", &ice[2]);
    lookUp("Dwarf_Glow", &glow);
}

// The frame height of what the elf shows now (its bar and head signs sit above it).
int frameHeight(const CAnimState& s) { return s.sprite ? s.sprite->Height() : 0; }

} // namespace

cDwarf::cDwarf() {
    flags = uint8_t((flags | OBJ_COLLIDES | OBJ_PROXIMITY) & ~OBJ_LISTED);
    layer = 10;
    leaveTimer.period = kDwarfLeaveMs;
    // Sign 0 is driven by SetAlarm, sign 1 by bumps and screen edges. The elf owns its copies,
    // since a sign carries its own position and progress.
    headEffects[0].reset(FxManager::fxCopy(FxManager::fxCatalogue().danger));
    headEffects[1].reset(FxManager::fxCopy(FxManager::fxCatalogue().confusion));
}

void cDwarf::StartHead(int i) {
    FxManager::cSimpleEffect* fx = headEffects[i].get();
    // Callers ask for the same sign repeatedly while its cause lasts; one already showing is left
    // to run instead of starting again.
    if (fx && !fx->IsBusy())
        fx->Start(x, y - float(frameHeight(CurrentAnim())) / 4);
}

void cDwarf::StopHead(int i) {
    FxManager::cSimpleEffect* fx = headEffects[i].get();
    if (fx && fx->IsBusy())
        fx->Stop(false);
}

cDwarf::~cDwarf() = default;

void cDwarf::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    mouseBoundXS = iniGetInt(file, section, "mouseBoundXS", 0);
    mouseBoundYS = iniGetInt(file, section, "mouseBoundYS", 0);
    speed = iniGetFloat(file, section, "speed", 0.0f);
    if (!std::isfinite(speed))
        speed = 0; // "inf" or "nan" would carry the elf off to no position at all
    gifts = iniGetInt(file, section, "gifts", 0);
    copyName(stepSound, sizeof stepSound, iniGetString(file, section, "stepSound", ""));
    copyName(hitSound, sizeof hitSound, iniGetString(file, section, "hitSledgeSound", ""));
    copyName(joySound, sizeof joySound, iniGetString(file, section, "joySound", ""));
    copyName(alarmSound, sizeof alarmSound, iniGetString(file, section, "alarmSound", ""));
    startTimer(stepTimer, iniGetInt(file, section, "stepSoundPeriod", 0));
    stepVolumeJitter = iniGetFloat(file, section, "stepVolumeJitter", 0.0f);
    stepPitchJitter = iniGetFloat(file, section, "stepPitchJitter", 0.0f);
    lookUpSigns(file, section, barEmpty, barFull, ice, glow);
}

void dwarfLoadPictures(const char* section) {
    objectLoadAnimations(kDwarfFile, section);
    CAnimState barEmpty, barFull, ice[3], glow;
    lookUpSigns(kDwarfFile, section, barEmpty, barFull, ice, glow);
}

namespace {

// The slot of the heading of a vector whose components round to rx and ry.
int directionOfRounded(int rx, int ry) {
    int a = roundToInt(std::atan2(float(ry), float(rx)) * 180.0f / 3.14159265f);
    if (a < 0)
        a += 360;
    const int b = a + 90 < 360 ? a + 90 : a - 270;
    return b / 30;
}

} // namespace

int cDwarf::DirectionIndex(sVec2 v) {
    const int rx = roundToInt(v.x), ry = roundToInt(v.y);
    // An elf's heading is a unit vector: its components round to -1, 0 or 1, whose nine
    // answers are worked out once.
    static const auto kUnit = [] {
        std::array<int, 9> slots{};
        for (int k = 0; k < 9; ++k)
            slots[size_t(k)] = directionOfRounded(k % 3 - 1, k / 3 - 1);
        return slots;
    }();
    if (rx >= -1 && rx <= 1 && ry >= -1 && ry <= 1)
        return kUnit[size_t((ry + 1) * 3 + rx + 1)];
    return directionOfRounded(rx, ry);
}

void cDwarf::SetDirection(sVec2 v) {
    vecNormalize(v, 1.0f);
    // A zero vector has no heading, so the elf keeps the one it had. Otherwise the bound turns
    // with the elf, and one that is not a circle needs its corners recomputed after the angle
    // changes.
    if (v.x == 0 && v.y == 0)
        return;
    direction = v;
    bound.boundAngle = angleOf(v.x, v.y);
    if (!bound.isCircle)
        boundUpdateCorners(bound);
}

void cDwarf::elfStart(float px, float py, float dx, float dy) {
    SetPosition(px, py);
    SetDirection({dx, dy});
    directionIndex = DirectionIndex(direction);
    SetAnimSlot(directionIndex, 0);
    state = DWARF_CREATED;
    // Starting the count here means the first footprint comes after a full marking distance.
    lastFootprint = {px, py};
    footprintSide = 1;
}

void cDwarf::Play(const char* name) const { playSoundAtX(x, name); }

// This is a distance per update, not per millisecond: WalkFreely adds it to the position directly.
// A speed of 2 with a gameTimeFactor of 0.5 and the other factors at 1 gives 1.
float cDwarf::WalkStep() const { return speed * timeScale * gameTimeFactor * speedFactor; }

void cDwarf::DropPath() {
    pathClear(path);
    drawing = false;
    playShowPathCursor(false);
}

void cDwarf::FollowPath(int ms) {
    // The step is refreshed on each update, so a bonus that changes the speed also acts on a path
    // already under way.
    path.step = WalkStep();
    const sVec2 p = pathPointAt(path, path.segment, path.t);
    const sVec2 tangent = pathTangentAt(path, path.segment, path.t);
    // A point outside the client area, or one without a tangent to give a heading, drops the path
    // and leaves the elf where it stands for this step.
    if (p.x < 0 || p.x > float(clientWidth()) || p.y < 0 || p.y > float(clientHeight()) ||
        (tangent.x == 0 && tangent.y == 0)) {
        DropPath();
    } else {
        SetPosition(p.x, p.y);
        SetDirection(tangent);
    }
    if (pathAdvance(path, ms)) {
        drawing = false;
        playShowPathCursor(false);
    }
}

void cDwarf::WalkFreely() {
    const float fx = x - lastFootprint.x, fy = y - lastFootprint.y;
    if (std::sqrt(fx * fx + fy * fy) >= float(balance.iDistanceToAddNodeMin)) {
        footprintSide = -footprintSide;
        if (cPlayHost* host = playHost())
            host->AddMark(x, y, footprintSide, angleIntoTurn(angleOf(fx, fy)));
        lastFootprint = {x, y};
        StopHead(1);
    }
    const float step = WalkStep();
    SetPosition(x + direction.x * step, y + direction.y * step);
    SetDirection(direction);
    const float W = float(clientWidth()), H = float(clientHeight());
    auto wobble = [] { return 2.0f * float(gameRand()) / 32768.0f - 1.0f; };
    // An edge turns the elf back only while it is heading outwards, so an elf still over the edge
    // after turning is not flipped again. The other axis gets a random push between -1 and 1:
    // (0.8, 0.6) with a push of 0.5 becomes (-0.8, 1.1), which SetDirection scales to about
    // (-0.59, 0.81).
    if ((x + float(boundX) > W && direction.x > 0) || (x - float(boundX) < 0 && direction.x < 0)) {
        SetDirection({-direction.x, direction.y + wobble()});
        StartHead(1);
    } else if ((y + float(boundY) > H && direction.y > 0) || (y - float(boundY) < 0 && direction.y < 0)) {
        SetDirection({direction.x + wobble(), -direction.y});
        StartHead(1);
    } else {
        StopHead(1);
    }
}

void cDwarf::UpdateDirectionIndex() {
    const int index = DirectionIndex(direction);
    // curAnim is the slot now showing, which lags behind directionIndex after a change. Comparing
    // with it lets the next call complete the switch.
    if (index == curAnim)
        return;
    // The slot of the index stored last starts at the frame the elf is at, so the change
    // of heading shows on the next update.
    const CAnimState& now = CurrentAnim();
    int frame = 0;
    // Keeps the stride in phase: a timer at 300 of 600 with 12 frames carries on at frame 6. A
    // period of zero cannot be divided by and starts at frame 0.
    if (now.timer.period > 0) {
        float share = float(now.timer.value) / float(now.timer.period);
        frame = truncToInt(double(share) * now.frames);
    }
    SetAnimSlot(directionIndex, frame);
    directionIndex = index;
}

bool cDwarf::Update(int elapsed) {
    const int ms = truncToInt(double(elapsed) * timeScale);
    if (state == DWARF_CREATED)
        state = DWARF_WALKING;
    const float glowStep = 500.0f * float(ms) / 1000.0f;
    glowAlpha = grabbed ? std::fmin(255.0f, glowAlpha + glowStep) : std::fmax(0.0f, glowAlpha - glowStep);

    switch (state) {
    case DWARF_WALKING:
        if (emerging && !touchingBarrier)
            emerging = false;
        if (!grabbed) {
            if (!path.finished)
                FollowPath(ms);
            else
                WalkFreely();
        }
        break;
    case DWARF_TURNING: {
        const float a = float(turnSign) * turnStep, c = std::cos(a), s = std::sin(a);
        SetDirection({direction.x * c - direction.y * s, direction.x * s + direction.y * c});
        if (TimerAdvance(turnTimer, ms)) {
            SetDirection(turnTarget);
            state = DWARF_WALKING;
        }
        break;
    }
    case DWARF_FROZEN:
        if (TimerAdvance(freezeTimer, ms))
            Hit(false);
        break;
    case DWARF_ENTERING:
        if (TimerAdvance(leaveTimer, ms))
            flags |= OBJ_REMOVE;
        return cObject::Update(ms);
    case DWARF_GAME_OVER:
        return cObject::Update(ms);
    default:
        break;
    }

    if (freezing) {
        speedFactor -= 0.01f;
        if (speedFactor <= 0) {
            state = DWARF_FROZEN;
            hitsLeft = 3;
            startTimer(freezeTimer, balance.tBonusFreezePeriod);
            speedFactor = 1;
            freezing = false;
            if (bonus == DWARF_BONUS_FREEZE_SINGLE)
                Play("bonus_freeze1_on");
            else
                playSoundUnplaced("bonus_freezex_on");
        }
    }
    if (TimerAdvance(bonusTimer, ms))
        elfEndBonus();
    animSpeed = gameTimeFactor * speedFactor * (state == DWARF_TURNING ? 0.7f : 1.0f);
    for (auto& head : headEffects) {
        if (!head)
            continue;
        head->Advance(float(ms) / 1000.0f);
        head->MoveTo(x, y - float(frameHeight(CurrentAnim())) / 4);
    }
    if (state == DWARF_WALKING || state == DWARF_TURNING || state == DWARF_FROZEN)
        UpdateDirectionIndex();
    if (state == DWARF_FROZEN)
        return false;
    if (state == DWARF_WALKING) {
        if (!running(stepTimer)) {
            TimerStart(stepTimer);
            playSoundAtVaried(roundToInt(x), stepSound, stepVolumeJitter, stepPitchJitter);
        }
        TimerAdvance(stepTimer, roundToInt(float(ms) * gameTimeFactor * speedFactor));
    }
    return cObject::Update(ms);
}

// --- collisions --------------------------------------------------------------------------

void cDwarf::Bounce(cObject* other) {
    // Moves the elf out of the obstacle, picks a new heading away from it and drops its path. An
    // elf that is already turning is moved out too, but keeps the turn under way.
    if (!isType(other, "dwarf"))
        StartHead(1);
    sVec2 push{0, 0}, contact{0, 0};
    sVec2 firstPush{0, 0}, firstContact{0, 0};
    bool first = true;
    // Each push moves the elf out by at least a pixel along the shortest way; a bound that
    // rounds back onto the obstacle gets a limited number of tries.
    for (int tries = 0; tries < 64 && boundsOverlap(bound, other->bound, &push, &contact); ++tries) {
        if (first) {
            firstPush = push;
            firstContact = contact;
            first = false;
        }
        SetPosition(x + push.x, y + push.y);
    }
    if (state == DWARF_WALKING) {
        // Away is the direction of the first push, failing that the side opposite the contact, and
        // straight back if both are zero.
        sVec2 t = firstPush;
        if (t.x == 0 && t.y == 0)
            t = {-firstContact.x, -firstContact.y};
        vecNormalize(t, 1.0f);
        if (t.x == 0 && t.y == 0)
            t = {-direction.x, -direction.y};
        // Adds a random turn of up to 10 degrees (0.1745 radians), so repeated bumps do not
        // retrace the same line.
        const float a = float(gameRand()) * 0.17453292f / 32768.0f, c = std::cos(a), s = std::sin(a);
        turnTarget = {t.x * c - t.y * s, t.x * s + t.y * c};
        // Rounding can carry the dot product just past 1 or -1, where acos has no result, so it is
        // clamped. The angle is then counted in steps of kDwarfTurnStep at 25 ms apiece, with one
        // step as the least.
        float dot = direction.x * turnTarget.x + direction.y * turnTarget.y;
        dot = dot < -1 ? -1 : (dot > 1 ? 1 : dot);
        int turnMs = roundToInt(std::acos(dot) / kDwarfTurnStep * 25.0f);
        startTimer(turnTimer, turnMs < 25 ? 25 : turnMs);
        // The sign of the cross product gives the shorter way round: from (1, 0) to (0, 1) it is
        // 1, so the turn is positive.
        turnSign = direction.x * turnTarget.y - direction.y * turnTarget.x > 0 ? 1 : -1;
        state = DWARF_TURNING;
        Play("DwarfRotateAfterHit");
        if (chance(balance.iDwarfHitInvalidSoundProbability))
            Play(hitSound);
    }
    // This runs whatever the state, so a bump costs the elf its path, the player's grab and its
    // claim to enter a sledge.
    pathClear(path);
    grabbed = drawing = intoSledge = false;
    playShowPathCursor(false);
}

void cDwarf::SledgeTest(cObject* other) {
    if (state == DWARF_TURNING) {
        Bounce(other);
        return;
    }
    cSledge* sledge = dynamic_cast<cSledge*>(other);
    // Entry needs a path that Sweep ended at a sledge and a sledge that accepts this elf's
    // section; the wrong sledge shakes and the elf bounces.
    if (intoSledge && sledge && sledge->sledgeAccepts(sectionName)) {
        // Before the last stretch of the path the overlap is ignored, so the elf can come round to
        // the entrance without bouncing.
        if (path.segment < pathLastIndex(path))
            return;
        if (cPlayHost* host = playHost())
            host->gameGiftDelivered(this);
        sledge->sledgeAddGifts(gifts);
        // Without these flags the elf gets no new bonus and cannot be dragged while it leaves.
        // elfEndBonus puts the opacity back to 255, so the fade starts from full.
        flags &= uint8_t(~(OBJ_COLLIDES | OBJ_PROXIMITY));
        elfEndBonus();
        layer += 1;
        state = DWARF_ENTERING;
        startTimer(leaveTimer, kDwarfLeaveMs);
        if (chance(balance.iDwarfHitValidSoundProbability))
            Play(joySound);
        return;
    }
    if (sledge)
        sledge->sledgeShake();
    Bounce(other);
    playSoundAtX(other->x, "SledgeHit");
    playSoundAtX(other->x, hitSound);
}

void cDwarf::ElfCollision(cDwarf* other) {
    // With the test switch on, or against a frozen elf, the contact is a plain bump: nobody is
    // stunned and the host is not told.
    if (testSwitches.Game_NoGameOver || other->state == DWARF_FROZEN) {
        Bounce(other);
        return;
    }
    if (other->bonus == DWARF_BONUS_INVISIBLE)
        return;
    // Both elves are handled in this one call, first this one against the other and then the
    // reverse.
    cDwarf* pair[2][2] = {{this, other}, {other, this}};
    for (auto& p : pair) {
        cDwarf *a = p[0], *b = p[1];
        if (!b->Has(OBJ_COLLIDES))
            continue;
        if (a->Has(OBJ_COLLIDES)) {
            // Bounce changes a walking elf to a turning one, so the state has to be read before
            // it. An elf that was turning already keeps its turn and is not stunned.
            const bool wasTurning = a->state == DWARF_TURNING;
            a->Bounce(b);
            if (!wasTurning) {
                pathClear(a->path);
                // Slots from 0 show the walk by heading, slots from 12 the stunned elf in the same
                // order, and slot 24 is the one OnGameOver sets.
                a->SetAnimSlot(12 + a->directionIndex, 0);
                a->state = DWARF_STUNNED;
            }
        }
        b->intoSledge = false;
        playSoundAtX(b->x, b->hitSound);
    }
    if (cPlayHost* host = playHost())
        host->gameElvesCollided(this, other);
}

void cDwarf::PickUpBonus(cObject* bonusObject) {
    elfApplyBonus(bonusKindOf(bonusObject)); // 9 for anything that is no bonus
    if (cPlayHost* host = playHost())
        host->gameBonusTaken(this, bonusObject);
    if (FxManager::fxEffectsOn())
        FxManager::fxFadingMarks().AddGift(float(roundToInt(bonusObject->x)), float(roundToInt(bonusObject->y)),
                                           bonusObject->CurrentAnim());
    playSoundAtX(bonusObject->x, "BonusPick");
    if (chance(balance.iDwarfHitValidSoundProbability))
        Play(joySound);
}

bool cDwarf::OnCollide(cObject* other) {
    if (state != DWARF_WALKING && state != DWARF_TURNING) {
        if (emerging && isType(other, "barrier")) {
            touchingBarrier = true;
            return true;
        }
        return false;
    }
    // An invisible elf passes through trees and other elves, but barriers, deers and sledges still
    // count.
    const bool invisible = bonus == DWARF_BONUS_INVISIBLE;
    if (isType(other, "barrier") || (isType(other, "tree") && !invisible)) {
        if (emerging)
            touchingBarrier = true;
        else
            Bounce(other);
        intoSledge = false;
        return true;
    }
    if (isType(other, "deers")) {
        Bounce(other);
        return true;
    }
    if (isType(other, "sledge")) {
        SledgeTest(other);
        return false;
    }
    if (isType(other, "dwarf") && !invisible) {
        if (cDwarf* elf = dynamic_cast<cDwarf*>(other))
            ElfCollision(elf);
        return false;
    }
    if (isType(other, "bonus")) {
        PickUpBonus(other);
        return true;
    }
    return false;
}

void cDwarf::AfterCollisions() { touchingBarrier = false; }

// --- bonuses -----------------------------------------------------------------------------

void cDwarf::elfApplyBonus(int kind) {
    // The old bonus is undone first, so its opacity or speed does not linger under the new one.
    // This also happens to an elf without OBJ_COLLIDES, which then gets nothing new.
    if (bonus != DWARF_BONUS_NONE)
        elfEndBonus();
    if (!Has(OBJ_COLLIDES))
        return;
    // The draw gives 0 to 6, so random cannot come up again: 20000 * 7 / 32768 = 4, a kind that
    // changes nothing on the elf itself.
    if (kind == DWARF_BONUS_RANDOM)
        kind = gameRand() * 7 / 32768;
    switch (kind) {
    case DWARF_BONUS_INVISIBLE:
        bonus = kind;
        startTimer(bonusTimer, balance.tBonusInvisiblePeriod);
        opacity = 150;
        StopHead(0);
        break;
    case DWARF_BONUS_SLOW_MOVE:
        speedFactor = balance.fBonusSloveMoveFactor;
        startTimer(bonusTimer, balance.tBonusSlowMovePeriod);
        bonus = kind;
        break;
    case DWARF_BONUS_SLOW_TIME:
        // Slow time does not set bonus; its length is kept in gameSlowTimeTimer, which
        // DrawBonusBar looks at last.
        gameTimeFactor = balance.fBonusSlowTimeFactor;
        startTimer(gameSlowTimeTimer, balance.tBonusSlowTimePeriod);
        break;
    case DWARF_BONUS_FREEZE:
    case DWARF_BONUS_FREEZE_SINGLE:
        // bonusTimer is not started for a freeze: freezeTimer measures it, and Update starts that
        // one once the elf has slowed to a stop.
        bonus = kind;
        StartFreezing();
        if (kind == DWARF_BONUS_FREEZE_SINGLE)
            Play("bonus_freeze1_start");
        break;
    case DWARF_BONUS_FAST_MOVE:
        bonus = kind;
        startTimer(bonusTimer, balance.tBonusFastMovePeriod);
        speedFactor = balance.fBonusFastMoveFactor;
        break;
    default:
        break;
    }
}

void cDwarf::elfEndBonus() {
    if (bonus == DWARF_BONUS_INVISIBLE)
        opacity = 255;
    else if (bonus == DWARF_BONUS_SLOW_MOVE || bonus == DWARF_BONUS_FAST_MOVE)
        speedFactor = 1;
    bonus = DWARF_BONUS_NONE;
}

void cDwarf::StartFreezing() {
    // Sets the freeze going, while Update does the slowing and the change to DWARF_FROZEN. An elf
    // that is already frozen, entering a sledge or at game over is left as it is.
    if (state != DWARF_WALKING && state != DWARF_TURNING && state != DWARF_STUNNED)
        return;
    freezing = true;
    hitsLeft = 3;
    StopHead(0);
}

// Serves both a press on a frozen elf and a timer that ran out. hitsLeft goes 3, 2, 1, 0: the
// first two hits restart the timer and the third thaws, so an elf left alone stays frozen for
// three periods.
void cDwarf::Hit(bool pressed) {
    --hitsLeft;
    if (hitsLeft <= 0) {
        hitsLeft = 0;
        Thaw();
    } else {
        TimerStart(freezeTimer);
    }
    if (pressed)
        Play("bonus_freeze_hit");
    Play("bonus_freeze_dec");
}

void cDwarf::Thaw() {
    if (state != DWARF_FROZEN)
        return;
    // The bonus can be cleared directly, because Update put speedFactor back to 1 when the freeze
    // set in.
    if (bonus == DWARF_BONUS_FREEZE || bonus == DWARF_BONUS_FREEZE_SINGLE)
        bonus = DWARF_BONUS_NONE;
    Play("bonus_freeze1_off");
    state = DWARF_WALKING;
}

// --- alarm and input ---------------------------------------------------------------------

void cDwarf::SetAlarm(bool nearOther, bool otherNotAlarmed) {
    // The cry sounds on the change to alarmed, and only if the other elf was not alarmed yet, so a
    // pair does not cry twice. An elf that is not walking cannot be alarmed.
    const bool was = alarmed;
    alarmed = state == DWARF_WALKING ? nearOther : false;
    if (alarmed)
        StartHead(0);
    else
        StopHead(0);
    if (!was && alarmed && otherNotAlarmed)
        Play(alarmSound);
}

bool cDwarf::IsAlarmed() { return alarmed; }
bool cDwarf::IsProximityExempt() { return bonus == DWARF_BONUS_INVISIBLE; }
void cDwarf::SetTimeScale(float* factor) { timeScale = factor ? *factor : 1.0f; }

void cDwarf::ReleaseInput(bool keep) {
    if (keep)
        return;
    drawing = grabbed = false;
    playShowPathCursor(false);
}

void cDwarf::OnGameOver() {
    // Stunned elves keep the picture of their collision.
    if (state == DWARF_STUNNED)
        return;
    state = DWARF_GAME_OVER;
    SetAnimSlot(24, 0);
}

bool cDwarf::HitTest(int px, int py, float* distance) {
    // The mouse bounds are half sizes around the centre, and the edge itself is a hit. distance
    // may be null and is written on a hit alone.
    if (std::fabs(float(px) - x) > float(mouseBoundXS) || std::fabs(float(py) - y) > float(mouseBoundYS))
        return false;
    if (distance)
        *distance = float(intDistance(roundToInt(x), roundToInt(y), px, py));
    return true;
}

namespace {
bool insideEndBox(const sPath& p, int px, int py) {
    // Needs a path with a last node, so callers test path.finished first.
    const sPoint end = pathLastNode(p);
    return std::abs(px - end.x) < balance.iPathBoundXS && std::abs(py - end.y) < balance.iPathBoundYS;
}
} // namespace

bool cDwarf::OnMouseDown(int px, int py, bool picked) {
    if (state == DWARF_FROZEN && picked) {
        Hit(true);
        return true;
    }
    if (state != DWARF_WALKING)
        return false;
    if (picked) {
        grabbed = true;
        pointer = plat::messagePointer();
        pressPoint = lastMouse = {px, py};
        playShowPathCursor(true);
        Play("elf_on_finger");
        return true;
    }
    if (!path.finished && extendable && !intoSledge && insideEndBox(path, px, py)) {
        drawing = true;
        pointer = plat::messagePointer();
        playShowPathCursor(true);
        lastMouse = {px, py};
        return true;
    }
    return false;
}

void cDwarf::OnMouseUp(int px, int py, bool picked) {
    if (heldByAnotherPointer())
        return;
    if (picked) {
        grabbed = drawing = false;
        playShowPathCursor(false);
        return;
    }
    if (drawing && !path.finished && !intoSledge && insideEndBox(path, px, py)) {
        drawing = grabbed = false;
        playShowPathCursor(false);
    }
}

bool cDwarf::Sweep(sPoint a, sPoint* b, bool* reachedSledge, sPoint* entry) {
    *reachedSledge = false;
    cPlayHost* host = playHost();
    // Slides a copy of the elf's bound along the line from a to b, about a pixel at a time, up to
    // the first obstacle. On a true result b has been moved to where this stretch must end: clear
    // of the obstacle, or where the sledge puts it. Without a running level nothing is tested.
    const int n = intDistance(a, *b);
    if (!host || n < 1)
        return false;
    sBound probe = bound;
    probe.boundAngle = angleOf(float(b->x - a.x), float(b->y - a.y));
    if (!probe.isCircle)
        boundUpdateCorners(probe);
    const sPoint target = *b;
    // From (0, 0) to (10, 0) the probes stand at x 0 to 9. The end point is tested as the start of
    // the next stretch.
    for (int k = 0; k < n; ++k) {
        probe.centre = {a.x + roundToInt(float(k) / float(n) * float(target.x - a.x)),
                        a.y + roundToInt(float(k) / float(n) * float(target.y - a.y))};
        for (cObject* o : host->Objects().Items()) {
            if (o == this || o->Has(OBJ_PASSABLE))
                continue;
            sVec2 push{0, 0};
            if (!boundsOverlap(probe, o->bound, &push, nullptr))
                continue;
            if (isType(o, "dwarf"))
                continue;
            cSledge* sledge = isType(o, "sledge") ? dynamic_cast<cSledge*>(o) : nullptr;
            // A sledge that accepts this elf and can be entered from this side finishes the path;
            // otherwise it blocks like a tree.
            if (sledge && sledge->sledgeAccepts(sectionName) && sledge->sledgeCanEnter(target, a)) {
                sledge->sledgeFinalTurn(entry, b);
                sledge->sledgeWobble();
                *reachedSledge = true;
                return true;
            }
            *b = {probe.centre.x + roundToInt(push.x), probe.centre.y + roundToInt(push.y)};
            return true;
        }
    }
    return false;
}

bool cDwarf::heldByAnotherPointer() const { return (grabbed || drawing) && pointer != plat::messagePointer(); }

bool cDwarf::OnMouseMove(int px, int py) {
    if (heldByAnotherPointer())
        return false; // another finger draws this elf's path
    if (emerging || !Has(OBJ_COLLIDES)) {
        grabbed = false;
        playShowPathCursor(false);
        return false;
    }
    if (grabbed && intDistance(pressPoint.x, pressPoint.y, px, py) > balance.iDistanceToAddNodeMin) {
        pathClear(path);
        path.segment = 0;
        path.t = 0;
        path.reverse = false;
        path.elapsed = 0;
        path.alpha = 255;
        path.blinksLeft = -1;
        pathAddPoint(path, {roundToInt(x), roundToInt(y)}, true, true, direction.x, direction.y);
        path.step = WalkStep();
        grabbed = trimmed = false;
        drawing = true;
        playShowPathCursor(true);
    }
    if (!drawing)
        return false;
    intoSledge = false;
    if (intDistance(lastMouse.x, lastMouse.y, px, py) <= balance.iDistanceToAddNodeMin)
        return false;

    sPoint b{px, py}, entry{0, 0};
    bool reached = false;
    const bool blocked = Sweep(pathLastNode(path), &b, &reached, &entry);
    intoSledge = reached;
    drawing = !blocked;
    playShowPathCursor(drawing);

    bool answer = false;
    if (pathAddPoint(path, b, true, false, 0, 0)) {
        if (reached) {
            pathAddPoint(path, entry, true, false, 0, 0);
            pathFinishAtSledge(path);
        }
        answer = true;
    } else {
        // A path that is too long stops here, short of the sledge if it was heading there.
        drawing = false;
        intoSledge = false;
        playShowPathCursor(false);
    }
    if (path.Count() >= 2) {
        pathTrimStart(path, x, y, mouseBoundXS, mouseBoundYS, trimmed);
    } else {
        DropPath();
        return false;
    }
    if (blocked && !reached && extendable)
        playSoundAtX(float(b.x), "path_break");
    extendable = !blocked && !intoSledge;
    if (answer) {
        lastMouse = {px, py};
        if (intoSledge) {
            pathBlink(path);
            playSoundAtX(float(pathLastNode(path).x), "PathInSledge");
        }
    }
    return answer;
}

// --- drawing -----------------------------------------------------------------------------

void cDwarf::DrawBonusBar() {
    if (!barEmpty.sprite || !barFull.sprite)
        return;
    float fill;
    // A freeze comes before a timed bonus, and that before slow time. With three hits left and a
    // fresh timer the fill is (1 + 3) / 4 = 1. At the end of that period it is 3 / 4, the same as
    // two hits left with a restarted timer, so the bar falls without a jump.
    if (state == DWARF_FROZEN && running(freezeTimer) && freezeTimer.period > 0)
        fill = ((1 - float(freezeTimer.value) / float(freezeTimer.period)) + float(hitsLeft)) * 0.25f;
    else if (bonus != DWARF_BONUS_NONE && running(bonusTimer) && bonusTimer.period > 0)
        fill = 1 - float(bonusTimer.value) / float(bonusTimer.period);
    else if (running(gameSlowTimeTimer) && gameSlowTimeTimer.period > 0)
        fill = 1 - float(gameSlowTimeTimer.value) / float(gameSlowTimeTimer.period);
    else
        return;
    fill = fill < 0 ? 0 : (fill > 1 ? 1 : fill);
    const CSprite* empty = barEmpty.sprite;
    const CSprite* full = barFull.sprite;
    const int left = roundToInt(x) - empty->Width() / 2;
    const int top = roundToInt(y) - frameHeight(CurrentAnim()) / 3;
    DrawSpriteRegion(BLEND_TEX_FADE, left, top, empty->Width(), empty->Height(), empty, 0, 0, 0xFFFFFFFF, 0);
    const int w = roundToInt(float(full->Width()) * fill);
    if (w > 0)
        DrawSpriteRegion(BLEND_TEX_FADE, left, top, w, full->Height(), full, 0, 0, 0xFFFFFFFF, 0);
}

void cDwarf::Draw(int pass) {
    if (pass == 1) {
        int alpha = opacity;
        // Fades the elf over leaveTimer: half way gives 127. The lower of the fade and the elf's
        // own opacity is used.
        if (state == DWARF_ENTERING && leaveTimer.period > 0) {
            const int fade = truncToInt((1 - double(leaveTimer.value) / leaveTimer.period) * 255);
            alpha = alpha < fade ? alpha : fade;
        }
        DrawAnimScaled(roundToInt(x), roundToInt(y), CurrentAnim(), alpha, 1.0f, -1);
        if (state == DWARF_FROZEN && hitsLeft >= 1 && hitsLeft <= 3)
            DrawAnimScaled(roundToInt(x) + iceOffset.x, roundToInt(y) + iceOffset.y, ice[hitsLeft - 1], opacity, 1.0f,
                           -1);
    } else if (pass == 0 && !path.finished) {
        pathDraw(path, extendable);
    }
    if (effect)
        effect->Render();
    // An idle sign is not drawn (it keeps its smallest size after shrinking away).
    for (auto& head : headEffects)
        if (head && head->IsBusy())
            head->Render();
    DrawBonusBar();
    if (glowAlpha > 0)
        DrawAnimScaled(roundToInt(x), roundToInt(y), glow, roundToInt(glowAlpha), 1.0f, -1);
}

void cDwarf::DrawBound() {
    const int px = roundToInt(x), py = roundToInt(y);
    // Shows the areas that input tests: the red box matches HitTest, the yellow one the end box
    // where a path can be resumed.
    if (testSwitches.Game_Show_Bound) {
        boundDraw(bound);
        DrawRect(px - mouseBoundXS, py - mouseBoundYS, px + mouseBoundXS, py + mouseBoundYS, 0xFFFF0000);
        if (path.Count() > 0) {
            const sPoint end = pathLastNode(path);
            DrawRect(end.x - balance.iPathBoundXS, end.y - balance.iPathBoundYS, end.x + balance.iPathBoundXS,
                     end.y + balance.iPathBoundYS, 0xFFFFFF00);
        }
    }
    if (testSwitches.Game_DwarfDebug) {
        char line[40];
        const int top = py - mouseBoundYS - 30;
        FillRect(px - 40, top, px + 40, top + 24, 0xC0000000);
        std::snprintf(line, sizeof line, "state: %d", state);
        DrawDebugText(px - 36, top + 2, line, 0xFFFFFFFF);
        std::snprintf(line, sizeof line, "isOnMouse: %d", grabbed ? 1 : 0);
        DrawDebugText(px - 36, top + 12, line, 0xFFFFFFFF);
    }
}

} // namespace Game
