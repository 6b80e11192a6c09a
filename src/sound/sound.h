#pragma once
// Sound entry points the rest of the game calls. Sounds and music are named by their
// script names, never by file.

struct sSoundEntry;

// Plays a scripted sound on a channel (0 sounds, 1 music); null when nothing plays.
sSoundEntry* sndPlay(const char* name, int channel);
// resume = 0 pauses every playing sound, 1 starts the paused ones again.
void sndSuspendAll(int resume);
// The periodic update; acts only when 50 ms have passed since the last one, unless forced.
void sndTick(int force);
bool sndIsInited();
void sndDone();
void sndUnloadScript(const char* file);
void musicStop();
void musicRelease();
