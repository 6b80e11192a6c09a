#include "platform/input_script.h"

#include "platform/fs.h"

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
// other events ("keydown shift" ... "keyup shift") or press a lone Alt ("key alt").
SDL_Scancode scancodeNamed(const std::string& w) {
    if (w == "alt")
        return SDL_SCANCODE_LALT;
    if (w == "shift")
        return SDL_SCANCODE_LSHIFT;
    if (w == "ctrl")
        return SDL_SCANCODE_LCTRL;
    return SDL_GetScancodeFromName(w.c_str());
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

// One line: "<frame> <event> <arguments>"; false with a reason when it is not understood.
bool parseLine(const std::string& line, std::vector<ScriptEvent>& out, std::string& why) {
    std::istringstream in(line);
    std::string frameWord, verb;
    in >> frameWord >> verb;
    ScriptEvent e;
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
        if (!parseLine(line.substr(first), result.events, why))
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
    g_loaded = true;
    return parsed.errors.empty();
}

void inputScriptFeed(int frame) {
    while (g_next < g_events.size() && g_events[g_next].frame <= frame)
        feedOne(g_events[g_next++]);
}

bool inputScriptActive() { return g_loaded; }

} // namespace plat
