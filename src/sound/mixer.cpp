#include "sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace snd {

// createBuffer makes data exactly frames * blockAlign bytes long and refuses zero frames. Reading
// any frame below frames, and the modulo operations on the length, depend on that.
struct Samples {
    std::vector<uint8_t> data;
    PcmFormat format;
    uint32_t frames = 0;
};

struct Voice {
    std::shared_ptr<Samples> samples;
    // kStatusPlaying and kStatusLooping: changed under the mixer's mutex, read without it
    // by status(), so that the game can ask about hundreds of one-shots per frame without
    // waiting for a mix in progress.
    std::atomic<uint32_t> state{0};
    // Everything below is guarded by the mixer's mutex.
    size_t slot = 0; // index in the mixer's list
    // Only compared and handed back here, never followed.
    const void* owner = nullptr;
    uint64_t startedAs = 0; // the mixer's count of starts when this voice last started
    // The upper 32 bits are the frame and the lower 32 the fraction: frame 1.5 is 0x180000000.
    uint64_t pos = 0;       // frame position, 32.32 fixed point
    uint64_t step = 0;      // frames per output frame, 32.32
    int volume = 0;
    int pan = 0;
    uint32_t frequency = 0;
    int32_t gainL = 65536, gainR = 65536;

    // As new, for a buffer that takes it from the mixer's spares.
    void reset() {
        samples.reset();
        state.store(0, std::memory_order_relaxed);
        slot = 0;
        owner = nullptr;
        startedAs = pos = step = 0;
        volume = pan = 0;
        frequency = 0;
        gainL = gainR = 65536;
    }

    bool playing() const { return state.load(std::memory_order_relaxed) & kStatusPlaying; }
    bool looping() const { return state.load(std::memory_order_relaxed) & kStatusLooping; }
};

namespace {

// Widened before the shift, which would not fit in 32 bits. 22050 Hz gives 0x80000000, half a
// frame for each output frame.
uint64_t stepFor(uint32_t hz) { return (uint64_t(hz) << 32) / kOutputRate; }

void updateGains(Voice& v) { channelGains(v.volume, v.pan, &v.gainL, &v.gainR); }

inline void frameAt(const Samples& s, uint32_t f, int32_t* l, int32_t* r) {
    const uint8_t* p = s.data.data() + size_t(f) * s.format.blockAlign;
    // 8-bit samples are unsigned around 128 and are brought to the 16-bit range: 0 becomes -32768,
    // 128 becomes 0 and 255 becomes 32512. 16-bit ones are read low byte first, and a mono sample
    // goes to both sides.
    if (s.format.bitsPerSample == 8) {
        *l = (int32_t(p[0]) - 128) * 256;
        *r = s.format.channels == 2 ? (int32_t(p[1]) - 128) * 256 : *l;
    } else {
        *l = int16_t(uint16_t(p[0] | (p[1] << 8)));
        *r = s.format.channels == 2 ? int16_t(uint16_t(p[2] | (p[3] << 8))) : *l;
    }
}

// Adds one voice into the accumulator; returns false when it reached its natural end.
bool mixVoice(Voice& v, int32_t* acc, uint32_t frames) {
    const Samples& s = *v.samples;
    const bool looping = v.looping();
    const uint32_t n = s.frames;
    const uint64_t end = uint64_t(n) << 32;
    const int64_t gl = v.gainL, gr = v.gainR;
    // At exactly one frame per output frame the samples are taken as they are; a fraction left
    // from an earlier frequency is then ignored.
    const bool exact = v.step == (uint64_t(1) << 32);
    uint64_t pos = v.pos;
    for (uint32_t i = 0; i < frames; ++i) {
        // Tested before the read, so f stays below n.
        if (pos >= end) {
            if (!looping) {
                // Back to the start, so that the next play() begins there. What was already added
                // to the block stays.
                v.pos = 0;
                return false;
            }
            // The modulo keeps the overshoot, so a loop doesn't drift: position 100.25 in a sound
            // of 100 frames becomes 0.25.
            pos %= end;
        }
        const uint32_t f = uint32_t(pos >> 32);
        int32_t l, r;
        frameAt(s, f, &l, &r);
        if (!exact) {
            const uint32_t frac = uint32_t(pos) >> 16; // 0 ... 65535
            if (frac) {
                // After the last frame a looping voice blends towards frame 0, and any other
                // towards silence, the zeros set here.
                int32_t l2 = 0, r2 = 0;
                uint32_t next = f + 1;
                if (next >= n)
                    next = looping ? 0 : n;
                if (next < n)
                    frameAt(s, next, &l2, &r2);
                // Halfway between 1000 and 2000, frac is 32768 and 500 is added. The difference
                // times frac can exceed 32 bits, hence the wider product.
                l += int32_t((int64_t(l2 - l) * frac) >> 16);
                r += int32_t((int64_t(r2 - r) * frac) >> 16);
            }
        }
        // The gains are at most 65536, so one voice adds at most 32768 in size and the 32-bit sum
        // has room for many loud voices.
        acc[2 * i] += int32_t((l * gl) >> 16);
        acc[2 * i + 1] += int32_t((r * gr) >> 16);
        pos += v.step;
    }
    // An end reached exactly with the block counts now, not in the next one, and the stored
    // position stays below the end.
    if (pos >= end) {
        if (!looping) {
            v.pos = 0;
            return false;
        }
        pos %= end;
    }
    v.pos = pos;
    return true;
}

// Moves a voice on as mixVoice does, without adding it to the output.
bool advanceVoice(Voice& v, uint32_t frames) {
    // One multiplication replaces the loop of mixVoice and comes to the same position and the same
    // end, so an unheard voice is at the right place when it is heard again.
    const uint64_t end = uint64_t(v.samples->frames) << 32;
    uint64_t pos = v.pos + uint64_t(frames) * v.step;
    if (pos >= end) {
        if (!v.looping()) {
            v.pos = 0;
            return false;
        }
        pos %= end;
    }
    v.pos = pos;
    return true;
}

} // namespace

double gainOf(int v) {
    if (v <= kVolumeSilent)
        return 0.0;
    if (v >= 0)
        return 1.0;
    // -2000 gives 0.1, and -600 about half.
    return std::pow(10.0, v / 2000.0);
}

void channelGains(int volume, int pan, int32_t* left, int32_t* right) {
    // Pan only ever lowers the opposite side. Volume -1000 with pan 2000 gives -3000 on the left
    // and -1000 on the right, gains of 2072 and 20724.
    int attL = volume - std::max(0, pan);
    int attR = volume + std::min(0, pan);
    *left = int32_t(std::lround(gainOf(attL) * 65536.0));
    *right = int32_t(std::lround(gainOf(attR) * 65536.0));
}

// --- SoundBuffer ------------------------------------------------------------------------

SoundBuffer::SoundBuffer(SoundBuffer&& o) noexcept : mixer_(o.mixer_), voice_(std::move(o.voice_)) {
    // The emptied buffer has neither mixer nor voice, so its destructor has nothing to remove.
    o.mixer_ = nullptr;
}

SoundBuffer& SoundBuffer::operator=(SoundBuffer&& o) noexcept {
    if (this != &o) {
        // The voice held so far must leave the mixer first; once the handle is overwritten,
        // nothing could stop it.
        release();
        mixer_ = o.mixer_;
        voice_ = std::move(o.voice_);
        o.mixer_ = nullptr;
    }
    return *this;
}

void SoundBuffer::release() {
    if (voice_ && mixer_)
        mixer_->removeVoice(std::move(voice_));
    voice_.reset();
    mixer_ = nullptr;
}

bool SoundBuffer::duplicate(SoundBuffer& out) const {
    out.release();
    if (!voice_)
        return false;
    std::shared_ptr<Voice> v;
    {
        std::lock_guard<std::mutex> g(mixer_->mutex_);
        v = mixer_->spareVoice();
        v->samples = voice_->samples;
        v->volume = voice_->volume;
        v->pan = voice_->pan;
        v->frequency = voice_->frequency;
        v->step = voice_->step;
        v->gainL = voice_->gainL;
        v->gainR = voice_->gainR;
    }
    mixer_->addVoice(v);
    out.mixer_ = mixer_;
    out.voice_ = std::move(v);
    return true;
}

void SoundBuffer::setVolume(int hundredthsDb) {
    if (!voice_)
        return;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    voice_->volume = std::clamp(hundredthsDb, kVolumeSilent, 0);
    updateGains(*voice_);
}

void SoundBuffer::setPan(int pan) {
    if (!voice_)
        return;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    voice_->pan = std::clamp(pan, kPanLeft, kPanRight);
    updateGains(*voice_);
}

void SoundBuffer::setFrequency(uint32_t hz) {
    if (!voice_)
        return;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    voice_->frequency = std::clamp(hz, kFrequencyMin, kFrequencyMax);
    // The position is left alone, so a playing sound changes pitch from where it is.
    voice_->step = stepFor(voice_->frequency);
}

int SoundBuffer::volume() const {
    if (!voice_)
        return kVolumeSilent;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    return voice_->volume;
}

int SoundBuffer::pan() const {
    if (!voice_)
        return 0;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    return voice_->pan;
}

uint32_t SoundBuffer::frequency() const {
    if (!voice_)
        return 0;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    return voice_->frequency;
}

void SoundBuffer::play(bool loop) {
    if (!voice_)
        return;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    // Only a real start gets a new number: play() on a playing buffer doesn't move it up among the
    // newest of its sound.
    if (!voice_->playing())
        voice_->startedAs = ++mixer_->starts_;
    // Both flags are written at once, so play(false) on a looping buffer lets it run to its end
    // and stop.
    voice_->state.store(kStatusPlaying | (loop ? kStatusLooping : 0), std::memory_order_release);
}

void SoundBuffer::setOwner(const void* owner) {
    if (!voice_)
        return;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    voice_->owner = owner;
}

void SoundBuffer::stop() {
    if (!voice_)
        return;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    mixer_->stopVoice(*voice_);
}

void SoundBuffer::setCurrentPosition(uint32_t bytes) {
    if (!voice_)
        return;
    std::lock_guard<std::mutex> g(mixer_->mutex_);
    const Samples& s = *voice_->samples;
    // Rounded down to a whole frame: with 4-byte frames, byte 10 is frame 2. A place at or past
    // the end means the start.
    uint32_t f = bytes / s.format.blockAlign;
    voice_->pos = f < s.frames ? uint64_t(f) << 32 : 0;
}

void SoundBuffer::getCurrentPosition(uint32_t* play, uint32_t* write) const {
    uint32_t p = 0, w = 0;
    if (voice_) {
        std::lock_guard<std::mutex> g(mixer_->mutex_);
        const Samples& s = *voice_->samples;
        uint32_t f = uint32_t(voice_->pos >> 32);
        p = f * s.format.blockAlign;
        // One output block measured in the buffer's own frames: 1024 output frames at half a frame
        // each are 512 ahead, wrapped at the end of the buffer.
        uint64_t ahead = (uint64_t(mixer_->framesPerBlock_) * voice_->step) >> 32;
        w = uint32_t((f + ahead) % s.frames) * s.format.blockAlign;
    }
    if (play)
        *play = p;
    if (write)
        *write = w;
}

uint32_t SoundBuffer::status() const { return voice_ ? voice_->state.load(std::memory_order_acquire) : 0; }

bool SoundBuffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2) {
    *part1 = *part2 = nullptr;
    *size1 = *size2 = 0;
    if (!voice_)
        return false;
    // Duplicates share these samples, so writing here changes what they play too. In a buffer of
    // 1000 bytes, 300 bytes from offset 900 come as 100 at the end and 200 at the start.
    Samples& s = *voice_->samples;
    const uint32_t total = uint32_t(s.data.size());
    if (total == 0 || bytes > total || offset >= total)
        return false;
    *part1 = s.data.data() + offset;
    *size1 = std::min(bytes, total - offset);
    if (*size1 < bytes) {
        *part2 = s.data.data();
        *size2 = bytes - *size1;
    }
    return true;
}

void SoundBuffer::unlock() {
    // Publishes the written samples to the output thread.
    if (voice_)
        std::lock_guard<std::mutex> g(mixer_->mutex_);
}

uint32_t SoundBuffer::size() const { return voice_ ? uint32_t(voice_->samples->data.size()) : 0; }

PcmFormat SoundBuffer::format() const { return voice_ ? voice_->samples->format : PcmFormat{}; }

// --- Mixer ------------------------------------------------------------------------------

Mixer::Mixer(uint32_t framesPerBlock) : framesPerBlock_(framesPerBlock) {
    // Room for four stereo blocks, so mix() has to allocate only when asked for more than that.
    accum_.resize(size_t(std::max(framesPerBlock, 1u)) * 2 * 4);
    stoppedOwners_.reserve(256); // so that the output's callback seldom allocates
}

Mixer::~Mixer() = default;

bool Mixer::createBuffer(uint32_t bytes, const PcmFormat& format, SoundBuffer& out) {
    out.release();
    if (format.formatTag != 1 || (format.channels != 1 && format.channels != 2) ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16))
        return false;
    auto s = std::make_shared<Samples>();
    s->format = format;
    s->format.blockAlign = uint16_t(format.channels * format.bitsPerSample / 8);
    s->format.avgBytesPerSec = format.samplesPerSec * s->format.blockAlign;
    s->frames = bytes / s->format.blockAlign;
    if (s->frames == 0)
        return false;
    // 8-bit silence is 128, 16-bit silence is 0.
    s->data.assign(size_t(s->frames) * s->format.blockAlign, format.bitsPerSample == 8 ? 128 : 0);
    std::shared_ptr<Voice> v;
    {
        std::lock_guard<std::mutex> g(mutex_);
        v = spareVoice();
    }
    v->samples = std::move(s);
    v->frequency = std::clamp(format.samplesPerSec, kFrequencyMin, kFrequencyMax);
    v->step = stepFor(v->frequency);
    updateGains(*v);
    addVoice(v);
    out.mixer_ = this;
    out.voice_ = std::move(v);
    return true;
}

void Mixer::addVoice(const std::shared_ptr<Voice>& v) {
    std::lock_guard<std::mutex> g(mutex_);
    // Each listed voice knows its own index, which lets removeVoice find it without a search.
    v->slot = voices_.size();
    voices_.push_back(v);
}

void Mixer::removeVoice(std::shared_ptr<Voice> v) {
    std::lock_guard<std::mutex> g(mutex_);
    stopVoice(*v);
    const size_t i = v->slot;
    voices_[i] = std::move(voices_.back());
    voices_[i]->slot = i;
    voices_.pop_back();
    // Nobody else holds it now: kept for the next buffer, without its samples, which go
    // when their last buffer does.
    if (v.use_count() == 1 && spareVoices_.size() < kSpareVoices) {
        v->reset();
        spareVoices_.push_back(std::move(v));
    }
}

std::shared_ptr<Voice> Mixer::spareVoice() {
    if (spareVoices_.empty())
        return std::make_shared<Voice>();
    std::shared_ptr<Voice> v = std::move(spareVoices_.back());
    spareVoices_.pop_back();
    return v;
}

void Mixer::stopVoice(Voice& v) {
    // A voice that already stopped isn't reported a second time. The position is not touched here,
    // which is why stop() keeps it.
    if (!v.playing())
        return;
    v.state.store(0, std::memory_order_release);
    if (v.owner)
        stoppedOwners_.push_back(v.owner);
}

void Mixer::takeStopped(std::vector<const void*>& owners) {
    owners.clear();
    std::lock_guard<std::mutex> g(mutex_);
    // The caller's emptied vector becomes the next list, so its memory is reused and the mutex is
    // held only for the swap.
    owners.swap(stoppedOwners_);
}

void Mixer::forgetOwner(const void* owner) {
    // Clears only stops already noted. A playing voice that still names this owner would report it
    // again, so release such buffers or change their owner first.
    std::lock_guard<std::mutex> g(mutex_);
    stoppedOwners_.erase(std::remove(stoppedOwners_.begin(), stoppedOwners_.end(), owner), stoppedOwners_.end());
}

size_t Mixer::voiceCount() const {
    std::lock_guard<std::mutex> g(mutex_);
    return voices_.size();
}

void Mixer::mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> g(mutex_);
    if (accum_.size() < size_t(frames) * 2)
        accum_.resize(size_t(frames) * 2);
    int32_t* acc = accum_.data();
    std::memset(acc, 0, size_t(frames) * 2 * sizeof(int32_t));
    // The playing voices by sound, the newest start first: of one sound only the newest
    // kMaxVoicesOfOneSound are heard.
    // The keys sit in the list itself, so that the sort does not visit each voice.
    playing_.clear();
    for (auto& vp : voices_)
        if (vp->playing())
            playing_.push_back({vp->samples.get(), vp->startedAs, vp.get()});
    std::sort(playing_.begin(), playing_.end(), [](const PlayingVoice& a, const PlayingVoice& b) {
        return a.samples != b.samples ? a.samples < b.samples : a.startedAs > b.startedAs;
    });
    size_t heardOfThisSound = 0;
    for (size_t i = 0; i < playing_.size(); ++i) {
        Voice& v = *playing_[i].voice;
        heardOfThisSound = i > 0 && playing_[i - 1].samples == playing_[i].samples ? heardOfThisSound + 1 : 1;
        // A voice heard at a gain of nothing moves on as an unheard one does.
        const bool heard = heardOfThisSound <= kMaxVoicesOfOneSound && (v.gainL | v.gainR) != 0;
        const bool goesOn = heard ? mixVoice(v, acc, frames) : advanceVoice(v, frames);
        if (!goesOn)
            stopVoice(v);
    }
    for (size_t i = 0; i < size_t(frames) * 2; ++i)
        out[i] = int16_t(std::clamp(acc[i], -32768, 32767));
}

} // namespace snd
