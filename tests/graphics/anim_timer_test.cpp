// Timers and animation states: the advance rule with every flag, starting, frame times.
#include "graphics/anim.h"

#include <gtest/gtest.h>

namespace {

// Sets all three fields because a default-constructed state's timer is already FINISHED with
// period 1000, which would make TimerAdvance do nothing.
CAnimTimer timer(int value, int period, uint8_t flags) {
    CAnimTimer t;
    t.value = value;
    t.period = period;
    t.flags = flags;
    return t;
}

// wantFlags is the whole flag byte after the step, not a mask, so a row also fails when
// TimerAdvance sets or clears a flag it should have left alone.
struct AdvanceCase {
    const char* what;
    int value, period;
    uint8_t flags;
    int ms;
    int wantReturn, wantValue;
    uint8_t wantFlags;
};

class TimerAdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

// The period is compared with its input as well, because a step may move only the value and the
// flags.
TEST_P(TimerAdvanceTest, Step) {
    const AdvanceCase& c = GetParam();
    CAnimTimer t = timer(c.value, c.period, c.flags);
    EXPECT_EQ(TimerAdvance(t, c.ms), c.wantReturn) << c.what;
    EXPECT_EQ(t.value, c.wantValue) << c.what;
    EXPECT_EQ(t.flags, c.wantFlags) << c.what;
    EXPECT_EQ(t.period, c.period) << c.what;
}

constexpr uint8_t F = CAnimTimer::FINISHED, L = CAnimTimer::LOOP, D = CAnimTimer::COUNT_DOWN, H = CAnimTimer::HOLD,
                  P = CAnimTimer::PAUSED;

// Counting up, 950 + 100 = 1050 reaches the period: a loop subtracts it (50), hold leaves 1050,
// and a plain one-shot resets to 0. Counting down, 50 - 100 = -50: a loop adds the period (950),
// hold leaves -50, and a one-shot lands on 1000. Both limits are inclusive, so landing exactly on
// the period or on 0 completes. With period 0 a loop subtracts nothing, which is why 0 + 25 stays
// 25.
INSTANTIATE_TEST_SUITE_P(
    Flags, TimerAdvanceTest,
    ::testing::Values(AdvanceCase{"up, within the period", 100, 1000, 0, 100, 0, 200, 0},
                      AdvanceCase{"up, just short of the period", 899, 1000, 0, 100, 0, 999, 0},
                      AdvanceCase{"up, loop wraps and keeps the overshoot", 950, 1000, L, 100, 1, 50, L},
                      AdvanceCase{"up, one-shot finishes and resets to 0", 950, 1000, 0, 100, 1, 0, F},
                      AdvanceCase{"up, hold keeps the overshoot", 950, 1000, H, 100, 1, 1050, uint8_t(F | H)},
                      AdvanceCase{"up, reaching the period exactly completes", 900, 1000, 0, 100, 1, 0, F},
                      AdvanceCase{"down, within the period", 500, 1000, D, 100, 0, 400, D},
                      AdvanceCase{"down, loop adds the period", 50, 1000, uint8_t(D | L), 100, 1, 950, uint8_t(D | L)},
                      AdvanceCase{"down, one-shot finishes at the period", 50, 1000, D, 100, 1, 1000, uint8_t(D | F)},
                      AdvanceCase{"down, hold keeps the undershoot", 50, 1000, uint8_t(D | H), 100, 1, -50,
                                  uint8_t(D | H | F)},
                      AdvanceCase{"down, reaching 0 exactly completes", 100, 1000, D, 100, 1, 1000, uint8_t(D | F)},
                      AdvanceCase{"finished does nothing", 300, 1000, F, 100, 0, 300, F},
                      AdvanceCase{"paused does nothing", 950, 1000, uint8_t(P | L), 100, 0, 950, uint8_t(P | L)},
                      AdvanceCase{"zero period, loop: completes every step", 0, 0, L, 25, 1, 25, L}));

// Starting discards the old value (700 here) and clears only FINISHED; the direction and loop
// flags stay, since they choose the starting end.
TEST(TimerStart, UpStartsAtZeroDownAtThePeriod) {
    CAnimTimer up = timer(700, 1000, CAnimTimer::FINISHED | CAnimTimer::LOOP);
    TimerStart(up);
    EXPECT_EQ(up.value, 0);
    EXPECT_EQ(up.flags, CAnimTimer::LOOP);

    CAnimTimer down = timer(0, 1000, CAnimTimer::FINISHED | CAnimTimer::COUNT_DOWN);
    TimerStart(down);
    EXPECT_EQ(down.value, 1000);
    EXPECT_EQ(down.flags, CAnimTimer::COUNT_DOWN);
}

// The offset is elapsed time, not a raw value: counting down from 1000, an offset of 300 gives
// 1000 - 300 = 700.
TEST(TimerStart, AtAnOffset) {
    CAnimTimer up = timer(0, 1000, CAnimTimer::FINISHED);
    TimerStartAt(up, 300);
    EXPECT_EQ(up.value, 300);
    EXPECT_EQ(up.flags, 0);

    CAnimTimer down = timer(0, 1000, CAnimTimer::FINISHED | CAnimTimer::COUNT_DOWN | CAnimTimer::PAUSED);
    TimerStartAt(down, 300);
    EXPECT_EQ(down.value, 700);
    EXPECT_EQ(down.flags, CAnimTimer::COUNT_DOWN | CAnimTimer::PAUSED) << "starting does not unpause";
}

// The fourth step reaches 100 and completes; the other six return 0 because FINISHED is set.
// Callers can therefore add up the return values without counting a one-shot twice.
TEST(TimerAdvance, OneShotRunsToTheEndThenStops) {
    CAnimTimer t = timer(0, 100, 0);
    int completions = 0;
    for (int i = 0; i < 10; ++i)
        completions += TimerAdvance(t, 25);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t.flags & CAnimTimer::FINISHED);
}

// A new state begins FINISHED, so its timer stands still until it is started.
TEST(AnimState, NewStateDefaults) {
    CAnimState s;
    EXPECT_EQ(s.id, 0u);
    EXPECT_EQ(s.sprite, nullptr);
    EXPECT_EQ(s.drawFlags, 18);
    EXPECT_EQ(s.timer.value, 0);
    EXPECT_EQ(s.timer.period, 1000);
    EXPECT_EQ(s.timer.flags, CAnimTimer::FINISHED);
    EXPECT_EQ(s.frames, 1);
}

// The timer value is still 250 in the second check; the FINISHED flag alone forces time 0.
TEST(AnimFrameTime, ForwardAndFinished) {
    CAnimState s;
    s.timer = timer(250, 1000, 0);
    EXPECT_EQ(AnimFrameTime(s), 250);
    s.timer.flags = CAnimTimer::FINISHED;
    EXPECT_EQ(AnimFrameTime(s), 0) << "a finished one-shot shows its first frame";
}

// Reverse time is period minus value: 1000 - 250 = 750. Value 0 would give 1000, which wraps to
// the first frame, so it is held at 999. FINISHED takes precedence over the reversal.
TEST(AnimFrameTime, Reverse) {
    CAnimState s;
    s.drawFlags |= ANIM_REVERSE;
    s.timer = timer(250, 1000, 0);
    EXPECT_EQ(AnimFrameTime(s), 750);
    s.timer.value = 0;
    EXPECT_EQ(AnimFrameTime(s), 999) << "value 0 shows the last moment, not time 1000 (= frame 0)";
    s.timer.flags = CAnimTimer::FINISHED;
    EXPECT_EQ(AnimFrameTime(s), 0);
}

// The timer period is the divisor when rescaling, so 0 has to skip that step. With a period of
// 1000 and no sprite, the 500 is scaled to a length of 0.
TEST(AnimFrameTime, RescaleWithoutSpriteOrPeriodIsSafe) {
    CAnimState s;
    s.drawFlags |= ANIM_RESCALE;
    s.timer = timer(500, 0, 0);
    EXPECT_EQ(AnimFrameTime(s), 500) << "a timer period of 0 leaves the time alone";
    s.timer.period = 1000;
    EXPECT_EQ(AnimFrameTime(s), 0) << "no sprite: its period counts as 0";
}

// Each frame lasts 400 / 4 = 100. Times wrap at the period, so 450 becomes 50 and frame 0.
// Negative times count by their distance from zero: -150 acts like 150 and gives frame 1.
TEST(SpriteFrame, FromTime) {
    struct {
        int t, want;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {399, 3}, {400, 0}, {450, 0}, {-150, 1}, {-1, 0}, {-100, 1}};
    for (auto c : cases)
        EXPECT_EQ(SpriteFrame(c.t, 400, 4), c.want) << "t = " << c.t;
}

// The lowest int is written as a subtraction because 2147483648 does not fit an int. Negating that
// value in int would overflow, so it is tested apart; with 400 frames in 400 units the frame
// number equals the remainder.
TEST(SpriteFrame, ZeroOrBadPeriodShowsTheFirstFrame) {
    for (int t : {0, 1, 500, -500, 2147483647, -2147483647 - 1}) {
        EXPECT_EQ(SpriteFrame(t, 0, 4), 0);
        EXPECT_EQ(SpriteFrame(t, -400, 4), 0) << "never a negative frame";
    }
    EXPECT_EQ(SpriteFrame(-2147483647 - 1, 400, 400), 48) << "the most negative time: 2^31 mod 400 = 48";
}

// A frame of -1 means the timer's current time. Other frames give a time that SpriteFrame maps
// back to the same frame: 2 * 400 / 4 = 200. Passing frames itself gives 390, inside the last
// frame's span of 300 to 399.
TEST(AnimTimeForFrame, FrameArgument) {
    CAnimState s;
    s.frames = 4;
    s.timer = timer(123, 400, 0);
    EXPECT_EQ(AnimTimeForFrame(s, -1), 123);
    EXPECT_EQ(AnimTimeForFrame(s, 4), 390) << "frames itself means the last frame";
    EXPECT_EQ(SpriteFrame(AnimTimeForFrame(s, 4), 400, 4), 3);
    EXPECT_EQ(AnimTimeForFrame(s, 2), 200);
    EXPECT_EQ(SpriteFrame(AnimTimeForFrame(s, 1), 400, 4), 1);
    s.frames = 0;
    EXPECT_EQ(AnimTimeForFrame(s, 2), 0) << "no division by zero frames";
}

// Periods come from animations.xml and may be anywhere in the int range: the times worked
// out from them stay inside it.
TEST(AnimTimeForFrame, PeriodsAtTheEndsOfTheIntRange) {
    constexpr int kMin = -2147483647 - 1, kMax = 2147483647;
    CAnimState s;
    s.frames = 4;
    s.timer = timer(0, kMin, 0);
    EXPECT_EQ(AnimTimeForFrame(s, 4), kMin) << "the last frame of the most negative period";
    EXPECT_EQ(AnimTimeForFrame(s, 2), kMin / 2);
    s.drawFlags |= ANIM_REVERSE;
    EXPECT_EQ(AnimFrameTime(s), kMin);
    s.timer = timer(-5, kMax, 0);
    EXPECT_EQ(AnimFrameTime(s), kMax) << "a reversed time past the largest one";
}

} // namespace
