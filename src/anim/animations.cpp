#include "anim/animations.h"

#include "files/file.h"
#include "files/name_hash.h"
#include "graphics/sprite.h"
#include "platform/msgbox.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The end of the first `token` at or after i, or the end of the text.
size_t skipPast(const std::string& text, size_t i, const char* token) {
    size_t at = text.find(token, i);
    return at == std::string::npos ? text.size() : at + std::strlen(token);
}

// True when elements are nested deeper than limit. Counted on the raw text, before any
// parsing: the XML parser descends one call per level, so a document nested thousands deep
// would overflow the stack. Comments, CDATA, declarations and quoted attribute values are
// stepped over; text that is not XML at all may count too deep, never too shallow.
bool nestedDeeperThan(const std::string& text, int limit) {
    int depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = skipPast(text, i, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = skipPast(text, i, "]]>");
        } else if (text.compare(i, 2, "<?") == 0) {
            i = skipPast(text, i, "?>");
        } else if (text.compare(i, 2, "<!") == 0) {
            i = skipPast(text, i, ">");
        } else if (text.compare(i, 2, "</") == 0) {
            // Outside every element the parser takes an end tag for a node of its own, so it
            // closes nothing there.
            depth = depth > 0 ? depth - 1 : 0;
            i = skipPast(text, i, ">");
        } else {
            size_t j = i + 1;
            for (char quote = 0; j < text.size(); ++j) {
                char c = text[j];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            bool selfClosing = j < text.size() && text[j - 1] == '/';
            if (!selfClosing && ++depth > limit)
                return true;
            i = j;
        }
    }
    return false;
}

// Reads every "Animation" element of a document, at any depth, into the catalogue.
class cCatalogueReader : public TiXmlVisitor {
public:
    explicit cCatalogueReader(cAnimationManager& catalogue) : catalogue_(catalogue) {}
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
    using TiXmlVisitor::VisitEnter;

private:
    cAnimationManager& catalogue_;
};

bool cCatalogueReader::VisitEnter(const TiXmlElement& e, const TiXmlAttribute*) {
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
    catalogue_.Add(r);
    return true;
}

} // namespace

uint32_t AnimationHash(const char* id) {
    if (!id || !id[0])
        return 0;
    return nameHash(id);
}

void cAnimationManager::Load(const char* path) {
    ReleaseUngrouped();
    for (sAnimRecord& r : records_)
        releaseIfRegistered(r.state.sprite);
    records_.clear();
    loadError_.clear();
    FILE* f = fileOpen(path, 1);
    if (!f)
        return;
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    if (nestedDeeperThan(text, kMaxNesting)) {
        std::fclose(f);
        refuse(path, "elements nested deeper than " + std::to_string(kMaxNesting) + " levels");
        return;
    }
    std::rewind(f);
    TiXmlDocument doc;
    doc.LoadFile(f);
    std::fclose(f);
    // The elements read before a parse error still count, as they always have.
    if (doc.Error() && !text.empty())
        refuse(path, "line " + std::to_string(doc.ErrorRow()) + ": " + doc.ErrorDesc());
    cCatalogueReader reader(*this);
    doc.Accept(&reader);
    std::stable_sort(records_.begin(), records_.end(),
                     [](const sAnimRecord& a, const sAnimRecord& b) { return a.state.id < b.state.id; });
}

void cAnimationManager::refuse(const char* path, const std::string& why) {
    loadError_ = why;
    plat::messageBox("Warning", std::string("Animations: ") + path + ": " + why);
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
