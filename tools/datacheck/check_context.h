#pragma once
// What the data checker's passes share: the files they read, the helpers that word the
// findings, and the checker itself, whose passes live one data domain per file:
//   checker.cpp          the run, INI access, the pack
//   check_pictures.cpp   pictures, alpha pictures, fonts and their glyphs
//   check_sounds.cpp     sound names, sound files, the sound scripts
//   check_animations.cpp the animation catalogue and the ids that name its records
//   check_effects.cpp    the effect catalogue
//   check_levels.cpp     level files, elves, bonuses
//   check_level_pack.cpp a level pack: its pack.ini and its levels
//   check_layouts.cpp    layout files, key-frame files, hint pages
//   check_text_fit.cpp   every shown text measured against its control
//   check_expected.cpp   the names the game's code asks for by itself (expected.cpp)
#include "checker.h"

#include "expected.h"

#include "files/language.h"
#include "graphics/font_desc.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace datacheck {

constexpr const char* kGameIni = "game.ini";
constexpr const char* kCatalogue = "data/animations.xml";
constexpr const char* kSounds = "data/snd/sounds.ini";
constexpr const char* kMusic = "data/snd/music.ini";
constexpr const char* kEffects = "data/fx/effects.ini";
constexpr const char* kParticles = "data/fx/particles.tga";
constexpr const char* kDwarfs = "data/dwarfs/dwarfs.ini";
constexpr const char* kBonuses = "data/bonus/bonuses.ini";
constexpr const char* kHints = "data/hints.ini";
constexpr const char* kTranslation = "data/translation.ini";
constexpr const char* kOptionsLayout = "data/menu/options.ini";

// Names folded as the game compares them: ASCII case ignored, '\' read as '/'.
std::string fold(std::string_view s);
std::string quoted(const std::string& s);
// "file [section] key", the place a finding names.
std::string where(const std::string& file, const std::string& section = {}, const std::string& key = {});
bool endsWithNoCase(const std::string& s, const char* tail);
bool isSoundFileName(const std::string& s);
// A text for a finding: printable ASCII kept, anything else '?'.
std::string narrowText(const std::u16string& text);
// The room a shown text keeps from each side of its control, in pixels.
constexpr int kTextMargin = 6;

struct sPictureInfo {
    bool ok = false;
    int width = 0, height = 0;
};

class cChecker {
public:
    explicit cChecker(FILE* out) : out_(out) {}
    int run(const sOptions& options);

private:
    // --- reporting ---
    void finding(const std::string& at, const std::string& what);

    // --- INI access ---
    std::optional<std::string> get(const std::string& file, const std::string& section, const std::string& key);
    std::string value(const std::string& file, const std::string& section, const std::string& key) {
        return get(file, section, key).value_or("");
    }
    // The sections of one document, as the sound scripts list them.
    const std::vector<std::string>& sections(const std::string& file);
    // The sections of a document and of the files its "Include" section names.
    std::vector<std::string> sectionsWithIncludes(const std::string& file);
    bool hasSection(const std::string& file, const std::string& section);
    // Each of keys that holds a number outside the screen range the game keeps it to.
    template <size_t N>
    void checkCoordinates(const std::string& file, const std::string& section, const char* const (&keys)[N]) {
        for (const char* key : keys)
            checkCoordinate(file, section, key);
    }
    void checkCoordinate(const std::string& file, const std::string& section, const char* key);

    // --- pictures and fonts (check_pictures.cpp) ---
    sPictureInfo checkPicture(const std::string& at, const std::string& path);
    void checkAlphaPicture(const std::string& at, const std::string& path, const sPictureInfo& picture);
    const sFontTable* checkFont(const std::string& at, const std::string& path);
    void checkGlyphs(const std::string& at, const std::string& fontPath, const sFontTable& font,
                     const std::u16string& text, const std::string& why);

    // --- sounds (check_sounds.cpp) ---
    void checkSoundName(const std::string& at, const std::string& name);
    void checkSoundFile(const std::string& at, const std::string& path);
    void checkLooseFile(const std::string& at, const std::string& path, const char* kind);
    bool soundKnown(const std::string& name) const { return soundNames_.count(fold(name)) != 0; }
    void collectSoundNames();
    void checkScript(const std::string& file);
    void checkScriptVariants(const std::string& file, const std::string& section);

    // --- animations (check_animations.cpp) ---
    void loadCatalogue();
    void checkAnimation(const std::string& at, const std::string& id);
    bool animationKnown(const std::string& id) const;

    // --- effects (check_effects.cpp) ---
    void checkEffects();
    void checkParticleFile(const std::string& at, const std::string& path);

    // --- levels, elves, bonuses (check_levels.cpp) ---
    void checkObjectSection(const std::string& file, const std::string& section);
    void checkDwarfs();
    void checkBonuses();
    void checkLevels();
    void checkLevel(const std::string& file);
    void checkSledge(const std::string& file, const std::string& section);
    void checkSchedules(const std::string& file);

    // --- a level pack (check_level_pack.cpp) ---
    void checkLevelPack(const std::string& folder);

    // --- layouts (check_layouts.cpp) ---
    std::vector<std::string> layoutFiles();
    void checkLayout(const std::string& file);
    void checkControlLooks(const std::string& file, const std::string& section);
    void checkControlKind(const std::string& file, const std::string& section);
    void checkControlReferences(const std::string& file, const std::string& section);
    void checkKeyFrames(const std::string& path);
    void checkShownText(const std::string& file, const std::string& section, const std::string& mainFont);
    void checkHintPages();
    // The texts of every layout again in each further language; the options' chooser shows
    // each language's own name.
    void checkLanguages(const std::vector<std::string>& layouts);
    void checkLanguageName(const sLanguage& language);
    // Where a shown text's finding points: "file [section] key", and " (de)" when a language
    // file gives the text.
    std::string textAt(const std::string& file, const std::string& section, const std::string& key) const;

    // --- shown texts against their controls (check_text_fit.cpp) ---
    struct sTextBox {
        bool label = false; // a label wraps its words; other controls break only at "<>"
        int width = 0, height = 0;
        float scaleX = 1, scaleY = 1;
    };
    sTextBox textBox(const std::string& file, const std::string& section);
    void checkTextFits(const std::string& file, const std::string& section, const sFontTable& font);
    void checkTextInBox(const std::string& at, const std::u16string& text, const sFontTable& font, const sTextBox& box);

    // --- the code's own names (check_expected.cpp) ---
    void checkExpected();
    bool expectedFileThere(const std::string& file, const std::string& why);
    void checkExpectedEntry(const sExpected& e, const std::string& why);
    void checkExpectedKeys(const sExpected& e, const std::vector<std::string>& names, const std::string& why);
    void checkExpectedGlyphs(const sExpected& e, const std::vector<std::string>& names, const std::string& why);

    // --- the pack (checker.cpp) ---
    void openPack(const sOptions& options, const std::string& startFolder);
    void checkPackMembers();
    void summary();

    FILE* out_;
    int findings_ = 0;
    int references_ = 0;
    int filesRead_ = 0;
    bool levelPack_ = false; // a level pack is checked, not the data set
    std::string packName_;
    bool catalogueLoaded_ = false;
    std::set<uint32_t> animations_;
    std::set<std::string> soundNames_;
    std::set<std::string> knownTypes_;
    std::set<std::string> looseReported_;
    std::set<std::string> particleFiles_;
    std::set<std::string> missingFiles_; // expected files reported missing
    std::set<std::string> keyFilesRead_; // key-frame files checked once
    std::map<std::string, std::vector<std::string>> sectionCache_;
    std::map<std::string, sPictureInfo> pictures_;
    std::map<std::string, std::unique_ptr<sFontTable>> fonts_;
    std::string language_; // the language the texts are checked in, empty for the old single file
};

} // namespace datacheck
