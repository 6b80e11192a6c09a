// Placeholder until the INI layer exists: every look-up gives its default.
#include "files/ini.h"

// Returns the caller's own pointer, so the text lives as long as the caller keeps it, and a null
// def comes back as null.
const char* iniGetString(const char*, const char*, const char*, const char* def) { return def; }
int iniGetInt(const char*, const char*, const char*, int def) { return def; }
float iniGetFloat(const char*, const char*, const char*, float def) { return def; }
const char16_t* iniGetText(const char*, const char*, const char*, const char16_t* def) { return def; }
// With no default to hand back, a look-up gives an empty string, which the caller can scan without
// a null test.
const char16_t* iniGetTranslatedText(const char*, const char*, const char*) { return u""; }
void iniSetString(const char*, const char*, const char*, const char*) {}
void iniSetInt(const char*, const char*, const char*, int) {}
void iniSetFloat(const char*, const char*, const char*, float) {}
void iniDeleteSection(const char*, const char*) {}
// Two NULs read as an empty list; with outSize below 2 nothing is written and the buffer keeps its
// old contents.
void iniListSections(const char*, char* out, size_t outSize) {
    if (outSize >= 2)
        out[0] = out[1] = 0;
}
void iniReleaseAll() {}
void iniSetDebug(int) {}
void iniSetPlayerDataFolder(const char*) {}
const char* iniPlayerDataFolder() { return ""; }
// Stores 0 through out and returns that same 0, so out must not be null.
int profgameGetInt(const char*, const char*, int* out) { return *out = 0; }
void profgameSetInt(const char*, const char*, int) {}
void profgameSetString(const char*, const char*, const char*) {}
const char* profgameGetString(const char*, const char*, const char* def) { return def; }
// Leaves *out untouched rather than storing def, as if no player were current, so the caller's
// variable needs a value beforehand.
void profileGetInt(const char*, const char*, int*, int, int, int) {}
void profileGetFloat(const char*, const char*, float*, float, float, float) {}
void profileSetInt(const char*, const char*, int) {}
void profileSetFloat(const char*, const char*, float) {}
void profileSetString(const char*, const char*, const char*) {}
int profileSelectPlayer(const char*) { return 0; }
void profileDeletePlayer(const char*) {}
const char* profileCurrentPlayer() { return ""; }
