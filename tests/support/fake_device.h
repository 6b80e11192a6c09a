#pragma once
// A device on the scripted backend, and the message boxes it shows, for the unit tests.
#include "graphics/device.h"
#include "support/fake_backend.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

inline int g_fatalCode = 0;
inline void recordFatal(int code) { g_fatalCode = code; }

class FakeDevice : public ::testing::Test {
protected:
    gpu::FakeBackend fake;
    tt::test::ScratchFolder scratch{"gr"};
    std::string boxes = scratch.file("boxes.txt");

    void SetUp() override {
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
    }
    // Every box shown so far, as "caption\ttext" lines.
    std::string shownBoxes() const {
        std::ifstream f(boxes);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};
