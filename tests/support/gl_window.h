#pragma once
// Rendering tests on a real OpenGL context: SDL's offscreen driver gives one on Mesa's
// software rasteriser with no display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tt::test {

// Starts video and makes a w x h main window; false when it has no OpenGL context.
bool openGlWindow(int w, int h);

struct Rgb {
    int r, g, b;
};
inline Rgb rgbOf(uint32_t argb) { return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)}; }

// A W x H window for the whole suite, a scratch folder for pictures, and a device started
// and a frame begun for every test.
class GlSceneTest : public ::testing::Test {
public:
    static constexpr int W = 320, H = 240;

protected:
    static inline bool haveGL = false;
    static inline std::string dir;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The back buffer read back, 0xAARRGGBB, top row first.
    std::vector<uint32_t> backBuffer();

    // A TGA picture in the suite's scratch folder: the given pixels (0xAARRGGBB, top row
    // first), or one colour throughout. Returns its path.
    std::string picture(const char* name, int w, int h, const std::vector<uint32_t>& argb);
    std::string solid(const char* name, int w, int h, uint32_t argb);
};

} // namespace tt::test
