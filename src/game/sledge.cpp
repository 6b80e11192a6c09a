#include "game/sledge.h"

#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "game/dwarf.h"
#include "game/fx_attachment.h"
#include "game/names.h"
#include "game/object_list.h"
#include "game/play_host.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "shared/game_random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Game {

namespace {

// The subtraction is done in double, so coordinates that lie far apart cannot overflow an int.
sVec2 unitBetween(sPoint from, sPoint to) {
    sVec2 v{float(double(to.x) - from.x), float(double(to.y) - from.y)};
    vecNormalize(v, 1.0f);
    return v;
}

sPoint offsetBy(sPoint p, sVec2 v, float length) {
    return {p.x + roundToInt(v.x * length), p.y + roundToInt(v.y * length)};
}

// The width stays 0 if no mode is reported; the fallback still gives the flight curve a real
// extent.
int screenWidth() {
    int w = 0, h = 0, bits = 0, full = 0;
    grGetMode(&w, &h, &bits, &full);
    return w > 0 ? w : 1024;
}

} // namespace

// Takes radians and turns them back by 90 degrees, so a heading of a right angle gives (1, 0), 0
// gives b = 270 and step (0, 1), and 180 degrees gives (0, -1).
void sledgeFacingStep(float heading, int* sx, int* sy) {
    float d = heading * 180.0f / 3.14f;
    float b = d < 90 ? d + 270 : d - 90;
    if (b < 0)
        b += 360;
    static const int steps[9][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
    // Angles from 337.5 up match no limit and keep entry 8, which repeats entry 0 because the
    // first sector lies on both sides of zero.
    int k = 8;
    const float limits[8] = {22.5f, 67.5f, 112.5f, 157.5f, 202.5f, 247.5f, 292.5f, 337.5f};
    for (int i = 0; i < 8; ++i) {
        if (b < limits[i]) {
            k = i;
            break;
        }
    }
    *sx = steps[k][0];
    *sy = steps[k][1];
}

// --- the sledge --------------------------------------------------------------------------

cSledge::cSledge() {
    flags = uint8_t((flags | OBJ_COLLIDES) & ~OBJ_PASSABLE);
    shakeTimer.period = kSledgeShakeMs;
    leaveTimer.period = kSledgeLeaveMs;
    flightTimer.period = kSledgeFlightMs;
}

cSledge::~cSledge() = default;

// Heading and step are copies derived from the bound, so this has to run after whatever may turn
// the bound, as Load and EditKey do. A bound angle of 0 gives a heading of a right angle.
void cSledge::UpdateHeading() {
    heading = kRightAngle - bound.boundAngle;
    sledgeFacingStep(heading, &stepX, &stepY);
}

void cSledge::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    UpdateHeading();
    for (int i = 0; i < kSledgeKinds; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "dwarf%d", i + 1);
        std::snprintf(kinds[i], sizeof kinds[i], "%s", iniGetString(file, section, key, ""));
    }
    if (iniGetInt(file, section, "isFlip", 0) != 0)
        for (CAnimState& a : anims)
            a.drawFlags ^= ANIM_MIRROR_X;
    char giftName[256];
    std::snprintf(giftName, sizeof giftName, "%s", iniGetString(file, section, "gift", ""));
    giftAnim = CAnimState{};
    if (giftName[0] && !objectAnimationLookup()(giftName, &giftAnim))
        giftAnim = CAnimState{};
    for (auto [key, record] : {std::pair{"door", &doorAnim}, {"doorGlow", &doorGlowAnim}, {"enterMark", &enterAnim}}) {
        char name[256];
        std::snprintf(name, sizeof name, "%s", iniGetString(file, section, key, ""));
        *record = CAnimState{};
        if (name[0] && !objectAnimationLookup()(name, record))
            *record = CAnimState{};
    }
    opacity = 0;
    state = SLEDGE_APPEARING;
}

void cSledge::EditKey(int ax, int ay, int key, bool resize, bool moveBound) {
    cObject::EditKey(ax, ay, key, resize, moveBound);
    UpdateHeading();
}

void cSledge::SetPositionInt(int px, int py) { SetPosition(float(px), float(py)); }

void cSledge::ShowSettled() {
    state = SLEDGE_STANDING;
    opacity = 255;
    scaleX = scaleY = 1;
}

bool cSledge::sledgeAccepts(const char* kind) const {
    if (!kind || !*kind)
        return false;
    for (const auto& k : kinds)
        if (k[0] && sameNoCase(k, kind))
            return true;
    return false;
}

// The vector runs from corner 3 to corner 0, so -20 moves the first end outwards. Corners at (100,
// 50) and (200, 50) give a door from (80, 50) to (220, 50).
void cSledge::sledgeDoor(sPoint* from, sPoint* to) const {
    const sPoint c0 = boundCorner(bound, 0), c3 = boundCorner(bound, 3);
    const sVec2 u = unitBetween(c3, c0);
    *from = offsetBy(c3, u, -20);
    *to = offsetBy(c0, u, 20);
}

// The vector n points into the sledge: for a heading of a right angle it is (1, 0), so a step
// needs some movement to the right. A step along the door or outwards has a product of 0 or less
// and is refused before the door is tested.
bool cSledge::sledgeCanEnter(sPoint a, sPoint b) const {
    const float angle = heading - kRightAngle;
    const sVec2 n{std::cos(angle), -std::sin(angle)};
    const sVec2 v = unitBetween(b, a);
    if (v.x * n.x + v.y * n.y <= 0)
        return false;
    const sPoint ahead = offsetBy(a, v, 50);
    sPoint d0, d1;
    sledgeDoor(&d0, &d1);
    // The tested line starts at b, not at a, so a step that already crosses the door itself counts
    // too.
    return segmentsIntersect(b, ahead, d0, d1);
}

// The direction used here is the opposite of n in sledgeCanEnter, so both points lie on the outer
// side. With a heading of a right angle, centre (300, 200), boundXS 40 and a distance of 60, entry
// is (260, 200) and approach is (200, 200).
void cSledge::sledgeFinalTurn(sPoint* entry, sPoint* approach) const {
    const float r = float(bound.boundXS), D = float(balance.iDistanceFromSledgeToFinalTurn);
    const float sx = -std::sin(heading), sy = -std::cos(heading);
    *entry = {bound.centre.x + roundToInt(sx * r), bound.centre.y + roundToInt(sy * r)};
    *approach = {entry->x + roundToInt(sx * D), entry->y + roundToInt(sy * D)};
}

void cSledge::sledgeAddGifts(int count) {
    gifts += count;
    // Each three gifts move the picture on by one slot: 0 to 2 show slot 0, 3 to 5 slot 1, and 12
    // or more stay at slot 4.
    int slot = gifts / 3;
    SetAnimSlot(slot < 4 ? (slot < 0 ? 0 : slot) : 4, 0);
    if (FxManager::fxEffectsOn() && giftAnim.sprite)
        FxManager::fxFadingMarks().AddGift(x, y, giftAnim);
    sledgeWobble();
}

void cSledge::sledgeShake() { TimerStart(shakeTimer); }

// A wobble that is still running is left alone, so deliveries in quick succession do not throw it
// back to its start.
void cSledge::sledgeWobble() {
    if (wobblePhase == -1) {
        wobblePhase = 0;
        wobbleCount = 0;
    }
}

// At u = 0 only flightFrom counts and at u = 1 only p2. With W = 1024, a start at (400, 300) and u
// = 0.5, the weights are 0.25, 0.5 and 0.25, which gives (612, 75).
sVec2 cSledge::FlightPoint(float u) const {
    // A quadratic curve: up and out towards the right, then swinging back over the top of
    // the screen and out at its left.
    const float W = float(screenWidth());
    const sVec2 p1{1.25f * W, 0}, p2{-W / 2, 0};
    const float a = (1 - u) * (1 - u), b = 2 * u * (1 - u), c = u * u;
    return {a * flightFrom.x + b * p1.x + c * p2.x, a * flightFrom.y + b * p1.y + c * p2.y};
}

namespace {
constexpr float kDoorGlowPerMs = 1.2f; // lit in about 0.2 s, dark again in the same time
constexpr int kDoorDepth = 20;         // the door picture's centre, outside the open side
} // namespace

void cSledge::WatchPaths(int ms) {
    bool drawn = false;
    elfOnItsWayIn_ = false;
    if (cPlayHost* host = playHost()) {
        for (cObject* o : host->Objects().Items()) {
            auto* elf = dynamic_cast<cDwarf*>(o);
            if (!elf)
                continue;
            const bool led = elf->drawing || elf->grabbed;
            const bool comingIn =
                elf->intoSledge && !elf->path.finished && (elf->state == DWARF_WALKING || elf->state == DWARF_TURNING);
            // Which kinds the sledge takes is looked up only for an elf that would count.
            if ((led || comingIn) && sledgeAccepts(elf->sectionName)) {
                drawn = drawn || led;
                elfOnItsWayIn_ = elfOnItsWayIn_ || comingIn;
            }
        }
    }
    const float step = kDoorGlowPerMs * float(ms);
    doorGlow_ = drawn ? std::min(255.0f, doorGlow_ + step) : std::max(0.0f, doorGlow_ - step);
    doorClock_ = (doorClock_ + ms) % 100000;
}

bool cSledge::Update(int ms) {
    TimerAdvance(shakeTimer, ms);
    TimerAdvance(leaveTimer, ms);
    WatchPaths(ms);
    if (state == SLEDGE_APPEARING) {
        opacity += 3;
        if (opacity >= 255) {
            opacity = 255;
            state = SLEDGE_STANDING;
            scaleX = scaleY = 1;
        } else {
            scaleX = scaleY = float(opacity) / 255;
        }
    } else if (state == SLEDGE_STANDING) {
        const int k = wobbleCount + 1;
        const float e = 0.3f / float(k), d = 0.15f / float(k);
        const float fx = float(ms) * 0.003f, fy = float(ms) * 0.0015f;
        if (wobblePhase == 0) {
            if (wobbleCount > 1 && scaleY <= 1) {
                wobblePhase = -1;
                scaleX = scaleY = 1;
                wobbleCount = 0;
            } else if (scaleY < 1 - d) {
                scaleX = 1 + e;
                scaleY = 1 - d;
                ++wobbleCount;
                wobblePhase = 1;
            } else {
                scaleX += fx;
                scaleY -= fy;
            }
        } else if (wobblePhase == 1) {
            if (scaleX < 1 - e) {
                scaleX = 1 - e;
                scaleY = 1 + d;
                ++wobbleCount;
                wobblePhase = 0;
            } else {
                scaleY += fy;
                scaleX -= fx;
            }
        }
    } else if (state == SLEDGE_LEAVING) {
        if (!(leaveTimer.flags & CAnimTimer::FINISHED)) {
            float s = leaveTimer.period > 0 ? 1 - float(leaveTimer.value) / float(leaveTimer.period) : 0;
            s = s < 0 ? 0 : s;
            scaleX = scaleY = s;
            opacity = truncToInt(double(s) * 255);
            if (auto* trail = Trail()) {
                const CSprite* picture = CurrentAnim().sprite;
                const float w = picture ? float(picture->Width()) : 0, h = picture ? float(picture->Height()) : 0;
                trail->SetSpread(w * effectScale * s, h * effectScale * s);
            }
        } else {
            // Faded out where it stood: from here it flies its arc.
            scaleX = scaleY = 0;
            opacity = 0;
            flightFrom = {x, y};
            if (auto* trail = Trail())
                trail->Stop(false);
            StartFlightTrail();
            TimerStart(flightTimer);
            state = SLEDGE_GONE;
        }
    } else if (state == SLEDGE_GONE) {
        TimerAdvance(flightTimer, ms);
    }
    if (effect)
        effect->Advance(float(ms) / 1000.0f);
    return false;
}

void cSledge::Draw(int pass) {
    if (pass == 1) {
        int px = roundToInt(x), py = roundToInt(y);
        if (!(shakeTimer.flags & CAnimTimer::FINISHED)) {
            px += ((gameRand() * 6) >> 15) - 3;
            py += ((gameRand() * 6) >> 15) - 3;
        }
        const bool settled = state == SLEDGE_STANDING || state == SLEDGE_GONE;
        if (state != SLEDGE_GONE)
            DrawDoor(settled ? 255 : opacity, settled ? 1.0f : scaleX);
        DrawAnimPivot(scaleX, scaleY, CurrentAnim(), px, py, heading, settled ? stepX : 0, settled ? stepY : 0, 0,
                      settled ? 255 : opacity);
        if (state == SLEDGE_STANDING && elfOnItsWayIn_)
            DrawEnterMark(255);
        if (state == SLEDGE_GONE && !(flightTimer.flags & CAnimTimer::FINISHED)) {
            // The flight: the sledge, smaller, along its arc, with fading copies behind it.
            const float u = float(flightTimer.value) / float(flightTimer.period);
            for (int ghost = 5; ghost >= 0; --ghost) {
                const float back = u - 0.03f * float(ghost);
                if (back < 0)
                    continue;
                const sVec2 at = FlightPoint(back);
                const float scale = 0.55f - 0.05f * float(ghost);
                DrawAnimRotated(at.x, at.y, scale, scale, ghost == 0 ? 255 : 140 - 20 * ghost, CurrentAnim(), 0);
            }
        }
    }
    if (effect)
        effect->Render();
}

// The door picture's +x points into the sledge; it lies on the snow just outside the open
// side, so it reads at any heading although the sledge's own picture is never turned.
void cSledge::DoorPlace(float* cx, float* cy, float* turn) const {
    sPoint d0, d1;
    sledgeDoor(&d0, &d1);
    const float angle = heading - kRightAngle;
    const sVec2 in{std::cos(angle), -std::sin(angle)};
    *cx = float(d0.x + d1.x) / 2 - in.x * kDoorDepth;
    *cy = float(d0.y + d1.y) / 2 - in.y * kDoorDepth;
    *turn = std::atan2(in.y, in.x);
}

void cSledge::DrawDoor(int alpha, float scale) {
    if (!doorAnim.sprite)
        return;
    float doorX = 0, doorY = 0, turn = 0;
    DoorPlace(&doorX, &doorY, &turn);
    // While the sledge grows in or shrinks away, the door does so with it, about its centre.
    const float cx = x + (doorX - x) * scale, cy = y + (doorY - y) * scale;
    if (doorGlowAnim.sprite && doorGlow_ > 0) {
        const float pulse = 0.8f + 0.2f * std::sin(float(doorClock_) * 0.008f);
        DrawAnimRotated(cx, cy, scale, scale, int(doorGlow_ * pulse) * alpha / 255, doorGlowAnim, turn);
    }
    DrawAnimRotated(cx, cy, scale, scale, alpha, doorAnim, turn);
}

void cSledge::DrawEnterMark(int alpha) {
    if (!enterAnim.sprite)
        return;
    sPoint entry, approach;
    sledgeFinalTurn(&entry, &approach);
    const float angle = heading - kRightAngle;
    const float scale = 1 + 0.12f * std::sin(float(doorClock_) * 0.01f);
    DrawAnimRotated(float(approach.x), float(approach.y), scale, scale, alpha, enterAnim,
                    std::atan2(-std::sin(angle), std::cos(angle)));
}

void cSledge::DrawBound() {
    if (!testSwitches.Game_Show_Bound)
        return;
    boundDraw(bound);
    const int ox = roundToInt(x + float(boundX)), oy = roundToInt(y + float(boundY));
    // Screen y grows downwards, hence the minus sign for the sine.
    const int ex = ox + roundToInt(60 * std::cos(heading)), ey = oy + roundToInt(-60 * std::sin(heading));
    DrawLine(ox, oy, ex, ey, 0xFFFF0000);
    FillRect(ex - 4, ey - 4, ex + 4, ey + 4, 0xFFFFFF00);
    const int px = roundToInt(x), py = roundToInt(y);
    DrawLine(px - 5, py, px + 5, py, 0xFFFFFFFF);
    DrawLine(px, py - 5, px, py + 5, 0xFFFFFFFF);
    sPoint d0, d1;
    sledgeDoor(&d0, &d1);
    DrawRect(d0.x - 3, d0.y - 3, d0.x + 3, d0.y + 3, 0xFF00FFFF);
    DrawRect(d1.x - 3, d1.y - 3, d1.x + 3, d1.y + 3, 0xFF00FFFF);
}

// The attached effect can be of another kind, or none at all, and both give null, so callers have
// to test the result.
FxManager::cMultiEffect* cSledge::Trail() {
    auto* attached = dynamic_cast<cFxAttachment*>(effect);
    return attached ? dynamic_cast<FxManager::cMultiEffect*>(attached->fx.get()) : nullptr;
}

void cSledge::StartFlightTrail() {
    const FxManager::cBezierEffect* prototype = FxManager::fxCatalogue().sledgeFly;
    // The sledge flies its arc in the time its trail takes.
    if (prototype && prototype->speed > 0)
        flightTimer.period = roundToInt(1000.0f / prototype->speed);
    // The period is set before this test, so the flight lasts equally long with effects switched
    // off. A speed of 0.5 gives 2000 ms.
    if (!FxManager::fxEffectsOn() || !prototype)
        return;
    FxManager::cBezierEffect* fly = FxManager::fxCopy(prototype);
    const float W = float(screenWidth());
    fly->SetFrom({x, y});
    // These points must match p1 and p2 in FlightPoint, or the particles and the sledge would
    // follow different curves.
    fly->SetControl({1.25f * W, 0});
    fly->SetTo({-W / 2, 0});
    fly->Start(x, y);
    FxManager::fxFadingMarks().oneShots.push_back(fly); // the list deletes it when it is done
}

// Drops the old effect before attaching the sparkles, whose spread is 1.5 times the picture;
// Update shrinks that spread along with the sledge. Without a catalogue entry the sledge still
// leaves, only without sparkles.
void cSledge::OnLevelWon() {
    TimerStart(leaveTimer);
    AttachEffect(nullptr);
    FxManager::cMultiEffect* trail = FxManager::fxCopy(FxManager::fxCatalogue().sledgeDisappear);
    effectScale = 1.5f;
    if (trail) {
        const CSprite* picture = CurrentAnim().sprite;
        const float w = picture ? float(picture->Width()) : 0, h = picture ? float(picture->Height()) : 0;
        trail->SetSpread(w * effectScale, h * effectScale);
        trail->Start(x, y);
        AttachEffect(new cFxAttachment(trail));
    }
    state = SLEDGE_LEAVING;
}

// --- the reindeer ------------------------------------------------------------------------

cDeers::cDeers() { flags = uint8_t((flags | OBJ_COLLIDES) & ~OBJ_PASSABLE); }
cDeers::~cDeers() = default;

// Draws a slot from 0 to 2, since 32767 / 10923 is still below 3. Slot n + 3 holds a copy of
// animation n, so the loop draws again when the other reindeer is on the same animation.
void cDeers::PickFirst() {
    do
        slot1 = gameRand() / 10923;
    while (slot1 + 3 == slot2);
    CAnimState& s = AnimSlot(slot1);
    TimerStart(s.timer);
    // The timer runs as long as the animation does, so its end tells Update when the rest is due.
    timer1.period = s.timer.period;
    TimerStart(timer1);
}

// The counterpart of PickFirst for slots 3 to 5. One value of three is ruled out, so the loop
// always has two left to find.
void cDeers::PickSecond() {
    do
        slot2 = 3 + gameRand() / 10923;
    while (slot2 == slot1 + 3);
    CAnimState& s = AnimSlot(slot2);
    TimerStart(s.timer);
    timer2.period = s.timer.period;
    TimerStart(timer2);
}

void cDeers::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    // Separate copies give each reindeer its own animation timer. The flags are changed after the
    // copying so that both sets get the same treatment, with the mirror toggled once in each.
    for (int i = 0; i < 3; ++i)
        anims[i + 3] = anims[i];
    // StandPoints supplies a place for a picture corner, not for its centre.
    for (int i = 0; i < 6; ++i)
        anims[i].drawFlags &= uint8_t(~ANIM_CENTRED);
    animDeltax = iniGetInt(file, section, "animDeltax", 0);
    animDeltay = iniGetInt(file, section, "animDeltay", 0);
    mirrored = iniGetInt(file, section, "isFlip", 0) != 0;
    flipFactor = mirrored ? 1.0f : -1.0f;
    lookFactor = iniGetInt(file, section, "lookUp", 0) != 0 ? 1.0f : -1.0f;
    if (mirrored)
        for (CAnimState& a : anims)
            a.drawFlags ^= ANIM_MIRROR_X;
    // No slot1 + 3 can be 0, so the first pick is free and only the second has to avoid a match.
    slot2 = 0;
    PickFirst();
    PickSecond();
    opacity = 0;
    state = 0;
}

void cDeers::OnLevelWon() { state = 2; }

void cDeers::ShowSettled() {
    state = 1;
    opacity = 255;
    slot1 = 0;
    slot2 = 3;
    resting1 = resting2 = true;
}

bool cDeers::Update(int ms) {
    if (state == 0) {
        opacity += 3;
        if (opacity >= 255) {
            opacity = 255;
            state = 1;
        }
    } else if (state == 2) {
        // Stops at exactly 0: from 255 the value falls in fives to 5, and the next call clears it.
        opacity = opacity >= 6 ? opacity - 5 : 0;
    }
    if (!resting1)
        TimerAdvance(AnimSlot(slot1).timer, ms);
    if (!resting2)
        TimerAdvance(AnimSlot(slot2).timer, ms);
    // Each end of the timer switches between playing and resting. A rest lasts 1000 to 7000 ms, so
    // a random number of 16384 gives 4000; after it a new animation is picked, which also sets the
    // timer for its own length.
    auto next = [&](CAnimTimer& timer, bool& resting, bool first) {
        if (!TimerAdvance(timer, ms))
            return;
        if (resting) {
            resting = false;
            first ? PickFirst() : PickSecond();
        } else {
            resting = true;
            timer.period = 1000 + roundToInt(float(gameRand()) / 32767.0f * 6000.0f);
            TimerStart(timer);
        }
    };
    next(timer1, resting1, true);
    next(timer2, resting2, false);
    return false;
}

// Each point starts at a corner and moves 10 pixels along both adjoining sides. With c3 (0, 100),
// c0 (100, 100), c1 (100, 300) and a picture 80 high, the shift is -40 in y, so first is (110, 70)
// and second is (110, 250).
void cDeers::StandPoints(sPoint* first, sPoint* second) {
    const sPoint c0 = boundCorner(bound, 0), c1 = boundCorner(bound, 1), c2 = boundCorner(bound, 2),
                 c3 = boundCorner(bound, 3);
    const CSprite* picture = anims[0].sprite;
    const float W = picture ? float(picture->Width()) : 0, H = picture ? float(picture->Height()) : 0;
    const sVec2 u1 = unitBetween(c0, c1), u0 = unitBetween(c3, c0);
    sVec2 o{0, 0};
    // Half a picture of shift is applied only when the sides run nearly along the axes; a bound
    // turned further gets none.
    if (std::fabs(u0.y) <= 0.1f)
        o.y = -0.5f * u1.y * H;
    if (std::fabs(u0.x) <= 0.1f)
        o.x = -0.5f * u1.x * W;
    const int ox = roundToInt(o.x), oy = roundToInt(o.y);
    *first = {c0.x + ox + roundToInt(10 * u1.x) + roundToInt(10 * u0.x),
              c0.y + oy + roundToInt(10 * u1.y) + roundToInt(10 * u0.y)};
    const sVec2 w1 = unitBetween(c1, c0), w0 = unitBetween(c2, c1);
    *second = {c1.x + ox + roundToInt(10 * w1.x) + roundToInt(10 * w0.x),
               c1.y + oy + roundToInt(10 * w1.y) + roundToInt(10 * w0.y)};
}

void cDeers::Draw(int pass) {
    if (pass != 1)
        return;
    sPoint p1, p2;
    StandPoints(&p1, &p2);
    const int fx = flipFactor > 0 ? 1 : -1, fy = lookFactor > 0 ? 1 : -1;
    const CAnimState &a1 = AnimSlot(slot1), &a2 = AnimSlot(slot2);
    DrawAnimCorner(p1.x, p1.y, opacity, resting1 ? a1.frames : -1, fx, fy, a1);
    DrawAnimCorner(p2.x, p2.y, opacity, resting2 ? a2.frames : -1, fx, fy, a2);
    if (testSwitches.Game_Show_Bound) {
        for (int k = 0; k < 2; ++k) {
            const sPoint p = k == 0 ? p1 : p2;
            const uint32_t colour = k == 0 ? 0xFFFF0000 : 0xFF00FF00;
            DrawLine(p.x - 4, p.y, p.x + 4, p.y, colour);
            DrawLine(p.x, p.y - 4, p.x, p.y + 4, colour);
            DrawLine(p.x - 3, p.y - 3, p.x + 3, p.y + 3, colour);
            DrawLine(p.x - 3, p.y + 3, p.x + 3, p.y - 3, colour);
        }
    }
    if (effect)
        effect->Render();
}

} // namespace Game
