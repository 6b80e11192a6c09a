#include "platform/heap_warmup.h"

#include "platform/sanitizer_build.h"

// The sanitizers bring allocators of their own, which keep their memory their own way.
#if defined(__GLIBC__) && !defined(TT_ADDRESS_SANITIZER) && !defined(TT_THREAD_SANITIZER)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Allocations up to this size come from the heap, texture pages (256 KB) and the buffers they
// are filled from included; larger ones (a big decoded picture) are mappings of their own that
// go back to the system when freed. A fixed threshold: glibc's own moves with what is freed.
constexpr int kMmapThreshold = 1 << 20;
// Below the threshold, so that the blocks lie one after another in the heap.
constexpr size_t kBlockBytes = size_t(512) << 10;

std::vector<char*> g_blocks;
// The block at the highest address, kept until the trim: the others, once freed, then do not
// join the heap's top, which the allocator would give back to the system at once.
char* g_fence = nullptr;
std::thread g_toucher;

} // namespace

bool heapWarmupAvailable() { return true; }

void heapWarmupBegin(size_t bytes) {
    if (!g_blocks.empty() || g_fence || bytes == 0)
        return;
    if (mallopt(M_MMAP_THRESHOLD, kMmapThreshold) != 1)
        return;
    for (size_t taken = 0; taken < bytes + kBlockBytes; taken += kBlockBytes)
        if (char* block = static_cast<char*>(std::malloc(kBlockBytes)))
            g_blocks.push_back(block);
    if (g_blocks.empty())
        return;
    auto highest = std::max_element(g_blocks.begin(), g_blocks.end(), std::less<char*>());
    g_fence = *highest;
    g_blocks.erase(highest);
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

void heapWarmupTrim() {
    if (!g_fence)
        return;
    std::free(g_fence);
    g_fence = nullptr;
    malloc_trim(0);
}

void heapTrim() {
    // While the warm-up's memory waits for the first screen, it stays.
    if (!g_fence)
        malloc_trim(0);
}

} // namespace plat

#else

namespace plat {
bool heapWarmupAvailable() { return false; }
void heapWarmupBegin(size_t) {}
void heapWarmupEnd() {}
void heapWarmupTrim() {}
void heapTrim() {}
} // namespace plat

#endif
