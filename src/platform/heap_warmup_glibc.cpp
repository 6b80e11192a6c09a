#include "platform/heap_warmup.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TT_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TT_SANITIZED_HEAP 1
#endif

#if defined(__GLIBC__) && !defined(TT_SANITIZED_HEAP)
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Blocks below the allocator's largest mmap threshold come from the heap, not from mappings
// of their own that a free would give back to the system.
constexpr size_t kBlockBytes = size_t(8) << 20;
constexpr int kMmapThreshold = 32 << 20; // the largest glibc takes

std::vector<char*> g_blocks;
std::thread g_toucher;

} // namespace

void heapWarmupBegin(size_t bytes) {
    if (!g_blocks.empty() || bytes == 0)
        return;
    // Fixed thresholds: allocations up to 32 MB (a texture page, a decoded picture) come from
    // the heap and freed memory stays with the process instead of going back at every free.
    if (mallopt(M_MMAP_THRESHOLD, kMmapThreshold) != 1 || mallopt(M_TRIM_THRESHOLD, 2 * kMmapThreshold) != 1)
        return;
    for (size_t taken = 0; taken < bytes; taken += kBlockBytes)
        if (char* block = static_cast<char*>(std::malloc(kBlockBytes)))
            g_blocks.push_back(block);
    const size_t page = size_t(sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096);
    static const bool joinedAtExit = std::atexit(heapWarmupEnd) == 0; // also when the device never starts
    (void)joinedAtExit;
    try {
        g_toucher = std::thread([page] {
            for (char* block : g_blocks)
                for (size_t at = 0; at < kBlockBytes; at += page)
                    static_cast<volatile char*>(block)[at] = 0;
        });
    } catch (const std::system_error&) {
        // No thread to spare: the memory is simply given back untouched.
    }
}

void heapWarmupEnd() {
    if (g_toucher.joinable())
        g_toucher.join();
    for (char* block : g_blocks)
        std::free(block);
    g_blocks.clear();
    g_blocks.shrink_to_fit();
}

} // namespace plat

#else

namespace plat {
void heapWarmupBegin(size_t) {}
void heapWarmupEnd() {}
} // namespace plat

#endif
