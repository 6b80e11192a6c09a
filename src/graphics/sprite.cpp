/*
 * Shares named pictures through the registry that grSprites returns. A request first searches the
 * registry by path and adds a reference on a match; otherwise a new sprite is named, registered
 * and loaded. Dropping the last reference takes the sprite out of the registry and deletes it, so
 * a caller must not use its pointer after giving up its own reference.
 */
#include "graphics/sprite.h"

#include "graphics/font.h"

#include <cstring>

namespace {

char pathChar(char c) {
    if (c == '\\')
        return '/';
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool samePath(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (pathChar(*a) != pathChar(*b))
            return false;
    // The loop stops when either name ends; the two are equal only if both ended together, so
    // "a/b" does not match "a/bc".
    return *a == *b;
}

// Names are kept to the 63 characters of the record; a longer name is looked up by the
// same 63 characters it was registered under.
bool nameMatches(const CPlaneAnim* s, const char* name) {
    char cut[CPlaneAnim::kNameSize];
    std::strncpy(cut, name, sizeof cut - 1);
    // strncpy leaves no terminator when the name fills the space, so one is set here.
    cut[sizeof cut - 1] = 0;
    return samePath(s->name, cut);
}

} // namespace

int CSprite::AddRef() { return ++references; }

int CSprite::Release() {
    // The count is copied because the member can't be read after delete this. Removal comes before
    // deletion so that no search meets a freed sprite.
    int left = --references;
    if (left == 0) {
        grSprites().Remove(this);
        delete this;
    }
    return left;
}

CSpriteExt::~CSpriteExt() = default; // CPlaneAnim frees the texture cells

CSprite* FindSprite(const char* name) {
    if (!name || !name[0])
        return nullptr;
    auto& reg = grSprites();
    for (int i = 0; i < reg.Capacity(); ++i)
        if (CPlaneAnim* p = reg.At(i))
            if (nameMatches(p, name))
                return static_cast<CSprite*>(p);
    return nullptr;
}

int SpriteCount() {
    auto& reg = grSprites();
    int n = 0;
    for (int i = 0; i < reg.Capacity(); ++i)
        n += reg.At(i) ? 1 : 0;
    return n;
}

CSprite* GetSprite(const char* name, const char* alphaName, bool reload) {
    if (!name || !name[0])
        return nullptr;
    if (CSprite* s = FindSprite(name)) {
        s->AddRef();
        if (reload)
            LoadSpritePixels(s);
        return s;
    }
    auto* s = new CSpriteExt;
    RegisterSprite(s, name, alphaName);
    return s;
}

void RegisterSprite(CSprite* s, const char* name, const char* alphaName) {
    char alpha[CPlaneAnim::kNameSize];
    if (alphaName && alphaName[0])
        std::snprintf(alpha, sizeof alpha, "%s", alphaName);
    else
        MakeAlphaName(name, alpha, sizeof alpha);
    // LoadSpritePixels is given nothing but the sprite, so the names must be in place before it
    // runs; FindSprite also needs them once the sprite is registered.
    s->SetNames(name, name, alpha);
    grSprites().Add(s);
    LoadSpritePixels(s);
}

void AddRef(CSprite* s) {
    if (s)
        s->AddRef();
}

void Release(CSprite* s) {
    if (s)
        s->Release();
}

int SetAnimation(CSprite* s, int period, int frames, int* remainder) {
    if (remainder)
        *remainder = 0;
    if (!s)
        return 0;
    // Also keeps the divisions below from dividing by zero.
    if (frames < 1)
        frames = 1;
    s->period = period;
    s->frames = frames;
    // Divides the full picture height, not the current frame height, so repeated calls don't
    // shrink the frame further. A height of 100 with 3 frames gives 33 and a remainder of 1.
    int h = s->srcH / frames;
    s->height = int16_t(h);
    if (remainder)
        *remainder = s->srcH % frames;
    return h;
}

int GetPeriod(const CSprite* s) { return s ? s->period : 0; }
const char* GetName(const CSprite* s) { return s ? s->name : ""; }
