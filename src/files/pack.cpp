/*
 * Keeps a catalogue of the members of all open pack files and loads their data on request.
 * packOpen walks a pack's directory once and registers its members; packFind looks one up by
 * folded name; packReadMember loads its data or shares what is already loaded, and packReleaseData
 * gives one use back. The public calls that touch the catalogue take g_lock, which is not
 * recursive, so the helpers here run with it already held and must not call those functions.
 * packCloseAll ends the life of all entries and buffers.
 */
#include "files/pack.h"

#include "platform/fs.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct Pack {
    std::string name;
    FILE* file;
    uint64_t size;
};

// The catalogue and the open packs are shared by every thread that reads files (a loading
// thread reads scripts while the main thread reads layouts): used under this lock only.
std::mutex g_lock;
using Hold = std::lock_guard<std::mutex>;

std::vector<Pack> g_packs;
std::deque<sPackEntry> g_entries;                     // stable addresses
// Holds positions in g_entries, so entries may be appended but not removed or reordered while this
// map is in use.
std::unordered_map<std::string, size_t> g_byKey;      // folded request key -> first entry
std::unordered_set<std::string> g_names;              // stored names, for uniqueness
std::map<const unsigned char*, sPackEntry*> g_loaded; // loaded member data by address

constexpr size_t kMaxEntryName = 61;
constexpr size_t kMaxRecordName = 1023;

char foldForPack(char c) {
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    return c == '\\' ? '/' : c;
}

std::string packKey(const char* s, size_t n) {
    std::string k(s, n);
    for (char& c : k)
        c = foldForPack(c);
    return k;
}

std::string foldPath(const char* s) {
    std::string k(s);
    for (char& c : k)
        c = plat::foldPathChar(c);
    return k;
}

// Uniqueness is judged on the stored name after the cut to 61 characters and is case-sensitive:
// "a.ini" and "A.INI" both become entries, but two long names with the same first 61 characters
// become one.
void registerMember(const std::string& fullName, int pack, uint32_t offset, uint32_t size) {
    std::string name = fullName.substr(0, kMaxEntryName);
    if (!g_names.insert(name).second)
        return; // the first registration of a name stays
    sPackEntry e{};
    std::memcpy(e.name, name.data(), name.size());
    e.name[name.size()] = 0;
    e.data = nullptr;
    e.pack = pack;
    e.offset = offset;
    e.size = size;
    e.users = 0;
    g_entries.push_back(e);
    size_t keyLen = name.size();
    // A compressed member is found under its plain name: "a.ini.zz" gets the key "A.INI", so
    // asking for "a.ini.zz" misses. When two entries share a key, emplace keeps the earlier one.
    if (packIsCompressedName(e.name))
        keyLen -= 3;
    g_byKey.emplace(packKey(e.name, keyLen), g_entries.size() - 1);
}

struct Registrar : PackRecordVisitor {
    int pack;
    explicit Registrar(int p) : pack(p) {}
    void record(const std::string& name, uint32_t offset, uint32_t size, const char* problem) override {
        if (!problem)
            registerMember(name, pack, offset, size);
    }
};

// Drops the data whatever the user count, so pointers handed out for this entry become invalid.
// The g_loaded item goes first, while e.data still holds its key.
void freeEntryData(sPackEntry& e) {
    if (e.data) {
        g_loaded.erase(e.data);
        std::free(e.data);
        e.data = nullptr;
    }
    e.users = 0;
}

bool readU32(FILE* f, uint32_t& v) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4)
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

} // namespace

bool packIsCompressedName(const char* name) {
    size_t n = std::strlen(name);
    return n >= 3 && name[n - 3] == '.' && name[n - 2] == 'z' && name[n - 1] == 'z';
}

// Layout: a version byte, then records of a 4-byte little-endian size, a NUL-terminated name, an
// optional padding byte and the data. p tracks the file position and L is the file's length.
// Returns the version even when a damaged record ends the walk early, or -1 when there is no
// version byte to read. It takes no lock; packOpen calls it with g_lock held, so a visitor must
// not call back into the locking functions.
int packReadDirectory(FILE* f, uint64_t L, PackRecordVisitor& visit) {
    if (L == 0 || std::fseek(f, 0, SEEK_SET) != 0)
        return -1;
    int version = std::fgetc(f);
    if (version == EOF)
        return -1;
    uint64_t p = 1;
    std::string name;
    while (p < L) {
        uint32_t size = 0;
        if (p + 4 > L || !readU32(f, size)) {
            visit.record(std::string(), uint32_t(p), 0, "record header cut short");
            break;
        }
        p += 4;
        name.clear();
        bool terminated = false, atEnd = false;
        // A name of 1023 characters still gets its NUL read; a 1024th character ends the loop
        // unterminated.
        while (name.size() <= kMaxRecordName) {
            int c = std::fgetc(f);
            if (c == EOF) {
                atEnd = true;
                break;
            }
            ++p;
            if (c == 0) {
                terminated = true;
                break;
            }
            name.push_back(c == '\\' ? '/' : char(c));
        }
        if (!terminated) {
            visit.record(name, uint32_t(p), size, "no NUL after the name");
            if (atEnd)
                break;
            continue; // the next record is read from where the name gave up
        }
        // From version 2 on, data starts at an even offset. In a first record named "abc", p is 1
        // + 4 + 4 = 9 after the NUL, so the data begins at 10. Only p moves here; the seek below
        // brings the file into step.
        if (version >= 2 && (p & 1))
            ++p;
        // p is 64-bit, so adding a huge 32-bit size cannot wrap around and slip past this test.
        if (p + size > L) {
            visit.record(name, uint32_t(p), size, "data runs past the end of the pack");
            break;
        }
        visit.record(name, uint32_t(p), size, nullptr);
        p += size;
        if (p < L && std::fseek(f, long(p), SEEK_SET) != 0)
            break;
    }
    return version;
}

void packOpen(const char* path) {
    if (!path || !*path)
        return;
    Hold hold(g_lock);
    std::string key = foldPath(path);
    for (const Pack& p : g_packs)
        if (foldPath(p.name.c_str()) == key)
            return;
    if (!plat::isFile(path))
        return;
    FILE* f = plat::openFile(path, "rb");
    if (!f)
        return;
    uint64_t size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long end = std::ftell(f);
        size = end > 0 ? uint64_t(end) : 0;
    }
    // Added before the walk because members store the pack's index. A pack without readable
    // records stays listed too, so opening it again does nothing.
    g_packs.push_back(Pack{path, f, size});
    if (size > 0) {
        Registrar reg(int(g_packs.size() - 1));
        packReadDirectory(f, size, reg);
    }
}

void packCloseAll() {
    Hold hold(g_lock);
    for (sPackEntry& e : g_entries)
        freeEntryData(e);
    g_entries.clear();
    g_byKey.clear();
    g_names.clear();
    g_loaded.clear();
    for (Pack& p : g_packs)
        std::fclose(p.file);
    g_packs.clear();
}

// The entry stays at its address while further packs are opened, and is valid until packCloseAll.
const sPackEntry* packFind(const char* name) {
    Hold hold(g_lock);
    if (!name || g_entries.empty())
        return nullptr;
    auto it = g_byKey.find(packKey(name, std::strlen(name)));
    return it == g_byKey.end() ? nullptr : &g_entries[it->second];
}

int packMemberCount() {
    Hold hold(g_lock);
    return int(g_entries.size());
}

const sPackEntry* packMember(int index) {
    Hold hold(g_lock);
    if (index < 0 || size_t(index) >= g_entries.size())
        return nullptr;
    return &g_entries[size_t(index)];
}

// Each successful read counts as one use and needs one packReleaseData. A result of 0 means either
// failure or an empty member; *out is null only on failure.
int packReadMember(const sPackEntry& entry, unsigned char** out) {
    Hold hold(g_lock);
    *out = nullptr;
    // Entries are handed out read-only, but they live in this file's catalogue.
    auto& e = const_cast<sPackEntry&>(entry);
    if (e.pack < 0 || size_t(e.pack) >= g_packs.size())
        return 0;
    if (e.data) {
        ++e.users;
    } else {
        FILE* f = g_packs[size_t(e.pack)].file;
        // An empty member still gets one byte, so that it has a non-null address of its own to
        // serve as key in g_loaded.
        auto* data = static_cast<unsigned char*>(std::malloc(e.size ? e.size : 1));
        if (!data)
            return 0;
        if (std::fseek(f, long(e.offset), SEEK_SET) != 0 || (e.size && std::fread(data, 1, e.size, f) != e.size)) {
            std::free(data);
            return 0;
        }
        e.data = data;
        e.users = 1;
        g_loaded[data] = &e;
    }
    *out = e.data;
    return int(e.size);
}

// Accepts a pointer anywhere inside a loaded member, its end included, and answers false when the
// buffer is not pack data.
bool packReleaseData(const void* buffer) {
    Hold hold(g_lock);
    if (g_loaded.empty())
        return false;
    auto* p = static_cast<const unsigned char*>(buffer);
    // Finds the last buffer starting at or below p. With buffers at 1000 (size 50) and 2000, p =
    // 1020 steps back to 1000 and matches, while 1600 also lands on 1000 but lies past 1050 and is
    // refused.
    auto it = g_loaded.upper_bound(p);
    if (it == g_loaded.begin())
        return false;
    --it;
    sPackEntry& e = *it->second;
    if (p < e.data || p > e.data + e.size)
        return false;
    if (--e.users <= 0)
        freeEntryData(e);
    return true;
}

// Lists stored names in registration order, one per line, with any ".zz" ending kept.
std::string fileDBGOut() {
    Hold hold(g_lock);
    std::string text;
    for (const sPackEntry& e : g_entries) {
        text += e.name;
        text += '\n';
    }
    return text;
}
