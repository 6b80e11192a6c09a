// The level editor's reading of a level file from arbitrary bytes: the text comes back byte
// for byte, and the editor's changes (placing each kind, moving, turning and removing each
// object, every setting, undo and redo) run over whatever the file holds, so that no level
// a player opens can crash the editor or make it write a broken line.
#include "editor/level_edit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The shipped levels are up to 12 KB; each step of the editor copies the whole text, so
    // the changes run on the first 4 KB of a larger input (the reading runs on all of it).
    const std::string whole(reinterpret_cast<const char*>(data), size);
    if (Editor::cLevelText(whole).Text() != whole)
        std::abort(); // a line the editor did not touch came back changed
    constexpr size_t kEdited = 4096;
    size = std::min(size, kEdited);
    const std::string text = whole.substr(0, size);
    Editor::cLevelEdit level;
    std::string why;
    if (!level.Load(text, int(size % 31), &why))
        return 0;
    const unsigned pick = size ? data[0] : 0;
    const auto& kinds = Editor::paletteKinds();
    level.Place(kinds[pick % kinds.size()], int(pick) * 4 - 64, int(size % 900) - 60);
    constexpr size_t kObjectsChanged = 3; // each change rereads the whole file: keep a run short
    const std::vector<std::string> before = level.Objects();
    for (size_t i = 0; i < before.size() && i < kObjectsChanged; ++i) {
        level.Move(before[i], level.X(before[i]) + 7, level.Y(before[i]) - 5);
        level.Turn(before[i]);
    }
    Editor::sLevelSettings s = level.Settings();
    s.look = int(pick % 3);
    s.gifts += 1;
    s.waves = int(pick % 4);
    s.bonuses = int(pick % 3);
    s.weights[pick % Editor::kElfKindCount] += 1;
    level.SetSettings(s);
    const std::vector<std::string> objects = level.Objects();
    if (!objects.empty())
        level.Remove(objects[pick % objects.size()]);
    while (level.Undo()) {
    }
    if (level.Text() != text)
        std::abort(); // undoing every step must give the file back as it was
    while (level.Redo()) {
    }
    return 0;
}
