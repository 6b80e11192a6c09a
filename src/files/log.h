#pragma once
// The developer log ("gerr.log"): the dumps of the graphics, sound and file state. Every
// layer writes through logWrite; the shell decides which file receives the text.
#include <string>

// Where the log goes. The file is opened (an old one truncated) on the first write after
// this call; an empty path sends the text nowhere. Until the shell sets it, the log is
// "gerr.log" in the current folder.
void logSetFile(const std::string& path);
// The path the log goes to; empty while the log is off.
const std::string& logFile();
// The folder of the log file, where the other developer dumps (texture pages) go beside it:
// "." for a bare file name, empty while the log is off.
std::string logFolder();

// printf-style: formats into 4096 bytes, writes the text and flushes.
void logWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
