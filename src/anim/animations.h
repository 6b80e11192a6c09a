#pragma once
// The animation catalogue: every named animation of the game, read once from
// "data/animations.xml". Each "Animation" element (at any depth) names a picture, its frames,
// period and drawing flags; the game asks for an id and copies the state it gets back.
#include "graphics/anim.h"

#include <tinyxml.h>

#include <cstdint>
#include <vector>

namespace Core {

struct sAnimRecord {
    char path[256] = {};    // picture file
    uint32_t groupHash = 0; // 0: no group
    CAnimState state;       // handed out; its sprite is loaded on first use
    char id[256] = {};
    char group[16] = {};
};

class cAnimationManager : public TiXmlVisitor {
public:
    ~cAnimationManager() override;
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
    using TiXmlVisitor::VisitEnter;

    // Reads the catalogue from a file (through the game's file access), replacing what was
    // there; a missing or unreadable file leaves it empty. Records end up sorted by id hash.
    void Load(const char* path);
    // The record's state for an id, its picture loaded; none for an unknown id.
    CAnimState* Find(const char* id);
    int CountAlways() const;
    void LoadAlways(int n);
    // Releases the picture of every record without a group (they load again on next use).
    void ReleaseUngrouped();

    int Count() const { return int(records_.size()); }
    const sAnimRecord& Record(int i) const { return records_[size_t(i)]; }

private:
    void loadPicture(sAnimRecord& r);
    std::vector<sAnimRecord> records_;
};

// The hash of an animation id (and the other hashed names of the game): MurmurHash2 with
// the seed 12345 over the bytes as written; an empty or missing id is 0.
uint32_t AnimationHash(const char* id);

} // namespace Core

// The game's one catalogue.
Core::cAnimationManager& AnimationManager();
// Reads "data/animations.xml" into the catalogue.
void LoadAnimations();
CAnimState* FindAnimation(const char* id);
int CountAlways();
void LoadAlways(int n);
void ReleaseUngrouped();
