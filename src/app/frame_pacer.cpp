#include "app/frame_pacer.h"

#include <cmath>

void FramePacer::setRate(int refreshHz) { periodMs_ = 1000.0 / (refreshHz >= 1 && refreshHz <= 1000 ? refreshHz : 60); }

int FramePacer::msUntilDue(uint32_t nowMs) const {
    if (!started_)
        return 0;
    double left = dueIn_ - double(uint32_t(nowMs - base_));
    return left > 0 ? int(std::ceil(left)) : 0;
}

void FramePacer::frameRan(uint32_t nowMs) {
    double late = started_ ? double(uint32_t(nowMs - base_)) - dueIn_ : 0;
    started_ = true;
    base_ = nowMs;
    // On time (or a little late): keep the rhythm, the next period shortened by the
    // lateness; far behind: start a new rhythm from now.
    dueIn_ = late >= 0 && late < periodMs_ ? periodMs_ - late : periodMs_;
}
