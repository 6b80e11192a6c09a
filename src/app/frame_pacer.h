#pragma once
// Frame pacing for a window whose buffer swap does not wait for the display (no vertical
// sync: a virtual display, some drivers): frames are let through at the display's refresh
// rate instead of as fast as the machine goes. A swap that does wait leaves nothing to wait.
#include <cstdint>

class FramePacer {
public:
    explicit FramePacer(int refreshHz = 60) { setRate(refreshHz); }
    // Hz outside 1..1000 (an unknown rate) paces at 60.
    void setRate(int refreshHz);
    // Milliseconds to wait at `nowMs` (the wrapping millisecond clock) before the next
    // frame is due; 0 when it is due.
    int msUntilDue(uint32_t nowMs) const;
    // A frame ran at nowMs: the next is due one period after the one before it, or one
    // period from now when the game has fallen more than a period behind.
    void frameRan(uint32_t nowMs);

private:
    double periodMs_ = 1000.0 / 60;
    bool started_ = false;
    uint32_t base_ = 0; // the clock at the last frame
    double dueIn_ = 0;  // the next frame is due this long after base_
};
