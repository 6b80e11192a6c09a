#pragma once
// Scripted input for tests and data authors: a text file of mouse and keyboard events,
// each at a given frame, fed in as if the player had made them, so that they pass through
// the real message translation and the game's window procedure. Format: docs/INPUT_SCRIPT.md.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct ScriptEvent {
    enum Kind {
        Move,
        Press,
        Release,
        KeyDown,
        KeyUp,
        Text,
        Close,
        FocusLost,
        FocusGained,
        FrameTime,
        PadAdd,
        PadRemove,
        PadAxis,
        PadButton,
        TouchDown,
        TouchMove,
        TouchUp
    } kind = Move;
    int frame = 0;
    int x = 0, y = 0;
    int button = 0;         // mouse: 1 left, 2 middle, 3 right (SDL's numbering); pad: 0 to 14; touch: the finger
    int scancode = 0;       // SDL scancode
    uint16_t modifiers = 0; // SDL key modifiers
    bool repeat = false;    // a key held down that repeats
    bool down = false;      // pad button
    int axis = 0;           // pad axis: 0 x, 1 y, 2 z
    int value = 0;          // pad axis value, -32768 to 32767
    float ms = 0;           // frame time
    std::string text;       // UTF-8
};

struct ParsedScript {
    std::vector<ScriptEvent> events; // ordered by frame, stable within a frame
    std::vector<std::string> errors; // "line N: ..." for each line that was not understood
    bool hasSeed = false;            // a "seed N" line: the run's random seed
    uint32_t seed = 0;
};

ParsedScript parseInputScript(const std::string& text);

// Loads a script to play; false (with the errors on standard error) when it cannot be read.
bool inputScriptLoad(const std::string& path);
// Feeds the events of one frame into the message queue.
void inputScriptFeed(int frame);
bool inputScriptActive();
// The seed the loaded script names; false when it names none.
bool inputScriptSeed(uint32_t* seed);
// The game time of a frame, once the script fixes it with a "time" event; false before.
bool inputScriptFrameTime(float* ms);

// Recording (--record FILE): the player's input of a run written as a script that
// replays it, opened before the window exists. The seed goes into the first line.
bool inputRecordStart(const std::string& path, uint32_t seed);
// The game time of the frame now running (written when it changes).
void inputRecordFrameTime(float ms);
// A message the game posts for a player (the autoplayer's mouse): written as the script
// line that makes the same message when the recording is replayed.
struct Msg;
void inputRecordMessage(const Msg& m);
void inputRecordStop();

} // namespace plat
