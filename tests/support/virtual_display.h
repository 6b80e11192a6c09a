#pragma once
// An X server of a test's own (Xvfb on a display number it picks itself), for whole-program
// tests that need a real display: real windows, real pointer, real X events (xdotool).
#include "support/scratch.h"

#include <string>

#include <sys/types.h>

namespace tt::test {

class VirtualDisplay {
public:
    // The screen's size; the pointer starts in its middle.
    explicit VirtualDisplay(const char* screen = "1280x1024x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N"; empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    ScratchFolder folder_{"xvfb"};
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace tt::test
