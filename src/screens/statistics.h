#pragma once
// The results window over a finished level (layout "data/menu/statistics.ini"): the level
// dims, a paper scroll fades in and unrolls with the level's scores, the won or lost stamp
// falls onto it, the scroll shakes, and the buttons fade in while the stars a win earned land
// one after another in their slots ("Star1" to "Star3"), each with a chime. Its buttons "Restart", "Next"
// (after a win) and "Menu" (after a loss) report to its parent, the level play screen, which
// decides what they do.
#include "game/level_result.h"
#include "graphics/anim.h"
#include "ui/UIWnd.h"

#include <memory>
#include <vector>

namespace Game {

class UIStatistics : public UIWnd {
public:
    // The steps of the show, each following the one before.
    enum Stage { APPEAR = 0, UNROLL = 1, STAMP = 2, SHAKE = 3, BUTTONS = 4 };

    // Builds the window from its layout with the level's numbers written in.
    UIStatistics(const sLevelResult& result, bool won);
    ~UIStatistics() override;

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int Update(int ms) override;
    int Render() override;

    bool Won() const { return won_; }
    int CurrentStage() const { return stage_; }
    int Counter() const { return counter_; }
    int UnrolledHeight() const { return unrolled_; }
    float StampProgress() const { return stampProgress_; }
    float StampScale() const { return (1 - stampProgress_) * 14 + 1; }
    float DimAlpha() const { return dimAlpha_; }
    float ShakeX() const { return shakeX_; }
    float ShakeY() const { return shakeY_; }
    const CAnimTimer& MusicClock() const { return music_; }
    const std::vector<UIWnd*>& Buttons() const { return buttons_; }
    // The stars that have landed so far, and the scale a star slot (0 to 2) is drawn at.
    int StarsLanded() const { return starsLanded_; }
    float StarScale(int slot) const;
    // The windows the screen draws itself (none when the layout lacks them).
    UIWnd* Paper() const { return paper_.get(); }
    UIWnd* Print() const { return print_.get(); }
    UIWnd* TopRoll() const { return topRoll_.get(); }
    UIWnd* BottomRoll() const { return bottomRoll_.get(); }
    UIWnd* Santa() const { return santa_.get(); }

private:
    struct Centre {
        float x = 0, y = 0;
    };
    std::unique_ptr<UIWnd> MakeWindow(const char* section);
    void Land();
    void DrawUnrolling();
    void DrawShaking();
    void UpdateStars(int ms);
    void DrawStars();

    bool won_;
    std::unique_ptr<UIWnd> topRoll_, bottomRoll_, paper_, santa_, print_;
    std::vector<UIWnd*> buttons_; // children of the screen
    float printW_ = 0, printH_ = 0;
    // Where the paper, rolls, Santa and print rest once the stamp has landed.
    Centre paperAt_, topRollAt_, bottomRollAt_, santaAt_, printAt_;
    CAnimTimer dim_;
    float dimAlpha_ = 0;
    int stage_ = APPEAR;
    int counter_ = 0;
    int unrolled_ = 0;
    float stampProgress_ = 0;
    CAnimTimer shake_;
    float shakeX_ = 0, shakeY_ = 0;
    void StartResultsMusic();
    CAnimTimer music_;             // the results' music starts when it runs out
    bool menuAfterJingle_ = false; // the menu music follows the won jingle
    static constexpr int kStarSlots = 3;
    std::unique_ptr<UIWnd> stars_[kStarSlots]; // after a win only
    int starsEarned_ = 0, starsLanded_ = 0;
    int starsClock_ = 0; // ms since the buttons began to appear
};

} // namespace Game
