#pragma once
// Scripted input for tests and data authors: a text file of mouse and keyboard events,
// each at a given frame, fed in as if the player had made them, so that they pass through
// the real message translation and the game's window procedure. Format: docs/INPUT_SCRIPT.md.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct ScriptEvent {
    enum Kind { Move, Press, Release, KeyDown, KeyUp, Text, Close } kind = Move;
    int frame = 0;
    int x = 0, y = 0;
    int button = 0;         // 1 left, 2 middle, 3 right (SDL's numbering)
    int scancode = 0;       // SDL scancode
    uint16_t modifiers = 0; // SDL key modifiers
    std::string text;       // UTF-8
};

struct ParsedScript {
    std::vector<ScriptEvent> events; // ordered by frame, stable within a frame
    std::vector<std::string> errors; // "line N: ..." for each line that was not understood
};

ParsedScript parseInputScript(const std::string& text);

// Loads a script to play; false (with the errors on standard error) when it cannot be read.
bool inputScriptLoad(const std::string& path);
// Feeds the events of one frame into the message queue.
void inputScriptFeed(int frame);
bool inputScriptActive();

} // namespace plat
