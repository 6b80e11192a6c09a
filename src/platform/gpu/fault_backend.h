#pragma once
// Faults on demand around any backend, for whole-program tests of the device's recovery:
// PLAT_GPU_FAULT holds items separated by commas,
//   lost@N        the device is lost at frame N (a reset brings it back);
//   resetfail@N   from frame N on the device is lost and its next reset fails (the game then
//                 starts the device again and loads every picture from its file);
//   pitchpad=B    every texture row is B bytes longer than its pixels (code must honour the pitch);
//   nofmt:F,F...  the texture formats named (R5G6B5, A8R8G8B8, ...) are reported unsupported.
// The production backends know nothing of it.
#include "platform/gpu/backend.h"

#include <memory>
#include <set>
#include <string>

namespace gpu {

struct FaultPlan {
    int lostAt = -1, resetFailAt = -1, pitchPad = 0;
    std::set<Format> missingFormats;
    // Items it does not know are ignored.
    static FaultPlan parse(const std::string& text);
    bool empty() const { return lostAt < 0 && resetFailAt < 0 && pitchPad == 0 && missingFormats.empty(); }
};

// The backend `inner` with the faults of `plan`.
std::unique_ptr<Backend> makeFaultBackend(std::unique_ptr<Backend> inner, const FaultPlan& plan);

} // namespace gpu
