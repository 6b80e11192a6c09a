// Placeholder until the sound service exists: every entry point does nothing.
#include "sound/sound.h"

sSoundEntry* sndPlay(const char*, int) { return nullptr; }
void sndSuspendAll(int) {}
void sndTick(int) {}
bool sndIsInited() { return false; }
void sndDone() {}
void sndUnloadScript(const char*) {}
void musicStop() {}
void musicRelease() {}
