#pragma once
// Whole-file access through the resource pack. A name is looked up among the members of
// the open packs first, then as a loose file (any case, either slash). Pack members whose
// names end in ".zz", and loose files whose names end in 'z', are zlib-compressed and are
// handed out unpacked. Every buffer handed out here goes back through fileRelease.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/pack.h"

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
// 8-15, then a zlib stream). Answers the length the stream unpacks to (at most the size
// header, which sizes the buffer) and a new buffer in *out (give it back with fileRelease),
// or 0 and null when the block is short or damaged, or its stream unpacks to more.
int fileUnpack(const unsigned char* block, size_t size, unsigned char** out);
