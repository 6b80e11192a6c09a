#include "fx/trajectory.h"

#include "files/ini.h"
#include "graphics/device.h"
#include "shared/game_random.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace FxManager {

namespace {

// A draw of the game's generator as a share of one: 0 <= r < 1.
float gameShare() { return float(gameRand()) / 32768.0f; }

float distance(sFxPoint a, sFxPoint b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

int pixel(float v) { return v > -1e9f && v < 1e9f ? int(std::lround(v)) : 0; }

int milliseconds(float seconds) {
    double ms = double(seconds) * 1000.0;
    return ms > 0 && ms < 1e9 ? int(ms) : 0;
}

float speedKey(const char* file, const char* section) {
    int speed = iniGetInt(file, section, "speed", 0);
    // A missing or zero speed becomes 1; at 0 the t of a Bezier flight would never grow.
    return speed == 0 ? 1.0f : float(speed);
}

std::string trailSection(const char* section) { return std::string(section) + "Trail"; }

} // namespace

// --- cSpreadEffect -------------------------------------------------------------------------

cSpreadEffect::cSpreadEffect(const cSpreadEffect& other)
    : cSimpleEffect(other), spreadX(other.spreadX), spreadY(other.spreadY) {}

// The copy constructor lists its fields by hand, so a new field has to be added there too, or
// clones get its default value.
cSimpleEffect* cSpreadEffect::Clone() const { return new cSpreadEffect(*this); }

void cSpreadEffect::Load(const char* file, const char* section) {
    cSimpleEffect::Load(file, section);
    spreadX = iniGetFloat(file, section, "spreadX", 0);
    spreadY = iniGetFloat(file, section, "spreadY", 0);
}

int cSpreadEffect::Advance(float seconds) {
    cSimpleEffect::Advance(seconds);
    if (emitter) {
        // Separate statements fix which draw goes to x; as arguments of one call their order would
        // be open. With x 100 and spreadX 40 the emitter lands between just over 80 and 120.
        float r1 = gameShare();
        float r2 = gameShare();
        emitter->MoveTo(x + spreadX / 2 - r1 * spreadX, y + spreadY / 2 - r2 * spreadY);
    }
    return 1;
}

void cSpreadEffect::MoveTo(float nx, float ny) { x = nx, y = ny; }

// --- cMovingEffect -------------------------------------------------------------------------

cMovingEffect::cMovingEffect(const cMovingEffect& other)
    : cSimpleEffect(other), from(other.from), to(other.to), moving(other.moving), speed(other.speed), t(other.t) {}

cSimpleEffect* cMovingEffect::Clone() const { return new cMovingEffect(*this); }

void cMovingEffect::Load(const char* file, const char* section) {
    cSimpleEffect::Load(file, section);
    speed = speedKey(file, section);
}

void cMovingEffect::Start(float nx, float ny) {
    cSimpleEffect::Start(nx, ny);
    int xs = 0, ys = 0;
    xs = profgameGetInt("main", "xs", &xs);
    ys = profgameGetInt("main", "ys", &ys);
    // The points drawn here replace the position passed in and any earlier SetFrom or SetTo. In an
    // 800 by 600 window from.y falls in 275..550, to.y in 50..325 and both x values in 50..750.
    float r1 = gameShare(), r2 = gameShare(), r3 = gameShare(), r4 = gameShare();
    from = {50 + r2 * float(xs - 100), float(ys) - 50 - r1 * 275};
    to = {50 + r4 * float(xs - 100), 50 + r3 * 275};
    x = from.x, y = from.y;
    moving = true;
    t = 0;
}

int cMovingEffect::Advance(float seconds) {
    cSimpleEffect::Advance(seconds);
    if (!moving)
        return 0;
    // Twice the elapsed seconds as a share of the path: 25 ms covers 5%, or 20 px of a 400 px
    // flight.
    sFxPoint step = {(to.x - from.x) * seconds * 2, (to.y - from.y) * seconds * 2};
    x += step.x, y += step.y;
    // Comparing what is left with the step just made also catches a step that went past the
    // target, since the overshoot can't be longer than the step.
    if (distance({x, y}, to) <= std::sqrt(step.x * step.x + step.y * step.y)) {
        x = to.x, y = to.y;
        moving = false;
    }
    if (emitter)
        emitter->MoveTo(x, y);
    return 1;
}

// --- cArchimedesEffect ---------------------------------------------------------------------

cArchimedesEffect::cArchimedesEffect(const cArchimedesEffect& other)
    : cMovingEffect(other), angle(other.angle), radius(other.radius) {}

cSimpleEffect* cArchimedesEffect::Clone() const { return new cArchimedesEffect(*this); }

void cArchimedesEffect::Load(const char* file, const char* section) {
    cMovingEffect::Load(file, section);
    radius = iniGetFloat(file, section, "radius", 0);
}

// The spiral and the curve below skip cMovingEffect's Start and Advance on purpose: those
// pick a random straight flight (drawing four numbers from the game's generator, which
// would shift every later draw) and move along it; these effects move on their own path.
void cArchimedesEffect::Start(float nx, float ny) {
    // Bypasses cMovingEffect::Start, which would use up four draws on random end points.
    cSimpleEffect::Start(nx, ny);
    from = {x, y};
    angle = 0;
}

int cArchimedesEffect::Advance(float seconds) {
    cSimpleEffect::Advance(seconds);
    // radius is the distance gained per radian: with radius 10, a quarter of a second brings the
    // angle to about 3.14 and the effect 31 px from its centre. The spiral has no end of its own.
    angle += seconds * 4 * 3.141592f;
    float now = radius * angle;
    MoveTo(from.x + std::cos(angle) * now, from.y + std::sin(angle) * now);
    return 1;
}

// --- cBezierEffect -------------------------------------------------------------------------

cBezierEffect::cBezierEffect(const cBezierEffect& other) : cMovingEffect(other), control(other.control) {}

cSimpleEffect* cBezierEffect::Clone() const { return new cBezierEffect(*this); }

void cBezierEffect::Start(float nx, float ny) {
    // from, control and to stay as the owner set them, so they must be in place before the first
    // Advance; cMovingEffect::Start would overwrite two of them.
    cSimpleEffect::Start(nx, ny);
    t = 0;
    moving = true;
}

int cBezierEffect::Advance(float seconds) {
    cSimpleEffect::Advance(seconds);
    if (!moving)
        return 0;
    t += seconds * speed;
    const float a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
    x = a * from.x + b * control.x + c * to.x;
    y = a * from.y + b * control.y + c * to.y;
    if (emitter)
        emitter->MoveTo(x, y);
    // Ends within 3 px of the target or past t 1, whichever comes first. The position isn't
    // snapped, so it may rest slightly off the target.
    if (distance({x, y}, to) < 3 || t > 1) {
        moving = false;
        t = 0;
    }
    return moving ? 0 : 1;
}

// --- cIdeaEffect ---------------------------------------------------------------------------

cIdeaEffect::cIdeaEffect(const cIdeaEffect& other) : cWaveEffect(other), state(other.state) {
    boostClock = other.boostClock; // serves as the shrink delay, which copies keep
}

cSimpleEffect* cIdeaEffect::Clone() const { return new cIdeaEffect(*this); }

void cIdeaEffect::Load(const char* file, const char* section) {
    cWaveEffect::Load(file, section);
    anim.drawFlags &= uint8_t(~ANIM_CENTRED);
    boostClock.period = milliseconds(iniGetFloat(file, section, "minPeriod", 0));
}

void cIdeaEffect::Start(float nx, float ny) {
    // Ignored until the sign is idle again, so a repeated Start neither moves it nor restarts the
    // delay.
    if (state != 0)
        return;
    x = nx, y = ny;
    state = 1;
    scale = minScale;
    TimerStart(boostClock);
}

// Advance does the shrinking, once the delay is over. Stopped at 0.5 s with a minPeriod of 2, the
// sign holds its current scale for another 1.5 s, even if it was still growing.
void cIdeaEffect::Stop(bool) { state = -1; }

bool cIdeaEffect::IsBusy() { return state != 0; }

int cIdeaEffect::Advance(float seconds) {
    TimerAdvance(boostClock, milliseconds(seconds));
    const bool delayOver = (boostClock.flags & CAnimTimer::FINISHED) != 0;
    switch (state) {
    case -1:
        if (delayOver) {
            if (scale >= minScale)
                scale -= seconds * scaleSpeed;
            // Set to minScale exactly: with a minScale of 0, Render's test for a scale of 0 then
            // hides the idle sign.
            if (scale <= minScale)
                scale = minScale, state = 0;
        }
        break;
    case 1:
        if (scale < maxScale)
            scale += seconds * scaleSpeed;
        if (scale >= maxScale)
            scale = maxScale, state = 2;
        break;
    case 2:
        if (scale >= 1)
            scale -= seconds * scaleSpeed;
        if (scale <= 1)
            scale = 1, state = 3;
        break;
    default:
        break;
    }
    return 1;
}

void cIdeaEffect::Render() {
    if (scale != 0)
        DrawAnimScaled(pixel(x), pixel(y), anim, 255, scale, -1);
}

// --- cFlyUpEffect --------------------------------------------------------------------------

cFlyUpEffect::cFlyUpEffect(const cFlyUpEffect& other) : cWaveEffect(other), trail(other.trail), alpha(other.alpha) {}

cSimpleEffect* cFlyUpEffect::Clone() const { return new cFlyUpEffect(*this); }

void cFlyUpEffect::Load(const char* file, const char* section) {
    cWaveEffect::Load(file, section);
    trail.Load(file, trailSection(section).c_str());
    alpha = 255;
}

void cFlyUpEffect::Start(float nx, float ny) {
    if (active)
        return;
    x = nx, y = ny;
    scale = maxScale;
    active = true;
    trail.Start(nx, ny);
    TimerStart(anim.timer);
    alpha = 255;
}

int cFlyUpEffect::Advance(float seconds) {
    // Comes before the active check so that the trail goes on after the picture has finished.
    trail.Advance(seconds);
    if (!active)
        return 0;
    advanceAnimation(seconds);
    if (scale >= minScale) {
        scale -= seconds * scaleSpeed;
        float span = maxScale - minScale;
        // Over the whole way from maxScale to minScale alpha would lose 100, but the cast to int
        // drops the fraction at each step. With a span of 0.5, scaleSpeed 0.5 and 25 ms the loss
        // is 2.5, so 255 goes to 252, then 249. Equal scales give 0, which ends the flight at
        // once.
        float faded = span != 0 ? float(alpha) - seconds * scaleSpeed * 100 / span : 0;
        alpha = faded > -1e6f && faded < 1e6f ? int(faded) : 0;
        y -= 2.5f; // per step: owners advance in 25 ms steps
        trail.MoveTo(x, y);
    }
    if (scale < minScale || alpha < 50) {
        scale = minScale;
        alpha = 0;
        active = false;
        trail.Stop(false);
        anim.timer.flags |= CAnimTimer::FINISHED;
        return 1;
    }
    return 0;
}

void cFlyUpEffect::Render() {
    if (scale != 0)
        DrawAnimScaled(pixel(x), pixel(y), anim, alpha, scale, -1);
    trail.Render();
}

void cFlyUpEffect::Stop(bool kill) {
    active = false;
    if (kill)
        alpha = 0;
    trail.Stop(kill);
}

bool cFlyUpEffect::IsBusy() { return active; }

// --- cJumpingEffect ------------------------------------------------------------------------

cSimpleEffect* cJumpingEffect::Clone() const { return new cJumpingEffect(*this); }

void cJumpingEffect::Load(const char* file, const char* section) {
    cFlyUpEffect::Load(file, section);
    jumpCount = iniGetInt(file, section, "jumpCount", 0);
    directionRange = iniGetFloat(file, section, "directionRange", 0);
    jumpFactor = iniGetFloat(file, section, "jumpFactor", 0);
    firstSegmentLength = iniGetFloat(file, section, "firstSegmentLength", 0);
    firstJumpHeight = iniGetFloat(file, section, "firstJumpHeight", 0);
    lengthFactor = iniGetFloat(file, section, "lengthFactor", 0);
    speedFactor = iniGetFloat(file, section, "speedFactor", 0);
    rotationFactor = iniGetFloat(file, section, "rotateFactor", 0);
}

void cJumpingEffect::Start(float nx, float ny) {
    if (active)
        return;
    x = nx, y = ny;
    jumpIndex = 0;
    // Position and direction have to be set before BuildHops, which starts from the one and turns
    // the other in place.
    direction = gameShare() * directionRange;
    BuildHops();
    t = 0;
    scale = maxScale;
    active = true;
    rotation = 0;
    alpha = 255;
    trail.Start(nx, ny);
}

void cJumpingEffect::BuildHops() {
    endPoints.clear();
    controlPoints.clear();
    endPoints.push_back({x, y});
    int w = 0, h = 0, bits = 0, full = 0;
    grGetMode(&w, &h, &bits, &full);
    const sFxPoint corners[4] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    int farthest = 0;
    float best = -1;
    for (int i = 0; i < 4; ++i) {
        float d = distance({x, y}, corners[i]);
        if (d > best)
            best = d, farthest = i;
    }
    const float turn = std::fabs(rotationFactor);
    switch (farthest) {
    case 0:
        direction = 3.14f - direction, rotationFactor = -turn;
        break;
    case 1:
        rotationFactor = turn;
        break;
    case 2:
        direction = 6.28f - direction, rotationFactor = turn;
        break;
    default:
        direction += 3.14f, rotationFactor = -turn;
        break;
    }
    const float dx = std::cos(direction), dy = -std::sin(direction);
    const int hops = jumpCount > 0 && jumpCount < kHopLimit ? jumpCount : 0;
    float height = firstJumpHeight;
    for (int i = 0; i < hops; ++i) {
        sFxPoint last = endPoints.back();
        sFxPoint next = {last.x + firstSegmentLength * dx, last.y + firstSegmentLength * dy};
        endPoints.push_back(next);
        controlPoints.push_back({(last.x + next.x) / 2, (last.y + next.y) / 2 - height});
        height *= jumpFactor;
    }
}

int cJumpingEffect::Advance(float seconds) {
    trail.Advance(seconds);
    if (!active)
        return 0;
    const size_t i = size_t(jumpIndex);
    // With jumpCount 4 the hops 0, 1 and 2 are flown; a count of 0 or 1 ends on the first Advance.
    // The size test also covers counts from 10000 up, for which BuildHops lays no hops.
    if (jumpIndex >= jumpCount - 1 || i + 1 >= endPoints.size()) {
        // Nothing (more) to travel: finish now, so that an owner waiting for the end sees it.
        jumpIndex = 0;
        Stop(false);
        return 1;
    }
    rotation += seconds * rotationFactor;
    t += seconds * speedFactor;
    const float a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
    x = a * endPoints[i].x + b * controlPoints[i].x + c * endPoints[i + 1].x;
    y = a * endPoints[i].y + b * controlPoints[i].y + c * endPoints[i + 1].y;
    trail.MoveTo(x, y);
    // The last hop flown: alpha follows t, 127 at the halfway point, and is held at 0 once t
    // passes 1.
    if (jumpIndex == jumpCount - 2) {
        scale = std::fmax(0.0f, scale - seconds * scaleSpeed);
        float faded = (1 - t) * 255;
        alpha = faded > 0 && faded < 1e6f ? int(faded) : 0;
    }
    if (distance({x, y}, endPoints[i + 1]) < 3 || t > 1) {
        t = 0;
        if (++jumpIndex >= jumpCount - 1) {
            jumpIndex = 0;
            Stop(false);
        }
    }
    return active ? 0 : 1;
}

void cJumpingEffect::Render() {
    if (scale != 0)
        DrawAnimRotated(x, y, scale, scale, alpha, anim, rotation);
    trail.Render();
}

void cJumpingEffect::Stop(bool kill) {
    active = false;
    // Unlike in cFlyUpEffect::Stop, alpha goes to 0 with or without kill, which matters to the
    // trail alone.
    alpha = 0;
    trail.Stop(kill);
}

} // namespace FxManager
