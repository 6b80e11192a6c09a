#pragma once
// Sound entry points the rest of the game calls. Sounds and music are named by their
// script names ("data/snd/sounds.ini", "data/snd/music.ini"), never by file; a name that
// ends in ".wav" or ".ogg" is taken as a file path.
//
// Channels: 0 sounds, 1 music. All calls run on the main thread; the sound thread's
// periodic update is serialised with them inside this module.

struct sSoundEntry;
// Called once when a timed fade of the entry finishes.
using SoundFadeCallback = void (*)(sSoundEntry*);

// --- start, stop, the periodic update -------------------------------------------------
// Opens the audio device and starts the sound thread. A null window means the main
// window. With no audio device the game runs silent: every entry exists without sound
// and every operation returns quietly. Returns whether a device is there.
bool sndInit(void* window = nullptr);
// Stops and joins the sound thread, frees every entry and closes the device. Safe to
// call when nothing was started.
void sndDone();
bool sndIsInited();
// The periodic update: refills streams, runs fades, reacts to track ends. It acts only
// when 50 ms have passed since the last update (100 ms when called from the sound
// thread, fromThread = 1). The frame loop calls sndTick(0).
void sndTick(int fromThread);
// Writes the list of entries to "gerr.log".
void sndDBGOut();

// The loading screen's step: sndInit, both scripts, and the default channel volumes
// ("defaultSoundVolume", "defaultMusicVolume" of "data/snd/sounds.ini"). After
// sndGameSetUpAhead it waits for the scripts that one loads instead of loading them.
void sndGameSetUp();
// The start of sndGameSetUp ahead of it: sndInit now, and both scripts on a thread of their
// own while the caller goes on (the previews build their screen meanwhile). Until
// sndGameSetUp has waited for them, other sound calls wait while a script loads.
void sndGameSetUpAhead();

// --- scripts ---------------------------------------------------------------------------
void sndLoadScript(const char* file);
// Frees the first entry of every section name of the file.
void sndUnloadScript(const char* file);

// --- entries ---------------------------------------------------------------------------
// A new playing copy of a script entry (or the entry itself for a "once" entry, null
// while it plays); a name ending in ".wav"/".ogg" loads that file. Null when unknown.
sSoundEntry* sndGet(const char* name, int channel);
// loop: 0 or 1 sets the entry's loop flag, negative keeps it. On a playing entry with
// loop 0 the entry finishes its current pass and stops.
void sndStart(sSoundEntry* entry, int loop);
void sndStop(sSoundEntry* entry);
void sndPause(sSoundEntry* entry);
bool sndIsPlaying(sSoundEntry* entry);
// Stops the entry; it is freed by a later clean-up. Null is ignored.
void sndRelease(sSoundEntry* entry);
// Plays a scripted sound once on a channel (0 sounds, 1 music); null when nothing plays.
// The entry frees itself when it has finished.
sSoundEntry* sndPlay(const char* name, int channel);
// As sndPlay; volume >= 0 and frequency >= 0 are applied, the pan always.
sSoundEntry* sndPlayEx(const char* name, int channel, float volume, float pan, float frequency);
void sndSetVolume(sSoundEntry* entry, float volume);  // 0 ... 1
void sndSetPan(sSoundEntry* entry, float pan);        // -1 left ... 1 right
void sndSetFrequency(sSoundEntry* entry, float rate); // factor of 44100 Hz
float sndGetVolume(const sSoundEntry* entry);

void sndSetChannelVolume(float volume, int channel);
float sndGetChannelVolume(int channel);
// Rounded down to a multiple of 50 ms; 0 or less gives 1000.
void sndSetFadePeriod(int ms);
int sndGetFadePeriod();
// Fade mode bits: 1 fade in at the start of every pass, 2 fade out at the end of every
// pass, 4 timed fade in, 8 timed fade out and stop, 16 finish when the fade time is
// used up, 32 finish at the end of the track.
void sndSetFade(sSoundEntry* entry, int mode, SoundFadeCallback callback);
// resume = 0 pauses every playing sound, 1 starts the paused ones again.
void sndSuspendAll(int resume);

// --- music -----------------------------------------------------------------------------
void musicPlay(const char* name, int fadeMode, int loop, SoundFadeCallback callback);
// fade = 0 stops at once; otherwise the music fades out over the fade period.
void musicStop(int fade);
// Fades the music out (musicStop(8)).
void musicStop();
void musicRelease();
bool musicIsPlaying();
// Plays the music of a place (a section of the music script: a file or variants) with fade
// mode 0, and says whether the script has it; without the section the current music is
// left as it is, so that a data set without the place keeps its older music.
bool musicPlayIfKnown(const char* name, int loop);
// Whether the music script has a section of that name.
bool musicIsKnown(const char* name);
// Reads a music ahead without starting it (opening a track and filling its first stretch
// takes longer than a frame): the next musicPlay of the same name starts this one. Another
// name, or an empty one, drops what was read ahead before.
void musicPrepare(const char* name);

// --- game side -------------------------------------------------------------------------
// Pan for a screen x: -1 at the left edge, 0 in the middle, 1 at the right (squared,
// scaled by "pan_factor").
float soundPanForX(int x);
// An x of INT_MIN plays without a position.
void playSoundAt(int x, const char* name);
// As playSoundAt, a little different each time (footsteps that do not tick): the entry
// volume is drawn from 1 - volumeJitter ... 1 and the playback rate from 1 - pitchJitter ...
// 1 + pitchJitter, by a generator of their own. Jitters of 0 play as playSoundAt does.
sSoundEntry* playSoundAtVaried(int x, const char* name, float volumeJitter, float pitchJitter);
