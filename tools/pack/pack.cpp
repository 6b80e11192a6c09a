// pack: makes, lists, unpacks and checks the game's resource packs.
#include "files/file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Command-line tool that builds, lists, extracts and checks pack files. Creation runs in two
// passes: it first collects and checks the names under the given folders, then, if none was
// faulty, builds the whole pack in memory and moves it into place. The reading commands open the
// pack through one helper that gathers its directory as a list of records, then fetch each
// member's data by offset and size. Creation and checking share one lookup-key function, so both
// judge name clashes by the same rule. Functions report errors on stderr and return the process
// exit status.
const char* kUsage = "Usage:\n"
                     "  pack create [-v VERSION] [-z PATTERN]... [-C BASE] PACK FOLDER...\n"
                     "      Packs every file under the folders. Member names are the files' paths relative\n"
                     "      to BASE (default: the current folder), with '/' between folders, so run it from\n"
                     "      the game's folder: pack create game.pak data\n"
                     "      -v VERSION  version byte, 0-255 (default 2; 2 and above align member data)\n"
                     "      -z PATTERN  store members whose names match compressed ('*' and '?' match any\n"
                     "                  characters, case is ignored; e.g. -z '*.ini' or -z '*'). Names that\n"
                     "                  already end in 'z' are stored as they are.\n"
                     "  pack list PACK\n"
                     "      Prints offset, size and name of every member (compressed ones with their\n"
                     "      unpacked size).\n"
                     "  pack extract PACK FOLDER\n"
                     "      Writes every member into FOLDER, compressed ones unpacked under their name\n"
                     "      without \".zz\". Names that are absolute or contain \"..\" are refused.\n"
                     "  pack verify PACK\n"
                     "      Checks that every member is readable, is found by its name, and that every\n"
                     "      compressed member unpacks to its stated size. Exit status 1 on any fault.\n"
                     "  pack --help\n";

// Longest stored name, counting any ".zz" suffix. create refuses longer names, while extract and
// verify cut them to this length before comparing.
constexpr size_t kMaxName = 61;

// Returns 1 so that callers can report and leave with an exit status in one statement.
int fail(const std::string& msg) {
    std::fprintf(stderr, "pack: %s\n", msg.c_str());
    return 1;
}

// Folds only ASCII letters, so results do not depend on the locale and bytes of multibyte
// characters stay unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Matches the whole name, not a part of it. '/' gets no special treatment, so "*.ini" matches
// "data/sub/Game.INI".
bool globMatch(const char* pat, const char* s) {
    if (!*pat)
        return !*s;
    // Tries the star as empty first, then lets it swallow one character and tries again; the check
    // on *s stops this at the end of the name.
    if (*pat == '*')
        return globMatch(pat + 1, s) || (*s && globMatch(pat, s + 1));
    if (!*s)
        return false;
    if (*pat == '?' || lower(*pat) == lower(*s))
        return globMatch(pat + 1, s + 1);
    return false;
}

// The key under which the game finds a stored name.
std::string lookupKey(std::string name) {
    // Drops the three characters of ".zz", so "Data/A.ini.zz" and "data/a.ini" both give the key
    // "data/a.ini".
    if (packIsCompressedName(name.c_str()))
        name.resize(name.size() - 3);
    for (char& c : name)
        c = c == '\\' ? '/' : lower(c);
    return name;
}

// ok tells whether the file could be opened; an empty file gives an empty string with ok true.
std::string readFile(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = bool(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Builds a 16-byte header followed by a zlib stream. The header is a 7-byte tag, a zero byte, then
// the unpacked size in decimal, padded with zeros to 8 bytes. out is changed only on success.
bool compressBlock(const std::string& data, std::string& out) {
    if (data.size() > 99999999)
        return false; // the size field holds 8 decimal digits
    // len goes in as the buffer's capacity, sized for the worst case, and comes back as the real
    // stream length, hence the resize below.
    uLongf len = compressBound(uLong(data.size()));
    std::string stream(len, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stream.data()), &len, reinterpret_cast<const Bytef*>(data.data()),
                  uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    stream.resize(len);
    char header[17] = {};
    std::memcpy(header, "TTPACKZ", 7);
    // The limit of 9 leaves room for 8 digits and the terminator. With 8 digits the terminator
    // lands in the 17th byte, which is not copied into the block.
    std::snprintf(header + 8, 9, "%zu", data.size());
    out.assign(header, 16);
    out += stream;
    return true;
}

int create(int argc, char** argv) {
    int version = 2;
    std::vector<std::string> patterns;
    fs::path base = fs::current_path();
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // Checked before any option reads its value, so the ++i below cannot run past the last
        // argument.
        if ((a == "-v" || a == "-z" || a == "-C") && i + 1 >= argc)
            return fail(a + " needs a value");
        if (a == "-v") {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            // end points at the first character that is not part of the number, so "2x" is
            // refused.
            if (*end || v < 0 || v > 255)
                return fail("the version is a number from 0 to 255");
            version = int(v);
        } else if (a == "-z") {
            patterns.push_back(argv[++i]);
        } else if (a == "-C") {
            base = argv[++i];
        } else {
            args.push_back(a);
        }
    }
    if (args.size() < 2)
        return fail(std::string("create needs a pack and at least one folder\n") + kUsage);
    // The pack path is resolved against the current folder, whereas the source folders below are
    // resolved against base, so -C does not move the output.
    fs::path packPath = fs::absolute(args[0]);
    std::error_code ec;
    // Links are resolved here and in each folder path, so that the relative paths computed between
    // them compare like with like.
    base = fs::weakly_canonical(fs::absolute(base), ec);

    struct Item {
        std::string name; // as stored
        fs::path file;
        bool compress;
    };
    std::vector<Item> items;
    // Spans all the given folders, so a clash is found even between members from different ones.
    // Listing a folder twice, or a folder and its subfolder, also ends up as a clash.
    std::map<std::string, std::string> keys; // lookup key -> stored name
    // Problems are counted rather than ending the run, so one run reports them all before giving
    // up.
    int errors = 0;
    for (size_t f = 1; f < args.size(); ++f) {
        fs::path folder = fs::weakly_canonical(fs::absolute(base / args[f]), ec);
        if (!fs::is_directory(folder)) {
            std::fprintf(stderr, "pack: %s is not a folder\n", args[f].c_str());
            ++errors;
            continue;
        }
        std::string rel = fs::relative(folder, base, ec).generic_string();
        if (ec || rel.rfind("..", 0) == 0) {
            std::fprintf(stderr, "pack: %s is not inside %s\n", args[f].c_str(), base.c_str());
            ++errors;
            continue;
        }
        std::vector<fs::path> files;
        // The error_code forms keep a listing failure from throwing; it ends the loop and is
        // reported below. Subfolders without read permission are passed over without an error.
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file())
                files.push_back(it->path());
        if (ec) {
            std::fprintf(stderr, "pack: cannot list %s: %s\n", args[f].c_str(), ec.message().c_str());
            ++errors;
            continue;
        }
        // Directory iteration has no defined order; sorting gives the same member order for the
        // same tree.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // The pack may lie inside a folder being packed, and an earlier copy must not become a
            // member of the new one. If no pack exists yet, the call returns false and the file is
            // kept.
            if (fs::equivalent(file, packPath, ec))
                continue;
            std::string name = fs::relative(file, base).generic_string();
            if (name.empty() || name.rfind("..", 0) == 0) {
                std::fprintf(stderr, "pack: %s is not inside %s\n", file.c_str(), base.c_str());
                ++errors;
                continue;
            }
            if (packIsCompressedName(name.c_str())) {
                std::fprintf(stderr, "pack: %s: a name ending in \".zz\" marks a compressed member; rename the file\n",
                             name.c_str());
                ++errors;
                continue;
            }
            bool compress = false;
            for (const auto& p : patterns)
                if (globMatch(p.c_str(), name.c_str()))
                    compress = true;
            if (compress && name.back() == 'z')
                compress = false; // the game already reads such a name as compressed
            // The suffix counts towards the limit below: a 58-character name can still be
            // compressed, a 59-character one becomes 62 and is refused.
            std::string stored = compress ? name + ".zz" : name;
            if (stored.size() > kMaxName) {
                std::fprintf(stderr, "pack: %s: the game keeps only %zu characters of a member name\n", stored.c_str(),
                             kMaxName);
                ++errors;
                continue;
            }
            // emplace leaves an existing entry alone, so on a clash it->second is the earlier
            // stored name for the message.
            auto [it, fresh] = keys.emplace(lookupKey(stored), stored);
            if (!fresh) {
                std::fprintf(stderr, "pack: %s and %s have the same name for the game\n", it->second.c_str(),
                             stored.c_str());
                ++errors;
                continue;
            }
            items.push_back(Item{stored, file, compress});
        }
    }
    if (errors)
        return fail(std::to_string(errors) + " problem(s); no pack written");

    // The pack starts with the version byte. Each member follows as a 4-byte size, the name with
    // its zero terminator, an optional padding byte and the data.
    std::string out(1, char(version));
    for (const Item& item : items) {
        bool ok = false;
        std::string data = readFile(item.file, ok);
        if (!ok)
            return fail("cannot read " + item.file.string());
        std::string name = item.name;
        if (item.compress) {
            std::string block;
            if (!compressBlock(data, block))
                return fail("cannot compress " + item.file.string() + " (at most 99999999 bytes)");
            // From here data is the compressed block, so the size written below is the stored
            // size, header included, not the unpacked one.
            data.swap(block);
        }
        if (data.size() > 0xFFFFFFFFu)
            return fail(item.file.string() + " is too big for a pack");
        putU32(out, uint32_t(data.size()));
        out += name;
        out.push_back('\0');
        // Parity is counted from the start of the pack, version byte included. For a first member
        // "data/ab.txt", 1 + 4 + 11 + 1 = 17 is odd, so one zero is added and the data starts at
        // 18. The size field does not count this byte.
        if (version >= 2 && (out.size() & 1))
            out.push_back('\0');
        out += data;
    }
    // Written beside the target and renamed at the end, so an existing pack is not replaced until
    // the new one is complete.
    fs::path tmp = packPath;
    tmp += ".tmp~";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(out.data(), std::streamsize(out.size()));
        // Flushing forces buffered bytes out, so that a full disk shows up here and not after the
        // rename. The block then closes the stream before the file is moved.
        if (!o.flush())
            return fail("cannot write " + tmp.string());
    }
    fs::rename(tmp, packPath, ec);
    if (ec)
        return fail("cannot write " + packPath.string() + ": " + ec.message());
    std::printf("%zu members, %zu bytes, version %d\n", items.size(), out.size(), version);
    return 0;
}

// One directory entry. An empty problem means the record is sound; the commands do not read the
// data of one that has a problem.
struct Record {
    std::string name;
    uint32_t offset, size;
    std::string problem;
};

struct Collect : PackRecordVisitor {
    std::vector<Record> records;
    void record(const std::string& name, uint32_t offset, uint32_t size, const char* problem) override {
        // problem may be null for a sound record, and a std::string cannot be built from null.
        records.push_back(Record{name, offset, size, problem ? problem : ""});
    }
};

// Owns the open FILE and closes it on destruction. Pass it by reference: a copy would close the
// same handle twice.
struct OpenPack {
    FILE* f = nullptr;
    int version = -1;
    Collect dir;
    ~OpenPack() {
        if (f)
            std::fclose(f);
    }
    // Returns true once the file is open, whatever its content. Callers look at version, where a
    // negative value stands for an empty pack, and at each record's problem.
    bool open(const std::string& path) {
        f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        std::fseek(f, 0, SEEK_END);
        // ftell gives -1 on failure, which is passed on as size 0 instead of turning into a huge
        // unsigned number.
        long size = std::ftell(f);
        version = packReadDirectory(f, size > 0 ? uint64_t(size) : 0, dir);
        return true;
    }
    // Needs a successful open first. The offset counts from the start of the file, and a member of
    // size 0 succeeds without reading.
    bool read(const Record& r, std::string& data) {
        data.assign(r.size, '\0');
        return std::fseek(f, long(r.offset), SEEK_SET) == 0 &&
               (r.size == 0 || std::fread(data.data(), 1, r.size, f) == r.size);
    }
};

// Success is judged by the buffer pointer, not by the returned length. The bytes are copied out
// before the buffer is released, and out stays untouched on failure.
bool unpack(const std::string& block, std::string& out) {
    unsigned char* buf = nullptr;
    int n = fileUnpack(reinterpret_cast<const unsigned char*>(block.data()), block.size(), &buf);
    if (!buf)
        return false;
    out.assign(reinterpret_cast<char*>(buf), size_t(n));
    fileRelease(buf);
    return true;
}

bool endsInZ(const std::string& name) { return !name.empty() && name.back() == 'z'; }

int list(const std::string& path) {
    OpenPack p;
    if (!p.open(path))
        return fail("cannot open " + path);
    if (p.version < 0)
        return fail(path + " is empty");
    std::printf("version %d, %zu records\n", p.version, p.dir.records.size());
    for (const Record& r : p.dir.records) {
        std::printf("%10u %10u  %s", r.offset, r.size, r.name.c_str());
        if (!r.problem.empty()) {
            std::printf("  (%s)", r.problem.c_str());
        } else if (packIsCompressedName(r.name.c_str())) {
            std::string block;
            // Bytes 8 to 15 of the block hold the unpacked size as text. The precision of 8 stops
            // the print before the zlib stream, as eight digits leave no terminator.
            if (p.read(r, block) && block.size() >= 16)
                std::printf("  (compressed, %.8s bytes)", block.c_str() + 8);
        }
        std::printf("\n");
    }
    return 0;
}

// A member name that may be written under the target folder: relative, no "..".
bool safeName(const std::string& name) {
    // The second-character test refuses drive prefixes such as "C:".
    if (name.empty() || name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        // Compares whole path parts, so "a/../b" is refused while "a..b/c" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// A faulty member is reported and skipped while the rest are still written; the exit status is 1
// if there was any.
int extract(const std::string& path, const std::string& target) {
    OpenPack p;
    if (!p.open(path))
        return fail("cannot open " + path);
    std::error_code ec;
    fs::create_directories(target, ec);
    // Resolved after the folder has been created, so that links in its path are followed and the
    // prefix test below compares two resolved paths.
    fs::path root = fs::weakly_canonical(fs::absolute(target), ec);
    std::set<std::string> seen;
    int errors = 0, written = 0;
    for (const Record& r : p.dir.records) {
        if (!r.problem.empty()) {
            std::fprintf(stderr, "pack: skipped a damaged record (%s)\n", r.problem.c_str());
            ++errors;
            continue;
        }
        // After this cut, the name decides both the duplicate test and whether the data gets
        // unpacked.
        std::string name = r.name.substr(0, kMaxName);
        if (!seen.insert(name).second)
            continue; // the game reads only the first of two same-named members
        if (!safeName(name)) {
            std::fprintf(stderr, "pack: refused the member name \"%s\"\n", name.c_str());
            ++errors;
            continue;
        }
        std::string data;
        if (!p.read(r, data)) {
            std::fprintf(stderr, "pack: cannot read %s\n", name.c_str());
            ++errors;
            continue;
        }
        std::string outName = name;
        if (packIsCompressedName(name.c_str())) {
            std::string plain;
            if (!unpack(data, plain)) {
                std::fprintf(stderr, "pack: %s does not unpack\n", name.c_str());
                ++errors;
                continue;
            }
            data.swap(plain);
            outName.resize(outName.size() - 3);
        }
        // safeName judges only the text of the name. Resolving the path also follows links already
        // present under the target, which could lead elsewhere.
        fs::path dest = fs::weakly_canonical(root / outName, ec);
        // The trailing slash keeps a sibling from passing as the target: "/out2/x" does not start
        // with "/out/".
        std::string d = dest.string(), rs = root.string() + "/";
        if (ec || d.compare(0, rs.size(), rs) != 0) {
            std::fprintf(stderr, "pack: refused \"%s\": it leads outside %s\n", name.c_str(), target.c_str());
            ++errors;
            continue;
        }
        fs::create_directories(dest.parent_path(), ec);
        std::ofstream o(dest, std::ios::binary | std::ios::trunc);
        o.write(data.data(), std::streamsize(data.size()));
        if (!o.flush()) {
            std::fprintf(stderr, "pack: cannot write %s\n", d.c_str());
            ++errors;
            continue;
        }
        ++written;
    }
    std::printf("%d files written\n", written);
    return errors ? 1 : 0;
}

// Reports each fault and carries on, so one run covers the whole pack. A record can add more than
// one fault to the count.
int verify(const std::string& path) {
    OpenPack p;
    if (!p.open(path))
        return fail("cannot open " + path);
    if (p.version < 0)
        return fail(path + " is empty");
    int errors = 0;
    std::map<std::string, std::string> keys;
    std::set<std::string> names;
    for (const Record& r : p.dir.records) {
        auto bad = [&](const std::string& why) {
            std::fprintf(stderr, "%s: %s\n", r.name.c_str(), why.c_str());
            ++errors;
        };
        if (!r.problem.empty()) {
            bad(r.problem);
            continue;
        }
        if (r.name.size() > kMaxName)
            bad("name longer than 61 characters; the game finds it only by its first 61");
        std::string stored = r.name.substr(0, kMaxName);
        // Exact repeats are caught before the key test, which is left with names that differ in
        // spelling only, such as "A.txt" and "a.txt" or "a.txt.zz".
        if (!names.insert(stored).second) {
            bad("a second member of this name is never read");
            continue;
        }
        auto [it, fresh] = keys.emplace(lookupKey(stored), stored);
        // Unlike an exact repeat, a clash does not end the checks on this record; its data is
        // still read and tested.
        if (!fresh)
            bad("the game finds " + it->second + " under the same name");
        std::string data;
        if (!p.read(r, data)) {
            bad("data cannot be read");
            continue;
        }
        // Wider than the ".zz" test used by list and extract: a single final 'z' is enough for the
        // data to have to unpack.
        if (endsInZ(stored)) {
            std::string plain;
            // The game takes a whole stream that is shorter than its header says, but a
            // pack should say what it holds.
            if (!unpack(data, plain) || data.size() < 16 ||
                std::strtol(data.substr(8, 8).c_str(), nullptr, 10) != long(plain.size()))
                bad("compressed data does not unpack to its stated size");
        }
    }
    std::printf("%zu records, %d problem(s)\n", p.dir.records.size(), errors);
    return errors ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // Calling with no arguments is a usage error, printed to stderr with status 2; asking for help
    // prints to stdout with status 0.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string cmd = argv[1];
    // create counts its own arguments, which start at index 0 after the shift. The other commands
    // need an exact count, and a wrong one falls through to the usage text.
    if (cmd == "create")
        return create(argc - 2, argv + 2);
    if (cmd == "list" && argc == 3)
        return list(argv[2]);
    if (cmd == "extract" && argc == 4)
        return extract(argv[2], argv[3]);
    if (cmd == "verify" && argc == 3)
        return verify(argv[2]);
    std::fputs(kUsage, stderr);
    return 2;
}
