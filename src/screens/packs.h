#pragma once
// The level packs (layout "data/menu/packs.ini"), opened from the level map over its picture:
// the game's own levels first, then every level pack by name, with its author and its number
// of levels, four to a page; the stars mark the levels being played. Choosing one goes back
// to the map with those levels; "Done" (or Esc) goes back with the levels as they were.
#include "game/level_pack.h"
#include "ui/UIWnd.h"

#include <memory>
#include <string>
#include <vector>

namespace Game {

class UIPacks : public UIWnd {
public:
    static constexpr int kRows = 4;
    // What the screen does at its next update step (a button must not delete its screen).
    enum Action { NONE = 0, TO_MAP, CHOSEN };

    // Lists the packs as they are on disk now.
    UIPacks();
    ~UIPacks() override;

    void Load(const char* layoutPath, const char* section) override;
    int OnKeyDown(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    const std::vector<sLevelPack>& Packs() const { return packs_; }
    int Page() const { return page_; }
    int PageCount() const;
    int PendingAction() const { return action_; }
    // What was chosen: -1 the game's own levels, else the index into Packs().
    int Chosen() const { return chosen_; }

private:
    void ShowPage(int page);

    std::vector<sLevelPack> packs_;
    std::unique_ptr<UIWnd> map_; // the map's picture behind the panel
    int page_ = 0;
    int chosen_ = -1;
    int action_ = NONE;
};

// The levels the player chose last on the map (the game's own when that pack is gone).
void packsUseLastChosen();

// Clean UTF-8 (as a pack's texts are) as the 16-bit text of the screens; characters beyond
// 16 bits become '?'.
std::u16string packDisplayText(const std::string& utf8);

} // namespace Game
