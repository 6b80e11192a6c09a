#include "files/ini.h"

#include "files/file.h"
#include "files/language.h"
#include "files/log.h"
#include "platform/fs.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

// A document is the raw text of one file, scanned in place by every look-up. Positions
// are character indices: bytes in an 8-bit document, 16-bit units (after the FF FE mark)
// in a UTF-16 one.

namespace {

constexpr int kSlots = 10;
constexpr size_t kRingSize = 2048;
constexpr size_t kLineSize = 2048; // a formatted line, line end included, is shorter

// The read side's index of section headers: folded name -> the position after its ']'.
// Built in one pass over the text on the first look-up, so finding N sections costs one
// walk of the file, not one walk per section; the first header of a name wins, as a scan
// from the top finds it. Every change of the text drops it.
struct SectionIndex {
    bool built = false;
    std::unordered_map<std::string, int> after;
    void clear() {
        built = false;
        after.clear();
    }
};

// Key writes held back inside a write batch: new values of keys the text has, and keys new
// to their section. They are applied in one pass (applyPending) before the text is read,
// changed otherwise or written, giving exactly the text the writes one by one would give.
struct PendingEdits {
    struct Replacement {
        int end;           // the position after the old value's line end
        std::string value; // the new value line, line end included
    };
    struct NewKeys {
        int at = 0;                     // where the section's first key line starts (or the end of the text)
        bool lineEnd;                   // a line end goes first (the section's header ends the text)
        std::vector<std::string> lines; // in the order they were first written
        std::unordered_map<std::string, size_t> byKey; // folded key -> line
    };
    std::map<int, Replacement> replaced; // by the old value's position
    // By where they go: the line under the header line. One header line can name several
    // sections ("[s][]" is the header of "s" and of "s]["), and a key written under one of
    // them is found first by all of them, as the writes one by one put it there for all.
    std::map<int, NewKeys> added;
    bool empty() const { return replaced.empty() && added.empty(); }
};

struct CIniDocument {
    bool used = false;
    std::string name;
    std::string text;
    bool wide = false;
    SectionIndex index;
    bool unsaved = false; // changed inside a write batch, not yet on disk
    std::string copy;     // the player-data folder's copy it is read from and written to, if any
    // Beside the scans: the keys of sections already looked at, by the section's start
    // position, each folded key giving the value position of its first line (what the key
    // scan finds). Dropped whenever the text changes.
    std::unordered_map<int, std::unordered_map<std::string, int>> keys;
    // Changes made inside a write batch that are not in the text yet (see deferSet).
    PendingEdits pending;

    int chars() const { return wide ? int(text.size() / 2) - 1 : int(text.size()); }
    const unsigned char* units() const { return reinterpret_cast<const unsigned char*>(text.data()) + (wide ? 2 : 0); }
};

// Every entry point holds this lock while it uses the cache, the batch or the player data,
// so that a loading thread may read scripts while the main thread reads layouts. Entry
// points call one another, hence recursive.
std::recursive_mutex g_lock;
using Hold = std::lock_guard<std::recursive_mutex>;

CIniDocument g_cache[kSlots];
int g_debug = 0;
// Each thread has its own ring: a string result stays valid for four more string look-ups
// of the thread that made it, whatever other threads look up meanwhile.
alignas(char16_t) thread_local char g_ring[4][kRingSize];
thread_local int g_ringIndex = 0;

// Write batches: while one is open, changed documents are written when the outermost batch
// ends (or when they leave the cache), once each.
int g_batchDepth = 0;
bool g_batchFailed = false;
std::string g_batchWhy;

std::string g_playerFolder;
std::string g_player;

char* nextRingBuffer() {
    g_ringIndex = (g_ringIndex + 1) % 4;
    return g_ring[g_ringIndex];
}

unsigned foldByte(char c) { return static_cast<unsigned char>(plat::asciiLower(c)); }
unsigned foldUnit(unsigned u) { return ((u >= 'A' && u <= 'Z') ? u + 32 : u) & 0xFF; }

struct Narrow {
    const unsigned char* p;
    unsigned operator[](int i) const { return p[i]; }
};
struct Wide {
    const unsigned char* p;
    unsigned operator[](int i) const { return unsigned(p[2 * i]) | unsigned(p[2 * i + 1]) << 8; }
};

template <class T> struct Scan {
    T t;
    int n;

    static bool blank(unsigned c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    int skipBlanks(int p) const {
        while (p < n && blank(t[p]))
            ++p;
        return p;
    }
    // The first non-blank character of the next non-blank line, or the end.
    int nextLine(int p) const {
        while (p < n && t[p] != '\r' && t[p] != '\n')
            ++p;
        return skipBlanks(p);
    }
    // The position after the line end of the line holding p (the end of the text on the last
    // line): a value rewritten up to there leaves the blank lines after it as they were.
    int afterLineEnd(int p) const {
        while (p < n && t[p] != '\r' && t[p] != '\n')
            ++p;
        if (p < n && t[p] == '\r')
            ++p;
        if (p < n && t[p] == '\n')
            ++p;
        return p;
    }
    // Compares the name from p; answers the position after it, or -1.
    int match(int p, const char* s) const {
        for (; *s; ++s, ++p)
            if (p >= n || foldUnit(t[p]) != foldByte(*s))
                return -1;
        return p;
    }
    int findSection(const char* name) const {
        for (int p = skipBlanks(0); p < n; p = nextLine(p)) {
            if (t[p] != '[')
                continue;
            int q = match(p + 1, name);
            if (q >= 0 && q < n && t[q] == ']')
                return q + 1;
        }
        return -1;
    }
    // Calls f(folded name, position after ']') for every section header, in file order.
    template <class F> void eachHeader(F f) const {
        std::string name;
        for (int p = skipBlanks(0); p < n; p = nextLine(p)) {
            if (t[p] != '[')
                continue;
            name.clear();
            int q = p + 1;
            for (; q < n && t[q] != ']' && t[q] != '\r' && t[q] != '\n'; ++q)
                name.push_back(char(foldUnit(t[q])));
            if (q < n && t[q] == ']')
                f(name, q + 1);
        }
    }
    // Where the key scan of the section whose header ends at `from` begins. The rest of the
    // header line may hold a key ("[s] k=1"), but another '[' there does not end the section:
    // "[s][t]" is the header of s, and the keys below it are s's (otherwise a key written
    // under it could never be found again, and every save would add another copy).
    int firstKeyLine(int from) const {
        if (from > 0 && t[from - 1] == ']') {
            int p = from;
            while (p < n && (t[p] == ' ' || t[p] == '\t'))
                ++p;
            if (p < n && t[p] == '[')
                return nextLine(p);
        }
        return skipBlanks(from);
    }
    int findKey(int from, const char* key) const {
        for (int p = firstKeyLine(from); p < n; p = nextLine(p)) {
            if (t[p] == '[')
                return -1;
            int q = match(p, key);
            if (q < 0)
                continue;
            while (q < n && (t[q] == ' ' || t[q] == '\t'))
                ++q;
            if (q < n && t[q] == '=') {
                while (q < n && (t[q] == '=' || t[q] == ' ' || t[q] == '\t'))
                    ++q;
                return q;
            }
        }
        return -1;
    }
    // Every key line the key scan visits from `from`, as its folded key (the text before the
    // first '=', blanks before the '=' dropped) and its value position; the first line of a
    // key wins, as in findKey.
    void indexKeys(int from, std::unordered_map<std::string, int>& out) const {
        std::string key;
        for (int p = firstKeyLine(from); p < n; p = nextLine(p)) {
            if (t[p] == '[')
                return;
            int q = p;
            while (q < n && t[q] != '=' && t[q] != '\r' && t[q] != '\n')
                ++q;
            if (q >= n || t[q] != '=')
                continue;
            int end = q;
            while (end > p && (t[end - 1] == ' ' || t[end - 1] == '\t'))
                --end;
            key.clear();
            for (int i = p; i < end; ++i)
                key.push_back(char(foldUnit(t[i])));
            while (q < n && (t[q] == '=' || t[q] == ' ' || t[q] == '\t'))
                ++q;
            out.emplace(key, q);
        }
    }
    // Copies the value at v (an opening quote skipped) into out, at most max units.
    template <class C> void copyValue(int v, C* out, size_t max) const {
        if (v < n && t[v] == '"')
            ++v;
        size_t k = 0;
        while (v < n && k < max && t[v] != '\r' && t[v] != '\n')
            out[k++] = C(t[v++]);
        out[k] = 0;
    }
    int listSections(char* out, size_t outSize) const {
        size_t w = 0;
        for (int p = skipBlanks(0); p < n; p = nextLine(p)) {
            if (t[p] != '[')
                continue;
            int q = p + 1;
            while (q < n && t[q] != ']' && t[q] != '\r' && t[q] != '\n')
                ++q;
            if (q >= n || t[q] != ']')
                continue; // no ']' on the line: not a section anybody can find
            size_t len = size_t(q - p - 1);
            if (w + len + 2 > outSize)
                break;
            for (int i = p + 1; i < q; ++i)
                out[w++] = char(t[i] & 0xFF);
            out[w++] = 0;
        }
        out[w] = 0;
        return int(w);
    }
};

template <class F> auto withScan(const CIniDocument& d, F f) {
    if (d.wide)
        return f(Scan<Wide>{Wide{d.units()}, d.chars()});
    return f(Scan<Narrow>{Narrow{d.units()}, d.chars()});
}

// The line end new lines get: the one the text's first line ends with, so a file of LF lines
// stays LF; CRLF for a text without one.
const char* lineEndOf(const CIniDocument& d) {
    const bool lf = withScan(d, [](const auto& s) {
        for (int p = 0; p < s.n; ++p)
            if (s.t[p] == '\r' || s.t[p] == '\n')
                return s.t[p] == '\n';
        return false;
    });
    return lf ? "\n" : "\r\n";
}

bool samePath(const std::string& a, const char* b) { return plat::sameFileName(a, b); }

// Puts the held-back key writes into the text, in one pass.
void applyPending(CIniDocument& d) {
    if (d.pending.empty())
        return;
    struct Edit {
        int from, to;
        std::string text;
    };
    std::vector<Edit> edits;
    std::set<int> replacedUpTo; // a replaced value line ends with its own line end
    for (auto& [at, r] : d.pending.replaced) {
        replacedUpTo.insert(r.end);
        edits.push_back({at, r.end, std::move(r.value)});
    }
    for (auto& [at, k] : d.pending.added) {
        // The text's last line lacked its line end when the key was held back; a value written
        // on that line since has brought one.
        bool lineEnd = k.lineEnd && !replacedUpTo.count(k.at);
        std::string block = lineEnd ? lineEndOf(d) : "";
        // Each new key went directly under the header, above the ones written before it.
        for (auto line = k.lines.rbegin(); line != k.lines.rend(); ++line)
            block += *line;
        edits.push_back({k.at, k.at, std::move(block)});
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });
    std::string text;
    size_t done = 0;
    for (const Edit& e : edits) {
        text.append(d.text, done, size_t(e.from) - done);
        text += e.text;
        done = size_t(e.to);
    }
    text.append(d.text, done, std::string::npos);
    d.text.swap(text);
    d.pending = PendingEdits{};
    d.keys.clear();
    d.index.clear();
}

// Game data edited where the game's folder takes no writes (an installed game) is kept in
// the player-data folder's "edits" folder under the same relative path, and read from there
// from then on. Empty for a path that is not the game's own data (absolute, or leaving the
// game folder) or while there is no player-data folder.
std::string editedCopy(const std::string& path) {
    if (g_playerFolder.empty() || path.empty() || path[0] == '/' || path[0] == '\\')
        return "";
    std::string relative;
    for (char c : path)
        relative += c == '\\' ? '/' : c;
    if (relative == ".." || relative.rfind("../", 0) == 0 || relative.find("/../") != std::string::npos ||
        (relative.size() >= 3 && relative.compare(relative.size() - 3, 3, "/..") == 0))
        return "";
    std::string folder = g_playerFolder;
    if (folder.back() != '/')
        folder += '/';
    return folder + "edits/" + relative;
}

void writeDocument(CIniDocument& d) {
    applyPending(d);
    d.unsaved = false;
    if (d.name.empty())
        return;
    std::string why;
    bool written = plat::writeFileAtomic(d.copy.empty() ? d.name : d.copy, d.text.data(), d.text.size(), &why);
    if (!written && d.copy.empty()) {
        const std::string copy = editedCopy(d.name);
        const size_t slash = copy.rfind('/');
        if (!copy.empty() && plat::makeDirectories(copy.substr(0, slash)) &&
            plat::writeFileAtomic(copy, d.text.data(), d.text.size())) {
            logWrite("%s cannot be written (%s): the edit is kept in %s\n", d.name.c_str(), why.c_str(), copy.c_str());
            d.copy = copy;
            written = true;
        }
    }
    if (!written && !g_batchFailed) {
        g_batchFailed = true;
        g_batchWhy = why;
    }
}

CIniDocument& getDocument(const char* path) {
    // A document changed inside a batch is the newest text of its file, debug mode or not.
    for (int i = kSlots - 1; i >= 0; --i)
        if (g_cache[i].unsaved && samePath(g_cache[i].name, path))
            return g_cache[i];
    if (!g_debug)
        for (int i = kSlots - 1; i >= 0; --i)
            if (g_cache[i].used && samePath(g_cache[i].name, path))
                return g_cache[i];
    if (g_cache[0].unsaved)
        writeDocument(g_cache[0]);
    for (int i = 0; i < kSlots - 1; ++i)
        g_cache[i] = std::move(g_cache[i + 1]);
    CIniDocument& d = g_cache[kSlots - 1];
    d = CIniDocument{};
    d.used = true;
    d.name = path;
    if (std::string copy = editedCopy(d.name); !copy.empty() && plat::isFile(copy))
        d.copy = copy;
    unsigned char* data = nullptr;
    int n = fileReadAll(d.copy.empty() ? path : d.copy.c_str(), &data);
    if (n > 0)
        d.text.assign(reinterpret_cast<const char*>(data), size_t(n));
    fileRelease(data);
    d.wide = d.text.size() >= 2 && static_cast<unsigned char>(d.text[0]) == 0xFF &&
             static_cast<unsigned char>(d.text[1]) == 0xFE;
    return d;
}

int findSection(CIniDocument& d, const char* name) {
    // A name holding a ']' or a line end can only be found by the scan itself.
    if (std::strpbrk(name, "]\r\n"))
        return withScan(d, [&](const auto& s) { return s.findSection(name); });
    SectionIndex& index = d.index;
    if (!index.built) {
        withScan(d, [&](const auto& s) {
            s.eachHeader([&](const std::string& folded, int after) { index.after.emplace(folded, after); });
            return 0;
        });
        index.built = true;
    }
    std::string folded;
    for (const char* c = name; *c; ++c)
        folded.push_back(char(foldByte(*c)));
    auto it = index.after.find(folded);
    return it == index.after.end() ? -1 : it->second;
}

// A key the index can answer for: the key scan matches it against a line exactly when it
// equals the line's text before the '=' (blanks before the '=' aside).
bool plainKey(const char* key) {
    size_t n = std::strlen(key);
    if (n == 0 || key[n - 1] == ' ' || key[n - 1] == '\t')
        return false;
    return std::strpbrk(key, "=\r\n") == nullptr;
}

std::string foldedKey(const char* key) {
    std::string k;
    for (const char* c = key; *c; ++c)
        k.push_back(char(foldByte(*c)));
    return k;
}

// The value position of the key in the section that starts at `from`, or -1.
int findKeyFrom(CIniDocument& d, int from, const char* key) {
    if (!plainKey(key))
        return withScan(d, [&](const auto& s) { return s.findKey(from, key); });
    auto it = d.keys.find(from);
    if (it == d.keys.end()) {
        it = d.keys.emplace(from, std::unordered_map<std::string, int>{}).first;
        withScan(d, [&](const auto& s) {
            s.indexKeys(from, it->second);
            return 0;
        });
    }
    auto v = it->second.find(foldedKey(key));
    return v == it->second.end() ? -1 : v->second;
}

// The value position of the key, or -1; a null or empty section means the keys before
// the first section header when beforeFirst is set.
int findValue(CIniDocument& d, const char* section, const char* key, bool beforeFirst) {
    int from = 0;
    if (!(beforeFirst && (!section || !*section))) {
        from = findSection(d, section ? section : "");
        if (from < 0)
            return -1;
    }
    return findKeyFrom(d, from, key);
}

// The document with every held-back write in its text, for reading or other changes.
CIniDocument& currentDocument(const char* path) {
    CIniDocument& d = getDocument(path);
    applyPending(d);
    return d;
}

// The value of a key as 8-bit text in buf (at most size - 1 characters); false when missing.
bool readValue(const char* file, const char* section, const char* key, char* buf, size_t size) {
    if (!file || !section || !key)
        return false;
    CIniDocument& d = currentDocument(file);
    int v = findValue(d, section, key, false);
    if (v < 0)
        return false;
    withScan(d, [&](const auto& s) {
        s.copyValue(v, buf, size - 1);
        return 0;
    });
    return true;
}

unsigned lastUnit(const CIniDocument& d) {
    return withScan(d, [](const auto& s) { return s.n > 0 ? s.t[s.n - 1] : 0u; });
}

// Replaces the characters [from, to) with the 8-bit text ins (widened in a UTF-16 document).
void splice(CIniDocument& d, int from, int to, const std::string& ins) {
    d.keys.clear();
    std::string encoded;
    size_t unit = d.wide ? 2 : 1;
    if (d.wide) {
        encoded.reserve(ins.size() * 2);
        for (char c : ins) {
            encoded.push_back(c);
            encoded.push_back(0);
        }
    }
    const std::string& add = d.wide ? encoded : ins;
    size_t head = (d.wide ? 2 : 0) + size_t(from) * unit;
    size_t tail = (d.wide ? 2 : 0) + size_t(to) * unit;
    std::string text;
    text.reserve(d.text.size() - (tail - head) + add.size());
    text.append(d.text, 0, head);
    text.append(add);
    text.append(d.text, tail, std::string::npos);
    d.text.swap(text);
}

void save(CIniDocument& d) {
    d.index.clear();
    if (g_batchDepth > 0)
        d.unsaved = true;
    else
        writeDocument(d);
}

// Inside a write batch, a write of a plain key and value into a section the 8-bit text
// already has is held back (applyPending puts it in). Anything else answers false and is
// done at once. A value starting with a blank or '=' is not held back either: those
// characters would stay in front of the value a later write of the key finds.
bool deferSet(CIniDocument& d, const char* section, const char* key, const std::string& value) {
    // A new line starting with a blank or '[' would move where the next new key goes, or
    // start a section.
    if (g_batchDepth == 0 || d.wide || !plainKey(key) || std::strchr(" \t[", key[0]) ||
        value.find_first_of("\r\n") != std::string::npos || (!value.empty() && std::strchr(" \t=", value[0])))
        return false;
    int sec = findSection(d, section);
    if (sec < 0)
        return false;
    Scan<Narrow> scan{Narrow{d.units()}, d.chars()};
    const int at = scan.nextLine(sec);
    const char* eol = lineEndOf(d);
    const int v = findKeyFrom(d, sec, key);
    // A new value on the header line changes the line, and so which sections it names.
    if (v >= 0 && v < at)
        return false;
    const std::string folded = foldedKey(key);
    auto held = d.pending.added.find(at);
    // The key scan meets the new keys under the header before the text's.
    const bool heldFirst = held != d.pending.added.end() && held->second.byKey.count(folded);
    if (v >= 0 && !heldFirst) {
        // A key of the text: its first line in the section.
        d.pending.replaced[v] = {scan.afterLineEnd(v), value.substr(0, kLineSize - 1 - 2) + eol};
    } else {
        auto [it, fresh] = d.pending.added.try_emplace(at);
        PendingEdits::NewKeys& k = it->second;
        if (fresh) {
            k.at = at;
            unsigned last = lastUnit(d);
            k.lineEnd = k.at == d.chars() && last != '\r' && last != '\n';
        }
        auto line = k.byKey.find(folded);
        size_t keyLen = std::strlen(key);
        if (line == k.byKey.end()) {
            k.byKey.emplace(folded, k.lines.size());
            k.lines.push_back(key + ("=" + value.substr(0, kLineSize - 1 - keyLen - 3)) + eol);
        } else {
            // Written again: the key keeps the spelling of its first write.
            std::string& text = k.lines[line->second];
            text = text.substr(0, keyLen) + "=" + value.substr(0, kLineSize - 1 - 2) + eol;
        }
    }
    d.unsaved = true;
    return true;
}

std::string playerFile(const char* leaf) {
    if (g_playerFolder.empty())
        return leaf;
    std::string p = g_playerFolder;
    if (p.back() != '/' && p.back() != '\\')
        p += '/';
    return p + leaf;
}

std::string profileKey(const char* prefix, const char* name) {
    std::string k = prefix ? prefix : "";
    k += '_';
    if (name)
        k += name;
    return k;
}

} // namespace

// --- look-ups ------------------------------------------------------------------------------

const char* iniGetString(const char* file, const char* section, const char* key, const char* def) {
    Hold hold(g_lock);
    if (!file || !section || !key)
        return def;
    CIniDocument& d = currentDocument(file);
    int v = findValue(d, section, key, false);
    if (v < 0)
        return def;
    char* out = nextRingBuffer();
    withScan(d, [&](const auto& s) {
        s.copyValue(v, out, kRingSize - 1);
        return 0;
    });
    return out;
}

int iniGetInt(const char* file, const char* section, const char* key, int def) {
    Hold hold(g_lock);
    char buf[kRingSize];
    if (!readValue(file, section, key, buf, sizeof buf))
        return def;
    long v = std::strtol(buf, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

float iniGetFloat(const char* file, const char* section, const char* key, float def) {
    Hold hold(g_lock);
    char buf[kRingSize];
    if (!readValue(file, section, key, buf, sizeof buf))
        return def;
    double v = std::strtod(buf, nullptr);
    if (v > FLT_MAX)
        return HUGE_VALF;
    if (v < -FLT_MAX)
        return -HUGE_VALF;
    return float(v);
}

const char16_t* iniGetText(const char* file, const char* section, const char* key, const char16_t* def) {
    Hold hold(g_lock);
    if (!file || !key || !*key)
        return def;
    CIniDocument& d = currentDocument(file);
    int v = findValue(d, section, key, true);
    if (v < 0)
        return def;
    auto* out = reinterpret_cast<char16_t*>(nextRingBuffer());
    withScan(d, [&](const auto& s) {
        s.copyValue(v, out, kRingSize / 2 - 1);
        return 0;
    });
    return out;
}

const char16_t* iniGetTranslatedText(const char* file, const char* section, const char* key) {
    const char16_t* v = iniGetText(file, section, key, u"");
    if (v[0] != u'#')
        return v;
    char name[256];
    size_t k = 0;
    while (v[k] && k < sizeof name - 1) {
        name[k] = char(v[k] & 0xFF);
        ++k;
    }
    name[k] = 0;
    const char16_t* text = languageLookup(name);
    return text ? text : u"";
}

// --- changes ------------------------------------------------------------------------------

void iniSetString(const char* file, const char* section, const char* key, const char* value) {
    Hold hold(g_lock);
    if (!file || !section || !key)
        return;
    if (!value)
        value = "";
    std::string header = std::string("[") + section + "]\r\n"; // its length: the longest line end
    size_t keyLen = std::strlen(key);
    // A line that does not fit its buffer would lose its line end or its ']'; names that
    // long are not written at all, values are cut to fit.
    if (header.size() > kLineSize - 1 || keyLen + 3 > kLineSize - 1)
        return;
    std::string val(value);

    CIniDocument& d = getDocument(file);
    if (deferSet(d, section, key, val))
        return;
    applyPending(d);
    const std::string eol = lineEndOf(d);
    int sec = findSection(d, section);
    if (sec < 0) {
        std::string ins;
        unsigned last = lastUnit(d);
        if (d.chars() > 0 && last != '\r' && last != '\n')
            ins = eol; // the header starts a line of its own
        ins += "[" + std::string(section) + "]" + eol;
        splice(d, d.chars(), d.chars(), ins);
        d.index.clear();
        sec = findSection(d, section);
        if (sec < 0) {
            save(d);
            return;
        }
    }
    int v = withScan(d, [&](const auto& s) { return s.findKey(sec, key); });
    if (v < 0) {
        int at = withScan(d, [&](const auto& s) { return s.nextLine(sec); });
        std::string ins;
        unsigned last = lastUnit(d);
        if (at == d.chars() && last != '\r' && last != '\n')
            ins = eol;
        ins += key;
        ins += '=';
        ins += val.substr(0, kLineSize - 1 - keyLen - 3);
        ins += eol;
        splice(d, at, at, ins);
    } else {
        int end = withScan(d, [&](const auto& s) { return s.afterLineEnd(v); });
        splice(d, v, end, val.substr(0, kLineSize - 1 - 2) + eol);
    }
    save(d);
}

void iniSetInt(const char* file, const char* section, const char* key, int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    iniSetString(file, section, key, buf);
}

void iniSetFloat(const char* file, const char* section, const char* key, float value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", double(value));
    iniSetString(file, section, key, buf);
}

void iniDeleteSection(const char* file, const char* section) {
    Hold hold(g_lock);
    if (!file || !section)
        return;
    CIniDocument& d = currentDocument(file);
    int s = findSection(d, section);
    if (s < 0)
        return;
    int next = withScan(d, [&](const auto& sc) {
        int p = sc.nextLine(s);
        while (p < sc.n && sc.t[p] != '[')
            p = sc.nextLine(p);
        return p;
    });
    int start = s - int(std::strlen(section)) - 2; // the '[' that opened the header
    if (start < 0)
        start = 0;
    splice(d, start, next, std::string());
    save(d);
}

void iniListSections(const char* file, char* out, size_t outSize) {
    Hold hold(g_lock);
    if (!out || outSize == 0)
        return;
    out[0] = 0;
    if (!file)
        return;
    CIniDocument& d = currentDocument(file);
    withScan(d, [&](const auto& s) { return s.listSections(out, outSize); });
}

void iniReleaseAll() {
    Hold hold(g_lock);
    for (CIniDocument& d : g_cache) {
        if (d.unsaved)
            writeDocument(d);
        d = CIniDocument{};
    }
}

void iniBatchBegin() {
    Hold hold(g_lock);
    if (g_batchDepth++ == 0) {
        g_batchFailed = false;
        g_batchWhy.clear();
    }
}

bool iniBatchEnd(std::string* why) {
    Hold hold(g_lock);
    if (g_batchDepth == 0 || --g_batchDepth > 0)
        return true;
    for (CIniDocument& d : g_cache)
        if (d.unsaved)
            writeDocument(d);
    if (g_batchFailed && why)
        *why = g_batchWhy;
    return !g_batchFailed;
}

void iniSetDebug(int debug) {
    Hold hold(g_lock);
    g_debug = debug;
}

// --- the section catalogue ------------------------------------------------------------------

CIniSectionList::CIniSectionList() { buffer_[0] = 0; }

void CIniSectionList::Load(const char* path) {
    Hold hold(g_lock);
    offsets_.clear();
    buffer_[0] = 0;
    if (!path || !*path || !fileExists(path))
        return;
    size_t end = 0;
    auto listFrom = [&](const char* file) {
        iniListSections(file, buffer_ + end, kBufferSize - end);
        while (buffer_[end]) {
            offsets_.push_back(uint32_t(end));
            end += std::strlen(buffer_ + end) + 1;
        }
    };
    std::string own = path;
    listFrom(own.c_str());
    for (int i = 0; i <= 8; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        std::string include = iniGetString(own.c_str(), "Include", key, "");
        if (include.empty())
            break;
        listFrom(include.c_str());
    }
}

const char* CIniSectionList::Name(int i) const {
    if (i < 0 || size_t(i) >= offsets_.size())
        return nullptr;
    if (offsets_[size_t(i)] >= kBufferSize)
        return "";
    return buffer_ + offsets_[size_t(i)];
}

// --- player data -----------------------------------------------------------------------------

void iniSetPlayerDataFolder(const char* folder) {
    Hold hold(g_lock);
    g_playerFolder = folder ? folder : "";
}
const char* iniPlayerDataFolder() { return g_playerFolder.c_str(); }
const char* profileCurrentPlayer() { return g_player.c_str(); }

namespace {
// The current player's stored text for a key; empty when there is none.
const char* profileValue(const char* prefix, const char* name) {
    std::string file = playerFile("profile.ini");
    return iniGetString(file.c_str(), g_player.c_str(), profileKey(prefix, name).c_str(), "");
}
} // namespace

void profileGetInt(const char* prefix, const char* name, int* out, int minimum, int maximum, int def) {
    Hold hold(g_lock);
    if (g_player.empty() || !out)
        return;
    const char* v = profileValue(prefix, name);
    long n = std::strtol(v, nullptr, 10);
    *out = (*v && n >= minimum && n <= maximum) ? int(n) : def;
}

const char* profileGetString(const char* prefix, const char* name, const char* def) {
    Hold hold(g_lock);
    if (g_player.empty())
        return def;
    const char* v = profileValue(prefix, name);
    return *v ? v : def;
}

void profileGetFloat(const char* prefix, const char* name, float* out, float minimum, float maximum, float def) {
    Hold hold(g_lock);
    if (g_player.empty() || !out)
        return;
    const char* v = profileValue(prefix, name);
    double f = std::strtod(v, nullptr);
    *out = (*v && f >= double(minimum) && f <= double(maximum)) ? float(f) : def;
}

void profileSetString(const char* prefix, const char* name, const char* value) {
    Hold hold(g_lock);
    if (g_player.empty())
        return;
    std::string file = playerFile("profile.ini");
    iniSetString(file.c_str(), g_player.c_str(), profileKey(prefix, name).c_str(), value);
}

void profileSetInt(const char* prefix, const char* name, int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    profileSetString(prefix, name, buf);
}

void profileSetFloat(const char* prefix, const char* name, float value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", double(value));
    profileSetString(prefix, name, buf);
}

int profileSelectPlayer(const char* player) {
    Hold hold(g_lock);
    if (!player || !*player)
        return 0;
    g_player = player;
    profileSetString("main", "name", player);
    return 1;
}

void profileDeletePlayer(const char* player) {
    Hold hold(g_lock);
    if (!player || !*player)
        return;
    std::string name = player; // the caller's string may be the current name itself
    std::string file = playerFile("profile.ini");
    iniDeleteSection(file.c_str(), name.c_str());
    if (plat::equalsNoCase(name, g_player))
        g_player.clear();
}

int profgameGetInt(const char* section, const char* key, int* out) {
    Hold hold(g_lock);
    int def = iniGetInt("game.ini", section, key, 0);
    std::string file = playerFile("profgame.ini");
    int v = iniGetInt(file.c_str(), section, key, def);
    if (out)
        *out = v;
    return v;
}

void profgameSetInt(const char* section, const char* key, int value) {
    Hold hold(g_lock);
    std::string file = playerFile("profgame.ini");
    iniSetInt(file.c_str(), section, key, value);
}

void profgameSetString(const char* section, const char* key, const char* value) {
    Hold hold(g_lock);
    std::string file = playerFile("profgame.ini");
    iniSetString(file.c_str(), section, key, value);
}

const char* profgameGetString(const char* section, const char* key, const char* def) {
    Hold hold(g_lock);
    const char* fallback = iniGetString("game.ini", section, key, def);
    std::string file = playerFile("profgame.ini");
    return iniGetString(file.c_str(), section, key, fallback);
}
