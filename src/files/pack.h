#pragma once
// Resource packs: one file holding many members, each a name and its bytes. The catalogue
// of every open pack is read once; a member's bytes are read on first use and shared by
// all users until the last one gives them back (fileRelease in files/file.h).
#include <cstdint>
#include <cstdio>
#include <string>

// One member of an open pack.
struct sPackEntry {
    char name[62];         // as stored ('\' read as '/'), cut to 61 characters
    unsigned char* data;   // the member's bytes while loaded, else null
    int pack;              // index of the pack it lives in
    uint32_t offset, size; // where its data starts in the pack, and its length
    int users;             // users of the loaded data
};

// Opens a pack and registers its members. An empty path, a file that cannot be opened or
// a pack already open does nothing.
void packOpen(const char* path);
// Empties the catalogue and closes every pack; loaded member data is freed.
void packCloseAll();
// The first member that matches the name, or null.
const sPackEntry* packFind(const char* name);
int packMemberCount();
const sPackEntry* packMember(int index);

// Hands out the member's bytes as stored (shared, users + 1), reading them from the pack
// when they are not loaded. Answers the size, or 0 and null when they cannot be read.
int packReadMember(const sPackEntry& entry, unsigned char** out);
// When the buffer lies inside a loaded member (one past its end included), drops one user
// (the last frees the data) and answers true; false for any other buffer.
bool packReleaseData(const void* buffer);

// The "filedbgout" statistics: formats every member name followed by a line end. Answers
// the text (the game itself writes it nowhere).
std::string fileDBGOut();

// --- the pack format, shared with the pack tool ------------------------------------------
// Walks the directory of a pack file of the given size. For every record it calls
// visit(name, offset, size, problem): problem is null for a sound record, or says why the
// record is unusable ("no NUL after the name", "data runs past the end of the pack").
// Answers the version byte, or -1 when the file is empty.
struct PackRecordVisitor {
    virtual void record(const std::string& name, uint32_t offset, uint32_t size, const char* problem) = 0;
    virtual ~PackRecordVisitor() = default;
};
int packReadDirectory(FILE* f, uint64_t fileSize, PackRecordVisitor& visit);

// True when a catalogue name ending in ".zz" (lower case) marks a compressed member.
bool packIsCompressedName(const char* name);
