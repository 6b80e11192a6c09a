// The data checker's run: the order of its passes, INI access, the pack and the summary.
// Every file is read the way the game reads it: INI documents through the INI layer,
// pictures through the picture decoders, font descriptions through the font reader, sound
// files through the WAV and Ogg readers, the animation catalogue through the catalogue
// itself, and every lookup through the pack when one is open. The passes of each data
// domain are in their own check_*.cpp (see check_context.h).
#include "check_context.h"

#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"
#include "platform/input_codes.h"

#include <cstring>

namespace datacheck {

namespace {

// Starts with a control character so that no ordinary value equals it; get() can then tell an
// absent key from an empty one.
constexpr const char* kNoValue = "\x1f(none)";

} // namespace

// Makes the key for the caches and name sets: "Data\Snd\A.WAV" becomes "data/snd/a.wav". A lookup
// with an unfolded name would miss.
std::string fold(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = c == '\\' ? '/' : plat::asciiLower(c);
    return r;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string where(const std::string& file, const std::string& section, const std::string& key) {
    std::string w = file;
    if (!section.empty())
        w += " [" + section + "]";
    if (!key.empty())
        w += " " + key;
    return w;
}

bool endsWithNoCase(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    // The length test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= n && plat::equalsNoCase(std::string_view(s).substr(s.size() - n), tail);
}

bool isSoundFileName(const std::string& s) { return endsWithNoCase(s, ".wav") || endsWithNoCase(s, ".ogg"); }

// The one place that raises the count, so the number run() returns matches the lines printed here.
void cChecker::finding(const std::string& at, const std::string& what) {
    std::fprintf(out_, "%s: %s\n", at.c_str(), what.c_str());
    ++findings_;
}

// --- INI access ------------------------------------------------------------------------------

std::optional<std::string> cChecker::get(const std::string& file, const std::string& section, const std::string& key) {
    const char* v = iniGetString(file.c_str(), section.c_str(), key.c_str(), kNoValue);
    // Compared by content, since the INI layer need not hand back the same pointer.
    if (std::strcmp(v, kNoValue) == 0)
        return std::nullopt;
    return std::string(v);
}

const std::vector<std::string>& cChecker::sections(const std::string& file) {
    auto it = sectionCache_.find(fold(file));
    if (it != sectionCache_.end())
        return it->second;
    // Zero-filled, with the last two bytes kept from the INI layer, so the list ends in an empty
    // name even when the buffer is full. "main", "Deer" and then an empty name give two entries.
    std::vector<char> buf(256 * 1024, 0);
    iniListSections(file.c_str(), buf.data(), buf.size() - 2);
    std::vector<std::string> names;
    for (const char* p = buf.data(); *p; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return sectionCache_[fold(file)] = std::move(names);
}

// Not cached, unlike sections(): every call loads the list again.
std::vector<std::string> cChecker::sectionsWithIncludes(const std::string& file) {
    auto list = std::make_unique<CIniSectionList>();
    list->Load(file.c_str());
    std::vector<std::string> names;
    for (int i = 0; i < list->Count(); ++i)
        names.emplace_back(list->Name(i));
    return names;
}

bool cChecker::hasSection(const std::string& file, const std::string& section) {
    for (const std::string& s : sections(file))
        if (plat::equalsNoCase(s, section))
            return true;
    return false;
}

// An absent key is no finding. Otherwise the value is clamped as in the game, and a change means
// it was out of range: if the limits were -100..100, 150 would be kept as 100 and reported.
void cChecker::checkCoordinate(const std::string& file, const std::string& section, const char* key) {
    std::optional<std::string> v = get(file, section, key);
    if (!v)
        return;
    int read = iniGetInt(file.c_str(), section.c_str(), key, 0);
    int kept = plat::clampScreenCoord(read);
    if (kept != read)
        finding(where(file, section, key), *v + " is outside " + std::to_string(plat::kScreenCoordMin) + ".." +
                                               std::to_string(plat::kScreenCoordMax) + " (the game takes " +
                                               std::to_string(kept) + ")");
}

// --- the pack --------------------------------------------------------------------------------

void cChecker::openPack(const sOptions& options, const std::string& startFolder) {
    // A pack given in the options replaces the one in game.ini. If it is not found there is no
    // fallback, and the run goes on without a pack.
    if (!options.pack.empty()) {
        packName_ = options.pack;
        // The current folder is already the game folder, but the option was given relative to the
        // starting one: "a.pack" started from "/work" becomes "/work/a.pack".
        if (packName_[0] != '/')
            packName_ = startFolder + "/" + packName_;
        if (!plat::isFile(packName_)) {
            finding(options.pack, "pack not found");
            packName_.clear();
            return;
        }
        packOpen(packName_.c_str());
        // Back to the name as given, which is how findings about pack members show it.
        packName_ = options.pack;
        return;
    }
    if (!plat::isFile(kGameIni))
        return;
    std::string pack = value(kGameIni, "main", "pack");
    if (pack.empty())
        return;
    ++references_;
    // Looked up from the game folder, unlike a pack given in the options.
    if (!plat::isFile(pack)) {
        finding(where(kGameIni, "main", "pack"), "pack " + quoted(pack) + " not found");
        return;
    }
    packOpen(pack.c_str());
    packName_ = pack;
}

// Must run after the passes that fill particleFiles_ and looseReported_; earlier, it would miss
// particle files and repeat findings.
void cChecker::checkPackMembers() {
    for (int i = 0; i < packMemberCount(); ++i) {
        std::string name = packMember(i)->name;
        // A compressed member carries three extra characters at the end; without them the name
        // matches the one the game asks for.
        if (packIsCompressedName(name.c_str()))
            name.resize(name.size() - 3);
        std::string key = fold(name);
        bool looseOnly = key == kGameIni || key == kCatalogue || isSoundFileName(key) || particleFiles_.count(key);
        // A member is passed over when it is not a loose-only file, has been reported already, or
        // has a loose copy.
        if (!looseOnly || looseReported_.count(key) || plat::isFile(name))
            continue;
        finding(packName_,
                "member " + quoted(name) + " is read by the game as a loose file only, and there is no loose copy");
    }
}

// --- the run ---------------------------------------------------------------------------------

int cChecker::run(const sOptions& options) {
    std::string start = plat::currentDirectory();
    if (!plat::setCurrentDirectory(options.folder)) {
        finding(options.folder, "game folder not found");
        std::fprintf(out_, "datacheck: 1 finding\n");
        return findings_;
    }
    for (const sExpected& e : expectedNames())
        if (e.need == Need::ObjectType)
            for (const std::string& n : expandNames(e.names))
                knownTypes_.insert(fold(n));

    openPack(options, start);
    if (!options.levelPack.empty()) {
        // What a pack's levels name is looked up in the data set; the data set itself is
        // not the pack author's to mend.
        loadCatalogue();
        collectSoundNames();
        checkLevelPack(options.levelPack[0] == '/' ? options.levelPack : start + "/" + options.levelPack);
        summary();
        packCloseAll();
        iniReleaseAll();
        return findings_;
    }
    if (!plat::isFile(kGameIni) && packFind(kGameIni))
        checkLooseFile(kGameIni, kGameIni, "program settings");
    loadCatalogue();
    collectSoundNames();
    checkScript(kSounds);
    checkScript(kMusic);
    checkEffects();
    checkDwarfs();
    checkBonuses();
    checkLevels();
    checkHintPages();
    // Every layout in English (or in the old single file), then its texts in each other language.
    language_ = languageSelect(LANGUAGE_SOURCE);
    const std::vector<std::string> layouts = layoutFiles();
    for (const std::string& file : layouts)
        checkLayout(file);
    checkLanguages(layouts);
    checkExpected();
    checkPackMembers();

    summary();
    packCloseAll();
    iniReleaseAll();
    return findings_;
}

void cChecker::summary() {
    std::string counts = std::to_string(filesRead_) + " data files, " + std::to_string(references_) + " references";
    if (findings_ == 0)
        std::fprintf(out_, "datacheck: the %s is whole (%s checked)\n", levelPack_ ? "level pack" : "data set",
                     counts.c_str());
    else
        std::fprintf(out_, "datacheck: %d finding%s (%s checked)\n", findings_, findings_ == 1 ? "" : "s",
                     counts.c_str());
}

int checkGameFolder(const sOptions& options, FILE* out) {
    cChecker checker(out);
    return checker.run(options);
}

} // namespace datacheck
