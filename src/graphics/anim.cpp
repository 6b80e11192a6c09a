#include "graphics/anim.h"

#include "graphics/sprite.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

void AnimAdvanceLooping(CAnimState& state, int ms) {
    TimerAdvance(state.timer, ms);
    if ((state.timer.flags & CAnimTimer::FINISHED) && (state.drawFlags & ANIM_LOOP))
        TimerStart(state.timer);
}

int TimerAdvance(CAnimTimer& t, int ms) {
    if (t.flags & (CAnimTimer::FINISHED | CAnimTimer::PAUSED))
        return 0;
    if (t.flags & CAnimTimer::COUNT_DOWN) {
        t.value -= ms;
        if (t.value > 0)
            return 0;
        if (t.flags & CAnimTimer::LOOP) {
            // The overshoot carries over: period 100, value 10 and a step of 25 give -15, then 85.
            // One call makes up for one period at most.
            t.value += t.period;
        } else {
            t.flags |= CAnimTimer::FINISHED;
            if (!(t.flags & CAnimTimer::HOLD))
                t.value = t.period;
        }
        return 1;
    }
    t.value += ms;
    if (t.value < t.period)
        return 0;
    if (t.flags & CAnimTimer::LOOP) {
        t.value -= t.period;
    } else {
        t.flags |= CAnimTimer::FINISHED;
        if (!(t.flags & CAnimTimer::HOLD))
            t.value = 0;
    }
    return 1;
}

void TimerStart(CAnimTimer& t) {
    t.value = (t.flags & CAnimTimer::COUNT_DOWN) ? t.period : 0;
    t.flags &= uint8_t(~CAnimTimer::FINISHED);
}

void TimerStartAt(CAnimTimer& t, int ms) {
    t.value = (t.flags & CAnimTimer::COUNT_DOWN) ? t.period - ms : ms;
    t.flags &= uint8_t(~CAnimTimer::FINISHED);
}

// A difference of times worked out wide and kept inside the int range: periods come from
// data files and may be anything.
static int clampedDifference(int64_t a, int64_t b) {
    const int64_t v = a - b;
    return v > 2147483647 ? 2147483647 : v < -2147483647 - 1 ? -2147483647 - 1 : int(v);
}

// rint of a float into an int without leaving the int range.
static int rintClamped(double v) {
    if (!(v == v))
        return 0;
    v = std::rint(v);
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

int AnimFrameTime(const CAnimState& s) {
    const CAnimTimer& tm = s.timer;
    bool finished = (tm.flags & CAnimTimer::FINISHED) != 0;
    if (s.drawFlags & ANIM_REVERSE) {
        if (finished)
            return 0;
        return clampedDifference(tm.period, tm.value == 0 ? 1 : tm.value);
    }
    int t = finished ? 0 : tm.value;
    // A timer period of 0 has nothing to rescale by: the time stays as it is.
    if ((s.drawFlags & ANIM_RESCALE) && tm.period != 0)
        t = rintClamped(double(float(GetPeriod(s.sprite)) / float(tm.period)) * t);
    return t;
}

int SpriteFrame(int t, int period, int frames) {
    if (period <= 0 || frames <= 0)
        return 0;
    // Widened first, because the lowest int has no positive counterpart in an int.
    long long a = std::llabs(static_cast<long long>(t));
    return int(((a % period) * frames) / period);
}

int AnimTimeForFrame(const CAnimState& s, int frame) {
    if (frame == -1)
        return AnimFrameTime(s);
    if (frame == s.frames)
        return clampedDifference(s.timer.period, 10);
    if (s.frames == 0)
        return 0;
    return rintClamped(double(float(frame) / float(s.frames)) * s.timer.period);
}
