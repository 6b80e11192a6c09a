// A write batch against the same writes one by one: the input is an INI file followed, after
// a NUL, by lines of operations ("s section\tkey\tvalue", "g section\tkey", "d section").
// Both ways must leave the same bytes on disk and read the same values on the way.
#include "files/ini.h"
#include "platform/fs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(by, from);
        parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

std::string readBack(const char* file) {
    std::string text;
    if (FILE* f = std::fopen(file, "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            text.push_back(char(c));
        std::fclose(f);
    }
    return text;
}

// Runs the operations over a fresh copy of the document; answers the reads and the file.
std::string play(const char* file, const std::string& start, const std::vector<std::string>& ops, bool batch) {
    plat::writeFileAtomic(file, start.data(), start.size());
    iniReleaseAll();
    if (batch)
        iniBatchBegin();
    std::string reads;
    for (const std::string& op : ops) {
        if (op.size() < 2)
            continue;
        std::vector<std::string> f = split(op.substr(2), '\t');
        f.resize(3);
        if (op[0] == 's')
            iniSetString(file, f[0].c_str(), f[1].c_str(), f[2].c_str());
        else if (op[0] == 'd')
            iniDeleteSection(file, f[0].c_str());
        else
            reads += std::string(iniGetString(file, f[0].c_str(), f[1].c_str(), "<none>")) + '\n';
    }
    if (batch)
        iniBatchEnd();
    iniReleaseAll();
    return reads + '\0' + readBack(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = (plat::setWriteSync(false), true);
    (void)once;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t nul = input.find('\0');
    std::string start = input.substr(0, nul);
    std::vector<std::string> ops;
    if (nul != std::string::npos)
        ops = split(input.substr(nul + 1), '\n');
    if (ops.size() > 64)
        ops.resize(64);
    if (play("one.ini", start, ops, false) != play("batch.ini", start, ops, true))
        std::abort();
    return 0;
}
