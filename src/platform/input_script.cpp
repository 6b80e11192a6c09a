#include "platform/input_script.h"

#include "platform/fs.h"
#include "platform/sdl_window.h"
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace plat {

namespace {

std::vector<ScriptEvent> g_events;
size_t g_next = 0;
bool g_loaded = false;
uint32_t g_buttonsHeld = 0;   // SDL button mask
uint16_t g_modifiersHeld = 0; // SDL key modifiers of the modifier keys the script holds down
int g_mouseX = 0, g_mouseY = 0;
bool g_hasSeed = false;
uint32_t g_seed = 0;
float g_frameTime = -1; // from the script's "time" events; below 0: none yet
int g_frame = 0;        // the frame now running
FILE* g_record = nullptr;
float g_recordedTime = 0;    // the last frame time written into the recording
uint16_t g_recordedHeld = 0; // modifier keys the recording holds down

// The virtual pad a script plugs in: its joystick, opened to set what it reports.
SDL_Joystick* g_pad = nullptr;

bool parseNumber(const std::string& word, int* out) {
    if (word.empty() || word.size() > 9)
        return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (*end)
        return false;
    *out = int(v);
    return true;
}

int buttonNamed(const std::string& w) {
    if (w == "left")
        return SDL_BUTTON_LEFT;
    if (w == "middle")
        return SDL_BUTTON_MIDDLE;
    if (w == "right")
        return SDL_BUTTON_RIGHT;
    return 0;
}

uint16_t modifierNamed(const std::string& w) {
    if (w == "alt")
        return KMOD_LALT;
    if (w == "shift")
        return KMOD_LSHIFT;
    if (w == "ctrl")
        return KMOD_LCTRL;
    return 0;
}

// The modifier keys themselves, by the same words, so a script can hold one down over
// other events ("keydown shift" ... "keyup shift") or press a lone Alt ("key alt"). SDL's
// key names with a space are written with "_" instead ("Keypad_1").
SDL_Scancode scancodeNamed(const std::string& w) {
    if (w == "alt")
        return SDL_SCANCODE_LALT;
    if (w == "shift")
        return SDL_SCANCODE_LSHIFT;
    if (w == "ctrl")
        return SDL_SCANCODE_LCTRL;
    std::string name = w;
    std::replace(name.begin(), name.end(), '_', ' ');
    return SDL_GetScancodeFromName(name.c_str());
}

bool parseTime(const std::string& word, float* out) {
    char* end = nullptr;
    float v = std::strtof(word.c_str(), &end);
    if (word.empty() || *end || !(v >= 0 && v <= 300))
        return false;
    *out = v;
    return true;
}

// The modifier bit a modifier key sets while it is down; 0 for other keys.
uint16_t modifierOfKey(int scancode) {
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
        return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return KMOD_RSHIFT;
    case SDL_SCANCODE_LCTRL:
        return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL:
        return KMOD_RCTRL;
    case SDL_SCANCODE_LALT:
        return KMOD_LALT;
    case SDL_SCANCODE_RALT:
        return KMOD_RALT;
    default:
        return 0;
    }
}

// The pad's buttons by name, in the game-controller numbering the virtual pad uses.
const char* const kPadButtonNames[] = {"a",
                                       "b",
                                       "x",
                                       "y",
                                       "back",
                                       "guide",
                                       "start",
                                       "leftstick",
                                       "rightstick",
                                       "leftshoulder",
                                       "rightshoulder",
                                       "dpup",
                                       "dpdown",
                                       "dpleft",
                                       "dpright"};
constexpr int kPadButtons = int(sizeof kPadButtonNames / sizeof kPadButtonNames[0]);

bool parsePadButton(const std::string& word, int* button) {
    for (int b = 0; b < kPadButtons; ++b)
        if (word == kPadButtonNames[b]) {
            *button = b;
            return true;
        }
    return parseNumber(word, button) && *button >= 0 && *button < kPadButtons;
}

// "pad add", "pad remove", "pad axis x|y|z VALUE", "pad button B down|up" (B 0 to 14 or
// a button's name).
bool parsePad(const std::vector<std::string>& args, ScriptEvent& e, std::vector<ScriptEvent>& out, std::string& why) {
    const std::string what = args.empty() ? "" : args[0];
    if ((what == "add" || what == "remove") && args.size() == 1) {
        e.kind = what == "add" ? ScriptEvent::PadAdd : ScriptEvent::PadRemove;
    } else if (what == "axis" && args.size() == 3 && (args[1] == "x" || args[1] == "y" || args[1] == "z") &&
               parseNumber(args[2], &e.value) && e.value >= -32768 && e.value <= 32767) {
        e.kind = ScriptEvent::PadAxis;
        e.axis = args[1][0] - 'x';
    } else if (what == "button" && args.size() == 3 && parsePadButton(args[1], &e.button) &&
               (args[2] == "down" || args[2] == "up")) {
        e.kind = ScriptEvent::PadButton;
        e.down = args[2] == "down";
    } else {
        why = "pad needs add, remove, axis x|y|z -32768..32767 or button 0..14 (or its name) down|up";
        return false;
    }
    out.push_back(e);
    return true;
}

// One line: "<frame> <event> <arguments>", or "seed N"; false with a reason when it is not
// understood.
bool parseLine(const std::string& line, ParsedScript& script, std::string& why) {
    std::vector<ScriptEvent>& out = script.events;
    std::istringstream in(line);
    std::string frameWord, verb;
    in >> frameWord >> verb;
    ScriptEvent e;
    if (frameWord == "seed") {
        char* end = nullptr;
        unsigned long long v = std::strtoull(verb.c_str(), &end, 10);
        std::string rest;
        if (verb.empty() || verb[0] == '-' || *end || v > 0xFFFFFFFFull || (in >> rest)) {
            why = "seed needs a number from 0 to 4294967295";
            return false;
        }
        script.hasSeed = true;
        script.seed = uint32_t(v);
        return true;
    }
    if (!parseNumber(frameWord, &e.frame) || e.frame < 0) {
        why = "a frame number must come first";
        return false;
    }
    std::vector<std::string> args;
    for (std::string w; in >> w;)
        args.push_back(w);
    auto xy = [&](size_t at) {
        return args.size() >= at + 2 && parseNumber(args[at], &e.x) && parseNumber(args[at + 1], &e.y);
    };
    if (verb == "move") {
        e.kind = ScriptEvent::Move;
        if (!xy(0)) {
            why = "move needs x y";
            return false;
        }
        out.push_back(e);
    } else if (verb == "press" || verb == "release" || verb == "click") {
        e.button = args.empty() ? 0 : buttonNamed(args[0]);
        if (!e.button || !xy(1)) {
            why = verb + " needs left|middle|right x y";
            return false;
        }
        if (verb != "release") {
            e.kind = ScriptEvent::Press;
            out.push_back(e);
        }
        if (verb != "press") {
            e.kind = ScriptEvent::Release;
            out.push_back(e);
        }
    } else if (verb == "keydown" || verb == "keyup" || verb == "key") {
        if (args.empty()) {
            why = verb + " needs a key name";
            return false;
        }
        SDL_Scancode sc = scancodeNamed(args[0]);
        if (sc == SDL_SCANCODE_UNKNOWN) {
            why = "unknown key '" + args[0] + "'";
            return false;
        }
        e.scancode = sc;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "repeat" && verb == "keydown") {
                e.repeat = true;
                continue;
            }
            uint16_t m = modifierNamed(args[i]);
            if (!m) {
                why = "unknown modifier '" + args[i] + "'";
                return false;
            }
            e.modifiers |= m;
        }
        if (verb != "keyup") {
            e.kind = ScriptEvent::KeyDown;
            out.push_back(e);
        }
        if (verb != "keydown") {
            e.kind = ScriptEvent::KeyUp;
            out.push_back(e);
        }
    } else if (verb == "text") {
        size_t at = line.find("text");
        e.kind = ScriptEvent::Text;
        e.text = line.substr(at + 4);
        if (!e.text.empty() && e.text[0] == ' ')
            e.text.erase(0, 1);
        if (e.text.empty()) {
            why = "text needs characters";
            return false;
        }
        out.push_back(e);
    } else if (verb == "close") {
        e.kind = ScriptEvent::Close;
        out.push_back(e);
    } else if (verb == "focus") {
        if (args.size() != 1 || (args[0] != "lost" && args[0] != "gained")) {
            why = "focus needs lost|gained";
            return false;
        }
        e.kind = args[0] == "lost" ? ScriptEvent::FocusLost : ScriptEvent::FocusGained;
        out.push_back(e);
    } else if (verb == "time") {
        e.kind = ScriptEvent::FrameTime;
        if (args.size() != 1 || !parseTime(args[0], &e.ms)) {
            why = "time needs milliseconds from 0 to 300";
            return false;
        }
        out.push_back(e);
    } else if (verb == "pad") {
        return parsePad(args, e, out, why);
    } else if (verb == "touch") {
        // "touch down|move|up FINGER X Y": FINGER 0 to 9, X and Y window pixels as the mouse's.
        const std::string what = args.empty() ? "" : args[0];
        if (args.size() != 4 || (what != "down" && what != "move" && what != "up") ||
            !parseNumber(args[1], &e.button) || e.button < 0 || e.button > 9 || !parseNumber(args[2], &e.x) ||
            !parseNumber(args[3], &e.y)) {
            why = "touch needs down|move|up, a finger 0..9 and X Y";
            return false;
        }
        e.kind = what == "down"   ? ScriptEvent::TouchDown
                 : what == "move" ? ScriptEvent::TouchMove
                                  : ScriptEvent::TouchUp;
        out.push_back(e);
    } else {
        why = "unknown event '" + verb + "'";
        return false;
    }
    return true;
}

void pushKey(const ScriptEvent& e, bool down) {
    // A modifier key changes what is held from its own event on (it is set while it goes
    // down and clear once it is up, as the keyboard reports it); every key event carries
    // what is held, and the mouse's button flags follow the same state.
    if (uint16_t own = modifierOfKey(e.scancode)) {
        g_modifiersHeld = down ? uint16_t(g_modifiersHeld | own) : uint16_t(g_modifiersHeld & ~own);
        SDL_Keymod others = SDL_Keymod(SDL_GetModState() & ~own);
        SDL_SetModState(SDL_Keymod(others | (down ? own : 0)));
    }
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = SDL_Scancode(e.scancode);
    ev.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(e.scancode));
    ev.key.keysym.mod = uint16_t(e.modifiers | g_modifiersHeld);
    ev.key.repeat = e.repeat ? 1 : 0;
    SDL_PushEvent(&ev);
}

void pushText(const std::string& utf8) {
    // A text event holds at most 31 bytes; split between whole characters.
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t len = std::min<size_t>(utf8.size() - pos, sizeof(SDL_TextInputEvent::text) - 1);
        while (len > 1 && pos + len < utf8.size() && (uint8_t(utf8[pos + len]) & 0xC0) == 0x80)
            --len;
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        std::copy_n(utf8.data() + pos, len, ev.text.text);
        SDL_PushEvent(&ev);
        pos += len;
    }
}

// A pad as SDL's game-controller interface knows it (its virtual pads are laid out as
// left stick x, y, right stick x, y, left trigger, right trigger; A, B, X, Y first): the
// game reads x, y and z from the left stick and trigger.
constexpr int kPadAxes[3] = {0, 1, 4};

void padAdd() {
    if (g_pad)
        return; // one script pad at a time
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return;
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) {
        std::fprintf(stderr, "input script: no virtual pad: %s\n", SDL_GetError());
        return;
    }
    g_pad = SDL_JoystickOpen(index);
}

void padRemove() {
    if (!g_pad)
        return;
    SDL_JoystickID id = SDL_JoystickInstanceID(g_pad);
    SDL_JoystickClose(g_pad);
    g_pad = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
}

void feedOne(const ScriptEvent& e) {
    SDL_Event ev{};
    switch (e.kind) {
    case ScriptEvent::Move:
        g_mouseX = e.x, g_mouseY = e.y;
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = e.x;
        ev.motion.y = e.y;
        ev.motion.state = g_buttonsHeld;
        SDL_PushEvent(&ev);
        break;
    case ScriptEvent::Press:
    case ScriptEvent::Release: {
        bool down = e.kind == ScriptEvent::Press;
        if (down)
            g_buttonsHeld |= SDL_BUTTON(e.button);
        else
            g_buttonsHeld &= ~SDL_BUTTON(e.button);
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = uint8_t(e.button);
        ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = e.x;
        ev.button.y = e.y;
        SDL_PushEvent(&ev);
        break;
    }
    case ScriptEvent::KeyDown:
        pushKey(e, true);
        break;
    case ScriptEvent::KeyUp:
        pushKey(e, false);
        break;
    case ScriptEvent::Text:
        pushText(e.text);
        break;
    case ScriptEvent::Close:
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
        break;
    case ScriptEvent::FocusLost:
    case ScriptEvent::FocusGained:
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = sdlMainWindow() ? SDL_GetWindowID(sdlMainWindow()) : 0;
        ev.window.event = e.kind == ScriptEvent::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&ev);
        break;
    case ScriptEvent::FrameTime:
        g_frameTime = e.ms;
        break;
    case ScriptEvent::PadAdd:
        padAdd();
        break;
    case ScriptEvent::PadRemove:
        padRemove();
        break;
    case ScriptEvent::PadAxis:
        if (g_pad)
            SDL_JoystickSetVirtualAxis(g_pad, kPadAxes[e.axis], int16_t(e.value));
        break;
    case ScriptEvent::PadButton:
        if (g_pad)
            SDL_JoystickSetVirtualButton(g_pad, e.button, e.down ? SDL_PRESSED : SDL_RELEASED);
        break;
    case ScriptEvent::TouchDown:
    case ScriptEvent::TouchMove:
    case ScriptEvent::TouchUp: {
        // A touch screen over the window: its places are fractions of the window's size.
        int w = 1, h = 1;
        if (SDL_Window* win = sdlMainWindow())
            SDL_GetWindowSize(win, &w, &h);
        ev.type = e.kind == ScriptEvent::TouchDown   ? SDL_FINGERDOWN
                  : e.kind == ScriptEvent::TouchMove ? SDL_FINGERMOTION
                                                     : SDL_FINGERUP;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = e.button;
        ev.tfinger.x = w > 1 ? float(e.x) / float(w - 1) : 0;
        ev.tfinger.y = h > 1 ? float(e.y) / float(h - 1) : 0;
        ev.tfinger.pressure = e.kind == ScriptEvent::TouchUp ? 0 : 1;
        SDL_PushEvent(&ev);
        break;
    }
    }
}

} // namespace

ParsedScript parseInputScript(const std::string& text) {
    ParsedScript result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::string why;
        if (!parseLine(line.substr(first), result, why))
            result.errors.push_back("line " + std::to_string(number) + ": " + why);
    }
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return result;
}

bool inputScriptLoad(const std::string& path) {
    FILE* f = openFile(path, "rb");
    if (!f) {
        std::fprintf(stderr, "input script %s: cannot be read\n", path.c_str());
        return false;
    }
    std::string text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    std::fclose(f);
    ParsedScript parsed = parseInputScript(text);
    for (const auto& err : parsed.errors)
        std::fprintf(stderr, "input script %s: %s\n", path.c_str(), err.c_str());
    g_events = std::move(parsed.events);
    g_next = 0;
    g_buttonsHeld = 0;
    g_modifiersHeld = 0;
    g_hasSeed = parsed.hasSeed;
    g_seed = parsed.seed;
    g_frameTime = -1;
    g_loaded = true;
    return parsed.errors.empty();
}

void inputScriptFeed(int frame) {
    g_frame = frame;
    while (g_next < g_events.size() && g_events[g_next].frame <= frame)
        feedOne(g_events[g_next++]);
}

bool inputScriptActive() { return g_loaded; }

bool inputScriptSeed(uint32_t* seed) {
    if (g_hasSeed)
        *seed = g_seed;
    return g_hasSeed;
}

bool inputScriptFrameTime(float* ms) {
    if (g_frameTime >= 0)
        *ms = g_frameTime;
    return g_frameTime >= 0;
}

// --- recording ---------------------------------------------------------------------------

namespace {

const char* buttonName(int button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return "left";
    case SDL_BUTTON_MIDDLE:
        return "middle";
    case SDL_BUTTON_RIGHT:
        return "right";
    default:
        return nullptr; // the extra buttons have no word: the game does not read them
    }
}

// The word of a modifier key (either side), or null for other keys.
const char* modifierWord(uint16_t own) {
    if (own & KMOD_SHIFT)
        return "shift";
    if (own & KMOD_CTRL)
        return "ctrl";
    if (own & KMOD_ALT)
        return "alt";
    return nullptr;
}

void recordKey(const SDL_KeyboardEvent& k) {
    const bool down = k.type == SDL_KEYDOWN;
    const char* verb = down ? "keydown" : "keyup";
    if (const char* word = modifierWord(modifierOfKey(k.keysym.scancode))) {
        // Held from here on, as "keydown shift" holds it in a script (right keys as left).
        uint16_t own = modifierNamed(word);
        g_recordedHeld = down ? uint16_t(g_recordedHeld | own) : uint16_t(g_recordedHeld & ~own);
        std::fprintf(g_record, "%d %s %s\n", g_frame, verb, word);
        return;
    }
    std::string name = SDL_GetScancodeName(k.keysym.scancode);
    if (name.empty())
        return; // a key SDL has no name for cannot be written
    std::replace(name.begin(), name.end(), ' ', '_');
    std::string words;
    // Modifiers the key carries that no held modifier key explains travel with it.
    for (uint16_t m : {uint16_t(KMOD_SHIFT), uint16_t(KMOD_CTRL), uint16_t(KMOD_ALT)})
        if ((k.keysym.mod & m) && !(g_recordedHeld & m))
            words += std::string(" ") + modifierWord(m);
    if (down && k.repeat)
        words += " repeat";
    std::fprintf(g_record, "%d %s %s%s\n", g_frame, verb, name.c_str(), words.c_str());
}

void recordText(const char* utf8) {
    std::string text = utf8;
    // A line holds the text: line ends cannot be written (typing gives none).
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
    if (!text.empty())
        std::fprintf(g_record, "%d text %s\n", g_frame, text.c_str());
}

} // namespace

void inputRecordEvent(const SDL_Event& e) {
    if (!g_record)
        return;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        std::fprintf(g_record, "%d move %d %d\n", g_frame, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (const char* name = buttonName(e.button.button))
            std::fprintf(g_record, "%d %s %s %d %d\n", g_frame, e.type == SDL_MOUSEBUTTONDOWN ? "press" : "release",
                         name, e.button.x, e.button.y);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        recordKey(e.key);
        break;
    case SDL_TEXTINPUT:
        recordText(e.text.text);
        break;
    case SDL_QUIT:
        std::fprintf(g_record, "%d close\n", g_frame);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            std::fprintf(g_record, "%d close\n", g_frame);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            std::fprintf(g_record, "%d focus lost\n", g_frame);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            std::fprintf(g_record, "%d focus gained\n", g_frame);
        break;
    default:
        break;
    }
}

void inputRecordMessage(const Msg& m) {
    if (!g_record)
        return;
    const int x = positionX(m.lParam), y = positionY(m.lParam);
    switch (m.id) {
    case MSG_MOUSEMOVE:
        std::fprintf(g_record, "%d move %d %d\n", g_frame, x, y);
        break;
    case MSG_LBUTTONDOWN:
    case MSG_MBUTTONDOWN:
    case MSG_RBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_MBUTTONUP:
    case MSG_RBUTTONUP: {
        const bool down = m.id == MSG_LBUTTONDOWN || m.id == MSG_MBUTTONDOWN || m.id == MSG_RBUTTONDOWN;
        const char* name = m.id == MSG_LBUTTONDOWN || m.id == MSG_LBUTTONUP   ? "left"
                           : m.id == MSG_MBUTTONDOWN || m.id == MSG_MBUTTONUP ? "middle"
                                                                              : "right";
        std::fprintf(g_record, "%d %s %s %d %d\n", g_frame, down ? "press" : "release", name, x, y);
        break;
    }
    case MSG_CLOSE:
        std::fprintf(g_record, "%d close\n", g_frame);
        break;
    default:
        break; // the other messages have no line; the input that makes them is recorded itself
    }
}

bool inputRecordStart(const std::string& path, uint32_t seed) {
    inputRecordStop();
    g_record = openFile(path, "wb");
    if (!g_record) {
        std::fprintf(stderr, "recording %s: cannot be written\n", path.c_str());
        return false;
    }
    g_recordedTime = -1;
    g_recordedHeld = 0;
    std::fprintf(g_record, "seed %u\n", unsigned(seed));
    return true;
}

void inputRecordFrameTime(float ms) {
    if (!g_record)
        return;
    // Every frame's game time, so that the replay takes the same steps whatever its speed;
    // written only when it changes. %.9g gives a float back exactly.
    if (ms != g_recordedTime) {
        std::fprintf(g_record, "%d time %.9g\n", g_frame, double(ms));
        g_recordedTime = ms;
    }
    std::fflush(g_record); // a run that ends in a fault keeps its recording
}

void inputRecordStop() {
    if (g_record)
        std::fclose(g_record);
    g_record = nullptr;
}

} // namespace plat
