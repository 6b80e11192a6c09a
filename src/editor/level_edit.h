#pragma once
// The level being edited: its file's text and what the editor does to it. Every change is
// one step that undo takes back whole (a sledge moves with its reindeer, a house with its
// wall); the objects are the file's sections with a type, named as the shipped levels name
// them. Nothing here draws or touches a file; the screen (editor_screen.*) shows it and
// level_save.* writes it.
#include "editor/level_text.h"
#include "editor/palette.h"

#include <string>
#include <vector>

namespace Editor {

// The level's settings as the panel shows them.
struct sLevelSettings {
    int look = LOOK_VILLAGE;
    int music = 0; // 0: the look's own; 1 + look: that look's music
    bool snow = true;
    int gifts = 5;
    int weights[kElfKindCount] = {1, 0, 0}; // the spawner's draw of each elf kind
    int interval = 10;                      // seconds between elves (a spread of two more)
    int waves = 1;                          // the goal's gifts come in this many waves
    int bonuses = 0;                        // 0 none, 1 the gentle kinds, 2 every kind
    int thiefWait = 40;                     // seconds the thief waits before each round
};
constexpr int kMusicChoices = 1 + LOOK_COUNT;
// The music of each look, as data/snd/music.ini names it.
const char* lookMusic(int look);

// Where a way in must stand: outside an edge (or just below the level display), pointing in.
constexpr int kHudWall = 112;
constexpr int kSourceOutside = 16;
// Snaps a coordinate to the grid (grid 0 or less: unchanged).
int snapToGrid(int value, int grid);

class cLevelEdit {
public:
    // A new level of the look: the background, the wall under the level display and the
    // schedule of a gentle level; no objects yet.
    void New(int look);
    // Takes a level file's text; false, with a message for the player, when it is not a
    // level file. level: the shipped level it is (its look follows from its number), or 0.
    bool Load(const std::string& text, int level, std::string* why);

    std::string Text() const { return doc_.Text(); }
    const cLevelText& Document() const { return doc_; }

    // The sections the player can pick up: every object but the background and the
    // invisible walls (the one under the level display, a house's walls) and the reindeer,
    // which go with their sledge.
    std::vector<std::string> Objects() const;
    bool IsObject(const std::string& section) const;
    std::string Type(const std::string& section) const { return doc_.Get(section, "type"); }
    int X(const std::string& section) const;
    int Y(const std::string& section) const;
    bool CanTurn(const std::string& section) const;
    // The section of the sledge ("" when there is none).
    std::string Sledge() const;

    // The changes: each is one undo step; false (and no step) when nothing changed.
    // Place answers the new section's name; a second sledge or thief moves the one there is.
    std::string Place(const sPaletteKind& kind, int x, int y);
    bool Move(const std::string& section, int x, int y);
    bool Turn(const std::string& section);
    bool Remove(const std::string& section);
    bool SetSettings(const sLevelSettings& settings);
    sLevelSettings Settings() const;

    // Writes the look the level is shown in into a file that does not name it, so that a
    // copy plays in it wherever it stands in a pack; no undo step.
    void NameLook();

    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Whether there are changes since the level was opened or last saved.
    bool Changed() const { return doc_.Text() != savedText_; }
    void MarkSaved() { savedText_ = doc_.Text(); }

private:
    // Runs a change as one undo step.
    template <class F> bool Step(F change);
    std::string NewSectionName(const std::string& base) const;
    std::vector<std::string> Companions(const std::string& section) const;
    void MoveBy(const std::string& section, int dx, int dy);
    void PlaceSource(const std::string& section, int x, int y);
    void FaceSledge(const std::string& sledge, int facing);
    void RouteThief();
    void CountSecrets();
    void WriteSchedule(const sLevelSettings& s);
    void WriteWaves(const sLevelSettings& s);
    void WriteBonuses(const sLevelSettings& s);

    cLevelText doc_;
    std::vector<cLevelText> undo_, redo_; // the whole level before each step
    std::string savedText_;
    int shippedLevel_ = 0;
};

} // namespace Editor
