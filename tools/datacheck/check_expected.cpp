// The names the game's code asks for by itself (the table of expected.cpp), held against
// the data set: files, animation ids, sounds, sections, keys and the glyphs of the texts
// the code formats. Only the entries of features whose content ships are required.
#include "check_context.h"

#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"

#include <cstdlib>

namespace datacheck {

void cChecker::checkExpected() {
    for (const sExpected& e : expectedNames()) {
        const sFeature& f = featureInfo(e.feature);
        if (f.built && e.need != Need::ObjectType)
            checkExpectedEntry(e, std::string(" (needed by ") + f.name + ")");
    }
}

// True when the file is there; a missing one is reported once (unless its loose-file
// finding already named it).
bool cChecker::expectedFileThere(const std::string& file, const std::string& why) {
    if (missingFiles_.count(fold(file)))
        return false;
    ++references_;
    bool loose = file == kGameIni || file == kCatalogue;
    if (loose ? plat::isFile(file) : fileExists(file.c_str()))
        return true;
    missingFiles_.insert(fold(file));
    if (!looseReported_.count(fold(file)))
        finding(file, "file not found" + why);
    return false;
}

void cChecker::checkExpectedEntry(const sExpected& e, const std::string& why) {
    std::vector<std::string> names = expandNames(e.names);
    switch (e.need) {
    case Need::File:
        for (const std::string& n : names)
            expectedFileThere(n, why);
        break;
    case Need::Animation:
        if (!expectedFileThere(kCatalogue, why))
            break;
        for (const std::string& n : names) {
            ++references_;
            if (!animationKnown(n))
                finding(where(kCatalogue, n), "animation not found" + why);
        }
        break;
    case Need::Sound:
        for (const std::string& n : names) {
            ++references_;
            if (!soundKnown(n))
                finding(where(e.file, n), "sound not found in " + std::string(kSounds) + " or " + kMusic + why);
        }
        break;
    case Need::Effect:
    case Need::Section:
        if (!expectedFileThere(e.file, why))
            break;
        for (const std::string& n : names) {
            ++references_;
            if (!hasSection(e.file, n))
                finding(where(e.file, n), "section not found" + why);
        }
        break;
    case Need::Key:
    case Need::NonZero:
        if (expectedFileThere(e.file, why))
            checkExpectedKeys(e, names, why);
        break;
    case Need::Glyphs:
        if (expectedFileThere(e.file, why))
            checkExpectedGlyphs(e, names, why);
        break;
    case Need::ObjectType:
        break;
    }
}

// Keys that must be present with a value (and, for NonZero, a number other than 0).
void cChecker::checkExpectedKeys(const sExpected& e, const std::vector<std::string>& names, const std::string& why) {
    for (const std::string& n : names) {
        ++references_;
        std::optional<std::string> v = get(e.file, e.section, n);
        if (!v || v->empty())
            finding(where(e.file, e.section, n), "key not found" + why);
        else if (e.need == Need::NonZero && std::atof(v->c_str()) == 0)
            finding(where(e.file, e.section, n), quoted(*v) + " must not be 0" + why);
    }
}

// Sections whose font (their own, else the screen's) must draw every character the code
// formats into their text.
void cChecker::checkExpectedGlyphs(const sExpected& e, const std::vector<std::string>& names, const std::string& why) {
    std::u16string chars;
    for (const char* c = e.chars; *c; ++c)
        chars += char16_t(static_cast<unsigned char>(*c));
    for (const std::string& n : names) {
        if (!hasSection(e.file, n))
            continue; // the section entry reports it
        std::string own = value(e.file, n, "font");
        std::string fontPath = own.empty() ? value(e.file, "Main", "font") : own;
        if (fontPath.empty()) {
            finding(where(e.file, n), "shows numbers but has no font (none here or in [Main])" + why);
            continue;
        }
        if (const sFontTable* table = checkFont(where(e.file, own.empty() ? "Main" : n, "font"), fontPath))
            checkGlyphs(where(e.file, n), fontPath, *table, chars, why);
    }
}

} // namespace datacheck
