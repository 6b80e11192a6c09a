#pragma once
// The sound service's own data: entries, variants and the module state shared by the
// script, playback and streaming code. Tests look at it too.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/fs.h"
#include "sound/mixer.h"
#include "sound/sound.h"
#include "sound/sound_file.h"

// Sound names compare like file names: ASCII case ignored, '\\' and '/' alike.
inline bool sameSoundName(const char* a, const char* b) { return plat::sameFileName(a ? a : "", b ? b : ""); }

namespace snd {

enum : uint32_t {
    kIsPlay = 1u << 0,
    kLoop = 1u << 1,
    kChannelShift = 2,
    kChannelMask = 3u << 2,
    kQuant = 1u << 4,
    kAuto = 1u << 5,
    kFadeShift = 6,
    kFadeMask = 63u << 6,
    kVariantShift = 12,
    kVariantMask = 15u << 12,
    kCountShift = 16,
    kCountMask = 15u << 16,
    kPaused = 1u << 20,
    kOnce = 1u << 21,
};

enum : int { kFadeInPass = 1, kFadeOutPass = 2, kFadeIn = 4, kFadeOut = 8, kFinishOnTime = 16, kFinishOnEnd = 32 };

inline constexpr uint32_t kStreamBytes = 0x20000;
inline constexpr uint32_t kStaticLimit = 1048576;
inline constexpr const char* kSoundsScript = "data/snd/sounds.ini";
inline constexpr const char* kMusicScript = "data/snd/music.ini";

// Which part of the track the bytes of a stream buffer hold, from the start of the
// stream on (oldest first, the ones behind the play cursor are dropped).
struct sStreamSpan {
    uint64_t start; // in bytes written since the stream (re)started
    uint32_t bytes;
    uint32_t offset; // into the track's data
    uint32_t pass;   // how many track ends the reader had passed when these bytes were read
    bool silence;
};

// What a stream's ring was filled for: the loop flag, and the fades of every pass, which
// are written into the samples as they are read so that they follow the track to the
// sample wherever the update's ticks fall.
// Whether the library holds an entry of that name (a script's section) on the channel.
bool hasEntry(const char* name, int channel);

struct sFillRule {
    bool loop = false;
    int passFades = 0; // kFadeInPass | kFadeOutPass
    int periodMs = 0;
    bool operator==(const sFillRule&) const = default;
};

} // namespace snd

struct sSoundVariant {
    int32_t r = 0;
    char file[64] = {};
    float minvolume = 0, maxvolume = 1, minfrq = 0, maxfrq = 1, pan = 0;
    snd::SoundBuffer buffer;
    std::unique_ptr<CFileSND> stream; // kept while the variant streams
    uint64_t writePos = 0;            // bytes written since the stream (re)started
    // Streaming bookkeeping (see sStreamSpan).
    std::vector<snd::sStreamSpan> spans;
    uint32_t passesRead = 0;
    uint32_t passPlayed = 0;
    snd::sFillRule filledFor; // the rule the ring was last filled with from the start
};

struct sSoundEntry {
    uint32_t flags = 0;
    float volume = 1.0f;
    char name[64] = {};
    int32_t fadeLeft = 0;
    SoundFadeCallback fadeCallback = nullptr;
    // A looping stream with several variants goes on in its ring with the next variant's
    // track where the reader reached the end of the current one; nextVariant is that
    // variant until the play cursor gets there (-1: none). ringFollows is false when the
    // next track's format differs, and the switch waits for the end of the pass.
    int nextVariant = -1;
    bool ringFollows = false;
    bool unchecked = false;              // listed for the clean-up to look at
    std::vector<sSoundVariant> variants; // 1, or 8 for an entry built from "name%d"

    int channel() const { return int((flags & snd::kChannelMask) >> snd::kChannelShift); }
    bool loops() const { return flags & snd::kLoop; }
    bool once() const { return flags & snd::kOnce; }
    int fadeMode() const { return int((flags & snd::kFadeMask) >> snd::kFadeShift); }
    int variantIndex() const { return int((flags & snd::kVariantMask) >> snd::kVariantShift); }
    int variantCount() const { return int((flags & snd::kCountMask) >> snd::kCountShift); }
    sSoundVariant& current() { return variants[size_t(variantIndex()) < variants.size() ? variantIndex() : 0]; }
    void setBits(uint32_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }
    void setField(uint32_t mask, int shift, uint32_t v) { flags = (flags & ~mask) | ((v << shift) & mask); }
};

namespace snd {

// The service lock: taken by every operation and by the update. Recursive, because fade
// callbacks run inside the update and call sound operations.
std::recursive_mutex& lock();
std::vector<sSoundEntry*>& library();
Mixer* mixer(); // null without a device
// Waits for the scripts sndGameSetUpAhead loads, if it was called.
void waitForScriptsAhead();

// Volume level 0 ... 1 in hundredths of a decibel, and a pan -1 ... 1 in pan units.
int volumeToDb(float level);
int panToUnits(float q);

// The library's own random numbers for the choice of variant.
uint32_t nextRandom();
void seedRandom(uint32_t state);
uint32_t randomVariant(const sSoundEntry* e);
void pickRandomVariant(sSoundEntry* e);

// Applies a volume (the entry's, or a fade's) to the current variant's buffer.
void applyVolume(sSoundEntry* e, float volume);
void loadVariantSound(sSoundVariant& v, int channel, bool loop);
bool variantStreams(const sSoundVariant& v);
// The fill rule an entry's stream follows now.
sFillRule fillRuleFor(const sSoundEntry* e);
// Stream restart: rewound reader, write position 0, the whole ring refilled.
void restartStream(sSoundVariant& v, const sFillRule& rule);
// Drops a next variant the ring has started on (a stop, or the loop switched off).
void cancelNextVariant(sSoundEntry* e);
// Whether the play cursor has passed the end of a pass since the last call.
bool streamPassEnded(sSoundVariant& v, uint32_t playCursor);
void fadeAndEnd(sSoundEntry* e, int elapsed, bool passEnded);
void finishFade(sSoundEntry* e);
void freeEntry(sSoundEntry* e);
void cleanUp();
// Entries being worked on by the update or sndStart; the clean-up leaves them alone.
struct Pin {
    explicit Pin(sSoundEntry* e);
    ~Pin();
};
// While a Walk lives, freed entries leave empty slots, so indices stay valid; the
// library is compacted when the last one ends.
struct Walk {
    Walk();
    ~Walk();
};
void forgetMusic(sSoundEntry* e);
void resetServiceState();

// Test seam: the window width and "pan_factor" for soundPanForX.
void setPanSettings(int width, float factor);
// Test seam: runs the service on a mixer the caller drives (no output device), with or
// without the sound thread.
bool initWithMixer(Mixer* mixer, bool startThread);

} // namespace snd
