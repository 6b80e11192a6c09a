/*
 * Gives each rendering test a fresh device on a window shared by the whole suite. The suite's
 * setup opens the window and makes the picture folder, each test then starts the device and a
 * frame, and the helpers write input pictures and read the result back.
 */
#include "support/gl_window.h"

#include "graphics/device.h"
#include "platform/window.h"
#include "support/picture.h"

#include <cstdlib>

namespace tt::test {

bool openGlWindow(int w, int h) {
    if (!plat::videoInit())
        return false;
    plat::WindowDesc d;
    d.title = "rendering test";
    d.clientWidth = w;
    d.clientHeight = h;
    return plat::createMainWindow(d) && plat::mainWindowIsOpenGL();
}

void GlSceneTest::SetUpTestSuite() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/tt-gl-XXXXXX";
    dir = mkdtemp(tmpl);
    haveGL = openGlWindow(W, H);
}

void GlSceneTest::TearDownTestSuite() {
    plat::videoDone();
    std::system(("rm -rf '" + dir + "'").c_str());
}

void GlSceneTest::SetUp() {
    // A missing context fails the test instead of skipping it, and the test body does not run.
    if (!haveGL)
        GTEST_FAIL() << "no OpenGL window (SDL_VIDEODRIVER=offscreen gives one on Mesa)";
    gpu::installBackend(nullptr);
    ASSERT_EQ(grInit(W, H, 32, 0), 0);
    ASSERT_EQ(grFrameStart(), 0);
}

// Runs even after a failed SetUp, so grDone is also reached when no device was started.
void GlSceneTest::TearDown() { grDone(); }

std::vector<uint32_t> GlSceneTest::backBuffer() {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(grReadBackBuffer(px, &w, &h));
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    return px;
}

std::string GlSceneTest::picture(const char* name, int w, int h, const std::vector<uint32_t>& argb) {
    std::string path = dir + "/" + name;
    EXPECT_TRUE(writeTga(path, w, h, argb)) << path;
    return path;
}

std::string GlSceneTest::solid(const char* name, int w, int h, uint32_t argb) {
    return picture(name, w, h, std::vector<uint32_t>(size_t(w) * h, argb));
}

} // namespace tt::test
