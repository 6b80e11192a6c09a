#pragma once
// Files and folders. Data made on Windows names files in any case and with either slash,
// so every loose file the game opens or writes goes through resolvePath.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Turns '\' into '/', and when the path does not exist as given, matches each component
// against its folder ignoring ASCII case. Components that match nothing are kept as
// given, so a new file keeps the name it was asked for. Never fails.
std::string resolvePath(std::string_view path);

// fopen through resolvePath. A write mode drops the cached listing of the file's folder.
FILE* openFile(std::string_view path, const char* mode);

// Replaces the file's whole content: the data goes to a temporary file beside it, which
// is then renamed over it, so a crash or a full disk never leaves a half-written file. A
// symbolic link is written through to its target, and the file keeps its permissions.
// When the folder takes no new file but the file itself may be written, it is overwritten
// in place. On failure *why (when given) says what went wrong.
bool writeFileAtomic(std::string_view path, const void* data, size_t size, std::string* why = nullptr);

// Temporary files of saves cut short ("<file>.tmp~<pid>-<n>") whose process no longer runs
// are removed from the folder; answers how many. Call before this process saves anything.
int removeStaleTempFiles(std::string_view folder);

// The steps of an atomic write, for tests that cut a save short at each of them.
enum class WriteStep { Create, Write, Sync, Rename, Done };
using WriteStepHook = void (*)(WriteStep);
void setWriteStepHook(WriteStepHook hook);

// Whether atomic writes wait for the disk (fsync) before the rename. On by default; fuzzers
// turn it off, since a crash of the machine is not what they test and fsync costs them most
// of their speed.
void setWriteSync(bool on);

bool isFile(std::string_view path);
bool isDirectory(std::string_view path);
// The byte size of a regular file; -1 for anything else (missing, a folder, a device).
int64_t fileSize(std::string_view path);
std::vector<std::string> listDirectory(std::string_view path);

// A missing folder is created (mode 0700); an existing one is fine.
bool makeDirectory(std::string_view path);
// Creates every missing folder along the path.
bool makeDirectories(std::string_view path);

std::string currentDirectory();
bool setCurrentDirectory(std::string_view path);

// The per-user data folder: $XDG_DATA_HOME when set and absolute, else ~/.local/share.
// Created when missing.
std::string userDataRoot();

// The folder for temporary files: $TMPDIR when set and absolute, else /tmp.
std::string temporaryDirectory();

// Folder of the running executable (with a trailing '/'), or empty.
std::string executableDirectory();

// ASCII-only case folding, independent of the locale.
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool equalsNoCase(std::string_view a, std::string_view b);
// File names compare without regard to ASCII case, with '\\' and '/' alike.
inline char foldPathChar(char c) { return c == '\\' ? '/' : asciiLower(c); }
bool sameFileName(std::string_view a, std::string_view b);

} // namespace plat
