/*
 * Turns a hidden spot into a found one when an object of type "dwarf" collides with it, then
 * starts its effect, adds a star mark and tells the play host. MarkFound is shared by that
 * collision and by Load, which calls it for a spot found earlier. For a lamp it starts the glow
 * curve, which Update advances and Draw turns into a brightness; the curve alternates between a
 * pulse timer and a pause timer.
 */
#include "game/secret.h"

#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/fx_attachment.h"
#include "game/names.h"
#include "game/play_host.h"

namespace Game {

namespace {
bool running(const CAnimTimer& t) { return !(t.flags & CAnimTimer::FINISHED); }
} // namespace

// --- the glow ----------------------------------------------------------------------------

void sGlowCurve::Start() {
    cycles = 0;
    TimerStart(timer);
    // Advance serves a running pause before the pulse, so one left from an earlier run would hold
    // back the new start.
    pause.flags |= CAnimTimer::FINISHED;
}

bool sGlowCurve::Running() const { return running(timer) || running(pause); }

void sGlowCurve::Advance(int ms) {
    if (running(pause)) {
        if (TimerAdvance(pause, ms))
            TimerStart(timer);
        return;
    }
    if (!running(timer) || !TimerAdvance(timer, ms))
        return;
    // With a limit of 3, the third finished pulse ends the glow, so three pulses have two pauses
    // between them.
    if (++cycles >= cycleLimit) {
        cycles = 0;
        timer.flags |= CAnimTimer::FINISHED;
        timer.value = 0; // dark once the last pulse is over
        return;
    }
    TimerStart(pause);
    // A pause of no length lets the next pulse follow at once.
    if (pause.period <= 0) {
        pause.flags |= CAnimTimer::FINISHED;
        TimerStart(timer);
    }
}

float sGlowCurve::Value() const {
    if (timer.period <= 0)
        return values[0];
    const float t = float(timer.value) / float(timer.period);
    if (t < times[0])
        return 0;
    for (int k = 0; k + 1 < 3; ++k) {
        if (t <= times[k + 1]) {
            const float span = times[k + 1] - times[k];
            // At 250 of 1000 ms, t is 0.25, half way from 0 to 0.5, which gives 127.5. Two points
            // at the same time would divide by zero, so the share is then 1.
            const float share = span > 0 ? (t - times[k]) / span : 1.0f;
            return values[k] + (values[k + 1] - values[k]) * share;
        }
    }
    return values[2];
}

// --- the secret --------------------------------------------------------------------------

cSecret::cSecret(bool alreadyFound) : found(alreadyFound ? 1 : 0) { flags |= OBJ_COLLIDES; }
cSecret::~cSecret() = default;

void cSecret::Load(const char* file, const char* section) {
    cObject::Load(file, section);
    lamp = iniGetInt(file, section, "isLamp", 0) != 0;
    AttachEffect(new cFxAttachment(FxManager::fxCopy(FxManager::fxCatalogue().secretFound)));
    // Must follow the reading of lamp, by which MarkFound chooses between glow and picture.
    if (found)
        MarkFound();
}

void cSecret::MarkFound() {
    found = 1;
    if (lamp)
        glow.Start();
    else
        SetAnimSlot(1, 0);
    flags &= uint8_t(~OBJ_COLLIDES);
}

bool cSecret::OnCollide(cObject* other) {
    if (!other || !sameNoCase(other->type, "dwarf"))
        return false;
    MarkFound();
    if (auto* burst = dynamic_cast<cFxAttachment*>(effect); burst && burst->fx)
        burst->fx->Start(x, y);
    if (FxManager::fxEffectsOn())
        FxManager::fxFadingMarks().AddStar(x, y);
    if (cPlayHost* host = playHost())
        host->gameSecretFound(this);
    return true;
}

bool cSecret::Update(int ms) {
    glow.Advance(ms);
    return cObject::Update(ms);
}

void cSecret::Draw(int pass) {
    if (pass != 1)
        return;
    cObject::Draw(pass);
    if (lamp)
        DrawAnimScaled(roundToInt(x), roundToInt(y), AnimSlot(1), roundToInt(glow.Value()), 1.0f, -1);
}

} // namespace Game
