// The effect preview of every section of the shipped effect catalogue, drawn on a real
// OpenGL context: within its first seconds each one shows more than its caption in the
// middle of the screen, where the preview starts it.
#include "anim/animations.h"
#include "app/effect_preview.h"
#include "files/ini.h"
#include "fx/catalogue.h"
#include "fx/random.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "support/gl_window.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace FxManager;

// The section names of an INI file, in file order.
std::vector<std::string> sectionsOf(const std::string& path) {
    std::vector<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 2 && line[0] == '[' && line.find(']') != std::string::npos)
            names.push_back(line.substr(1, line.find(']') - 1));
    return names;
}

// Whether two frames differ in the middle half of the screen, where the preview starts
// its effect.
bool differsInTheMiddle(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    using tt::test::GlSceneTest;
    for (int y = GlSceneTest::H / 4; y < GlSceneTest::H * 3 / 4; ++y)
        for (int x = GlSceneTest::W / 4; x < GlSceneTest::W * 3 / 4; ++x)
            if (a[size_t(y) * GlSceneTest::W + x] != b[size_t(y) * GlSceneTest::W + x])
                return true;
    return false;
}

class EffectPreview : public tt::test::GlSceneTest {
protected:
    tt::test::CurrentFolder inSource_{TT_SOURCE_DIR}; // the data names its files from there
    void SetUp() override {
        GlSceneTest::SetUp();
        LoadAnimations();
        fxCatalogueBuild();
    }
    void TearDown() override {
        fxCatalogueFree();
        AnimationManager().Load("");
        iniReleaseAll();
        GlSceneTest::TearDown();
    }
    // The picture of one frame of `draw`.
    template <typename Draw> std::vector<uint32_t> frameOf(Draw draw) {
        grEndScene();
        grFrameStart();
        draw();
        return backBuffer();
    }
};

TEST_F(EffectPreview, EverySectionOfTheCatalogueShowsMoreThanItsCaption) {
    const std::vector<std::string> sections = sectionsOf(std::string(TT_SOURCE_DIR) + "/" + kEffectsFile);
    ASSERT_GT(sections.size(), 10u);
    for (const std::string& name : sections) {
        particleRandom().Seed(1);                    // as the preview runs with --seed 1
        UIEffectPreview preview(name.c_str(), true); // one 25 ms step per frame
        EXPECT_EQ(std::strstr(preview.Caption(), "not in the catalogue"), nullptr) << preview.Caption();
        const std::vector<uint32_t> captionOnly = frameOf([&] { DrawDebugText(4, 4, preview.Caption(), 0xFFFFFFFF); });
        bool shown = false;
        for (int frame = 0; frame < 400 && !shown; ++frame)
            shown = differsInTheMiddle(frameOf([&] { preview.Render(); }), captionOnly);
        EXPECT_TRUE(shown) << name << " shows nothing in the middle of the screen in its first ten seconds";
    }
}

} // namespace
