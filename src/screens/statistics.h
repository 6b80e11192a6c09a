#pragma once
// The results window over a finished level (layout "data/menu/statistics.ini"). Its buttons
// "Restart", "Next" (after a win) and "Menu" (after a loss) report to its parent, the level
// play screen, which decides what they do.
#include "game/level_result.h"
#include "ui/UIWnd.h"

namespace Game {

class UIStatistics : public UIWnd {
public:
    // Builds the window from its layout with the level's numbers written in.
    UIStatistics(const sLevelResult& result, bool won);

    bool Won() const { return won_; }

private:
    bool won_;
};

} // namespace Game
