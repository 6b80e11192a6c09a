#pragma once
// The game's mixer: sound buffers with the behaviour the sound service was built around
// (volume in hundredths of a decibel, pan, frequency, looping play, duplicates that share
// their samples, locks that wrap in two parts), mixed by our own mixer into the output.
//
// Threads: the sound service calls the buffer operations from the main thread and the
// sound thread; the audio output's callback only calls Mixer::mix. Both take the mixer's mutex,
// briefly, except status(), which reads an atomic that the mutex's holders publish, so
// that asking whether a sound still plays never waits for a mix. lock() hands out
// pointers straight into the sample memory without the mutex: a streaming buffer is only
// ever written behind its play cursor, where the mixer does not read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace snd {

struct PcmFormat {
    uint16_t formatTag = 1; // 1 = PCM
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
};

// The output format: 44100 Hz, 16-bit signed, stereo.
inline constexpr uint32_t kOutputRate = 44100;

inline constexpr int kVolumeSilent = -10000; // hundredths of a decibel
inline constexpr int kPanLeft = -10000;
inline constexpr int kPanRight = 10000;
inline constexpr uint32_t kFrequencyMin = 100;
inline constexpr uint32_t kFrequencyMax = 200000;

// Of the buffers that share one sound's samples (duplicates), only the ones started last
// are heard, this many: the others play on unheard, and end when they would have. A
// player hears no difference between eight and twenty of the same footstep, and the
// mix stays short when a level runs at many times its speed.
inline constexpr size_t kMaxVoicesOfOneSound = 8;

inline constexpr uint32_t kStatusPlaying = 1;
inline constexpr uint32_t kStatusLost = 2;
inline constexpr uint32_t kStatusLooping = 4;

// Linear gain of an attenuation in hundredths of a decibel: 10^(v/2000); exactly 0 at
// -10000 and below.
double gainOf(int hundredthsDb);
// The Q16 gains (65536 = unity) that a volume and a pan give the left and right channel.
void channelGains(int volume, int pan, int32_t* left, int32_t* right);

class Mixer;
struct Voice;

// One buffer (a voice of the mixer). Movable, not copyable; released on destruction.
class SoundBuffer {
public:
    SoundBuffer() = default;
    ~SoundBuffer() { release(); }
    SoundBuffer(SoundBuffer&& o) noexcept;
    SoundBuffer& operator=(SoundBuffer&& o) noexcept;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    bool valid() const { return voice_ != nullptr; }
    // A new buffer on the same samples: same format, volume, pan and frequency, stopped
    // at position 0, with a state of its own.
    bool duplicate(SoundBuffer& out) const;

    void setVolume(int hundredthsDb); // -10000 ... 0
    void setPan(int pan);             // -10000 (left only) ... 10000 (right only)
    void setFrequency(uint32_t hz);   // 100 ... 200000
    int volume() const;
    int pan() const;
    uint32_t frequency() const;

    // Starts at the current position; on a playing buffer only the loop flag changes.
    void play(bool loop);
    // Stops and keeps the position.
    void stop();
    // Whom to name in Mixer::takeStopped when this buffer stops; none at first.
    void setOwner(const void* owner);
    void setCurrentPosition(uint32_t bytes);
    // Play cursor in bytes of the buffer's own format; the write cursor runs one output
    // block ahead of it.
    void getCurrentPosition(uint32_t* play, uint32_t* write) const;
    // kStatusPlaying, kStatusLooping; without the mixer's mutex.
    uint32_t status() const;
    bool restore() { return true; } // buffers are never lost here

    // The range [offset, offset + bytes) of the buffer, in at most two parts when it
    // wraps at the end. Fails for an empty buffer or a range larger than the buffer.
    bool lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2);
    void unlock();

    uint32_t size() const;
    PcmFormat format() const;
    void release();

private:
    friend class Mixer;
    Mixer* mixer_ = nullptr;
    std::shared_ptr<Voice> voice_;
};

// Mixes the playing buffers. mix() is a pure function of the buffers' state: tests call
// it directly and check the output sample by sample.
class Mixer {
public:
    explicit Mixer(uint32_t framesPerBlock = 1024);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // bytes are rounded down to whole frames; zero frames, or a format that is not 8- or
    // 16-bit PCM with one or two channels, fails.
    bool createBuffer(uint32_t bytes, const PcmFormat& format, SoundBuffer& out);

    // Adds the playing buffers (of one sound the newest kMaxVoicesOfOneSound) into frames
    // stereo frames (interleaved, 16-bit), clamped.
    void mix(int16_t* out, uint32_t frames);

    size_t voiceCount() const;
    // The owners (SoundBuffer::setOwner) of the buffers that stopped playing since the
    // last call (at their natural end, by stop(), or released while playing), once per
    // stop, oldest first. Whoever found their buffers playing need to ask only these
    // owners' ones again.
    void takeStopped(std::vector<const void*>& owners);
    // Drops an owner that goes away from the stops not taken yet.
    void forgetOwner(const void* owner);
    uint32_t framesPerBlock() const { return framesPerBlock_; }

private:
    friend class SoundBuffer;
    void addVoice(const std::shared_ptr<Voice>& v);
    void removeVoice(std::shared_ptr<Voice> v);
    std::shared_ptr<Voice> spareVoice(); // under the mutex
    void stopVoice(Voice& v);            // under the mutex

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    // Released voices kept for new buffers: a sound played over and over (footsteps)
    // allocates none once the crowd is out.
    static constexpr size_t kSpareVoices = 4096;
    std::vector<std::shared_ptr<Voice>> spareVoices_;
    struct PlayingVoice {
        const void* samples;
        uint64_t startedAs;
        Voice* voice;
    };
    std::vector<PlayingVoice> playing_;      // mix()'s own list, kept for its memory
    uint64_t starts_ = 0;                    // under the mutex
    std::vector<const void*> stoppedOwners_; // under the mutex
    std::vector<int32_t> accum_;
    uint32_t framesPerBlock_;
};

} // namespace snd
