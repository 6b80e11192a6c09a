#pragma once
// The hash by which animations and remembered secrets are named: MurmurHash2 (32-bit)
// over the bytes of the name with the seed 12345.
#include <cstddef>
#include <cstdint>

constexpr uint32_t NAME_HASH_SEED = 12345;

// MurmurHash2, 32-bit, reading the data as little-endian words.
uint32_t murmurHash2(const void* data, size_t length, uint32_t seed);

// The name hash; an empty or missing name hashes to 0.
uint32_t nameHash(const char* name);
