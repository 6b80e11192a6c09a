#pragma once
// The start-up logos: one section of "data/logo/logo.ini" each, shown in file order. A logo
// is a still picture or a numbered picture sequence, with an optional background and fades
// from and to black; a key or click skips them all.
#include "ui/UIWnd.h"

#include <string>

class CSprite;

namespace Game {

class UILogo : public UIWnd {
public:
    explicit UILogo(int index);
    ~UILogo() override;

    int OnKeyDown(int code, int32_t param) override;
    int Update(int ms) override;
    int Render() override;

    // What a test looks at.
    const CSprite* Picture() const { return picture_; }
    const std::string& PictureName() const { return pictureName_; }
    int Elapsed() const { return elapsed_; }

    // The picture name of a sequence for the 1-based frame: the first "%d" of `pattern`
    // becomes the number; nothing else in the name is read as a format.
    static std::string FramePictureName(const std::string& pattern, int frame);
    // The 1-based frame shown `elapsed` ms into a sequence; a sequence too short to give
    // every frame a whole millisecond shows its first picture throughout.
    static int SequenceFrame(int elapsed, int sequenceTime, int frames);

private:
    void ShowPicture(const std::string& name);

    int index_;
    CSprite* picture_ = nullptr;
    std::string pictureName_, pattern_;
    int frames_ = 0, sequenceTime_ = 0, showTime_ = 7000;
    int fadeInTime_ = 0, fadeOutStart_ = 0;
    uint32_t background_ = 0xFF000000;
    bool hasBackground_ = false;
    int posX_ = 0, posY_ = 0;
    int elapsed_ = 0;
};

} // namespace Game
