#include "game/level_pack.h"

#include "files/ini.h"
#include "files/log.h"
#include "game/level.h"
#include "game/replay.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Game {

namespace {

constexpr const char* kPackFile = "pack.ini";
constexpr const char* kSection = "Pack";
constexpr size_t kMaxLevelsValue = 2000; // an INI line holds a little more
constexpr int kMaxFoldersLooked = 4 * kPackMaxList;
constexpr int kMaxSkipped = 100; // bad level names looked at before the rest are left out
// A value no key holds: values end at the line's end.
constexpr const char* kMissing = "\n";

std::vector<std::string> g_extraFolders;
bool g_packInUse = false;
sLevelPack g_pack;

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

std::string leafOf(const std::string& folder) {
    const size_t slash = folder.find_last_of("/\\");
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

std::string packFileOf(const std::string& folder) { return folder + "/" + kPackFile; }

bool endsWithNoCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && plat::equalsNoCase(text.substr(text.size() - end.size()), end);
}

bool lessNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = plat::asciiLower(a[i]), y = plat::asciiLower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos)
            comma = text.size();
        if (std::string name = trimmed(text.substr(from, comma - from)); !name.empty())
            names.push_back(name);
        from = comma + 1;
    }
    return names;
}

std::string joinList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// The level files of a folder without a "levels" key: its *.ini files but pack.ini, by name.
std::vector<std::string> folderLevelNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : plat::listDirectory(folder))
        if (endsWithNoCase(name, ".ini") && !plat::equalsNoCase(name, kPackFile) && packPlainFileName(name))
            names.push_back(name);
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

bool containsNoCase(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return plat::equalsNoCase(n, name); });
}

std::string packId(const std::string& leaf) {
    uint32_t hash = 2166136261u; // FNV-1a of the exact bytes
    std::string safe;
    for (char c : leaf) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (safe.size() < 24)
            safe.push_back(plain ? plat::asciiLower(c) : '_');
    }
    char hex[12];
    std::snprintf(hex, sizeof hex, "-%08x", hash);
    return safe + hex;
}

// The level names of the order, checked; the bad ones go to *skipped with why.
std::vector<std::string> checkedLevels(const std::string& folder, const std::vector<std::string>& names,
                                       std::vector<std::string>* skipped) {
    std::vector<std::string> good, files, own;
    if (!skipped)
        skipped = &own; // counted to bound the work a hostile list makes
    auto skip = [&](const std::string& name, const char* why) {
        logWrite("Level pack %s: level '%s' skipped: %s\n", folder.c_str(), packCleanText(name, 80).c_str(), why);
        skipped->push_back(packCleanText(name, 80) + ": " + why);
    };
    for (const std::string& name : names) {
        if (int(good.size()) >= kPackMaxLevels) {
            skip(name, "a pack holds at most 30 levels; this one and the rest are left out");
            break;
        }
        if (int(skipped->size()) >= kMaxSkipped) {
            skip(name, "too many bad names; this one and the rest are left out");
            break;
        }
        if (!packPlainFileName(name) || plat::equalsNoCase(name, kPackFile)) {
            skip(name, "not a plain file name of the pack's folder");
            continue;
        }
        if (containsNoCase(good, name)) {
            skip(name, "listed twice");
            continue;
        }
        const std::string file = folder + "/" + name;
        const long long size = plat::fileSize(file);
        if (size < 0) {
            skip(name, "no such file");
            continue;
        }
        if (size > kPackMaxLevelBytes) {
            skip(name, "the file is too big for a level");
            continue;
        }
        good.push_back(name);
        files.push_back(file);
    }
    return files;
}

} // namespace

bool packPlainFileName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 255)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ',' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string packCleanText(const std::string& text, size_t maxChars) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < text.size() && chars < maxChars;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // No overlong forms, no surrogates, nothing past U+10FFFF.
            uint32_t code = c & (0x7F >> length);
            for (size_t k = 1; k < length; ++k)
                code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        if (!valid) {
            out += '?';
            ++chars;
            ++i;
            continue;
        }
        if (length == 1 && (c < 0x20 || c == 0x7F)) {
            ++i; // a control character (a tab or a line end among them) is dropped
            continue;
        }
        out.append(text, i, length);
        ++chars;
        i += length;
    }
    return out;
}

bool packRead(const std::string& folderGiven, sLevelPack& pack, std::string* error, std::vector<std::string>* skipped) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    pack = sLevelPack{};
    const std::string folder = withoutTrailingSlashes(folderGiven);
    if (folder.empty() || !plat::isDirectory(folder))
        return fail("'" + packCleanText(folderGiven, 200) + "' is not a folder");
    const std::string file = packFileOf(folder);
    const long long size = plat::fileSize(file);
    if (size < 0)
        return fail("the folder has no pack.ini");
    if (size > kPackMaxIniBytes)
        return fail("pack.ini is too big (" + std::to_string(size) + " bytes; a pack file holds at most " +
                    std::to_string(kPackMaxIniBytes) + ")");
    pack.folder = folder;
    pack.id = packId(leafOf(folder));
    pack.name = trimmed(packCleanText(iniGetString(file.c_str(), kSection, "name", "")));
    if (pack.name.empty())
        pack.name = packCleanText(leafOf(folder));
    pack.author = trimmed(packCleanText(iniGetString(file.c_str(), kSection, "author", "")));
    pack.look = trimmed(packCleanText(iniGetString(file.c_str(), kSection, "look", "")));
    const std::string order = iniGetString(file.c_str(), kSection, "levels", kMissing);
    const std::vector<std::string> names = order == kMissing ? folderLevelNames(folder) : splitList(order);
    pack.levels = checkedLevels(folder, names, skipped);
    if (pack.levels.empty())
        return fail("the pack has no level it can play");
    return true;
}

void packSetExtraFolders(const std::vector<std::string>& folders) { g_extraFolders = folders; }

std::vector<sLevelPack> packList() {
    std::vector<std::string> folders;
    const std::string root = std::string(iniPlayerDataFolder()) + "/levels";
    std::vector<std::string> names = plat::listDirectory(root);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (int(folders.size()) < kMaxFoldersLooked && name[0] != '.' && plat::isDirectory(root + "/" + name))
            folders.push_back(root + "/" + name);
    folders.insert(folders.end(), g_extraFolders.begin(), g_extraFolders.end());

    std::vector<sLevelPack> packs;
    for (const std::string& folder : folders) {
        sLevelPack pack;
        std::string why;
        if (int(packs.size()) >= kPackMaxList) {
            logWrite("Level packs: more than %d, the rest are left out\n", kPackMaxList);
            break;
        }
        if (packRead(folder, pack, &why))
            packs.push_back(std::move(pack));
        else
            logWrite("Level pack %s left out: %s\n", packCleanText(folder, 200).c_str(), why.c_str());
    }
    std::stable_sort(packs.begin(), packs.end(), [](const sLevelPack& a, const sLevelPack& b) {
        if (!plat::equalsNoCase(a.name, b.name))
            return lessNoCase(a.name, b.name);
        return a.folder < b.folder;
    });
    return packs;
}

bool packAddLevel(const std::string& folderGiven, const std::string& levelFileName, const std::string& name,
                  const std::string& author) {
    const std::string folder = withoutTrailingSlashes(folderGiven);
    if (folder.empty() || !packPlainFileName(levelFileName) || plat::equalsNoCase(levelFileName, kPackFile))
        return false;
    if (!plat::isDirectory(folder) && !plat::makeDirectories(folder))
        return false;
    const std::string file = packFileOf(folder);
    const long long size = plat::fileSize(file);
    const bool fresh = size < 0;
    if (fresh && plat::isDirectory(file))
        return false;
    if (size > kPackMaxIniBytes)
        return false; // not ours to rewrite
    const std::string order = fresh ? kMissing : iniGetString(file.c_str(), kSection, "levels", kMissing);
    std::vector<std::string> names = order == kMissing ? folderLevelNames(folder) : splitList(order);
    if (order != kMissing && containsNoCase(names, levelFileName))
        return true;
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& n) { return plat::equalsNoCase(n, levelFileName); }),
                names.end());
    names.push_back(levelFileName);
    const std::string value = joinList(names);
    if (value.size() > kMaxLevelsValue) {
        logWrite("Level pack %s: '%s' cannot be added to the list of levels\n", folder.c_str(),
                 packCleanText(levelFileName, 80).c_str());
        return false;
    }
    iniBatchBegin();
    if (fresh) {
        iniSetString(file.c_str(), kSection, "name", packCleanText(name).c_str());
        iniSetString(file.c_str(), kSection, "author", packCleanText(author).c_str());
    }
    iniSetString(file.c_str(), kSection, "levels", value.c_str());
    std::string why;
    if (!iniBatchEnd(&why)) {
        logWrite("Level pack %s: pack.ini not written: %s\n", folder.c_str(), why.c_str());
        return false;
    }
    return true;
}

void packUse(const sLevelPack* pack) {
    g_packInUse = pack != nullptr;
    g_pack = pack ? *pack : sLevelPack{};
    levelUseFiles(g_pack.levels);
    progressUsePack(g_pack.id.c_str());
    replayUsePack(g_pack.id);
}

const sLevelPack* packInUse() { return g_packInUse ? &g_pack : nullptr; }

int packLevelCount() { return g_packInUse ? int(g_pack.levels.size()) : PROGRESS_LEVELS; }

std::string packOwnFolder() { return std::string(iniPlayerDataFolder()) + "/levels/my-levels"; }

} // namespace Game
