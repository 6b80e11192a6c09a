// The start-up heap warm-up: memory the main thread allocates after it comes without page
// faults, texture-page-sized blocks included (the reason it exists), and what nobody took
// goes back to the system after the first frame; what a screen freed goes back at the next
// trim.
#include "platform/heap_warmup.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long residentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atol(line + 6);
    if (f)
        std::fclose(f);
    return kb;
}

long minorFaults() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

TEST(HeapWarmup, PagesAllocatedAfterItAreAlreadyThere) {
    if (!plat::heapWarmupAvailable())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
    plat::heapWarmupBegin(size_t(16) << 20);
    plat::heapWarmupEnd();
    plat::heapWarmupEnd(); // a second end finds nothing left to do

    // 8 MB in texture pages of 256 KB: 2,048 fresh pages of 4 KB each without the warm-up.
    constexpr size_t kPage = size_t(256) << 10;
    std::vector<void*> pages;
    long before = minorFaults();
    for (int i = 0; i < 32; ++i) {
        void* p = std::malloc(kPage);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5a, kPage);
        pages.push_back(p);
    }
    long faults = minorFaults() - before;
    for (void* p : pages)
        std::free(p);
    plat::heapWarmupTrim();
    EXPECT_LT(faults, 2048 / 4);
}

TEST(HeapWarmup, WhatNobodyTookGoesBackAtTheTrim) {
    if (!plat::heapWarmupAvailable())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
    long before = residentKb();
    plat::heapWarmupBegin(size_t(32) << 20);
    // What the window and the driver allocate meanwhile lies above the warm-up's blocks: the
    // freed blocks cannot simply go back with the heap's top.
    void* meanwhile = std::malloc(size_t(900) << 10);
    plat::heapWarmupEnd();
    long warm = residentKb();
    plat::heapWarmupTrim();
    long after = residentKb();
    std::free(meanwhile);
    ASSERT_GT(before, 0);
    ASSERT_GT(warm - before, 8 * 1024) << "the warm-up touched its memory";
    EXPECT_LT(after - before, 4 * 1024) << "the untaken memory stayed resident";
}

} // namespace

TEST(HeapWarmup, TheTrimGivesBackWhatWasFreedInTheMiddleOfTheHeap) {
    if (!plat::heapWarmupAvailable())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
    // An old screen's pictures, freed below what the new screen still holds: the heap's
    // top does not move, so only a trim gives the pages back.
    constexpr size_t kBlock = size_t(64) << 10, kBlocks = 384; // 24 MB
    std::vector<void*> old;
    for (size_t i = 0; i < kBlocks; ++i) {
        void* p = std::malloc(kBlock);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0x5a, kBlock);
        old.push_back(p);
    }
    void* kept = std::malloc(kBlock);
    std::memset(kept, 1, kBlock);
    for (void* p : old)
        std::free(p);
    long freed = residentKb();
    plat::heapTrim();
    long after = residentKb();
    std::free(kept);
    ASSERT_GT(freed, 0);
    EXPECT_GT(freed - after, 16 * 1024) << "the freed pages stayed resident";
}
