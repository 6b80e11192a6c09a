/*
 * Turns a name into a 32-bit number, mixing in four bytes at a time and then the one to three left
 * over.
 */
#include "files/name_hash.h"

#include <cstring>

uint32_t murmurHash2(const void* data, size_t length, uint32_t seed) {
    constexpr uint32_t m = 0x5bd1e995;
    constexpr int r = 24;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t h = seed ^ uint32_t(length);
    while (length >= 4) {
        // Assembled byte by byte, so the hash does not depend on the machine's byte order and data
        // needs no alignment.
        uint32_t k = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        p += 4;
        length -= 4;
    }
    // With 3 bytes left, all three cases run and XOR in p[2], p[1] and p[0] before a single
    // multiply.
    switch (length) {
    case 3:
        h ^= uint32_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= uint32_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= uint32_t(p[0]);
        h *= m;
        break;
    default:
        break;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

uint32_t nameHash(const char* name) {
    if (!name || name[0] == 0)
        return 0;
    return murmurHash2(name, std::strlen(name), NAME_HASH_SEED);
}
