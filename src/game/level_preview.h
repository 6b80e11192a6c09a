#pragma once
// A screen for data authors: level N laid out as the play screen will draw it, with no
// play (nothing moves, no elves, no input). With the bound overlay every object's bound is
// drawn and labelled with its section name, so a level's layout can be checked in a
// screenshot.
#include "game/level.h"
#include "ui/UIWnd.h"

namespace Game {

class UILevelPreview : public UIWnd {
public:
    UILevelPreview(int level, bool showBounds);
    int Update(int ms) override;
    int Render() override;

    const cLevel& Level() const { return level_; }

private:
    cLevel level_;
    bool showBounds_;
    char caption_[96];
};

// Reads the test switches ("data/test.ini") and, when the animation catalogue is still
// empty, "data/animations.xml"; then makes the preview of the level. The
// overlay is on with showBounds or with the switch Game_Show_Bound. The caller owns it (as
// the root's only child).
UIWnd* makeLevelPreview(int level, bool showBounds = false);

} // namespace Game
