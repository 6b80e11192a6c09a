/*
 * Builds the inputs of the control tests on disk: solid-colour pictures, fonts made of a picture
 * and a matching ".fh" description, and layout texts. fontDescription computes the glyph table and
 * the picture width together, so the sheet written afterwards fits it. SetUp and TearDown bracket
 * each test by putting shared state (loaded ini files, the Shift key, edit mode, the sound player)
 * back to a known start.
 */
#include "controls_fixture.h"

#include "support/game_run.h"
#include "support/picture.h"

#include <cstdlib>

namespace ctl {

namespace {

// Lays the 62 glyphs side by side in one row. With glyphWidth 10, 'b' is glyph 1 and gets "98 10 0
// 0 10 0", and *pictureWidth becomes 620.
std::string fontDescription(int lineHeight, int glyphWidth, int* pictureWidth) {
    std::string chars;
    for (char c = 'a'; c <= 'z'; ++c)
        chars += c;
    for (char c = 'A'; c <= 'Z'; ++c)
        chars += c;
    for (char c = '0'; c <= '9'; ++c)
        chars += c;
    std::string fh = "0 " + std::to_string(lineHeight) + " " + std::to_string(chars.size()) + "\n";
    for (size_t i = 0; i < chars.size(); ++i)
        fh += std::to_string(int(chars[i])) + " " + std::to_string(i * size_t(glyphWidth)) + " 0 0 " +
              std::to_string(glyphWidth) + " 0\n";
    *pictureWidth = int(chars.size()) * glyphWidth;
    return fh;
}

} // namespace

// A failed ASSERT_TRUE only leaves this function; the calling test goes on unless it checks for
// the failure itself.
void writePreviewPictures(const std::string& root) {
    std::string dir = root + "/ctl-preview/";
    ASSERT_TRUE(plat::makeDirectories(dir));
    const struct {
        const char* name;
        int width, height;
        uint32_t argb;
    } pictures[] = {{"blue.tga", 4, 4, kBlue},
                    {"green.tga", 4, 4, kGreen},
                    {"red.tga", 4, 4, kRed},
                    {"grey.tga", 4, 4, kGrey},
                    {"yellow.tga", 4, 4, kYellow},
                    {"track_empty.tga", 216, 10, kTrackEmpty},
                    {"track_full.tga", 216, 10, kTrackFull},
                    {"thumb.tga", 16, 16, kThumb},
                    {"edit.tga", 4, 30, kEditBack}};
    for (const auto& p : pictures)
        ASSERT_TRUE(tt::test::writeSolidTga(dir + p.name, p.width, p.height, p.argb)) << p.name;
    int width = 0;
    std::string fh = fontDescription(20, 10, &width);
    ASSERT_TRUE(tt::test::writeSolidTga(dir + "font.tga", width, 20, kGlyph));
    ASSERT_TRUE(plat::writeFileAtomic(dir + "font.fh", fh.data(), fh.size()));
}

std::string previewLayout() {
    const char* data = std::getenv("TT_TEST_DATA");
    std::string path = std::string(data ? data : ".") + "/ui/data/preview.ini";
    std::string out = tt::test::readFile(path);
    EXPECT_FALSE(out.empty()) << path;
    return out;
}

void Scratch::SetUp() {
    // folder_ is the same relative path in each test, so ini data still held from an earlier one
    // could answer for a new file of the same name.
    iniReleaseAll();
    ASSERT_TRUE(plat::makeDirectories(folder_));
    plat::setKeyDown(VK_SHIFT, false);
    uiSetEditMode(false);
    uiSetBoundsMode(false);
    g_sounds.clear();
    uiSetSoundPlayer(recordSound);
}

void Scratch::TearDown() {
    uiSetSoundPlayer(nullptr);
    uiSetEditMode(false);
    plat::setKeyDown(VK_SHIFT, false);
    iniReleaseAll();
}

std::string Scratch::write(const std::string& name, const std::string& text) {
    std::string path = folder_ + "/" + name;
    EXPECT_TRUE(plat::writeFileAtomic(path, text.data(), text.size()));
    // A test may rewrite a file under the same name; dropping the loaded ini files makes the next
    // read see the new text.
    iniReleaseAll();
    return path;
}

std::string Scratch::picture(const std::string& name, int width, int height, uint32_t argb) {
    std::string path = folder_ + "/" + name;
    EXPECT_TRUE(tt::test::writeSolidTga(path, width, height, argb)) << path;
    return path;
}

std::string Scratch::font(const std::string& name, int lineHeight, int glyphWidth) {
    int width = 0;
    std::string fh = fontDescription(lineHeight, glyphWidth, &width);
    // The picture and its description must share name and folder; only the picture's path is
    // handed on.
    std::string path = picture(name + ".tga", width, lineHeight);
    write(name + ".fh", fh);
    return path;
}

std::string Scratch::read(const std::string& path) const { return tt::test::readFile(path); }

} // namespace ctl
