#pragma once
// Scratch layout files, pictures and fonts for the control tests, and a parent window that
// records the commands its controls send.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/ini.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "support/scratch.h"
#include "ui/UIWnd.h"

namespace ctl {

// A parent that records every command reaching it, by the source's name.
class Recorder : public UIWnd {
public:
    int OnCommand(UIWnd* source) override {
        commands.push_back(source ? source->name : "");
        return answer;
    }
    std::vector<std::string> commands;
    int answer = 1;
};

// Records the state-change sounds.
inline std::vector<std::string> g_sounds;
inline void recordSound(const char* name, int) { g_sounds.push_back(name); }

// The colours of the pictures the preview layout (data/preview.ini) uses.
constexpr uint32_t kBlue = 0xFF2040C0, kGreen = 0xFF20C040, kRed = 0xFFC02020, kGrey = 0xFF606060, kYellow = 0xFFE0E020,
                   kTrackEmpty = 0xFF303030, kTrackFull = 0xFFE08020, kThumb = 0xFFFF00FF, kEditBack = 0xFF101060,
                   kGlyph = 0xFFFFFFFF;
// Writes them (and the font, glyphs 10 wide, line height 20) under root + "/ctl-preview".
void writePreviewPictures(const std::string& root);
// The preview layout's text.
std::string previewLayout();

// Every test runs in a scratch folder of its own, which is also the current folder (the
// preview layout names its pictures relative to it); its files go under folder_, a short
// relative path, since picture names hold at most 63 characters.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A file under the scratch folder; answers its path.
    std::string write(const std::string& name, const std::string& text);
    std::string picture(const std::string& name, int width, int height, uint32_t argb = 0xFFFFFFFF);
    // A font whose glyphs a-z, A-Z and 0-9 are all glyphWidth wide; codes below 33 advance
    // by lineHeight / 2. Answers the picture path.
    std::string font(const std::string& name, int lineHeight, int glyphWidth);
    std::string read(const std::string& path) const;

    tt::test::ScratchCurrentFolder scratch_{"ctl"};
    std::string folder_ = "files";
};

} // namespace ctl
