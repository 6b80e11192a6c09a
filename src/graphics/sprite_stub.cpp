// Placeholder until sprites and fonts exist: no picture loads, nothing is drawn.
#include "graphics/sprite.h"

CSprite* GetSprite(const char*, const char*, bool) { return nullptr; }
CGraphFont* GetFont(const char*, const char*) { return nullptr; }
void FontAddRef(CGraphFont*) {}
void FontRelease(CGraphFont*) {}
void DrawRect(int, int, int, int, uint32_t) {}
int GetPeriod(const CSprite*) { return 0; }
