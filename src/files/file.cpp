#include "files/file.h"

#include "platform/fs.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Hands out a member's bytes, unpacked when its name marks it compressed.
int readMember(const sPackEntry& e, unsigned char** out) {
    unsigned char* raw = nullptr;
    int n = packReadMember(e, &raw);
    *out = raw;
    size_t len = std::strlen(e.name);
    if (n > 0 && len > 0 && e.name[len - 1] == 'z') {
        n = fileUnpack(raw, size_t(n), out);
        fileRelease(raw);
    }
    return n;
}

} // namespace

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
    // Z_OK means the stream was whole and valid and fitted the header's size; the length is
    // what it really unpacked to, which may be less than the header claims.
    int rc = uncompress(dest, &destLen, block + 16, uLong(streamLen));
    if (rc != Z_OK || destLen == 0) {
        std::free(dest);
        return 0;
    }
    *out = dest;
    return int(destLen);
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
        int n = readMember(*found, &buf);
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
    if (buffer && !packReleaseData(buffer))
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
