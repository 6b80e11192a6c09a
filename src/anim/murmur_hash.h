#pragma once
// MurmurHash2, 32-bit: the hash of animation ids (and of remembered names elsewhere).
#include <cstddef>
#include <cstdint>

uint32_t murmurHash2(const void* data, size_t len, uint32_t seed);

// The seed every name hash of the game uses.
constexpr uint32_t kNameHashSeed = 12345;
