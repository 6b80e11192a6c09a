#include "anim/animations.h"

#include "files/file.h"
#include "files/name_hash.h"
#include "graphics/sprite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Core {

namespace {

bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
        if (x != y)
            return false;
    }
    return *a == *b;
}

// A "%d" reading of the attribute; anything that does not start with a number gives def.
int intAttribute(const TiXmlElement& e, const char* name, int def) {
    const char* text = e.Attribute(name);
    if (!text)
        return def;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text)
        return def;
    if (v > INT_MAX)
        v = INT_MAX;
    if (v < INT_MIN)
        v = INT_MIN;
    return int(v);
}

void setBit(uint8_t& flags, uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }

// A picture the graphics device has not already deleted (it deletes every one at shut-down).
void releaseIfRegistered(CSprite* s) {
    if (s && grSprites().IndexOf(s) >= 0)
        Release(s);
}

bool isAlways(const sAnimRecord& r) { return r.groupHash != 0 && equalsNoCase(r.group, "always"); }

} // namespace

uint32_t AnimationHash(const char* id) {
    if (!id || !id[0])
        return 0;
    return nameHash(id);
}

cAnimationManager::~cAnimationManager() = default; // pictures go with the graphics device

bool cAnimationManager::VisitEnter(const TiXmlElement& e, const TiXmlAttribute*) {
    if (!equalsNoCase(e.Value(), "Animation"))
        return true;
    const char* group = e.Attribute("group");
    const char* id = e.Attribute("id");
    if (!id || !id[0] || std::strlen(id) >= 256)
        return true; // read into nothing
    sAnimRecord r;
    std::memcpy(r.id, id, std::strlen(id) + 1);
    r.state.id = AnimationHash(id);
    if (group && group[0] && std::strlen(group) < 16) {
        std::memcpy(r.group, group, std::strlen(group) + 1);
        r.groupHash = AnimationHash(group);
    }
    if (const char* path = e.Attribute("path"))
        if (std::strlen(path) < 256)
            std::memcpy(r.path, path, std::strlen(path) + 1);
    r.state.timer.period = intAttribute(e, "period", 0);
    r.state.frames = uint8_t(intAttribute(e, "frames", 1));
    setBit(r.state.drawFlags, ANIM_MIRROR_X, intAttribute(e, "isFlipX", 0) == 1);
    setBit(r.state.drawFlags, ANIM_MIRROR_Y, intAttribute(e, "isFlipY", 0) == 1);
    setBit(r.state.drawFlags, ANIM_LOOP, intAttribute(e, "isLoop", 0) == 1);
    setBit(r.state.drawFlags, ANIM_REVERSE, intAttribute(e, "isReverse", 0) == 1);
    setBit(r.state.drawFlags, ANIM_ADDITIVE, (intAttribute(e, "isAdd", 0) & 1) != 0);
    records_.push_back(r);
    return true;
}

void cAnimationManager::Load(const char* path) {
    ReleaseUngrouped();
    for (sAnimRecord& r : records_)
        releaseIfRegistered(r.state.sprite);
    records_.clear();
    FILE* f = fileOpen(path, 1);
    if (!f)
        return;
    TiXmlDocument doc;
    doc.LoadFile(f);
    std::fclose(f);
    doc.Accept(this);
    std::stable_sort(records_.begin(), records_.end(),
                     [](const sAnimRecord& a, const sAnimRecord& b) { return a.state.id < b.state.id; });
}

void cAnimationManager::loadPicture(sAnimRecord& r) {
    if (r.state.sprite)
        return;
    r.state.sprite = GetSprite(r.path, nullptr, false);
    if (r.state.sprite)
        SetAnimation(r.state.sprite, r.state.timer.period, r.state.frames);
}

CAnimState* cAnimationManager::Find(const char* id) {
    uint32_t h = AnimationHash(id);
    int lo = 0, hi = int(records_.size()) - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        uint32_t m = records_[size_t(mid)].state.id;
        if (m == h) {
            loadPicture(records_[size_t(mid)]);
            return &records_[size_t(mid)].state;
        }
        if (m < h)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

int cAnimationManager::CountAlways() const { return int(std::count_if(records_.begin(), records_.end(), isAlways)); }

void cAnimationManager::LoadAlways(int n) {
    if (n < 0)
        return;
    for (sAnimRecord& r : records_)
        if (isAlways(r) && n-- == 0) {
            loadPicture(r);
            return;
        }
}

void cAnimationManager::ReleaseUngrouped() {
    for (sAnimRecord& r : records_)
        if (r.groupHash == 0 && r.state.sprite) {
            releaseIfRegistered(r.state.sprite);
            r.state.sprite = nullptr;
        }
}

} // namespace Core

Core::cAnimationManager& AnimationManager() {
    static Core::cAnimationManager m;
    return m;
}

void LoadAnimations() { AnimationManager().Load("data/animations.xml"); }
CAnimState* FindAnimation(const char* id) { return AnimationManager().Find(id); }
int CountAlways() { return AnimationManager().CountAlways(); }
void LoadAlways(int n) { AnimationManager().LoadAlways(n); }
void ReleaseUngrouped() { AnimationManager().ReleaseUngrouped(); }
