#include "controls_fixture.h"

#include "support/game_run.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace ctl {

void writeTga(const std::string& path, int width, int height, uint32_t argb) {
    std::string bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    bytes[12] = char(width & 0xFF);
    bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF);
    bytes[15] = char(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28; // top row first, 8 alpha bits
    for (int i = 0; i < width * height; ++i) {
        bytes.push_back(char(argb & 0xFF));
        bytes.push_back(char(argb >> 8 & 0xFF));
        bytes.push_back(char(argb >> 16 & 0xFF));
        bytes.push_back(char(argb >> 24 & 0xFF));
    }
    ASSERT_TRUE(plat::writeFileAtomic(path, bytes.data(), bytes.size()));
}

namespace {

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

void writePreviewPictures(const std::string& root) {
    std::string dir = root + "/ctl-preview/";
    ASSERT_TRUE(plat::makeDirectories(dir));
    writeTga(dir + "blue.tga", 4, 4, kBlue);
    writeTga(dir + "green.tga", 4, 4, kGreen);
    writeTga(dir + "red.tga", 4, 4, kRed);
    writeTga(dir + "grey.tga", 4, 4, kGrey);
    writeTga(dir + "yellow.tga", 4, 4, kYellow);
    writeTga(dir + "track_empty.tga", 216, 10, kTrackEmpty);
    writeTga(dir + "track_full.tga", 216, 10, kTrackFull);
    writeTga(dir + "thumb.tga", 16, 16, kThumb);
    writeTga(dir + "edit.tga", 4, 30, kEditBack);
    int width = 0;
    std::string fh = fontDescription(20, 10, &width);
    writeTga(dir + "font.tga", width, 20, kGlyph);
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
    iniReleaseAll();
    // Relative to the build folder and short: picture names hold at most 63 characters.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08zx",
                  std::hash<std::string>{}(std::string(info->test_suite_name()) + "." + info->name()) & 0xFFFFFFFFu);
    folder_ = std::string("ctmp/") + hash;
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
    iniReleaseAll();
    return path;
}

std::string Scratch::picture(const std::string& name, int width, int height, uint32_t argb) {
    std::string path = folder_ + "/" + name;
    writeTga(path, width, height, argb);
    return path;
}

std::string Scratch::font(const std::string& name, int lineHeight, int glyphWidth) {
    int width = 0;
    std::string fh = fontDescription(lineHeight, glyphWidth, &width);
    std::string path = picture(name + ".tga", width, lineHeight);
    write(name + ".fh", fh);
    return path;
}

std::string Scratch::read(const std::string& path) const { return tt::test::readFile(path); }

} // namespace ctl
