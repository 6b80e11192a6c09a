#include "editor/level_save.h"

#include "files/file.h"
#include "files/ini.h"
#include "files/language.h"
#include "game/level_pack.h"
#include "platform/fs.h"

namespace Editor {
namespace {

constexpr long kLargestLevelFile = 1 << 20;
constexpr const char* kOwnPackName = "My levels";

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string levelSaveFileName(const std::string& folder, const std::string& openedFrom) {
    if (!openedFrom.empty() && plat::sameFileName(withoutSlash(folderOf(openedFrom)), withoutSlash(folder)))
        return fileNameOf(openedFrom);
    std::string stem = openedFrom.empty() ? "level" : fileNameOf(openedFrom);
    if (stem.size() > 4 && plat::equalsNoCase(stem.substr(stem.size() - 4), ".ini"))
        stem.resize(stem.size() - 4);
    if (stem.empty() || plat::equalsNoCase(stem, "pack"))
        stem = "level";
    // A new level is level1.ini, level2.ini, ...; a copy keeps its name, then map3-2.ini, ...
    for (int n = 1;; ++n) {
        const std::string number = openedFrom.empty() ? std::to_string(n) : n == 1 ? "" : "-" + std::to_string(n);
        const std::string name = stem + number + ".ini";
        if (!plat::isFile(folder + "/" + name))
            return name;
    }
}

bool levelSave(cLevelEdit& level, const std::string& folder, const std::string& fileName, std::string* why) {
    if (!plat::makeDirectories(folder)) {
        if (why)
            *why = languageFill(languageText8("#EDITOR_FOLDER_FAILED", "the folder %s cannot be made"), {folder});
        return false;
    }
    const std::string path = folder + "/" + fileName;
    level.NameLook();
    const std::string text = level.Text();
    if (!plat::writeFileAtomic(path, text.data(), text.size(), why))
        return false;
    // The game reads levels through the INI cache, which may still hold the old text.
    iniReleaseAll();
    const char* player = profileCurrentPlayer();
    if (!Game::packAddLevel(folder, fileName, kOwnPackName, player ? player : "")) {
        if (why)
            *why =
                languageFill(languageText8("#EDITOR_PACK_FAILED", "the pack file of %s cannot be written"), {folder});
        return false;
    }
    iniReleaseAll();
    level.MarkSaved();
    return true;
}

bool levelOpen(cLevelEdit& level, const std::string& path, int shippedLevel, std::string* why) {
    // Through the game's own file access, so that a level inside the data's packs opens too.
    unsigned char* bytes = nullptr;
    const int size = fileReadAll(path.c_str(), &bytes);
    std::string fault;
    if (size < 0 || !bytes)
        fault = languageText8("#EDITOR_UNREADABLE", "it is empty or cannot be read");
    else if (size > kLargestLevelFile)
        fault = languageText8("#EDITOR_TOO_LARGE", "it is too large for a level file");
    else
        level.Load(std::string(reinterpret_cast<const char*>(bytes), size_t(size)), shippedLevel, &fault);
    if (bytes)
        fileRelease(bytes);
    if (fault.empty())
        return true;
    if (why)
        *why = languageFill(languageText8("#EDITOR_OPEN_FAILED", "The level file %s cannot be edited: %s."),
                            {path, fault});
    return false;
}

} // namespace Editor
