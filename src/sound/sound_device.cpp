// The device side of the sound service: start and stop, the sound thread, the periodic
// update, loading variants into buffers, and the streaming ring with its fades and
// track ends.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "files/ini.h"
#include "platform/audio/audio_output.h"
#include "platform/clock.h"
#include "sound/sound_internal.h"

namespace snd {

namespace {

std::unique_ptr<Mixer> g_ownMixer;
Mixer* g_mixer = nullptr;
bool g_outputOpen = false;

// The sound thread, told to stop through the flag and the condition variable.
std::thread g_thread;
std::mutex g_threadMutex;
std::condition_variable g_threadWake;
bool g_threadStop = false;

uint32_t g_lastTick = 0;

void fillOutput(void* mixer, int16_t* out, uint32_t frames) { static_cast<Mixer*>(mixer)->mix(out, frames); }

void threadMain() {
    plat::audio::raiseThreadPriority();
    std::unique_lock<std::mutex> lk(g_threadMutex);
    while (!g_threadStop) {
        lk.unlock();
        sndTick(1);
        lk.lock();
        g_threadWake.wait_for(lk, std::chrono::milliseconds(100), [] { return g_threadStop; });
    }
}

void startThread() {
    if (g_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> g(g_threadMutex);
        g_threadStop = false;
    }
    g_thread = std::thread(threadMain);
}

void stopThread() {
    if (!g_thread.joinable() || g_thread.get_id() == std::this_thread::get_id())
        return; // not from the sound thread itself (a fade callback): it cannot join itself
    {
        std::lock_guard<std::mutex> g(g_threadMutex);
        g_threadStop = true;
    }
    g_threadWake.notify_all();
    g_thread.join();
}

// Reads count bytes of the variant's track into the ring at offset.
void fill(sSoundVariant& v, uint32_t offset, uint32_t count, bool loop) {
    void *p1, *p2;
    uint32_t n1, n2;
    if (!v.buffer.lock(offset, count, &p1, &n1, &p2, &n2))
        return;
    CFileSND& r = *v.stream;
    r.recordSpans = true;
    for (int part = 0; part < 2; ++part) {
        void* p = part ? p2 : p1;
        uint32_t n = part ? n2 : n1;
        if (!n)
            continue;
        uint32_t got = r.read(p, n, loop);
        for (const CFileSND::Span& s : r.spans) {
            if (s.afterRewind)
                ++v.passesRead;
            v.spans.push_back({v.writePos, s.bytes, s.offset, v.passesRead, s.silence});
            v.writePos += s.bytes;
        }
        if (r.spans.empty())
            v.writePos += got;
    }
    v.buffer.unlock();
}

} // namespace

std::recursive_mutex& lock() {
    static std::recursive_mutex m;
    return m;
}

Mixer* mixer() { return g_mixer; }

bool variantStreams(const sSoundVariant& v) { return v.stream && v.buffer.valid(); }

void loadVariantSound(sSoundVariant& v, int channel, bool loop) {
    v.buffer.release();
    v.stream.reset();
    v.spans.clear();
    v.writePos = 0;
    v.passesRead = v.passPlayed = 0;
    if (!v.file[0] || !g_mixer)
        return;
    std::unique_ptr<CFileSND> reader = sndMakeReader(v.file);
    if (!reader || reader->open(v.file) != 0)
        return;
    const bool streams = reader->dataSize > kStaticLimit || channel == 1;
    if (streams) {
        if (!g_mixer->createBuffer(kStreamBytes, reader->format, v.buffer))
            return;
        v.stream = std::move(reader);
        v.filledLooping = loop;
        fill(v, 0, kStreamBytes, loop);
        return;
    }
    if (!g_mixer->createBuffer(reader->dataSize, reader->format, v.buffer))
        return;
    void *p1, *p2;
    uint32_t n1, n2;
    if (v.buffer.lock(0, v.buffer.size(), &p1, &n1, &p2, &n2)) {
        reader->read(p1, n1, false);
        v.buffer.unlock();
    }
}

void restartStream(sSoundVariant& v, bool loop) {
    if (!variantStreams(v))
        return;
    v.stream->rewind();
    v.writePos = 0;
    v.spans.clear();
    v.passesRead = v.passPlayed = 0;
    v.filledLooping = loop;
    fill(v, 0, kStreamBytes, loop);
}

void streamPosition(sSoundVariant& v, uint32_t playCursor, uint32_t* posInPass, bool* passEnded) {
    // Bytes in the ring not played yet; a ring whose cursor stands on the write position
    // is full (the update keeps it full).
    const uint32_t w = uint32_t(v.writePos % kStreamBytes);
    uint32_t unplayed = (w + kStreamBytes - playCursor % kStreamBytes) % kStreamBytes;
    if (unplayed == 0)
        unplayed = kStreamBytes;
    const uint64_t played = v.writePos >= unplayed ? v.writePos - unplayed : 0;
    // Drop what lies wholly behind the cursor, keeping the span it is in.
    size_t drop = 0;
    while (drop + 1 < v.spans.size() && v.spans[drop].start + v.spans[drop].bytes <= played)
        ++drop;
    v.spans.erase(v.spans.begin(), v.spans.begin() + std::ptrdiff_t(drop));
    const uint32_t size = v.stream->dataSize;
    *passEnded = false;
    *posInPass = 0;
    if (v.spans.empty())
        return;
    const sStreamSpan& s = v.spans.front();
    if (played < s.start)
        return;
    if (s.silence) {
        *passEnded = true;
        *posInPass = size;
    } else {
        uint64_t into = std::min<uint64_t>(played - s.start, s.bytes);
        *posInPass = uint32_t(std::min<uint64_t>(s.offset + into, size));
        if (s.pass != v.passPlayed)
            *passEnded = true;
    }
    v.passPlayed = s.pass;
}

void finishFade(sSoundEntry* e) {
    e->setField(kFadeMask, kFadeShift, uint32_t(e->fadeMode() & ~(kFadeIn | kFadeOut | kFinishOnTime | kFinishOnEnd)));
    e->fadeLeft = 0;
    SoundFadeCallback cb = e->fadeCallback;
    e->fadeCallback = nullptr;
    if (cb)
        cb(e);
    applyVolume(e, e->volume);
}

void fadeAndEnd(sSoundEntry* e, int elapsed, uint32_t posInPass, bool passEnded) {
    Pin pin(e);
    sSoundVariant& v = e->current();
    if (!variantStreams(v) || v.stream->dataSize == 0)
        return;
    const double avg = double(v.stream->format.avgBytesPerSec);
    const double size = double(v.stream->dataSize);
    const double t = double(posInPass % v.stream->dataSize) / avg;
    const double len = size / avg;
    const int period = sndGetFadePeriod();
    const double f = period / 1000.0;
    e->fadeLeft -= elapsed;

    if (passEnded) {
        if (!e->loops())
            sndStop(e);
        if (e->variantCount() > 1) {
            sndStop(e);
            sndSetVolume(e, e->volume);
            pickRandomVariant(e);
            if (e->loops())
                sndStart(e, 1);
        }
        if (e->fadeMode() & kFinishOnEnd)
            finishFade(e);
    }
    const int m = e->fadeMode();
    if ((m & kFinishOnTime) && e->fadeLeft < 0) {
        finishFade(e);
        return;
    }
    if (m & kFadeIn) {
        if (e->fadeLeft <= 0 || e->fadeLeft > period)
            finishFade(e);
        else
            applyVolume(e, e->volume * float(period - e->fadeLeft) / float(period));
        return;
    }
    if (m & kFadeOut) {
        if (e->fadeLeft <= 0 || e->fadeLeft > period) {
            sndStop(e);
            finishFade(e);
        } else {
            applyVolume(e, e->volume * float(e->fadeLeft) / float(period));
        }
        return;
    }
    if ((m & kFadeInPass) && t < f) {
        applyVolume(e, e->volume * float(t / f));
        return;
    }
    if ((m & kFadeOutPass) && t > len - f)
        applyVolume(e, e->volume * float((len - t) / f));
}

namespace {

void streamStep(sSoundEntry* e) {
    sSoundVariant& v = e->current();
    if (!variantStreams(v))
        return;
    uint32_t play = 0, write = 0;
    v.buffer.getCurrentPosition(&play, &write);
    const uint32_t w = uint32_t(v.writePos % kStreamBytes);
    uint32_t free = play >= w ? play - w : play + kStreamBytes - w;
    if (free == 0)
        return;
    uint32_t pos;
    bool ended;
    streamPosition(v, play, &pos, &ended);
    fill(v, w, free, e->loops());
    fadeAndEnd(e, 100, pos, ended);
}

} // namespace

bool initWithMixer(Mixer* m, bool withThread) {
    std::lock_guard<std::recursive_mutex> g(lock());
    if (g_mixer)
        return true;
    g_mixer = m;
    if (withThread)
        startThread();
    return g_mixer != nullptr;
}

} // namespace snd

using namespace snd;

bool sndInit(void*) {
    {
        std::lock_guard<std::recursive_mutex> g(lock());
        if (!g_mixer) {
            g_ownMixer = std::make_unique<Mixer>();
            std::string app = iniGetString("game.ini", "main", "name", "");
            if (!plat::audio::openOutput(fillOutput, g_ownMixer.get(), kOutputRate, g_ownMixer->framesPerBlock(),
                                         app)) {
                g_ownMixer.reset();
                return false; // no device: the game runs silent
            }
            g_outputOpen = true;
            g_mixer = g_ownMixer.get();
        }
    }
    startThread();
    return true;
}

void sndDone() {
    stopThread(); // never with the service lock held: the thread may be waiting for it
    std::lock_guard<std::recursive_mutex> g(lock());
    auto& lib = library();
    for (size_t i = lib.size(); i-- > 0;) {
        sSoundEntry* e = lib[i];
        lib[i] = nullptr;
        if (e)
            freeEntry(e);
    }
    lib.clear();
    resetServiceState();
    if (g_outputOpen)
        plat::audio::closeOutput();
    g_outputOpen = false;
    g_ownMixer.reset();
    g_mixer = nullptr;
    g_lastTick = 0;
}

bool sndIsInited() {
    std::lock_guard<std::recursive_mutex> g(lock());
    return g_mixer != nullptr;
}

void sndTick(int fromThread) {
    std::lock_guard<std::recursive_mutex> g(lock());
    const uint32_t now = plat::ticksMs();
    const uint32_t elapsed = now - g_lastTick;
    if (elapsed < 50 || (fromThread && elapsed < 100))
        return;
    g_lastTick = now;
    auto& lib = library();
    // Callbacks may switch the music or free entries: walk by index and re-check.
    Walk walk;
    for (size_t i = 0; i < lib.size(); ++i) {
        sSoundEntry* e = lib[i];
        if (e && (e->flags & kQuant))
            streamStep(e);
    }
}
