/*
 * Mixes the bytes into the hash four at a time, then the one to three left over, and stirs the
 * result once more.
 */
#include "anim/murmur_hash.h"

uint32_t murmurHash2(const void* data, size_t len, uint32_t seed) {
    const uint32_t m = 0x5bd1e995;
    const int r = 24;
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t h = seed ^ uint32_t(len);
    while (len >= 4) {
        // Assembled byte by byte, lowest first, so the hash doesn't depend on the machine's byte
        // order or on data's alignment.
        uint32_t k = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        p += 4;
        len -= 4;
    }
    switch (len) {
    case 3:
        h ^= uint32_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= uint32_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= uint32_t(p[0]);
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
