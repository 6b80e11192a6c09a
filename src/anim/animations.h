#pragma once
// The animation catalogue: every named animation of the game, read once from
// "data/animations.xml". Each "Animation" element (at any depth) names a picture, its frames,
// period and drawing flags; the game asks for an id and copies the state it gets back.
#include "graphics/anim.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Core {

struct sAnimRecord {
    char path[256] = {};    // picture file
    uint32_t groupHash = 0; // 0: no group
    CAnimState state;       // handed out; its sprite is loaded on first use
    char id[256] = {};
    char group[16] = {};
};

// The XML reading stays inside animations.cpp: a visitor there walks the document and
// hands every "Animation" element to the catalogue.
class cAnimationManager {
public:
    // Reads the catalogue from a file (through the game's file access), replacing what was
    // there; a missing or unreadable file leaves it empty. Records end up sorted by id hash.
    // A document nested deeper than kMaxNesting is refused unread, and a parse error keeps
    // what was read before it; either shows a warning and is kept in LoadError().
    void Load(const char* path);
    static constexpr int kMaxNesting = 32;
    // Why the last Load read nothing or only part of its file; empty when it read it all.
    const std::string& LoadError() const { return loadError_; }
    // The record's state for an id, its picture loaded; none for an unknown id.
    CAnimState* Find(const char* id);
    int CountAlways() const;
    void LoadAlways(int n);
    // Releases the picture of every record without a group (they load again on next use).
    void ReleaseUngrouped();

    int Count() const { return int(records_.size()); }
    const sAnimRecord& Record(int i) const { return records_[size_t(i)]; }

    // Appends one record (the visitor's part); the records are sorted when loading ends.
    void Add(const sAnimRecord& record) { records_.push_back(record); }

private:
    void loadPicture(sAnimRecord& r);
    void refuse(const char* path, const std::string& why);
    std::vector<sAnimRecord> records_;
    std::string loadError_;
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
