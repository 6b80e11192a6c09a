// The data checker's passes. Every file is read the way the game reads it: INI documents
// through the INI layer, pictures through the picture decoders, font descriptions through
// the font reader, sound files through the WAV and Ogg readers, the animation catalogue
// through the catalogue itself, and every lookup through the pack when one is open.
#include "checker.h"

#include "effects.h"
#include "expected.h"

#include "anim/animations.h"
#include "files/file.h"
#include "files/ini.h"
#include "graphics/font.h"
#include "graphics/font_desc.h"
#include "graphics/image.h"
#include "graphics/texture.h"
#include "platform/fs.h"
#include "sound/sound_file.h"
#include "ui/layout.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace datacheck {

namespace {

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
constexpr const char* kNoValue = "\x1f(none)";

constexpr size_t kMaxPicturePath = 63; // the sprite registry's names
constexpr size_t kMaxSoundPath = 63;   // a script variant's file
constexpr size_t kMaxControlName = 23; // window names
constexpr size_t kMaxButtonSound = 15; // a control's sound names
constexpr int kAnimSlots = 30;
constexpr int kParticleFileSize = 128;
constexpr int kPictureCell = 256;

const char* const kPictureKeys[] = {"ignore", "normal", "active", "press"};

std::string fold(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = c == '\\' ? '/' : plat::asciiLower(c);
    return r;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string where(const std::string& file, const std::string& section = {}, const std::string& key = {}) {
    std::string w = file;
    if (!section.empty())
        w += " [" + section + "]";
    if (!key.empty())
        w += " " + key;
    return w;
}

bool endsWithNoCase(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && plat::equalsNoCase(std::string_view(s).substr(s.size() - n), tail);
}

bool isSoundFileName(const std::string& s) { return endsWithNoCase(s, ".wav") || endsWithNoCase(s, ".ogg"); }

// One 16-bit character for a finding: itself when printable ASCII, else U+XXXX too.
std::string describeChar(char16_t c) {
    char buf[32];
    if (c >= 33 && c < 127)
        std::snprintf(buf, sizeof buf, "\"%c\"", char(c));
    else
        std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

std::string narrow(const std::u16string& text) {
    std::string s;
    for (char16_t c : text)
        s += (c >= 32 && c < 127) ? char(c) : '?';
    return s;
}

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
    void finding(const std::string& at, const std::string& what) {
        std::fprintf(out_, "%s: %s\n", at.c_str(), what.c_str());
        ++findings_;
    }

    // --- INI access ---
    std::optional<std::string> get(const std::string& file, const std::string& section, const std::string& key) {
        const char* v = iniGetString(file.c_str(), section.c_str(), key.c_str(), kNoValue);
        if (std::strcmp(v, kNoValue) == 0)
            return std::nullopt;
        return std::string(v);
    }
    std::string value(const std::string& file, const std::string& section, const std::string& key) {
        return get(file, section, key).value_or("");
    }
    // The sections of one document, as the sound scripts list them.
    const std::vector<std::string>& sections(const std::string& file);
    // The sections of a document and of the files its "Include" section names.
    std::vector<std::string> sectionsWithIncludes(const std::string& file);
    bool hasSection(const std::string& file, const std::string& section);

    // --- references ---
    sPictureInfo checkPicture(const std::string& at, const std::string& path);
    const sFontTable* checkFont(const std::string& at, const std::string& path);
    void checkGlyphs(const std::string& at, const std::string& fontPath, const sFontTable& font,
                     const std::u16string& text, const std::string& why);
    void checkAnimation(const std::string& at, const std::string& id);
    void checkSoundName(const std::string& at, const std::string& name);
    void checkSoundFile(const std::string& at, const std::string& path);
    void checkLooseFile(const std::string& at, const std::string& path, const char* kind);
    bool soundKnown(const std::string& name) const { return soundNames_.count(fold(name)) != 0; }
    bool animationKnown(const std::string& id) const { return animations_.count(Core::AnimationHash(id.c_str())); }

    // --- passes ---
    void openPack(const sOptions& options, const std::string& startFolder);
    void loadCatalogue();
    void checkScript(const std::string& file);
    void checkEffects();
    void checkObjectSection(const std::string& file, const std::string& section);
    void checkDwarfs();
    void checkBonuses();
    void checkLevel(const std::string& file);
    void checkLayout(const std::string& file);
    void checkHintPages();
    void checkExpected();
    void checkPackMembers();
    std::vector<std::string> layoutFiles();

    FILE* out_;
    int findings_ = 0;
    int references_ = 0;
    int filesRead_ = 0;
    std::string packName_;
    bool catalogueLoaded_ = false;
    std::set<uint32_t> animations_;
    std::set<std::string> soundNames_;
    std::set<std::string> knownTypes_;
    std::set<std::string> looseReported_;
    std::set<std::string> particleFiles_;
    std::map<std::string, std::vector<std::string>> sectionCache_;
    std::map<std::string, sPictureInfo> pictures_;
    std::map<std::string, std::unique_ptr<sFontTable>> fonts_;
};

// --- INI helpers ---------------------------------------------------------------------------

const std::vector<std::string>& cChecker::sections(const std::string& file) {
    auto it = sectionCache_.find(fold(file));
    if (it != sectionCache_.end())
        return it->second;
    std::vector<char> buf(256 * 1024, 0);
    iniListSections(file.c_str(), buf.data(), buf.size() - 2);
    std::vector<std::string> names;
    for (const char* p = buf.data(); *p; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return sectionCache_[fold(file)] = std::move(names);
}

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

// --- references ------------------------------------------------------------------------------

sPictureInfo cChecker::checkPicture(const std::string& at, const std::string& path) {
    if (path.empty())
        return {};
    ++references_;
    auto cached = pictures_.find(fold(path));
    bool known = cached != pictures_.end();
    sPictureInfo info = known ? cached->second : sPictureInfo{};
    if (path.size() > kMaxPicturePath)
        finding(at, "picture " + quoted(path) + " is longer than 63 characters");
    std::unique_ptr<cFileImage> image(OpenImage(path.c_str()));
    if (!image) {
        finding(at, "picture " + quoted(path) + " is of an unknown file format (not .tga, .jpg or .png)");
        return info;
    }
    if (!fileExists(path.c_str())) {
        finding(at, "picture " + quoted(path) + " not found");
        return info;
    }
    if (known) {
        if (!info.ok)
            finding(at, "picture " + quoted(path) + " cannot be decoded");
        return info;
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path.c_str(), bytes) || image->LoadMemory(bytes.data(), bytes.size()) != 0 ||
        image->width <= 0 || image->height <= 0) {
        finding(at, "picture " + quoted(path) + " cannot be decoded");
        pictures_[fold(path)] = info;
        return info;
    }
    info = {true, image->width, image->height};
    pictures_[fold(path)] = info;
    int pieces = ((info.width + kPictureCell - 1) / kPictureCell) * ((info.height + kPictureCell - 1) / kPictureCell);
    if (pieces > CPlaneAnim::kMaxPieces)
        finding(at, "picture " + quoted(path) + " is " + std::to_string(info.width) + "x" +
                        std::to_string(info.height) + ", more than 96 pieces of 256x256");
    char alpha[512];
    MakeAlphaName(path.c_str(), alpha, sizeof alpha);
    if (fileExists(alpha)) {
        std::unique_ptr<cFileImage> mask(OpenImage(alpha));
        std::vector<uint8_t> maskBytes;
        if (!mask || !readWholeFile(alpha, maskBytes) || mask->LoadMemory(maskBytes.data(), maskBytes.size()) != 0)
            finding(at, "alpha picture " + quoted(alpha) + " cannot be decoded");
        else if (mask->width != info.width || mask->height != info.height)
            finding(at, "alpha picture " + quoted(alpha) + " is " + std::to_string(mask->width) + "x" +
                            std::to_string(mask->height) + ", the picture " + std::to_string(info.width) + "x" +
                            std::to_string(info.height));
    }
    return info;
}

const sFontTable* cChecker::checkFont(const std::string& at, const std::string& path) {
    if (path.empty())
        return nullptr;
    auto cached = fonts_.find(fold(path));
    if (cached != fonts_.end())
        return cached->second.get();
    sPictureInfo picture = checkPicture(at, path);
    char description[512];
    FontDescriptionPath(path.c_str(), description, sizeof description);
    std::unique_ptr<sFontTable> table;
    ++references_;
    if (!fileExists(description)) {
        finding(at, "font description " + quoted(description) + " not found");
    } else if (picture.ok) {
        unsigned char* data = nullptr;
        int size = fileReadAll(description, &data);
        table = std::make_unique<sFontTable>();
        ReadFontDescription(data, size > 0 ? size_t(size) : 0, picture.width, picture.height, table.get());
        fileRelease(data);
        bool anyGlyph = false;
        for (const sGlyph& g : table->glyphs)
            anyGlyph = anyGlyph || g.width > 0;
        if (table->lineHeight <= 0 || !anyGlyph)
            finding(at, "font description " + quoted(description) + " describes no glyphs");
    }
    const sFontTable* result = table.get();
    fonts_[fold(path)] = std::move(table);
    return result;
}

void cChecker::checkGlyphs(const std::string& at, const std::string& fontPath, const sFontTable& font,
                           const std::u16string& text, const std::string& why) {
    std::string missing;
    std::set<char16_t> seen;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'<' && i + 1 < text.size() && text[i + 1] == u'>') {
            ++i; // a line break
            continue;
        }
        if (c < 33 || seen.count(c))
            continue;
        const sGlyph* g = font.Find(c);
        if (!g || g->width <= 0) {
            seen.insert(c);
            missing += (missing.empty() ? "" : " ") + describeChar(c);
        }
    }
    if (!missing.empty())
        finding(at, "font " + quoted(fontPath) + " lacks " + missing + why);
}

void cChecker::checkAnimation(const std::string& at, const std::string& id) {
    if (id.empty() || !catalogueLoaded_)
        return;
    ++references_;
    if (!animationKnown(id))
        finding(at, "animation " + quoted(id) + " not in " + kCatalogue);
}

void cChecker::checkSoundName(const std::string& at, const std::string& name) {
    if (name.empty())
        return;
    ++references_;
    if (soundKnown(name))
        return;
    if (isSoundFileName(name)) {
        checkSoundFile(at, name);
        return;
    }
    finding(at, "sound " + quoted(name) + " is in neither " + kSounds + " nor " + kMusic);
}

void cChecker::checkLooseFile(const std::string& at, const std::string& path, const char* kind) {
    if (packFind(path.c_str()))
        finding(at, std::string(kind) + " " + quoted(path) + " is only in the pack; the game reads it as a loose file");
    else
        finding(at, std::string(kind) + " " + quoted(path) + " not found");
    looseReported_.insert(fold(path));
}

void cChecker::checkSoundFile(const std::string& at, const std::string& path) {
    ++references_;
    if (path.size() > kMaxSoundPath)
        finding(at, "sound file " + quoted(path) + " is longer than 63 characters");
    std::unique_ptr<CFileSND> reader = sndMakeReader(path.c_str());
    if (!reader) {
        finding(at, "sound file " + quoted(path) + " is neither .wav nor .ogg");
        return;
    }
    if (!plat::isFile(path)) {
        checkLooseFile(at, path, "sound file");
        return;
    }
    if (reader->open(path.c_str()) != 0)
        finding(at, "sound file " + quoted(path) + " cannot be read");
    else if (reader->dataSize == 0)
        finding(at, "sound file " + quoted(path) + " holds no sound");
    reader->close(0);
}

// --- passes ------------------------------------------------------------------------------------

void cChecker::openPack(const sOptions& options, const std::string& startFolder) {
    if (!options.pack.empty()) {
        packName_ = options.pack;
        if (packName_[0] != '/')
            packName_ = startFolder + "/" + packName_;
        if (!plat::isFile(packName_)) {
            finding(options.pack, "pack not found");
            packName_.clear();
            return;
        }
        packOpen(packName_.c_str());
        packName_ = options.pack;
        return;
    }
    if (!plat::isFile(kGameIni))
        return;
    std::string pack = value(kGameIni, "main", "pack");
    if (pack.empty())
        return;
    ++references_;
    if (!plat::isFile(pack)) {
        finding(where(kGameIni, "main", "pack"), "pack " + quoted(pack) + " not found");
        return;
    }
    packOpen(pack.c_str());
    packName_ = pack;
}

void cChecker::loadCatalogue() {
    if (!plat::isFile(kCatalogue)) {
        if (packFind(kCatalogue))
            checkLooseFile(kCatalogue, kCatalogue, "animation catalogue");
        return; // a missing catalogue is reported by the table
    }
    ++filesRead_;
    Core::cAnimationManager catalogue;
    catalogue.Load(kCatalogue);
    catalogueLoaded_ = true;
    for (int i = 0; i < catalogue.Count(); ++i) {
        const Core::sAnimRecord& r = catalogue.Record(i);
        animations_.insert(r.state.id);
    }
    for (int i = 0; i < catalogue.Count(); ++i) {
        const Core::sAnimRecord& r = catalogue.Record(i);
        std::string at = where(kCatalogue, r.id, "path");
        if (!r.path[0]) {
            finding(at, "animation names no picture");
            continue;
        }
        sPictureInfo p = checkPicture(at, r.path);
        int frames = r.state.frames;
        if (frames > 1 && r.state.timer.period <= 0)
            finding(where(kCatalogue, r.id, "period"), std::to_string(frames) + " frames and no period");
        if (p.ok && frames > 0 && p.height % frames != 0)
            finding(where(kCatalogue, r.id, "frames"), "picture " + quoted(r.path) + " is " + std::to_string(p.height) +
                                                           " pixels high, not " + std::to_string(frames) +
                                                           " frames of equal height");
    }
}

void cChecker::checkScript(const std::string& file) {
    if (!fileExists(file.c_str()))
        return;
    ++filesRead_;
    for (const std::string& s : sections(file)) {
        for (const char* key : {"pan", "maxvolume"}) {
            std::optional<std::string> v = get(file, s, key);
            if (v && std::atof(v->c_str()) > 1)
                finding(where(file, s, key), *v + " is above 1 (the game warns and takes 1)");
        }
        if (plat::equalsNoCase(s, "main"))
            continue;
        std::string name = value(file, s, "name");
        if (!name.empty()) {
            checkSoundFile(where(file, s, "name"), name);
            continue;
        }
        int variants = 0;
        for (int i = 0; i < 8; ++i) {
            std::string key = "name" + std::to_string(i);
            std::string variant = value(file, s, key);
            if (variant.empty())
                break;
            ++variants;
            ++references_;
            if (!hasSection(file, variant))
                finding(where(file, s, key), "variant section " + quoted(variant) + " not found");
            else if (value(file, variant, "name").empty())
                finding(where(file, s, key), "variant section " + quoted(variant) + " names no sound file");
        }
        if (variants == 0)
            finding(where(file, s), "names no sound file (neither name nor name0)");
    }
}

void cChecker::checkEffects() {
    if (!fileExists(kEffects))
        return;
    ++filesRead_;
    bool needsParticles = false;
    std::string particlesAt;
    for (const std::string& s : sections(kEffects)) {
        checkPicture(where(kEffects, s, "sprite"), value(kEffects, s, "sprite"));
        checkAnimation(where(kEffects, s, "animation"), value(kEffects, s, "animation"));
        std::string actor = value(kEffects, s, "actor");
        checkPicture(where(kEffects, s, "actor"), actor);
        std::string path = value(kEffects, s, "path");
        if (!path.empty()) {
            if (actor.empty() && !needsParticles) {
                needsParticles = true;
                particlesAt = where(kEffects, s, "actor");
            }
            particleFiles_.insert(fold(path));
            std::string at = where(kEffects, s, "path");
            ++references_;
            if (!plat::isFile(path)) {
                checkLooseFile(at, path, "particle settings file");
            } else if (FILE* f = fileOpen(path.c_str(), 1)) {
                std::fseek(f, 0, SEEK_END);
                long size = std::ftell(f);
                std::fclose(f);
                if (size != kParticleFileSize)
                    finding(at, "particle settings file " + quoted(path) + " is " + std::to_string(size) +
                                    " bytes, not 128");
            }
        }
        int count = iniGetInt(kEffects, s.c_str(), "fxCount", 0);
        for (int i = 0; i < count; ++i) {
            std::string sub = s + "Fx" + std::to_string(i);
            ++references_;
            if (!hasSection(kEffects, sub))
                finding(where(kEffects, s, "fxCount"), "sub-effect section " + quoted(sub) + " not found");
        }
    }
    if (needsParticles && !fileExists(kParticles))
        finding(particlesAt, std::string("default particle picture ") + quoted(kParticles) + " not found");
    for (const sEffectFinding& f : checkEffectKinds(kEffects, &references_))
        finding(f.at, f.what);
}

// The keys every level object shares: its type, its animations.
void cChecker::checkObjectSection(const std::string& file, const std::string& s) {
    for (int i = 0; i < kAnimSlots; ++i) {
        std::string key = "anim" + std::to_string(i);
        checkAnimation(where(file, s, key), value(file, s, key));
    }
}

void cChecker::checkDwarfs() {
    if (!fileExists(kDwarfs))
        return;
    ++filesRead_;
    for (const std::string& s : sections(kDwarfs)) {
        std::string type = value(kDwarfs, s, "type");
        if (!plat::equalsNoCase(type, "dwarf"))
            finding(where(kDwarfs, s, "type"), "type " + quoted(type) + ": elves are known by the type \"dwarf\"");
        checkObjectSection(kDwarfs, s);
        checkAnimation(where(kDwarfs, s, "bonusBar"), value(kDwarfs, s, "bonusBar"));
        for (const char* key : {"stepSound", "hitSledgeSound", "joySound", "alarmSound"})
            checkSoundName(where(kDwarfs, s, key), value(kDwarfs, s, key));
    }
}

void cChecker::checkBonuses() {
    if (!fileExists(kBonuses))
        return;
    ++filesRead_;
    for (const std::string& s : sections(kBonuses)) {
        std::string type = value(kBonuses, s, "type");
        if (!plat::equalsNoCase(type, "bonus"))
            finding(where(kBonuses, s, "type"), "type " + quoted(type) + ": bonuses are known by the type \"bonus\"");
        checkObjectSection(kBonuses, s);
        checkSoundName(where(kBonuses, s, "sound"), value(kBonuses, s, "sound"));
    }
}

void cChecker::checkLevel(const std::string& file) {
    ++filesRead_;
    for (const std::string& s : sectionsWithIncludes(file)) {
        std::string type = value(file, s, "type");
        if (type.empty())
            continue;
        if (!knownTypes_.count(fold(type)))
            finding(where(file, s, "type"),
                    "unknown object type " + quoted(type) +
                        " (the game would make plain scenery of it; write \"back\" or \"scenery\")");
        checkObjectSection(file, s);
        if (plat::equalsNoCase(type, "sledge")) {
            checkAnimation(where(file, s, "gift"), value(file, s, "gift"));
            for (int i = 1; i <= 5; ++i) {
                std::string key = "dwarf" + std::to_string(i);
                std::string kind = value(file, s, key);
                ++references_;
                if (!kind.empty() && !hasSection(kDwarfs, kind))
                    finding(where(file, s, key), "elf kind " + quoted(kind) + " not in " + kDwarfs);
            }
        }
    }
    if (iniGetInt(file.c_str(), "Goals", "gifts", 0) < 1)
        finding(where(file, "Goals", "gifts"), "a level needs a goal of at least 1 gift");
    for (int i = 1; i <= 5; ++i) {
        std::string key = "type" + std::to_string(i);
        std::string kind = value(file, "Dwarfs", key);
        ++references_;
        if (!kind.empty() && !hasSection(kDwarfs, kind))
            finding(where(file, "Dwarfs", key), "elf kind " + quoted(kind) + " not in " + kDwarfs);
    }
    for (int i = 1; i <= 10; ++i) {
        std::string key = "type" + std::to_string(i);
        std::string kind = value(file, "Bonuses", key);
        if (kind.empty())
            break;
        ++references_;
        if (!hasSection(kBonuses, kind))
            finding(where(file, "Bonuses", key), "bonus kind " + quoted(kind) + " not in " + kBonuses);
    }
}

void cChecker::checkLayout(const std::string& file) {
    ++filesRead_;
    std::string mainFont = value(file, "Main", "font");
    for (const std::string& s : sectionsWithIncludes(file)) {
        if (s.size() > kMaxControlName)
            finding(where(file, s), "section name is longer than 23 characters (the control gets a cut name)");
        for (const char* state : kPictureKeys) {
            checkPicture(where(file, s, state), value(file, s, state));
            for (const char* side : {"left", "right"}) {
                std::string key = std::string(side) + state;
                checkPicture(where(file, s, key), value(file, s, key));
            }
        }
        std::string font = value(file, s, "font");
        checkFont(where(file, s, "font"), font);
        for (const char* key : {"sndNormalActive", "sndActivePress"}) {
            std::string name = value(file, s, key);
            if (name.size() > kMaxButtonSound)
                finding(where(file, s, key), "sound name " + quoted(name) + " is longer than 15 characters");
            checkSoundName(where(file, s, key), name);
        }
        checkAnimation(where(file, s, "animation"), value(file, s, "animation"));
        std::string type = value(file, s, "type");
        if (!type.empty()) {
            // The layout reader's own choice of control kind.
            std::unique_ptr<UIWnd> control(uiNewControl(type.c_str()));
            if (!control)
                finding(where(file, s, "type"), "unknown control type " + quoted(type) + " (no control is made)");
            bool items = plat::equalsNoCase(type, "switch") || plat::equalsNoCase(type, "progress") ||
                         plat::equalsNoCase(type, "switchselect");
            for (int i = 0; items && i <= 9; ++i) {
                std::string item = value(file, s, std::to_string(i));
                ++references_;
                if (!item.empty() && !hasSection(file, item))
                    finding(where(file, s, std::to_string(i)), "item section " + quoted(item) + " not found");
            }
            if (plat::equalsNoCase(type, "switchselect"))
                for (const char* arrow : {"left", "right"}) {
                    ++references_;
                    if (!hasSection(file, arrow))
                        finding(where(file, s, "type"),
                                std::string("switchselect needs the section ") + quoted(arrow) + " in this file");
                }
        }
        std::string prompt = value(file, s, "prompt");
        ++references_;
        if (!prompt.empty() && !hasSection(file, prompt))
            finding(where(file, s, "prompt"), "prompt section " + quoted(prompt) + " not found");
        std::string animkey = value(file, s, "animkey");
        ++references_;
        if (!animkey.empty() && !fileExists(animkey.c_str()))
            finding(where(file, s, "animkey"), "key-frame file " + quoted(animkey) + " not found");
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
        std::optional<std::string> raw = get(file, s, "name");
        if (!raw || raw->empty())
            continue;
        std::u16string text = iniGetTranslatedText(file.c_str(), s.c_str(), "name");
        if ((*raw)[0] == '#' && text.empty()) {
            finding(where(file, s, "name"), "text " + quoted(*raw) + " not in " + kTranslation);
            continue;
        }
        std::string fontPath = font.empty() ? mainFont : font;
        if (fontPath.empty()) {
            finding(where(file, s, "name"), "text " + quoted(narrow(text)) + " has no font (none here or in [Main])");
            continue;
        }
        if (const sFontTable* table = checkFont(where(file, font.empty() ? "Main" : s, "font"), fontPath))
            checkGlyphs(where(file, s, "name"), fontPath, *table, text, "");
    }
}

void cChecker::checkHintPages() {
    if (!fileExists(kHints))
        return;
    ++filesRead_;
    for (const std::string& s : sections(kHints)) {
        int page = iniGetInt(kHints, s.c_str(), "hint", 0);
        if (page <= 0)
            continue;
        std::string file = "data/menu/hint" + std::to_string(page) + ".ini";
        ++references_;
        if (!fileExists(file.c_str()))
            finding(where(kHints, s, "hint"), "hint page " + quoted(file) + " not found");
    }
}

std::vector<std::string> cChecker::layoutFiles() {
    std::vector<std::string> files;
    std::set<std::string> seen;
    auto add = [&](const std::string& f) {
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
        if (packIsCompressedName(name.c_str()))
            name.resize(name.size() - 3);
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

void cChecker::checkExpected() {
    std::set<std::string> missingFiles;
    auto fileThere = [&](const std::string& file, const std::string& why) {
        if (missingFiles.count(fold(file)))
            return false;
        ++references_;
        bool loose = file == kGameIni || file == kCatalogue;
        if (loose ? plat::isFile(file) : fileExists(file.c_str()))
            return true;
        missingFiles.insert(fold(file));
        if (!looseReported_.count(fold(file)))
            finding(file, "file not found" + why);
        return false;
    };
    for (const sExpected& e : expectedNames()) {
        const sFeature& f = featureInfo(e.feature);
        if (!f.built || e.need == Need::ObjectType)
            continue;
        std::string why = std::string(" (needed by ") + f.name + ")";
        std::vector<std::string> names = expandNames(e.names);
        switch (e.need) {
        case Need::File:
            for (const std::string& n : names)
                fileThere(n, why);
            break;
        case Need::Animation:
            if (!fileThere(kCatalogue, why))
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
            if (!fileThere(e.file, why))
                break;
            for (const std::string& n : names) {
                ++references_;
                if (!hasSection(e.file, n))
                    finding(where(e.file, n), "section not found" + why);
            }
            break;
        case Need::Key:
        case Need::NonZero:
            if (!fileThere(e.file, why))
                break;
            for (const std::string& n : names) {
                ++references_;
                std::optional<std::string> v = get(e.file, e.section, n);
                if (!v || v->empty())
                    finding(where(e.file, e.section, n), "key not found" + why);
                else if (e.need == Need::NonZero && std::atof(v->c_str()) == 0)
                    finding(where(e.file, e.section, n), quoted(*v) + " must not be 0" + why);
            }
            break;
        case Need::Glyphs:
            if (!fileThere(e.file, why))
                break;
            for (const std::string& n : names) {
                if (!hasSection(e.file, n))
                    continue; // the section entry reports it
                std::string own = value(e.file, n, "font");
                std::string fontPath = own.empty() ? value(e.file, "Main", "font") : own;
                std::string at = where(e.file, own.empty() ? "Main" : n, "font");
                if (fontPath.empty()) {
                    finding(where(e.file, n), "shows numbers but has no font (none here or in [Main])" + why);
                    continue;
                }
                std::u16string chars;
                for (const char* c = e.chars; *c; ++c)
                    chars += char16_t(static_cast<unsigned char>(*c));
                if (const sFontTable* table = checkFont(at, fontPath))
                    checkGlyphs(where(e.file, n), fontPath, *table, chars, why);
            }
            break;
        case Need::ObjectType:
            break;
        }
    }
}

void cChecker::checkPackMembers() {
    for (int i = 0; i < packMemberCount(); ++i) {
        std::string name = packMember(i)->name;
        if (packIsCompressedName(name.c_str()))
            name.resize(name.size() - 3);
        std::string key = fold(name);
        bool looseOnly = key == kGameIni || key == kCatalogue || isSoundFileName(key) || particleFiles_.count(key);
        if (!looseOnly || looseReported_.count(key) || plat::isFile(name))
            continue;
        finding(packName_,
                "member " + quoted(name) + " is read by the game as a loose file only, and there is no loose copy");
    }
}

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
    if (!plat::isFile(kGameIni) && packFind(kGameIni))
        checkLooseFile(kGameIni, kGameIni, "program settings");
    loadCatalogue();
    for (const char* script : {kSounds, kMusic})
        for (const std::string& s : sections(script))
            if (!plat::equalsNoCase(s, "main"))
                soundNames_.insert(fold(s));
    checkScript(kSounds);
    checkScript(kMusic);
    checkEffects();
    checkDwarfs();
    checkBonuses();
    for (int level = 1; level <= 31; ++level) {
        std::string file = "data/maps/map" + std::to_string(level) + ".ini";
        if (fileExists(file.c_str()))
            checkLevel(file);
    }
    checkHintPages();
    for (const std::string& file : layoutFiles())
        checkLayout(file);
    checkExpected();
    checkPackMembers();

    std::string counts = std::to_string(filesRead_) + " data files, " + std::to_string(references_) + " references";
    if (findings_ == 0)
        std::fprintf(out_, "datacheck: the data set is whole (%s checked)\n", counts.c_str());
    else
        std::fprintf(out_, "datacheck: %d finding%s (%s checked)\n", findings_, findings_ == 1 ? "" : "s",
                     counts.c_str());
    packCloseAll();
    iniReleaseAll();
    return findings_;
}

} // namespace

int checkGameFolder(const sOptions& options, FILE* out) {
    cChecker checker(out);
    return checker.run(options);
}

} // namespace datacheck
