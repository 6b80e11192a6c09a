// The device side of the sound service: start and stop, the sound thread, the periodic
// update, loading variants into buffers, and the streaming ring with its fades and
// track ends.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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

// Scales the frames of one span of a track by the fades of every pass: a fade in over
// the first fade period of the pass, a fade out over its last, full volume in between.
// The share of the fade goes through the game's volume scale, as a timed fade's does.
void applyPassFades(uint8_t* p, const CFileSND& r, uint32_t offset, uint32_t bytes, const sFillRule& rule) {
    const sWaveFormat& f = r.format;
    const uint32_t align = std::max<uint32_t>(f.blockAlign, 1);
    const int64_t total = r.dataSize / align;
    const int64_t window = std::max<int64_t>(int64_t(rule.periodMs) * f.samplesPerSec / 1000, 1);
    const int64_t first = offset / align;
    const uint32_t frames = bytes / align;
    const int channels = std::max<int>(f.channels, 1);
    for (uint32_t j = 0; j < frames; ++j) {
        const int64_t frame = first + j;
        double share;
        if ((rule.passFades & kFadeInPass) && frame < window)
            share = double(frame) / double(window);
        else if ((rule.passFades & kFadeOutPass) && frame >= total - window)
            share = double(total - frame) / double(window);
        else
            continue;
        const double gain = gainOf(volumeToDb(float(share)));
        uint8_t* q = p + size_t(j) * align;
        for (int c = 0; c < channels; ++c) {
            if (f.bitsPerSample == 8) {
                q[c] = uint8_t(128 + std::lround((int(q[c]) - 128) * gain));
            } else {
                const int16_t s = int16_t(uint16_t(q[2 * c] | q[2 * c + 1] << 8));
                const auto scaled = uint16_t(int16_t(std::lround(s * gain)));
                q[2 * c] = uint8_t(scaled);
                q[2 * c + 1] = uint8_t(scaled >> 8);
            }
        }
    }
}

// Reads count bytes of the variant's track into the ring at offset.
void fill(sSoundVariant& v, uint32_t offset, uint32_t count, const sFillRule& rule) {
    void *p1, *p2;
    uint32_t n1, n2;
    if (!v.buffer.lock(offset, count, &p1, &n1, &p2, &n2))
        return;
    CFileSND& r = *v.stream;
    r.recordSpans = true;
    for (int part = 0; part < 2; ++part) {
        auto* p = static_cast<uint8_t*>(part ? p2 : p1);
        uint32_t n = part ? n2 : n1;
        if (!n)
            continue;
        uint32_t got = r.read(p, n, rule.loop);
        for (const CFileSND::Span& s : r.spans) {
            if (s.afterRewind)
                ++v.passesRead;
            v.spans.push_back({v.writePos, s.bytes, s.offset, v.passesRead, s.silence});
            if (rule.passFades && !s.silence)
                applyPassFades(p, r, s.offset, s.bytes, rule);
            p += s.bytes;
            v.writePos += s.bytes;
        }
        if (r.spans.empty())
            v.writePos += got;
    }
    v.buffer.unlock();
}

bool sameFormat(const sWaveFormat& a, const sWaveFormat& b) {
    return a.channels == b.channels && a.bitsPerSample == b.bitsPerSample && a.samplesPerSec == b.samplesPerSec;
}

// The reader of the current ring has reached the end of its track: choose the variant to
// follow. Another one whose format the ring can hold takes over the ring's reader from
// here on (the two variants swap readers until the play cursor gets there).
void chooseNextTrack(sSoundEntry* e) {
    if (e->nextVariant >= 0)
        return; // a switch is still on its way to the play cursor: the track goes round
    const int next = int(randomVariant(e));
    if (next == e->variantIndex())
        return;
    sSoundVariant& v = e->current();
    sSoundVariant& n = e->variants[size_t(next)];
    e->nextVariant = next;
    e->ringFollows = variantStreams(n) && sameFormat(n.stream->format, v.stream->format);
    if (!e->ringFollows)
        return;
    std::swap(v.stream, n.stream);
    v.stream->rewind();
    ++v.passesRead;
}

// Refills the free part of a playing stream's ring.
void fillStream(sSoundEntry* e, uint32_t offset, uint32_t count) {
    sSoundVariant& v = e->current();
    const sFillRule rule = fillRuleFor(e);
    if (!rule.loop || e->variantCount() < 2) {
        fill(v, offset, count, rule);
        return;
    }
    // Several variants: each read stops at the end of the track, where the next one
    // is chosen; a track that goes round again wraps inside the read.
    while (count > 0) {
        if (v.stream->readPos >= v.stream->dataSize)
            chooseNextTrack(e);
        const uint32_t left = v.stream->dataSize - std::min(v.stream->readPos, v.stream->dataSize);
        const uint32_t n = std::min(count, left ? left : v.stream->dataSize);
        if (n == 0)
            return;
        fill(v, offset, n, rule);
        offset = (offset + n) % kStreamBytes;
        count -= n;
    }
}

// The play cursor has reached the track the ring went on with: that variant becomes the
// current one and takes the playing ring; the one before gets its own ring back, ready at
// its start.
void switchToNextVariant(sSoundEntry* e) {
    const int next = e->nextVariant;
    e->nextVariant = -1;
    if (!e->ringFollows) {
        sndStop(e);
        sndSetVolume(e, e->volume);
        e->setField(kVariantMask, kVariantShift, uint32_t(next));
        sndStart(e, 1);
        return;
    }
    sSoundVariant& from = e->current();
    sSoundVariant& to = e->variants[size_t(next)];
    std::swap(from.buffer, to.buffer);
    std::swap(from.stream, to.stream);
    std::swap(from.writePos, to.writePos);
    std::swap(from.spans, to.spans);
    std::swap(from.passesRead, to.passesRead);
    std::swap(from.passPlayed, to.passPlayed);
    std::swap(from.filledFor, to.filledFor);
    e->setField(kVariantMask, kVariantShift, uint32_t(next));
    sndSetVolume(e, e->volume);
    restartStream(from, fillRuleFor(e));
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
    std::unique_ptr<CFileSND> reader = sndOpenReader(v.file);
    if (!reader)
        return;
    // The size the file holds decides, not what it comes to once converted.
    const bool streams = reader->fileBytes > kStaticLimit || channel == 1;
    if (streams) {
        if (!g_mixer->createBuffer(kStreamBytes, reader->format, v.buffer))
            return;
        v.stream = std::move(reader);
        v.filledFor = sFillRule{loop, 0, 0};
        fill(v, 0, kStreamBytes, v.filledFor);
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

sFillRule fillRuleFor(const sSoundEntry* e) {
    const int m = e->fadeMode();
    // A timed fade has the volume to itself while it runs.
    const int passFades = (m & (kFadeIn | kFadeOut)) ? 0 : m & (kFadeInPass | kFadeOutPass);
    return {e->loops(), passFades, passFades ? sndGetFadePeriod() : 0};
}

void restartStream(sSoundVariant& v, const sFillRule& rule) {
    if (!variantStreams(v))
        return;
    v.stream->rewind();
    v.writePos = 0;
    v.spans.clear();
    v.passesRead = v.passPlayed = 0;
    v.filledFor = rule;
    fill(v, 0, kStreamBytes, rule);
}

void cancelNextVariant(sSoundEntry* e) {
    if (e->nextVariant < 0)
        return;
    if (e->ringFollows)
        std::swap(e->current().stream, e->variants[size_t(e->nextVariant)].stream);
    e->nextVariant = -1;
}

bool streamPassEnded(sSoundVariant& v, uint32_t playCursor) {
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
    if (v.spans.empty() || played < v.spans.front().start)
        return false;
    const sStreamSpan& s = v.spans.front();
    // Silence after the data is the end of a stream that does not loop.
    const bool ended = s.silence || s.pass != v.passPlayed;
    v.passPlayed = s.pass;
    return ended;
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

void fadeAndEnd(sSoundEntry* e, int elapsed, bool passEnded) {
    Pin pin(e);
    sSoundVariant& v = e->current();
    if (!variantStreams(v) || v.stream->dataSize == 0)
        return;
    const int period = sndGetFadePeriod();
    e->fadeLeft -= elapsed;

    if (passEnded) {
        if (!e->loops())
            sndStop(e);
        if (e->variantCount() > 1) {
            if (!e->loops()) {
                sndSetVolume(e, e->volume);
                pickRandomVariant(e);
            } else if (e->nextVariant >= 0) {
                switchToNextVariant(e);
            }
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
    }
    // The fades of every pass are already in the samples (see fill).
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
    bool ended = streamPassEnded(v, play);
    fillStream(e, w, free);
    fadeAndEnd(e, 100, ended);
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
    waitForScriptsAhead();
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
