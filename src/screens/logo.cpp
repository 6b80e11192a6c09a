/*
 * Plays the start-up pictures as a chain of screens, one per section of the logo file. The
 * constructor reads its section's settings and first picture, Update counts the time and replaces
 * the screen with one for the next index, and Render draws the picture with its fades. The chain
 * has no stored length: an index past the last section leaves picture_ null, and Render takes that
 * as the sign to go on to loading.
 */
#include "screens/logo.h"

#include "files/ini.h"
#include "graphics/draw.h"
#include "graphics/sprite.h"
#include "screens/screen_flow.h"

#include <algorithm>
#include <vector>

namespace Game {
namespace {

const char* const kLogoFile = "data/logo/logo.ini";

// The n-th section name of the logo file, or "" past the last. The list is read whole,
// however many sections there are.
std::string sectionName(int n) {
    std::vector<char> names(1 << 16);
    iniListSections(kLogoFile, names.data(), names.size());
    const char* p = names.data();
    const char* end = names.data() + names.size();
    // The names lie one after another, each with its own terminator, and an empty name ends the
    // list. The zero-filled buffer also gives an empty name when nothing was written.
    for (int i = 0; p < end && *p; ++i) {
        std::string name(p);
        if (i == n)
            return name;
        p += name.size() + 1;
    }
    return {};
}

bool hasText(const std::string& section, const char* key) {
    return *iniGetString(kLogoFile, section.c_str(), key, "") != 0;
}

int colourByte(const std::string& section, const char* key) {
    // Clamped because the byte is shifted into a packed colour, where a larger value would spill
    // into the next channel.
    return std::clamp(iniGetInt(kLogoFile, section.c_str(), key, 0), 0, 255);
}

// Black over the picture's rectangle; alpha limited to 0..255.
void blackOver(int x, int y, int w, int h, int alpha) {
    alpha = std::clamp(alpha, 0, 255);
    if (alpha > 0)
        FillRect(x, y, x + w, y + h, uint32_t(alpha) << 24);
}

} // namespace

UILogo::UILogo(int index) : index_(index) {
    std::string section = sectionName(index);
    if (section.empty())
        return;
    const char* s = section.c_str();
    frames_ = iniGetInt(kLogoFile, s, "lenght", 0);
    sequenceTime_ = iniGetInt(kLogoFile, s, "video_time", 0);
    // Without a value in the file, the 7000 ms set in the class stays.
    if (hasText(section, "show_time"))
        showTime_ = iniGetInt(kLogoFile, s, "show_time", 7000);
    // One colour key is enough to turn the background on, and missing channels count as 0: bg_r =
    // 255 alone gives 0xFFFF0000.
    hasBackground_ = hasText(section, "bg_r") || hasText(section, "bg_g") || hasText(section, "bg_b");
    background_ = 0xFF000000u | uint32_t(colourByte(section, "bg_r")) << 16 |
                  uint32_t(colourByte(section, "bg_g")) << 8 | uint32_t(colourByte(section, "bg_b"));
    fadeInTime_ = iniGetInt(kLogoFile, s, "unhide_time", 0);
    int hideStart = iniGetInt(kLogoFile, s, "hide_start", 0);
    // Without hide_start the fade would begin only after showTime_, when Update has already moved
    // on, so the logo ends without one.
    fadeOutStart_ = hideStart != 0 ? hideStart : showTime_;
    pattern_ = iniGetString(kLogoFile, s, "name", "");
    if (pattern_.empty())
        return;
    ShowPicture(frames_ > 1 ? FramePictureName(pattern_, SequenceFrame(0, sequenceTime_, frames_)) : pattern_);
}

UILogo::~UILogo() { Release(picture_); }

std::string UILogo::FramePictureName(const std::string& pattern, int frame) {
    size_t at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern;
    return pattern.substr(0, at) + std::to_string(frame) + pattern.substr(at + 2);
}

int UILogo::SequenceFrame(int elapsed, int sequenceTime, int frames) {
    int frameTime = frames > 0 ? sequenceTime / frames : 0;
    if (frameTime <= 0)
        return 1;
    // With 30 frames in 1000 ms a frame lasts 33 ms, so 100 ms gives frame 4. At 990 ms the
    // division gives 31, which the clamp brings back to 30.
    return std::clamp(elapsed / frameTime + 1, 1, frames);
}

void UILogo::ShowPicture(const std::string& name) {
    CSprite* next = GetSprite(name.c_str());
    Release(picture_);
    // A picture without width counts as none. picture_ is then null, which makes Render end the
    // logos.
    picture_ = next && next->width > 0 ? next : nullptr;
    if (!picture_)
        Release(next);
    pictureName_ = name;
}

int UILogo::OnKeyDown(int, int32_t) {
    showLoading(); // every remaining logo is skipped
    return 1;
}

int UILogo::Update(int ms) {
    elapsed_ += ms;
    if (elapsed_ <= showTime_)
        return 0;
    replaceScreen(new UILogo(index_ + 1)); // deletes this logo
    return 1;
}

int UILogo::Render() {
    if (!picture_) {
        showLoading(); // no picture, or no section left: the logos are over
        return 1;
    }
    // Past sequenceTime_ the picture shown last stays up until the logo's time is over. Comparing
    // names avoids fetching the same picture again at every draw.
    if (frames_ > 1 && elapsed_ < sequenceTime_) {
        std::string name = FramePictureName(pattern_, SequenceFrame(elapsed_, sequenceTime_, frames_));
        if (name != pictureName_) {
            ShowPicture(name);
            if (!picture_) {
                showLoading();
                return 1;
            }
        }
    }
    const int w = picture_->width, h = picture_->height;
    if (hasBackground_)
        FillRect(posX_, posY_, posX_ + w, posY_ + h, background_);
    DrawSprite(posX_, posY_, picture_, 0);
    // The test also keeps a zero fade time out of the division. With 1000 ms, the black has alpha
    // 192 at 250 ms.
    if (elapsed_ < fadeInTime_)
        blackOver(posX_, posY_, w, h, 255 - elapsed_ * 255 / fadeInTime_);
    if (elapsed_ > fadeOutStart_) {
        int span = showTime_ - fadeOutStart_;
        // From 6000 to 7000 ms, the alpha at 6500 ms is 127. A fade that starts at or after
        // showTime_ has no span and is drawn fully black.
        blackOver(posX_, posY_, w, h, span > 0 ? (elapsed_ - fadeOutStart_) * 255 / span : 255);
    }
    return 0;
}

} // namespace Game
