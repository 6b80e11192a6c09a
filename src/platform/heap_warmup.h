#pragma once

#include <cstddef>

// Start-up memory, made ready ahead. The first screen's texture pages, the frame buffer and
// the graphics driver's shader compilation take tens of megabytes of fresh heap on the main
// thread, and the first write to every fresh page of it costs a page fault; on a virtual
// machine, about as much again as the copying into it. The warm-up takes that heap early and
// touches it on a worker thread while the window is being made, then gives it back to the
// allocator, so that what the main thread allocates next is memory the process already has.
// Where the allocator cannot be told to keep that memory (a sanitizer build, another C
// library), the calls do nothing.

namespace plat {

// Whether this build warms the heap up (false: the calls below do nothing).
bool heapWarmupAvailable();

// Takes `bytes` of heap and starts touching it on a worker thread. Call it early, on the thread
// that will allocate the memory later (the allocator gives each thread its own arena).
void heapWarmupBegin(size_t bytes);

// Waits for the worker and frees the memory for the allocations that follow.
void heapWarmupEnd();

// Gives the system back the heap that is free after the start (what the first screen did not
// take of the warm-up, the decoders' buffers): call it once the first frame is shown.
void heapWarmupTrim();

// Gives the system back the heap that is free now, wherever it lies: call it when one screen
// has replaced another (the old one's pictures and the loading's buffers are freed then, in
// the middle of the heap, where the allocator keeps them otherwise).
void heapTrim();

} // namespace plat
