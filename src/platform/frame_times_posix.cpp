#include "platform/frame_times.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace plat {

namespace {

double msOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct FrameTimes {
    FILE* file = nullptr;
    double cpu = 0, wall = 0; // at the end of the previous frame (or the first note's start)

    FrameTimes() {
        const char* path = std::getenv("PLAT_FRAME_TIMES");
        if (path && *path)
            file = std::fopen(path, "w");
        cpu = msOf(CLOCK_THREAD_CPUTIME_ID);
        wall = msOf(CLOCK_MONOTONIC);
    }
    ~FrameTimes() {
        if (file)
            std::fclose(file);
    }
};

} // namespace

void frameTimesNote(int frame) {
    static FrameTimes times; // made on the main thread's first frame
    if (!times.file)
        return;
    double cpu = msOf(CLOCK_THREAD_CPUTIME_ID), wall = msOf(CLOCK_MONOTONIC);
    std::fprintf(times.file, "%d %.3f %.3f\n", frame, cpu - times.cpu, wall - times.wall);
    times.cpu = cpu;
    times.wall = wall;
}

} // namespace plat
