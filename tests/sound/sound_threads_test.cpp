// The sound thread, the frame loop's update and the audio callback together, on the
// real device (the ThreadSanitizer build runs this).
#include <gtest/gtest.h>

#include "files/ini.h"
#include "platform/clock.h"
#include "sound/sound_internal.h"
#include "sound_test_util.h"

using namespace sndtest;

// ThreadSanitizer is what finds the races here; the one expectation is that sndDone leaves the
// sound system uninitialised. Without a device the whole sequence of calls still runs, and the
// skip comes last.
TEST(SoundThreads, TheUpdateTheSoundThreadAndTheCallbackShareTheEntries) {
    tt::test::ScratchFolder scratch{"snd"};
    std::string dir = scratch.path();
    std::string beep = dir + "/beep.wav", big = dir + "/big.wav";
    writeFile(beep, wavBytes(pcm16(std::vector<int16_t>(2000, 3000))));
    // 600000 samples of 2 bytes make 1200000 bytes, more than the 1048576 of 1 MiB. The cast to 16
    // bits wraps, so the ramp repeats after 65536 samples.
    std::vector<int16_t> ramp(600000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = int16_t(i);
    writeFile(big, wavBytes(pcm16(ramp))); // over 1 MiB: streams on channel 0 too
    std::string ogg = fixture("tone441.ogg");

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool device = sndInit(nullptr);
    sndSetFadePeriod(200);
    const uint32_t until = plat::ticksMs() + 1500;
    int round = 0;
    while (plat::ticksMs() < until) {
        sndTick(0);
        if (round % 3 == 0)
            sndPlay(beep.c_str(), 0);
        // Rounds 0, 40 and 80 start the big WAV and rounds 20, 60 and 100 the Ogg file, so the two
        // sources alternate.
        if (round % 20 == 0)
            musicPlay(round % 40 ? ogg.c_str() : big.c_str(), 8, 1, nullptr);
        if (round % 25 == 0) {
            sSoundEntry* e = sndPlayEx(big.c_str(), 0, 0.5f, -0.5f, 1.0f);
            sndSetVolume(e, 0.8f);
        }
        if (round % 30 == 0)
            sndSetChannelVolume(round % 60 ? 0.7f : 1.0f, 1);
        if (round % 45 == 0) {
            sndSuspendAll(0);
            sndSuspendAll(1);
        }
        if (round % 70 == 0)
            sndDBGOut();
        ++round;
        plat::sleepMs(5);
    }
    musicStop(8);
    // No sndTick call is made during this wait, so the other threads run on without the frame
    // loop.
    plat::sleepMs(300);
    musicStop(0);
    musicRelease();
    sndDone();
    EXPECT_FALSE(sndIsInited());
    if (!device)
        GTEST_SKIP() << "no audio device";
}
