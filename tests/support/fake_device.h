#pragma once
// A device on the scripted backend, and the message boxes it shows, for the unit tests.
#include "graphics/device.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

inline int g_fatalCode = 0;
inline void recordFatal(int code) { g_fatalCode = code; }

class FakeDevice : public ::testing::Test {
protected:
    gpu::FakeBackend fake;
    std::string boxes;

    void SetUp() override {
        char tmpl[] = "/tmp/tt-gr-XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd >= 0)
            close(fd);
        boxes = tmpl;
        setenv("PLAT_MSGBOX", ("capture:" + boxes).c_str(), 1);
        g_fatalCode = 0;
        grSetFatalHandler(recordFatal);
        gpu::installBackend(&fake);
    }
    void TearDown() override {
        grDone();
        gpu::installBackend(nullptr);
        grSetFatalHandler(nullptr);
        setenv("PLAT_MSGBOX", "stderr", 1);
        std::remove(boxes.c_str());
    }
    // Every box shown so far, as "caption\ttext" lines.
    std::string shownBoxes() const {
        std::ifstream f(boxes);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};
