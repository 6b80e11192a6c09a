// Music: one current track, and one waiting while the current one fades out.
#include <cstring>
#include <string>

#include "files/ini.h"
#include "platform/fs.h"
#include "sound/sound_internal.h"

namespace {

sSoundEntry* g_music = nullptr;
sSoundEntry* g_waiting = nullptr;
int g_waitLoop = 0;
int g_waitFade = 0;
SoundFadeCallback g_waitCallback = nullptr;
sSoundEntry* g_prepared = nullptr; // read ahead by musicPrepare, not started yet
std::string g_preparedName;

using Guard = std::lock_guard<std::recursive_mutex>;

// An ".ogg" path goes straight to sndGet. Any other name is tried as an entry first, then through
// the file that its music script section gives.
sSoundEntry* loadMusic(const char* name) {
    size_t len = std::strlen(name);
    if (len >= 4 && std::strcmp(name + len - 4, ".ogg") == 0)
        return sndGet(name, 1);
    sSoundEntry* e = sndGet(name, 1);
    if (e)
        return e;
    std::string file = iniGetString(snd::kMusicScript, name, "name", "");
    if (file.empty())
        return nullptr;
    e = sndGet(file.c_str(), 1);
    if (e) {
        float mv = iniGetFloat(snd::kMusicScript, name, "maxvolume", 0.0f);
        // A missing "maxvolume" reads as 0 and leaves the entry's volume alone, as does 0.005.
        if (mv > 0.01f)
            e->volume = mv;
    }
    return e;
}

// The music of a name: the one read ahead for it, or one read now.
sSoundEntry* takeMusic(const char* name) {
    if (g_prepared && g_preparedName == name) {
        sSoundEntry* e = g_prepared;
        g_prepared = nullptr;
        return e;
    }
    return loadMusic(name);
}

// The end of the old track's fade-out: the waiting track takes over.
void switchOver(sSoundEntry* old) {
    // Nothing waits if the requested name could not be loaded; the old track then stays in
    // g_music, stopped.
    if (!g_waiting) {
        sndStop(old);
        return;
    }
    sSoundEntry* next = g_waiting;
    g_waiting = nullptr;
    if (g_waitFade)
        sndSetFade(next, g_waitFade, g_waitCallback);
    sndStart(next, g_waitLoop);
    g_music = next;
    sndStop(old);
    sndRelease(old);
}

// The stop is needed: once the time is overrun, a kFinishOnTime fade only calls back, and
// finishFade then restores the full volume.
void stopAfterFade(sSoundEntry* e) { sndStop(e); }

} // namespace

namespace snd {
void forgetMusic(sSoundEntry* e) {
    if (g_music == e)
        g_music = nullptr;
    if (g_waiting == e)
        g_waiting = nullptr;
    if (g_prepared == e)
        g_prepared = nullptr;
}
} // namespace snd

void musicPlay(const char* name, int fadeMode, int loop, SoundFadeCallback callback) {
    if (!name)
        name = "";
    Guard g(snd::lock());
    if (g_music) {
        if (!*name || sameSoundName(name, g_music->name)) {
            if (sndIsPlaying(g_music))
                return;
            if (fadeMode)
                sndSetFade(g_music, fadeMode, callback);
            sndStart(g_music, loop);
            return;
        }
        if (sndIsPlaying(g_music) && (fadeMode & (snd::kFadeInPass | snd::kFadeOut))) {
            if (g_waiting) {
                // A newer request replaces the one still waiting.
                sSoundEntry* w = g_waiting;
                g_waiting = nullptr;
                sndRelease(w);
            }
            g_waiting = takeMusic(name);
            g_waitLoop = loop;
            g_waitFade = fadeMode;
            g_waitCallback = callback;
            sndSetFade(g_music, snd::kFadeOut | snd::kFinishOnTime, switchOver);
            sndStart(g_music, -1);
            return;
        }
    }
    musicRelease();
    g_music = takeMusic(name);
    if (!g_music)
        return;
    if (fadeMode)
        sndSetFade(g_music, fadeMode, callback);
    sndStart(g_music, loop);
}

void musicStop(int fade) {
    Guard g(snd::lock());
    if (!g_music || !sndIsPlaying(g_music))
        return;
    if (!fade) {
        sndStop(g_music);
        return;
    }
    // A running fade-out is left alone, since a new callback would displace switchOver and strand
    // the waiting track.
    if (!(g_music->fadeMode() & snd::kFadeOut))
        sndSetFade(g_music, snd::kFadeOut | snd::kFinishOnTime, stopAfterFade);
}

void musicStop() { musicStop(snd::kFadeOut); }

void musicRelease() {
    Guard g(snd::lock());
    sSoundEntry* m = g_music;
    g_music = nullptr;
    sndRelease(m);
    sSoundEntry* w = g_waiting; // still there unless the clean-up above freed it
    g_waiting = nullptr;
    sndRelease(w);
}

// A waiting track does not count.
bool musicIsPlaying() {
    Guard g(snd::lock());
    return g_music && sndIsPlaying(g_music);
}

void musicPrepare(const char* name) {
    if (!name)
        name = "";
    Guard g(snd::lock());
    if (g_prepared && g_preparedName == name)
        return;
    sSoundEntry* old = g_prepared;
    g_prepared = nullptr;
    sndRelease(old);
    g_preparedName = name;
    if (*name)
        g_prepared = loadMusic(name);
}

bool musicIsKnown(const char* name) { return snd::hasEntry(name, 1); }

bool musicPlayIfKnown(const char* name, int loop) {
    if (!musicIsKnown(name))
        return false;
    musicPlay(name, 0, loop, nullptr);
    return true;
}
