// The sound library: entries built from the sound scripts, copies for playing, the
// play, stop, volume and pan operations, and the dump for the log.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "files/ini.h"
#include "files/log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "sound/sound_internal.h"

namespace snd {

namespace {

std::vector<sSoundEntry*> g_lib;
float g_channelVolume[4] = {1, 1, 1, 1};
int g_fadePeriod = 1000;
uint32_t g_random = 125423;
uint32_t g_jitterRandom = 125423; // the jitter of varied plays, apart from the choice of variants
std::vector<sSoundEntry*> g_pinned;
int g_walking = 0; // > 0 while a loop walks the library by index
bool g_panRead = false;
float g_panFactor = 1.0f;
int g_panWidth = 0;

// The clean-up looks only at entries that may have finished since it last looked: those
// whose buffer stopped (the mixer names them, see ownBuffers), and those that got bAuto
// or another current variant, noted in g_unchecked. Every other bAuto entry was found
// playing and still plays. At full speed hundreds of one-shots play at once, and a play
// looks at a few entries instead of all of them.
std::vector<sSoundEntry*> g_unchecked;
std::vector<const void*> g_stopped;          // the mixer's answer, kept for its memory
std::vector<sSoundEntry*> g_waiting, g_done; // the clean-up's own lists, kept for their memory

// The entries the names played last were found as, looked at before the library: at full
// speed the same few names are played thousands of times among a thousand copies. Entries
// are only appended and compaction keeps their order, so the first entry of a name stays
// the first until it is freed, and then it is forgotten here.
std::array<sSoundEntry*, 8> g_found{};
size_t g_foundNext = 0;

sSoundEntry* firstOfName(const char* name) {
    for (sSoundEntry* e : g_found)
        if (e && sameSoundName(e->name, name))
            return e;
    for (sSoundEntry* e : g_lib)
        if (e && sameSoundName(e->name, name)) {
            g_found[g_foundNext] = e;
            g_foundNext = (g_foundNext + 1) % g_found.size();
            return e;
        }
    return nullptr;
}

// Freed entries kept for the next ones, each with the room of its variants: a sound played
// over and over (footsteps) allocates nothing once the crowd is out.
constexpr size_t kSpareEntries = 4096;
std::vector<sSoundEntry*> g_spareEntries;

sSoundEntry* newEntry() {
    if (g_spareEntries.empty())
        return new sSoundEntry;
    sSoundEntry* e = g_spareEntries.back();
    g_spareEntries.pop_back();
    return e;
}

// An entry as new, its variants' room kept (their buffers and streams are gone already).
void keepSpare(sSoundEntry* e) {
    if (g_spareEntries.size() >= kSpareEntries) {
        delete e;
        return;
    }
    std::vector<sSoundVariant> room = std::move(e->variants);
    room.clear();
    *e = sSoundEntry{};
    e->variants = std::move(room);
    g_spareEntries.push_back(e);
}

void noteUnchecked(sSoundEntry* e) {
    if ((e->flags & kAuto) && !e->unchecked) {
        e->unchecked = true;
        g_unchecked.push_back(e);
    }
}

// Sets bAuto: the clean-up frees the entry once it is found not playing.
void freeWhenFinished(sSoundEntry* e) {
    e->flags |= kAuto;
    noteUnchecked(e);
}

using Guard = std::lock_guard<std::recursive_mutex>;

void copyName(char (&dst)[64], const char* src) { std::snprintf(dst, sizeof dst, "%s", src ? src : ""); }

bool hasSoundExtension(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string_view ext = name.substr(dot + 1);
    return plat::equalsNoCase(ext, "wav") || plat::equalsNoCase(ext, "ogg");
}

// The mixer names an entry when one of its buffers stops: the clean-up then looks at it.
void ownBuffers(sSoundEntry* e) {
    for (sSoundVariant& v : e->variants)
        v.buffer.setOwner(e);
}

void append(sSoundEntry* e) {
    ownBuffers(e);
    g_lib.push_back(e);
}

void compact() {
    if (g_walking == 0)
        g_lib.erase(std::remove(g_lib.begin(), g_lib.end(), nullptr), g_lib.end());
}

bool pinned(const sSoundEntry* e) { return std::find(g_pinned.begin(), g_pinned.end(), e) != g_pinned.end(); }

// --- script reading ---------------------------------------------------------------------

int scriptInt(const char* file, const char* section, const char* key) {
    return iniGetInt(file, section, key, iniGetInt(file, "main", key, 0));
}

float scriptFloat(const char* file, const char* section, const char* key) {
    return iniGetFloat(file, section, key, iniGetFloat(file, "main", key, 0.0f));
}

void readVariant(const char* file, const char* section, sSoundVariant& v) {
    copyName(v.file, iniGetString(file, section, "name", ""));
    v.pan = scriptFloat(file, section, "pan");
    if (v.pan > 1) {
        plat::messageBox("Warning", "Sounds script: pan>1");
        v.pan = 1;
    }
    v.maxvolume = scriptFloat(file, section, "maxvolume");
    if (v.maxvolume > 1) {
        plat::messageBox("Warning", "Sounds script: maxVolume>1");
        v.maxvolume = 1;
    }
    v.minvolume = scriptFloat(file, section, "minvolume");
    v.maxfrq = scriptFloat(file, section, "maxfrq");
    v.minfrq = scriptFloat(file, section, "minfrq");
    if (v.maxfrq == 0)
        v.minfrq = v.maxfrq = 1;
    uint32_t r = uint32_t(scriptInt(file, section, "r"));
    v.r = int32_t(r * r);
}

void readEntryFlags(const char* file, const char* section, sSoundEntry* e) {
    e->setField(kChannelMask, kChannelShift, uint32_t(scriptInt(file, section, "mode")) & 3u);
    e->setBits(kLoop, scriptInt(file, section, "loop") != 0);
    e->setBits(kOnce, scriptInt(file, section, "once") != 0);
}

// A script may name one file in several sections (a group's variant and an entry of its
// own): it is read once, and the later sections share its samples. Only entries of this
// script's loading are looked at (firstEntry on), so nothing shares a voice that has played.
void loadVariantOnce(sSoundVariant& v, int channel, bool loop, size_t firstEntry) {
    if (channel != 1) // music streams every time
        for (size_t i = firstEntry; i < g_lib.size(); ++i) {
            if (!g_lib[i])
                continue;
            for (const sSoundVariant& other : g_lib[i]->variants)
                if (!other.stream && other.buffer.valid() && sameSoundName(other.file, v.file)) {
                    other.buffer.duplicate(v.buffer);
                    return;
                }
        }
    loadVariantSound(v, channel, loop);
}

void loadSection(const char* file, const char* section, size_t firstEntry) {
    sSoundEntry* e = newEntry();
    copyName(e->name, section);
    std::string name = iniGetString(file, section, "name", "");
    readEntryFlags(file, section, e);
    if (!name.empty()) {
        e->variants.resize(1);
        e->setField(kCountMask, kCountShift, 1);
        readVariant(file, section, e->variants[0]);
        loadVariantOnce(e->variants[0], e->channel(), e->loops(), firstEntry);
    } else {
        e->variants.resize(8);
        e->setField(kVariantMask, kVariantShift, 0);
        for (int i = 0; i < 8; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "name%d", i);
            std::string v = iniGetString(file, section, key, "");
            if (v.empty())
                break;
            e->setField(kCountMask, kCountShift, uint32_t(i + 1));
            readVariant(file, v.c_str(), e->variants[size_t(i)]);
            loadVariantOnce(e->variants[size_t(i)], e->channel(), e->loops(), firstEntry);
        }
        pickRandomVariant(e);
    }
    append(e);
}

std::vector<std::string> sectionNames(const char* file) {
    std::vector<char> buf(256 * 1024);
    buf[0] = buf[1] = 0;
    iniListSections(file, buf.data(), buf.size());
    buf.back() = 0;
    buf[buf.size() - 2] = 0;
    std::vector<std::string> names;
    for (const char* p = buf.data(); *p && p < buf.data() + buf.size(); p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

sSoundEntry* copyOf(sSoundEntry* src, int channel) {
    sSoundEntry* e = newEntry();
    e->setField(kChannelMask, kChannelShift, uint32_t(channel) & 3u);
    e->setBits(kLoop, src->loops());
    e->setBits(kOnce, src->once());
    e->setField(kCountMask, kCountShift, uint32_t(src->variantCount()));
    e->volume = src->volume;
    std::memcpy(e->name, src->name, sizeof e->name);
    e->variants.resize(src->variants.size());
    // Only a stream's end moves a copy on to another variant: a copy of an entry that
    // streams none of them plays the one it picks now, and gets a buffer (on the source's
    // samples) for that one alone, not one for each of the eight. Many copies of one sound
    // then keep the mixer to one voice each.
    e->setField(kVariantMask, kVariantShift, randomVariant(e));
    const bool anyStreams = std::any_of(src->variants.begin(), src->variants.end(),
                                        [](const sSoundVariant& v) { return v.stream != nullptr; });
    const size_t played = size_t(&e->current() - e->variants.data());
    for (size_t i = 0; i < src->variants.size(); ++i) {
        const sSoundVariant& s = src->variants[i];
        sSoundVariant& d = e->variants[i];
        std::memcpy(d.file, s.file, sizeof d.file);
        d.r = s.r;
        d.minvolume = s.minvolume;
        d.maxvolume = s.maxvolume;
        d.minfrq = s.minfrq;
        d.maxfrq = s.maxfrq;
        d.pan = s.pan;
        if (s.stream)
            loadVariantSound(d, channel, e->loops());
        else if (s.buffer.valid() && (anyStreams || i == played))
            s.buffer.duplicate(d.buffer);
    }
    append(e);
    noteUnchecked(e);
    return e;
}

} // namespace

std::vector<sSoundEntry*>& library() { return g_lib; }

Walk::Walk() { ++g_walking; }
Walk::~Walk() {
    --g_walking;
    compact();
}

Pin::Pin(sSoundEntry* e) { g_pinned.push_back(e); }
Pin::~Pin() { g_pinned.pop_back(); }

int volumeToDb(float level) {
    if (!(level > 0))
        return -10000;
    level = std::min(level, 1.0f);
    long steps = std::lround(255.0 * double(level));
    double v = 10000.0 * std::log10(1.0 + (9.0 / 8.0) * std::log2(double(steps) + 1.0));
    return int(std::max(-10000L, std::min(0L, std::lround(v) - 10000)));
}

int panToUnits(float q) {
    q = std::clamp(q, -1.0f, 1.0f);
    if (q == 0)
        return 0;
    int conv = volumeToDb(1.0f - std::fabs(q));
    return q > 0 ? -conv : conv;
}

uint32_t nextRandom() {
    g_random = g_random * 214013u + 2531011u;
    return (g_random >> 16) & 0x7FFF;
}

void seedRandom(uint32_t state) { g_random = state; }

uint32_t randomVariant(const sSoundEntry* e) { return (nextRandom() * uint32_t(e->variantCount())) >> 15; }

void pickRandomVariant(sSoundEntry* e) {
    e->setField(kVariantMask, kVariantShift, randomVariant(e));
    noteUnchecked(e);
}

void applyVolume(sSoundEntry* e, float volume) {
    sSoundVariant& v = e->current();
    if (!v.buffer.valid())
        return;
    float level = (v.minvolume + (v.maxvolume - v.minvolume) * volume) * g_channelVolume[e->channel()];
    v.buffer.setVolume(volumeToDb(level));
}

void freeEntry(sSoundEntry* e) {
    forgetMusic(e);
    for (auto& v : e->variants) {
        v.buffer.stop();
        v.buffer.release();
        v.stream.reset();
    }
    // Its buffers are gone: from here on nothing names it.
    if (e->unchecked)
        g_unchecked.erase(std::remove(g_unchecked.begin(), g_unchecked.end(), e), g_unchecked.end());
    if (mixer())
        mixer()->forgetOwner(e);
    std::replace(g_found.begin(), g_found.end(), e, static_cast<sSoundEntry*>(nullptr));
    keepSpare(e);
}

namespace {
// A bAuto entry that is not playing; one being worked on is looked at again later.
bool finished(sSoundEntry* e) {
    if (pinned(e)) {
        noteUnchecked(e);
        return false;
    }
    return !sndIsPlaying(e);
}
} // namespace

void cleanUp() {
    if (mixer()) {
        mixer()->takeStopped(g_stopped);
        for (const void* owner : g_stopped)
            noteUnchecked(static_cast<sSoundEntry*>(const_cast<void*>(owner)));
    }
    std::vector<sSoundEntry*>& waiting = g_waiting;
    std::vector<sSoundEntry*>& done = g_done;
    waiting.clear();
    done.clear();
    waiting.swap(g_unchecked);
    for (sSoundEntry* e : waiting) {
        e->unchecked = false;
        if (finished(e))
            done.push_back(e);
    }
    if (done.empty())
        return;
    // One pass over the library takes all of them out.
    std::sort(done.begin(), done.end(), std::less<sSoundEntry*>());
    for (sSoundEntry*& slot : g_lib)
        if (slot && std::binary_search(done.begin(), done.end(), slot, std::less<sSoundEntry*>()))
            slot = nullptr;
    for (sSoundEntry* e : done)
        freeEntry(e);
    compact();
}

void resetServiceState() {
    g_lib.clear();
    g_pinned.clear();
    for (float& v : g_channelVolume)
        v = 1.0f;
    g_fadePeriod = 1000;
    g_random = 125423;
    g_jitterRandom = 125423;
    g_panRead = false;
    g_unchecked.clear();
    g_found.fill(nullptr);
    for (sSoundEntry* e : g_spareEntries)
        delete e;
    g_spareEntries.clear();
}

bool hasEntry(const char* name, int channel) {
    Guard g(lock());
    for (const sSoundEntry* e : g_lib)
        if (e && e->channel() == channel && sameSoundName(e->name, name))
            return true;
    return false;
}

void setPanSettings(int width, float factor) {
    Guard g(lock());
    g_panWidth = width;
    g_panFactor = factor;
    g_panRead = true;
}

} // namespace snd

using namespace snd;

// --- scripts ----------------------------------------------------------------------------

void sndLoadScript(const char* file) {
    Guard g(lock());
    const size_t firstEntry = g_lib.size();
    for (const std::string& s : sectionNames(file))
        if (!plat::equalsNoCase(s, "main"))
            loadSection(file, s.c_str(), firstEntry);
}

void sndUnloadScript(const char* file) {
    Guard g(lock());
    for (const std::string& s : sectionNames(file)) {
        for (auto& slot : g_lib) {
            if (slot && sameSoundName(slot->name, s.c_str())) {
                sSoundEntry* e = slot;
                slot = nullptr;
                freeEntry(e);
                break;
            }
        }
    }
    compact();
}

namespace {

std::thread g_scriptsAhead; // loading both scripts, from sndGameSetUpAhead until waited for

void loadGameScripts() {
    sndLoadScript(kSoundsScript);
    sndLoadScript(kMusicScript);
}

} // namespace

void snd::waitForScriptsAhead() {
    if (g_scriptsAhead.joinable())
        g_scriptsAhead.join();
}

void sndGameSetUpAhead() {
    if (g_scriptsAhead.joinable())
        return;
    sndInit(nullptr);
    g_scriptsAhead = std::thread(loadGameScripts);
}

void sndGameSetUp() {
    if (g_scriptsAhead.joinable()) {
        waitForScriptsAhead();
    } else {
        sndInit(nullptr);
        loadGameScripts();
    }
    sndSetChannelVolume(iniGetFloat(kSoundsScript, "main", "defaultSoundVolume", 0), 0);
    sndSetChannelVolume(iniGetFloat(kSoundsScript, "main", "defaultMusicVolume", 0), 1);
}

// --- entries ----------------------------------------------------------------------------

sSoundEntry* sndGet(const char* name, int channel) {
    if (!name)
        return nullptr;
    Guard g(lock());
    if (sSoundEntry* e = firstOfName(name)) {
        if (!e->once())
            return copyOf(e, channel);
        return sndIsPlaying(e) ? nullptr : e;
    }
    if (!hasSoundExtension(name))
        return nullptr;
    sSoundEntry* e = newEntry();
    copyName(e->name, name);
    e->setField(kChannelMask, kChannelShift, uint32_t(channel) & 3u);
    e->setField(kCountMask, kCountShift, 1);
    e->variants.resize(1);
    copyName(e->variants[0].file, name);
    loadVariantSound(e->variants[0], e->channel(), false);
    append(e);
    return e;
}

void sndStart(sSoundEntry* e, int loop) {
    if (!e)
        return;
    Guard g(lock());
    Pin pin(e);
    if (loop >= 0)
        e->setBits(kLoop, loop != 0);
    sSoundVariant& v = e->current();
    if (!v.buffer.valid())
        return;
    if (v.buffer.status() & kStatusLost)
        v.buffer.restore();
    applyVolume(e, e->volume);
    const bool streams = variantStreams(v);
    if (streams) {
        e->flags |= kQuant;
        uint32_t play = 0;
        v.buffer.getCurrentPosition(&play, nullptr);
        // A stream that stands ready at its start but was filled for another rule: the
        // other loop flag (a track shorter than the ring then holds silence, or a wrap,
        // after its end), or other fades of every pass.
        if (!(v.buffer.status() & kStatusPlaying) && play == 0 && v.writePos == kStreamBytes &&
            v.filledFor != fillRuleFor(e))
            restartStream(v, fillRuleFor(e));
        fadeAndEnd(e, 0, streamPassEnded(v, play));
    }
    sSoundVariant& now = e->current(); // the end step may have switched the variant
    now.buffer.play(e->loops() || variantStreams(now));
    e->flags |= kIsPlay;
}

void sndStop(sSoundEntry* e) {
    if (!e)
        return;
    Guard g(lock());
    e->flags &= ~kQuant;
    sSoundVariant& v = e->current();
    if (!v.buffer.valid() || !(e->flags & kIsPlay))
        return;
    v.buffer.stop();
    v.buffer.setCurrentPosition(0);
    cancelNextVariant(e);
    if (variantStreams(v))
        restartStream(v, fillRuleFor(e));
    e->flags &= ~kIsPlay;
}

void sndPause(sSoundEntry* e) {
    if (!e)
        return;
    Guard g(lock());
    e->flags &= ~kQuant;
    sSoundVariant& v = e->current();
    if (!v.buffer.valid())
        return;
    v.buffer.stop();
    e->flags &= ~kIsPlay;
}

bool sndIsPlaying(sSoundEntry* e) {
    if (!e)
        return false;
    Guard g(lock());
    bool playing = (e->current().buffer.status() & kStatusPlaying) != 0;
    e->setBits(kIsPlay, playing);
    return playing;
}

void sndRelease(sSoundEntry* e) {
    if (!e)
        return;
    Guard g(lock());
    {
        // The entry itself may already be a finished one; it is freed by a later
        // clean-up, never under the caller's hands.
        Pin pin(e);
        cleanUp();
    }
    sndStop(e);
    if (!e->once())
        freeWhenFinished(e);
}

namespace {
// What both plays do first: clean up, then the entry to play (freed once it has played),
// or none on a channel turned down or for a name that gives nothing. Under the lock.
sSoundEntry* entryToPlay(const char* name, int channel) {
    cleanUp();
    if (g_channelVolume[channel & 3] < 0.01f)
        return nullptr;
    sSoundEntry* e = sndGet(name, channel);
    if (e && !e->once())
        freeWhenFinished(e);
    return e;
}
} // namespace

sSoundEntry* sndPlay(const char* name, int channel) {
    Guard g(lock());
    sSoundEntry* e = entryToPlay(name, channel);
    if (e)
        sndStart(e, 0);
    return e;
}

sSoundEntry* sndPlayEx(const char* name, int channel, float volume, float pan, float frequency) {
    Guard g(lock());
    sSoundEntry* e = entryToPlay(name, channel);
    if (!e)
        return nullptr;
    if (volume >= 0)
        sndSetVolume(e, volume);
    if (frequency >= 0)
        sndSetFrequency(e, frequency);
    sndSetPan(e, pan);
    sndStart(e, 0);
    return e;
}

void sndSetVolume(sSoundEntry* e, float volume) {
    if (!e)
        return;
    Guard g(lock());
    e->volume = volume;
    applyVolume(e, volume);
}

float sndGetVolume(const sSoundEntry* e) { return e ? e->volume : 0.0f; }

void sndSetPan(sSoundEntry* e, float pan) {
    if (!e)
        return;
    Guard g(lock());
    pan = std::clamp(pan, -1.0f, 1.0f);
    sSoundVariant& v = e->current();
    v.buffer.setPan(panToUnits(v.pan * pan));
}

void sndSetFrequency(sSoundEntry* e, float rate) {
    if (!e)
        return;
    Guard g(lock());
    double hz = std::clamp(std::round(double(rate) * 44100.0), 100.0, 200000.0);
    e->current().buffer.setFrequency(uint32_t(hz));
}

void sndSetChannelVolume(float volume, int channel) {
    Guard g(lock());
    channel &= 3;
    g_channelVolume[channel] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    for (sSoundEntry* e : g_lib)
        if (e && e->channel() == channel)
            applyVolume(e, e->volume);
}

float sndGetChannelVolume(int channel) {
    Guard g(lock());
    return g_channelVolume[channel & 3];
}

void sndSetFadePeriod(int ms) {
    Guard g(lock());
    int p = ms / 50 * 50;
    g_fadePeriod = p <= 0 ? 1000 : p;
}

int sndGetFadePeriod() {
    Guard g(lock());
    return g_fadePeriod;
}

void sndSetFade(sSoundEntry* e, int mode, SoundFadeCallback callback) {
    if (!e)
        return;
    Guard g(lock());
    e->setField(kFadeMask, kFadeShift, uint32_t(mode) & 63u);
    e->flags |= kQuant;
    e->fadeLeft = g_fadePeriod;
    e->fadeCallback = callback;
    // The fades of every pass are in a stream's samples; a timed fade-in starts silent.
    if (mode & kFadeIn)
        applyVolume(e, 0.0f);
}

void sndSuspendAll(int resume) {
    Guard g(lock());
    Walk w;
    for (size_t i = 0; i < g_lib.size(); ++i) {
        sSoundEntry* e = g_lib[i];
        if (!e)
            continue;
        if (!resume) {
            if (sndIsPlaying(e)) {
                e->flags |= kPaused;
                sndPause(e);
            }
        } else if (e->flags & kPaused) {
            e->flags &= ~kPaused;
            sndStart(e, e->loops() ? 1 : 0);
        }
    }
}

void sndDBGOut() {
    Guard g(lock());
    logWrite("--------------- sndDBGOut() - START -------------\n");
    for (size_t i = 0; i < g_lib.size(); ++i) {
        sSoundEntry* e = g_lib[i];
        if (!e)
            continue;
        const char* ch = e->channel() == 1 ? "MUSIC " : e->channel() == 0 ? "SOUND " : "";
        int playing = sndIsPlaying(e) ? 1 : 0;
        logWrite("SoundLib[%d]: %sname=%s bQuant=%d bAuto=%d IsPlay=%d\n", int(i), ch, e->name,
                 (e->flags & kQuant) ? 1 : 0, (e->flags & kAuto) ? 1 : 0, playing);
    }
    logWrite("--------------- sndDBGOut() - FINISH -------------\n");
}

// --- game side --------------------------------------------------------------------------

float soundPanForX(int x) {
    Guard g(lock());
    if (!g_panRead) {
        g_panFactor = iniGetFloat(kSoundsScript, "main", "pan_factor", 1.0f);
        if (g_panFactor == 0 || std::isnan(g_panFactor))
            g_panFactor = 1.0f; // no factor: the window's edges are the full pan
        int xs = 0;
        profgameGetInt("main", "xs", &xs);
        g_panWidth = xs;
        g_panRead = true;
    }
    const float factor = g_panFactor;
    const int half = g_panWidth / 2;
    if (half <= 0)
        return 0.0f;
    float b = float(x - half) / float(half) / factor;
    b = std::clamp(b, -1.0f, 1.0f);
    return b < 0 ? -b * b : b * b;
}

sSoundEntry* playSoundAtVaried(int x, const char* name, float volumeJitter, float pitchJitter) {
    if (!name || !*name)
        return nullptr;
    auto unit = [] {
        g_jitterRandom = g_jitterRandom * 214013u + 2531011u;
        return float((g_jitterRandom >> 16) & 0x7FFF) / 32767.0f;
    };
    volumeJitter = std::clamp(volumeJitter, 0.0f, 1.0f);
    pitchJitter = std::clamp(pitchJitter, 0.0f, 0.9f);
    const float volume = volumeJitter > 0 ? 1 - volumeJitter * unit() : -1.0f;
    const float rate = pitchJitter > 0 ? 1 + pitchJitter * (2 * unit() - 1) : -1.0f;
    const float pan = x == INT_MIN ? 0.0f : soundPanForX(x);
    return sndPlayEx(name, 0, volume, pan, rate);
}

void playSoundAt(int x, const char* name) {
    if (!name || !*name)
        return;
    if (x == INT_MIN) {
        sndPlay(name, 0);
        return;
    }
    sndPlayEx(name, 0, -1.0f, soundPanForX(x), -1.0f);
}
