#pragma once
// Whole-file access through the resource pack. A name is looked up among the members of
// the open packs first, then as a loose file (any case, either slash). Pack members whose
// names end in ".zz", and loose files whose names end in 'z', are zlib-compressed and are
// handed out unpacked. Every buffer handed out here goes back through fileRelease.
#include <cstddef>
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

bool fileExists(const char* name);
// Reads the whole file; answers the byte count and sets *out, or answers 0 and sets *out
// to null when nothing could be read (missing, empty, damaged).
int fileReadAll(const char* name, unsigned char** out);
// Gives back a buffer from fileReadAll (a shared pack member is freed when its last user
// gives it back). Null does nothing.
void fileRelease(void* buffer);
// mode 1: read, 2: write (truncate), 4: append, anything else: read and write. Binary.
FILE* fileOpen(const char* name, int mode);
// Replaces the file's content atomically. An empty name writes nothing (false).
bool fileWriteAll(const char* name, const void* bytes, size_t count);

// Unpacks a compressed block (8 unread bytes, the unpacked size as ASCII decimal in bytes
// 8-15, then a zlib stream). Answers the unpacked size and a new buffer in *out (give it
// back with fileRelease), or 0 and null when the block is short, damaged or its size
// header does not match the stream.
int fileUnpack(const unsigned char* block, size_t size, unsigned char** out);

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
