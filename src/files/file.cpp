#include "files/file.h"

#include "platform/fs.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct Pack {
    std::string name;
    FILE* file;
    uint64_t size;
};

std::vector<Pack> g_packs;
std::deque<sPackEntry> g_entries;                     // stable addresses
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

void freeEntryData(sPackEntry& e) {
    if (e.data) {
        g_loaded.erase(e.data);
        std::free(e.data);
        e.data = nullptr;
    }
    e.users = 0;
}

// Loads (or shares) a member's bytes and hands them out, unpacked when compressed.
int readMember(sPackEntry& e, unsigned char** out) {
    *out = nullptr;
    if (e.pack < 0 || size_t(e.pack) >= g_packs.size())
        return 0;
    if (e.data) {
        ++e.users;
    } else {
        FILE* f = g_packs[size_t(e.pack)].file;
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
    size_t len = std::strlen(e.name);
    if (len > 0 && e.name[len - 1] == 'z') {
        unsigned char* raw = e.data;
        int n = fileUnpack(raw, e.size, out);
        fileRelease(raw);
        return n;
    }
    *out = e.data;
    return int(e.size);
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
        if (version >= 2 && (p & 1))
            ++p;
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
    g_packs.push_back(Pack{path, f, size});
    if (size > 0) {
        Registrar reg(int(g_packs.size() - 1));
        packReadDirectory(f, size, reg);
    }
}

void packCloseAll() {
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

const sPackEntry* packFind(const char* name) {
    if (!name || g_entries.empty())
        return nullptr;
    auto it = g_byKey.find(packKey(name, std::strlen(name)));
    return it == g_byKey.end() ? nullptr : &g_entries[it->second];
}

int packMemberCount() { return int(g_entries.size()); }

const sPackEntry* packMember(int index) {
    if (index < 0 || size_t(index) >= g_entries.size())
        return nullptr;
    return &g_entries[size_t(index)];
}

bool fileExists(const char* name) {
    if (!name || !*name)
        return false;
    if (packFind(name))
        return true;
    return plat::isFile(name);
}

int fileUnpack(const unsigned char* block, size_t n, unsigned char** out) {
    *out = nullptr;
    if (!block || n < 16)
        return 0;
    // The unpacked size: a C string of at most 8 characters, read like atoi.
    char digits[9];
    std::memcpy(digits, block + 8, 8);
    digits[8] = 0;
    const char* s = digits;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    long unpacked = 0;
    while (*s >= '0' && *s <= '9')
        unpacked = unpacked * 10 + (*s++ - '0');
    if (negative || unpacked <= 0)
        return 0;
    // Deflate cannot expand a byte into more than about a thousand, so a bigger claim is a lie.
    uint64_t streamLen = n - 16;
    if (uint64_t(unpacked) > streamLen * 1040 + 4096)
        return 0;
    auto* dest = static_cast<unsigned char*>(std::malloc(size_t(unpacked) + 256));
    if (!dest)
        return 0;
    uLongf destLen = uLongf(unpacked);
    int rc = uncompress(dest, &destLen, block + 16, uLong(streamLen));
    if (rc != Z_OK || destLen != uLongf(unpacked)) {
        std::free(dest);
        return 0;
    }
    *out = dest;
    return int(unpacked);
}

int fileReadAll(const char* name, unsigned char** out) {
    unsigned char* dummy;
    if (!out)
        out = &dummy;
    *out = nullptr;
    if (!name || !*name)
        return 0;
    if (const sPackEntry* found = packFind(name)) {
        unsigned char* buf = nullptr;
        int n = readMember(const_cast<sPackEntry&>(*found), &buf);
        if (n > 0) {
            *out = buf;
            if (out == &dummy)
                fileRelease(buf);
            return n;
        }
        fileRelease(buf); // an empty member: give it back and try the loose file
    }
    if (!plat::isFile(name))
        return 0;
    FILE* f = plat::openFile(name, "rb");
    if (!f)
        return 0;
    long size = 0;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    if (size <= 0 || size > INT_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return 0;
    }
    auto* buf = static_cast<unsigned char*>(std::malloc(size_t(size)));
    if (!buf || std::fread(buf, 1, size_t(size), f) != size_t(size)) {
        std::free(buf);
        std::fclose(f);
        return 0;
    }
    std::fclose(f);
    int n = int(size);
    size_t len = std::strlen(name);
    if (name[len - 1] == 'z') {
        unsigned char* unpacked = nullptr;
        n = fileUnpack(buf, size_t(size), &unpacked);
        std::free(buf);
        buf = unpacked;
    }
    if (out == &dummy)
        fileRelease(buf);
    else
        *out = buf;
    return n;
}

void fileRelease(void* buffer) {
    if (!buffer)
        return;
    auto* p = static_cast<const unsigned char*>(buffer);
    if (!g_loaded.empty()) {
        auto it = g_loaded.upper_bound(p);
        if (it != g_loaded.begin()) {
            --it;
            sPackEntry& e = *it->second;
            if (p >= e.data && p <= e.data + e.size) {
                if (--e.users <= 0)
                    freeEntryData(e);
                return;
            }
        }
    }
    std::free(buffer);
}

FILE* fileOpen(const char* name, int mode) {
    if (!name || !*name)
        return nullptr;
    const char* m = mode == 1 ? "rb" : mode == 2 ? "wb" : mode == 4 ? "ab" : "r+b";
    return plat::openFile(name, m);
}

bool fileWriteAll(const char* name, const void* bytes, size_t count) {
    if (!name || !*name)
        return false;
    return plat::writeFileAtomic(name, bytes, count);
}

std::string fileDBGOut() {
    std::string text;
    for (const sPackEntry& e : g_entries) {
        text += e.name;
        text += '\n';
    }
    return text;
}
