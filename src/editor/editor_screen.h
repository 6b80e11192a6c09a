#pragma once
// The level editor's screen (layout "data/menu/editor.ini"): the level drawn as it plays with
// every object's bound, the palette of what a level holds under the tool bar, and the
// settings panel. The mouse places (a palette item, then the field), picks up and drags;
// the keys: arrows move the picked object (Shift: ten pixels, or a grid step with the grid
// on), Tab and Shift+Tab pick the next or previous one, Delete removes it, R turns it (a way
// in, the sledge's door), G switches the grid, Ctrl+Z undoes, Ctrl+Y redoes, Ctrl+S saves,
// Escape lets go of what is held. "Try it" plays the level and comes back to it as it was;
// "Check it" lets the autoplayer play it over 16 seeds beside the editor.
//
// The level being edited, its undo steps and the choice on screen live in the editor's
// session, which outlasts its screen: a tried level comes back to the same session.
#include "editor/level_check.h"
#include "editor/level_edit.h"
#include "game/level.h"
#include "ui/UIWnd.h"

#include <memory>
#include <string>

namespace Editor {

// Opening a level starts a new session. A file that is not a level gives false and a
// message for the player.
void editorOpenNew(int look);
bool editorOpenFile(const std::string& path, std::string* why);
bool editorOpenShipped(int level, std::string* why);
// Where leaving the editor leads: the level map, or the end of the program when the
// editor was opened from the command line. Null: the level map.
void editorSetLeave(void (*leave)());
// The editor's screen for the current session (a new village level when none is open).
UIWnd* makeEditorScreen();
// The screen that opens from the level map: a new level of a chosen look, or one of the
// player's own levels.
UIWnd* makeEditorStart();

// The player's own level files (full paths), by name.
std::vector<std::string> editorOwnLevels();

struct sEditorSession {
    cLevelEdit level;
    std::string openedFrom; // the file it was opened from ("" for a new level)
    std::string savedAs;    // the file of the own pack it was last saved as
    std::string selection;  // the section picked up ("" for none)
    bool grid = false;
    cLevelCheck check;
    bool checkShown = false; // the check's result is on the status line
};
sEditorSession& editorSession();

class UIEditor : public UIWnd {
public:
    UIEditor();
    ~UIEditor() override;

    int OnKeyDown(int code, int32_t param) override;
    int OnKeyUp(int code, int32_t param) override;
    int OnMouseMove(int buttons, int32_t position) override;
    int OnCommand(UIWnd* source) override;
    int Update(int ms) override;
    int Render() override;

    // For tests and the screen itself.
    const Game::cLevel& View() const { return *view_; }
    bool PanelOpen() const { return panelOpen_; }
    const std::string& Status() const { return status_; }
    // The section under a point of the field ("" for none): the topmost whose picture or
    // bound holds it.
    std::string ObjectAt(int px, int py) const;

private:
    enum Action { NONE = 0, LEAVE, TRY, NEW_SCREEN };
    void Rebuild();
    void SetStatus(const std::string& text);
    void Select(const std::string& section);
    bool Save();
    void Try();
    void Check();
    void Leave();
    void SwitchGrid();
    void ShowPanel(bool open);
    void ReadPanel();
    void WritePanel();
    void MoveSelection(int dx, int dy);
    void CycleSelection(bool backwards);
    int PaletteAt(int px, int py) const;
    Game::sPoint Handle(const std::string& section) const;
    void DrawMarks() const;
    void DrawPalette() const;
    void DrawCheckStatus();
    Game::cObject* ViewObject(const std::string& section) const;

    sEditorSession& session_;
    std::unique_ptr<Game::cLevel> view_;
    std::string workFile_;
    bool panelOpen_ = false;
    int armed_ = -1;   // palette item to place, -1 for none
    int hovered_ = -1; // palette item under the pointer
    bool dragging_ = false, dragMoved_ = false;
    int grabX_ = 0, grabY_ = 0, dragX_ = 0, dragY_ = 0;
    int pointerX_ = 0, pointerY_ = 0;
    bool leaveAsked_ = false; // Back pressed once with unsaved changes
    int action_ = NONE;
    std::string status_;
    int look_ = 0;
};

} // namespace Editor
