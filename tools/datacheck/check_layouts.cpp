// Layout files: the pictures, fonts, sounds, control kinds, referenced sections and
// key-frame files of every section, the numbers that place them, and every shown text
// against the font that draws it; the hint pages that hints.ini names.
#include "check_context.h"

#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"
#include "ui/UIWnd.h"
#include "ui/layout.h"

#include <cstring>

namespace datacheck {

namespace {

// Checks layout files section by section: lengths of names, positions, pictures, fonts, sounds,
// control kinds, references to other sections and shown text. layoutFiles gathers the candidates
// from several sources, and checkLayout passes each section of one file through the helpers below.
// Key-frame files are reached through the sections that name them and are read once per run, while
// checkHintPages only tests that the pages named by the hint file exist.
constexpr size_t kMaxControlName = UI_NAME - 1;  // window names
constexpr size_t kMaxButtonSound = UI_SOUND - 1; // a control's sound names
constexpr int kSwitchItemKeys = 10;              // items "0".."9" of a switch

const char* const kPictureKeys[] = {"ignore", "normal", "active", "press"};

// The control types whose keys "0" to "9" name further sections; checkControlKind looks at those
// keys for no other type.
bool hasItems(const std::string& type) {
    return plat::equalsNoCase(type, "switch") || plat::equalsNoCase(type, "progress") ||
           plat::equalsNoCase(type, "switchselect");
}

} // namespace

std::string narrowText(const std::u16string& text) {
    std::string s;
    for (char16_t c : text)
        s += (c >= 32 && c < 127) ? char(c) : '?';
    return s;
}

void cChecker::checkLayout(const std::string& file) {
    ++filesRead_;
    // Read once here because it is the fallback for each section that shows text but names no
    // font.
    std::string mainFont = value(file, "Main", "font");
    for (const std::string& s : sectionsWithIncludes(file)) {
        if (s.size() > kMaxControlName)
            finding(where(file, s), "section name is longer than " + std::to_string(kMaxControlName) +
                                        " characters (the control gets a cut name)");
        checkCoordinates(file, s, UI_COORD_KEYS);
        checkControlLooks(file, s);
        checkControlKind(file, s);
        checkControlReferences(file, s);
        // The screen's own section lists its animations by count: animCount=2 needs the sections
        // "Anim0" and "Anim1".
        if (plat::equalsNoCase(s, "Main")) {
            int anims = iniGetInt(file.c_str(), "Main", "animCount", 0);
            for (int i = 0; i < anims; ++i) {
                std::string sub = "Anim" + std::to_string(i);
                ++references_;
                if (!hasSection(file, sub))
                    finding(where(file, s, "animCount"), "section " + quoted(sub) + " not found");
            }
            continue; // the screen window shows no text of its own
        }
        checkShownText(file, s, mainFont);
    }
}

// Pictures, caps, font, state-change sounds and animation of one section.
void cChecker::checkControlLooks(const std::string& file, const std::string& s) {
    // Each state has a middle picture and two end caps whose keys are built by prefixing the side,
    // so "normal" also leads to "leftnormal" and "rightnormal".
    for (const char* state : kPictureKeys) {
        checkPicture(where(file, s, state), value(file, s, state));
        for (const char* side : {"left", "right"}) {
            std::string key = std::string(side) + state;
            checkPicture(where(file, s, key), value(file, s, key));
        }
    }
    checkFont(where(file, s, "font"), value(file, s, "font"));
    for (const char* key : {"sndNormalActive", "sndActivePress"}) {
        std::string name = value(file, s, key);
        if (name.size() > kMaxButtonSound)
            finding(where(file, s, key), "sound name " + quoted(name) + " is longer than " +
                                             std::to_string(kMaxButtonSound) + " characters");
        checkSoundName(where(file, s, key), name);
    }
    checkAnimation(where(file, s, "animation"), value(file, s, "animation"));
}

// The control kind, as the layout reader itself chooses it, and the sections it needs.
void cChecker::checkControlKind(const std::string& file, const std::string& s) {
    std::string type = value(file, s, "type");
    if (type.empty())
        return;
    // Building a real control is the test of the type, which keeps this check in step with the
    // layout reader without a second list of kinds. The pointer frees the trial control when the
    // function returns.
    std::unique_ptr<UIWnd> control(uiNewControl(type.c_str()));
    if (!control)
        finding(where(file, s, "type"), "unknown control type " + quoted(type) + " (no control is made)");
    // An empty item is skipped and does not end the list, so "7" is still checked when "3" is
    // absent. For types without items the condition fails at once.
    for (int i = 0; hasItems(type) && i < kSwitchItemKeys; ++i) {
        std::string item = value(file, s, std::to_string(i));
        ++references_;
        if (!item.empty() && !hasSection(file, item))
            finding(where(file, s, std::to_string(i)), "item section " + quoted(item) + " not found");
    }
    if (!plat::equalsNoCase(type, "switchselect"))
        return;
    // The arrows are fixed section names, not values of keys, so the finding is placed on the type
    // that calls for them.
    for (const char* arrow : {"left", "right"}) {
        ++references_;
        if (!hasSection(file, arrow))
            finding(where(file, s, "type"),
                    std::string("switchselect needs the section ") + quoted(arrow) + " in this file");
    }
}

// The prompt section and the key-frame file a section names.
void cChecker::checkControlReferences(const std::string& file, const std::string& s) {
    std::string prompt = value(file, s, "prompt");
    ++references_;
    if (!prompt.empty() && !hasSection(file, prompt))
        finding(where(file, s, "prompt"), "prompt section " + quoted(prompt) + " not found");
    std::string animkey = value(file, s, "animkey");
    ++references_;
    if (animkey.empty())
        return;
    // The file is opened for its frames only once it is known to exist; a missing one yields just
    // this finding.
    if (!fileExists(animkey.c_str()))
        finding(where(file, s, "animkey"), "key-frame file " + quoted(animkey) + " not found");
    else
        checkKeyFrames(animkey);
}

// The positions of a key-frame file's frames, once per file.
void cChecker::checkKeyFrames(const std::string& path) {
    // The insert doubles as the visited test: its second member is false when the folded path was
    // already there, so a file shared by many controls is counted and reported once.
    if (!keyFilesRead_.insert(fold(path)).second)
        return;
    ++filesRead_;
    for (const std::string& frame : sections(path))
        checkCoordinates(path, frame, UI_KEY_FRAME_COORD_KEYS);
}

// The window's text (translated when it starts with '#') against the font that draws it:
// its own, else the screen's.
void cChecker::checkShownText(const std::string& file, const std::string& s, const std::string& mainFont) {
    std::optional<std::string> raw = get(file, s, "name");
    if (!raw || raw->empty())
        return;
    std::u16string text = iniGetTranslatedText(file.c_str(), s.c_str(), "name");
    if ((*raw)[0] == '#' && text.empty()) {
        finding(textAt(file, s, "name"),
                "text " + quoted(*raw) + " not in " + (language_.empty() ? kTranslation : languageFile(language_)));
        return;
    }
    if ((*raw)[0] == '#' && !language_.empty() &&
        !iniGetText(languageFile(language_).c_str(), nullptr, raw->c_str(), nullptr)) {
        finding(textAt(file, s, "name"),
                "text " + quoted(*raw) + " not in " + languageFile(language_) + " (the English one is shown)");
        return;
    }
    std::string font = value(file, s, "font");
    std::string fontPath = font.empty() ? mainFont : font;
    if (fontPath.empty()) {
        finding(where(file, s, "name"), "text " + quoted(narrowText(text)) + " has no font (none here or in [Main])");
        return;
    }
    if (const sFontTable* table = checkFont(where(file, font.empty() ? "Main" : s, "font"), fontPath)) {
        checkGlyphs(textAt(file, s, "name"), fontPath, *table, text, "");
        checkTextFits(file, s, *table);
    }
}

std::string cChecker::textAt(const std::string& file, const std::string& section, const std::string& key) const {
    return where(file, section, key) + (language_.empty() ? "" : " (" + language_ + ")");
}

void cChecker::checkLanguages(const std::vector<std::string>& layouts) {
    const std::vector<sLanguage> languages = languageList();
    for (const sLanguage& language : languages) {
        ++filesRead_;
        language_ = languageSelect(language.code);
        checkLanguageName(language);
        if (language.code == LANGUAGE_SOURCE)
            continue; // the layouts were read in it
        for (const std::string& file : layouts) {
            const std::string mainFont = value(file, "Main", "font");
            for (const std::string& s : sectionsWithIncludes(file))
                if (!plat::equalsNoCase(s, "Main"))
                    checkShownText(file, s, mainFont);
        }
    }
    language_ = languageSelect(LANGUAGE_SOURCE);
}

// The chooser writes the name with the font of its "LanguageName" control.
void cChecker::checkLanguageName(const sLanguage& language) {
    const std::string file = kOptionsLayout, s = "LanguageName";
    const std::string at = where(languageFile(language.code), "", LANGUAGE_NAME_KEY);
    if (!iniGetText(languageFile(language.code).c_str(), nullptr, LANGUAGE_NAME_KEY, nullptr))
        finding(at, "the language names itself nowhere (Options shows " + quoted(language.code) + ")");
    if (!hasSection(file, s))
        return;
    std::string fontPath = value(file, s, "font");
    if (fontPath.empty())
        fontPath = value(file, "Main", "font");
    if (const sFontTable* table = fontPath.empty() ? nullptr : checkFont(where(file, s, "font"), fontPath)) {
        checkGlyphs(at, fontPath, *table, language.name, "");
        checkTextInBox(at, language.name, *table, textBox(file, s));
    }
}

void cChecker::checkHintPages() {
    if (!fileExists(kHints))
        return;
    ++filesRead_;
    for (const std::string& s : sections(kHints)) {
        int page = iniGetInt(kHints, s.c_str(), "hint", 0);
        // Sections without a hint number read as 0 and name no page.
        if (page <= 0)
            continue;
        std::string file = "data/menu/hint" + std::to_string(page) + ".ini";
        ++references_;
        if (!fileExists(file.c_str()))
            finding(where(kHints, s, "hint"), "hint page " + quoted(file) + " not found");
    }
}

// Collects layout files from the table of expected names, the folder on disk, the pack and the
// hint pages. A file found by several routes is listed once, in the spelling and at the place of
// its first find.
std::vector<std::string> cChecker::layoutFiles() {
    std::vector<std::string> files;
    std::set<std::string> seen;
    auto add = [&](const std::string& f) {
        // The name is marked as seen before the existence test, so an absent file is looked for
        // only once, and it is left out without a finding.
        if (seen.insert(fold(f)).second && fileExists(f.c_str()))
            files.push_back(f);
    };
    for (const sExpected& e : expectedNames())
        if (e.file && std::strncmp(e.file, "data/menu/", 10) == 0)
            add(e.file);
    for (const std::string& name : plat::listDirectory("data/menu"))
        if (endsWithNoCase(name, ".ini"))
            add("data/menu/" + name);
    for (int i = 0; i < packMemberCount(); ++i) {
        std::string name = packMember(i)->name;
        // A compressed member carries three extra characters at the end of its name; they are cut
        // so that the ".ini" test and the duplicate test see the plain name.
        if (packIsCompressedName(name.c_str()))
            name.resize(name.size() - 3);
        // Folding first lets a member stored as "Data\Menu\Main.ini" match the prefix.
        if (fold(name).rfind("data/menu/", 0) == 0 && endsWithNoCase(name, ".ini"))
            add(name);
    }
    if (fileExists(kHints))
        for (const std::string& s : sections(kHints)) {
            int page = iniGetInt(kHints, s.c_str(), "hint", 0);
            if (page > 0)
                add("data/menu/hint" + std::to_string(page) + ".ini");
        }
    return files;
}

} // namespace datacheck
