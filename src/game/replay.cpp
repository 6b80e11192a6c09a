#include "game/replay.h"

#include "files/file.h"
#include "files/ini.h"
#include "files/language.h"
#include "game/level.h"
#include "platform/fs.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Game {
namespace {

constexpr const char* kFormatLine = "tinsel-trails replay 1";
constexpr const char* kMessages = "data/menu/interface.ini";
constexpr int kMaxSteps = 1 << 30;

const char* const kKindNames[] = {"move", "down", "up", "rdown", "pause", "resume", "speed", "win"};
constexpr int kKindCount = int(sizeof kKindNames / sizeof kKindNames[0]);

// The mouse's coordinates come from a window of at most 16,384 pixels.
bool inRange(long long v, long long low, long long high) { return v >= low && v <= high; }

bool readNumber(const std::string& word, long long low, long long high, long long* out) {
    if (word.empty() || word.size() > 12)
        return false;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end || !inRange(v, low, high))
        return false;
    *out = v;
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool fail(std::string* why, int line, const std::string& what) {
    if (why)
        *why = "line " + std::to_string(line) + ": " + what;
    return false;
}

bool parseEvent(const std::vector<std::string>& w, int lastStep, int steps, sReplayEvent* e, std::string* what) {
    long long step = 0;
    if (w.size() < 2 || !readNumber(w[0], lastStep, steps, &step)) {
        *what = "an event needs a step from " + std::to_string(lastStep) + " to " + std::to_string(steps);
        return false;
    }
    int kind = 0;
    while (kind < kKindCount && w[1] != kKindNames[kind])
        ++kind;
    if (kind == kKindCount) {
        *what = "unknown event '" + w[1] + "'";
        return false;
    }
    e->kind = sReplayEvent::Kind(kind);
    e->step = int(step);
    e->x = e->y = 0;
    const bool mouse = kind <= sReplayEvent::RightDown;
    const size_t wanted = mouse ? 4 : kind == sReplayEvent::Speed ? 3 : 2;
    long long x = 0, y = 0;
    bool ok = w.size() == wanted;
    if (ok && mouse)
        ok = readNumber(w[2], -32768, 32767, &x) && readNumber(w[3], -32768, 32767, &y);
    if (ok && kind == sReplayEvent::Speed)
        ok = readNumber(w[2], 1, 2, &x);
    if (!ok) {
        *what = "bad values for '" + w[1] + "'";
        return false;
    }
    e->x = int(x);
    e->y = int(y);
    return true;
}

// A "#NAME" among the messages is a text of the chosen language.
std::string message(const char* key, const char* fallback) {
    std::string text = iniGetString(kMessages, "ReplayMessages", key, fallback);
    return text.empty() || text[0] != '#' ? text : languageText8(text.c_str(), fallback);
}

uint64_t fnv1a(uint64_t hash, const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

} // namespace

std::string replayFormat(const sReplay& r) {
    std::string out;
    out += std::string(kFormatLine) + "\n";
    out += "version " + r.version + "\n";
    out += "data " + r.data + "\n";
    out += "level " + std::to_string(r.level) + "\n";
    out += "seed " + std::to_string(r.loadSeed) + " " + std::to_string(r.playSeed) + "\n";
    out += "score " + std::to_string(r.score) + "\n";
    out += "steps " + std::to_string(r.steps) + "\n";
    out += "events\n";
    for (const sReplayEvent& e : r.events) {
        out += std::to_string(e.step) + " " + kKindNames[e.kind];
        if (e.kind <= sReplayEvent::RightDown)
            out += " " + std::to_string(e.x) + " " + std::to_string(e.y);
        else if (e.kind == sReplayEvent::Speed)
            out += " " + std::to_string(e.x);
        out += "\n";
    }
    out += "end\n";
    return out;
}

bool replayParse(const std::string& text, sReplay* out, std::string* why) {
    sReplay r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    if (!std::getline(in, line) || (++number, line != kFormatLine && line != std::string(kFormatLine) + "\r"))
        return fail(why, 1, "not a replay file");
    // The header: every key once, in any order, up to "events".
    bool seen[6] = {};
    const char* const keys[] = {"version", "data", "level", "seed", "score", "steps"};
    bool inEvents = false, ended = false;
    int lastStep = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> w = words(line);
        if (ended && !w.empty())
            return fail(why, number, "text after the end");
        if (w.empty())
            continue;
        if (inEvents) {
            if (w.size() == 1 && w[0] == "end") {
                ended = true;
                continue;
            }
            sReplayEvent e;
            std::string what;
            if (!parseEvent(w, lastStep, r.steps, &e, &what))
                return fail(why, number, what);
            lastStep = e.step;
            r.events.push_back(e);
            continue;
        }
        if (w[0] == "events" && w.size() == 1) {
            for (int k = 0; k < 6; ++k)
                if (!seen[k])
                    return fail(why, number, std::string("no '") + keys[k] + "' line before the events");
            inEvents = true;
            continue;
        }
        int key = 0;
        while (key < 6 && w[0] != keys[key])
            ++key;
        if (key == 6)
            return fail(why, number, "unknown line '" + w[0] + "'");
        if (seen[key])
            return fail(why, number, "a second '" + w[0] + "' line");
        seen[key] = true;
        long long a = 0, b = 0;
        bool ok = w.size() == (key == 3 ? 3u : 2u);
        switch (key) {
        case 0:
            ok = ok && w[1].size() <= 40;
            if (ok)
                r.version = w[1];
            break;
        case 1:
            ok = ok && w[1].size() == 16;
            if (ok)
                r.data = w[1];
            break;
        case 2:
            ok = ok && readNumber(w[1], 1, 999, &a);
            r.level = int(a);
            break;
        case 3:
            ok = ok && readNumber(w[1], 0, 0xFFFFFFFFll, &a) && readNumber(w[2], 0, 0xFFFFFFFFll, &b);
            r.loadSeed = uint32_t(a);
            r.playSeed = uint32_t(b);
            break;
        case 4:
            ok = ok && readNumber(w[1], -kMaxSteps, kMaxSteps, &a);
            r.score = int(a);
            break;
        default:
            ok = ok && readNumber(w[1], 0, kMaxSteps, &a);
            r.steps = int(a);
            break;
        }
        if (!ok)
            return fail(why, number, "bad '" + w[0] + "' line");
    }
    if (!ended)
        return fail(why, number, "the file ends early");
    *out = std::move(r);
    return true;
}

bool replayLoad(const std::string& path, sReplay* out, std::string* why) {
    FILE* f = plat::openFile(path, "rb");
    if (!f) {
        if (why)
            *why = "cannot open " + path;
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() <= kReplayMaxBytes)
        text.append(buffer, n);
    std::fclose(f);
    if (text.size() > kReplayMaxBytes) {
        if (why)
            *why = "the file is too large";
        return false;
    }
    return replayParse(text, out, why);
}

const char* replayGameVersion() { return TT_VERSION; }

std::string replayDataFingerprint(int level) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const std::string& name :
         {std::string(levelFileName(level)), std::string("data/balance.ini"), std::string("data/test.ini")}) {
        unsigned char* bytes = nullptr;
        const int count = fileReadAll(name.c_str(), &bytes);
        hash = fnv1a(hash, bytes, size_t(count > 0 ? count : 0));
        const unsigned char separator = 0;
        hash = fnv1a(hash, &separator, 1); // a file's bytes never run into the next one's
        fileRelease(bytes);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
    return hex;
}

std::string replayMismatch(const sReplay& replay) {
    if (replay.version != replayGameVersion()) {
        std::string text = message("OtherVersion", "This replay was recorded on another version of the game (%s).");
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, replay.version);
        return text;
    }
    if (replay.data != replayDataFingerprint(replay.level))
        return message("OtherData", "This replay was recorded with other game data.");
    return std::string();
}

std::string replayMessageTitle() { return message("title", "Replay"); }

std::string replayDamagedMessage(const std::string& why) {
    std::string text = message("Damaged", "This replay cannot be read.");
    return text + " (" + why + ")";
}

namespace {
std::string g_replayPack;

// The game's own levels' runs are in "replays", a pack's in a folder of its own inside it.
std::string replayFolder() {
    std::string folder = std::string(iniPlayerDataFolder()) + "/replays";
    return g_replayPack.empty() ? folder : folder + "/pack-" + g_replayPack;
}
} // namespace

void replayUsePack(const std::string& id) { g_replayPack = id; }

std::string replayFileFor(const char* playerName, int level) {
    std::string name = playerName && *playerName ? playerName : "Player";
    for (char& c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            c = '_';
    return replayFolder() + "/" + name + "-level" + std::to_string(level) + ".txt";
}

std::string replayFileToWatch(const char* playerName, int level) {
    const std::string own = replayFileFor(playerName, level);
    if (plat::isFile(own))
        return own;
    const std::string folder = replayFolder();
    std::string best;
    int bestScore = 0;
    for (const std::string& name : plat::listDirectory(folder)) {
        sReplay r;
        const std::string path = folder + "/" + name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0 && replayLoad(path, &r, nullptr) &&
            r.level == level && (best.empty() || r.score > bestScore)) {
            best = path;
            bestScore = r.score;
        }
    }
    return best;
}

bool replayKeepIfBetter(const sReplay& replay, const std::string& path) {
    sReplay kept;
    if (replayLoad(path, &kept, nullptr) && replayMismatch(kept).empty() && kept.level == replay.level &&
        kept.score >= replay.score)
        return false;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        plat::makeDirectories(path.substr(0, slash));
    const std::string text = replayFormat(replay);
    return plat::writeFileAtomic(path, text.data(), text.size());
}

} // namespace Game
