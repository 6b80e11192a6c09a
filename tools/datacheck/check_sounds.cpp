// Sound names against both sound scripts, the sound files they name, and the scripts
// themselves.
#include "check_context.h"

#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"
#include "sound/sound_file.h"

#include <cstdlib>

namespace datacheck {

namespace {

constexpr size_t kMaxSoundPath = 63; // a script variant's file

} // namespace

// Both scripts feed one set, so a name found in either resolves. "main" holds a script's settings
// and must not pass as a sound.
void cChecker::collectSoundNames() {
    for (const char* script : {kSounds, kMusic})
        for (const std::string& s : sections(script))
            if (!plat::equalsNoCase(s, "main"))
                soundNames_.insert(fold(s));
}

void cChecker::checkSoundName(const std::string& at, const std::string& name) {
    if (name.empty())
        return;
    ++references_;
    if (soundKnown(name))
        return;
    // Script names win over file names. A file name goes on to checkSoundFile, which counts a
    // second reference for it.
    if (isSoundFileName(name)) {
        checkSoundFile(at, name);
        return;
    }
    finding(at, "sound " + quoted(name) + " is in neither " + kSounds + " nor " + kMusic);
}

// For a file already known to have no loose copy; the pack lookup only decides which of the two
// messages fits.
void cChecker::checkLooseFile(const std::string& at, const std::string& path, const char* kind) {
    if (packFind(path.c_str()))
        finding(at, std::string(kind) + " " + quoted(path) + " is only in the pack; the game reads it as a loose file");
    else
        finding(at, std::string(kind) + " " + quoted(path) + " not found");
    // Remembered so that checkPackMembers does not report the same file again.
    looseReported_.insert(fold(path));
}

void cChecker::checkSoundFile(const std::string& at, const std::string& path) {
    ++references_;
    if (path.size() > kMaxSoundPath)
        finding(at, "sound file " + quoted(path) + " is longer than " + std::to_string(kMaxSoundPath) + " characters");
    std::unique_ptr<CFileSND> reader = sndMakeReader(path.c_str());
    if (!reader) {
        finding(at, "sound file " + quoted(path) + " is neither .wav nor .ogg");
        return;
    }
    // Asks the file system and not the pack, because a sound inside the pack does not help a game
    // that reads it loose.
    if (!plat::isFile(path)) {
        checkLooseFile(at, path, "sound file");
        return;
    }
    if (reader->open(path.c_str()) != 0)
        finding(at, "sound file " + quoted(path) + " cannot be read");
    else if (reader->dataSize == 0)
        finding(at, "sound file " + quoted(path) + " holds no sound");
    // Reached after a failed open as well as a good one.
    reader->close(0);
}

// A script that does not exist is passed over without a finding here.
void cChecker::checkScript(const std::string& file) {
    if (!fileExists(file.c_str()))
        return;
    ++filesRead_;
    for (const std::string& s : sections(file)) {
        for (const char* key : {"pan", "maxvolume"}) {
            std::optional<std::string> v = get(file, s, key);
            // "1.5" is reported and "1" is not; text that is no number reads as 0 and passes.
            if (v && std::atof(v->c_str()) > 1)
                finding(where(file, s, key), *v + " is above 1 (the game warns and takes 1)");
        }
        // Skipped only after the two limits above, which therefore apply to "main" too.
        if (plat::equalsNoCase(s, "main"))
            continue;
        std::string name = value(file, s, "name");
        // A file of its own takes precedence: the variants of such an entry are not looked at.
        if (!name.empty()) {
            checkSoundFile(where(file, s, "name"), name);
            continue;
        }
        checkScriptVariants(file, s);
    }
}

// A script entry without its own file plays one of the variant sections "name0".."name7".
void cChecker::checkScriptVariants(const std::string& file, const std::string& s) {
    int variants = 0;
    for (int i = 0; i < 8; ++i) {
        std::string key = "name" + std::to_string(i);
        std::string variant = value(file, s, key);
        // The first gap ends the list: with name0 and name2 but no name1, only name0 is checked
        // and variants is 1.
        if (variant.empty())
            break;
        ++variants;
        ++references_;
        // Only the presence of a file name is tested here. The file itself is checked when
        // checkScript reaches the variant's own section.
        if (!hasSection(file, variant))
            finding(where(file, s, key), "variant section " + quoted(variant) + " not found");
        else if (value(file, variant, "name").empty())
            finding(where(file, s, key), "variant section " + quoted(variant) + " names no sound file");
    }
    if (variants == 0)
        finding(where(file, s), "names no sound file (neither name nor name0)");
}

} // namespace datacheck
