#include "effects.h"

#include "files/file.h"
#include "files/ini.h"
#include "fx/settings.h"
#include "fx/trajectory.h"
#include "platform/fs.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace datacheck {

namespace {

// Emitter, Spread, Spiral and Bezier differ in the game but share one rule here. Snow is a
// Compound with an extra limit on where its parts start.
enum class Kind { Picture, Marks, Emitter, Spread, Spiral, Bezier, Wave, Idea, Star, Compound, Snow, SnowManager };

struct sNamed {
    const char* section;
    Kind kind;
};

// The catalogue's sections and what the game makes of each.
const sNamed kCatalogue[] = {
    {"Heel", Kind::Picture},
    {"DestPoint", Kind::Picture},
    {"Cross", Kind::Picture},
    {"BonusAppear", Kind::Spiral},
    {"FootPrint", Kind::Marks},
    {"Path", Kind::Spread},
    {"Danger", Kind::Idea},
    {"Confusion", Kind::Idea},
    {"SecretFound", Kind::Emitter},
    {"Gift", Kind::Wave},
    {"SecretFoundStar", Kind::Star},
    {"SledgeDisappear", Kind::Compound},
    {"SledgeFly", Kind::Bezier},
    {"RoomItemAppear", Kind::Compound},
    {"snow", Kind::Snow},
    {"LoseWave", Kind::Wave},
    {"RocketDeer", Kind::Compound},
    {"HouseAppear", Kind::Spread},
    {"snowManager", Kind::SnowManager},
};

class cEffectRules {
public:
    cEffectRules(const std::string& file, int* references) : file_(file), references_(references) {}

    void check(const std::string& section, Kind kind) {
        if (!present(section))
            return; // a missing section is a missing name, reported as such
        switch (kind) {
        case Kind::Picture:
            needKey(section, "sprite", "the picture of the mark");
            break;
        case Kind::Marks:
            needKey(section, "sprite", "the picture of a footprint");
            needPositive(section, "fadingSpeed", "footprints would never fade away");
            needPositive(section, "startOpacity", "footprints would be invisible");
            break;
        case Kind::Emitter:
        case Kind::Spread:
        case Kind::Spiral:
        case Kind::Bezier:
            emitter(section);
            break;
        case Kind::Wave:
            wave(section, section != "Gift");
            break;
        case Kind::Idea:
            wave(section, true);
            if (number(section, "minScale") >= 1 || number(section, "maxScale") <= 1)
                finding(section, "minScale", "a sign pops from below 1 to above 1 and settles at 1");
            break;
        case Kind::Star:
            wave(section, true);
            if (const int jumps = iniGetInt(file_.c_str(), section.c_str(), "jumpCount", 0); jumps < 2)
                finding(section, "jumpCount", "below 2: the star has no hop to travel");
            else if (jumps >= FxManager::cJumpingEffect::kHopLimit)
                finding(section, "jumpCount",
                        "at or above " + std::to_string(FxManager::cJumpingEffect::kHopLimit) +
                            ", the most hops a star makes: it makes none");
            needPositive(section, "speedFactor", "the star would never move");
            needSection(section + "Trail", section, "its trail");
            if (present(section + "Trail"))
                emitter(section + "Trail");
            break;
        case Kind::Compound:
        case Kind::Snow:
            compound(section, kind == Kind::Snow);
            break;
        case Kind::SnowManager:
            needPositive(section, "period", "a snowfall of no length");
            if (number(section, "startPeriodMax") < number(section, "startPeriodMin"))
                finding(section, "startPeriodMax", "shorter than startPeriodMin");
            break;
        }
    }

    std::vector<sEffectFinding> findings;

private:
    void finding(const std::string& section, const std::string& key, const std::string& what) {
        findings.push_back({file_ + " [" + section + "]" + (key.empty() ? "" : " " + key), what});
    }
    // An absent key and an empty one both give an empty string, so needKey treats them alike.
    std::string text(const std::string& section, const char* key) {
        ++*references_;
        return iniGetString(file_.c_str(), section.c_str(), key, "");
    }
    float number(const std::string& section, const char* key) {
        ++*references_;
        return iniGetFloat(file_.c_str(), section.c_str(), key, 0);
    }
    void needKey(const std::string& section, const char* key, const char* why) {
        if (text(section, key).empty())
            finding(section, key, std::string("key not found (") + why + ")");
    }
    void needPositive(const std::string& section, const char* key, const char* why) {
        // Written as a negation so that a value that is not a number fails too; an absent key
        // reads as 0 and fails as well.
        if (!(number(section, key) > 0))
            finding(section, key, std::string("must be above 0: ") + why);
    }
    bool present(const std::string& section) {
        // The names are listed on first use and kept for later calls, as each rule may ask several
        // times.
        if (sections_.empty()) {
            std::vector<char> names(256 * 1024, 0);
            iniListSections(file_.c_str(), names.data(), names.size() - 2);
            for (const char* p = names.data(); *p; p += std::strlen(p) + 1)
                sections_.push_back(p);
        }
        for (const std::string& s : sections_)
            if (plat::equalsNoCase(s, section))
                return true;
        return false;
    }
    void needSection(const std::string& wanted, const std::string& from, const char* what) {
        ++*references_;
        if (!present(wanted))
            finding(from, "", "section \"" + wanted + "\" (" + what + ") not found");
    }

    void wave(const std::string& section, bool needsPicture) {
        if (needsPicture && text(section, "sprite").empty() && text(section, "animation").empty())
            finding(section, "sprite", "neither \"sprite\" nor \"animation\": the effect shows nothing");
        // With both keys absent this compares 0 with 0 and reports, as the scale would have no
        // distance to cover.
        if (!(number(section, "maxScale") > number(section, "minScale")))
            finding(section, "maxScale", "not above minScale");
        needPositive(section, "scaleSpeed", "the effect would never end");
    }

    void emitter(const std::string& section) {
        std::string path = text(section, "path");
        if (path.empty()) {
            finding(section, "path", "key not found (the particle settings file)");
            return;
        }
        unsigned char* bytes = nullptr;
        int size = fileReadAll(path.c_str(), &bytes);
        // The bytes are interpreted only when the size matches exactly, since the settings are a
        // fixed-size block.
        if (size == int(FxManager::kParticleSettingsSize))
            settings(section, FxManager::settingsFromBytes(bytes));
        fileRelease(bytes); // a missing file or a wrong size is reported by the main pass
    }

    void settings(const std::string& section, const FxManager::sParticleSettings& s) {
        const std::string at = "path";
        const float values[] = {s.lifetime,  s.lifeMin,  s.lifeMax,         s.direction,     s.spread,
                                s.speedMin,  s.speedMax, s.sizeStart,       s.sizeEnd,       s.sizeVariation,
                                s.spinStart, s.spinEnd,  s.colourVariation, s.alphaVariation};
        // Comes before the range tests because a comparison with such a value is false, and
        // "lifeMax < lifeMin" would let it through. One finding is enough, so the rest is skipped.
        for (float v : values)
            if (!std::isfinite(v)) {
                finding(section, at, "the settings hold a value that is not a number");
                return;
            }
        if (s.emission < 0)
            finding(section, at, "the settings emit a negative number of particles a second");
        // -1 and 0.5 pass; 0 and -2 are reported.
        if (s.lifetime != -1 && !(s.lifetime > 0))
            finding(section, at, "the settings' system lifetime is neither -1 (endless) nor above 0");
        // A life of 2 to 1 fails on order, 0 to 1 on its minimum; equal limits above 0 pass.
        if (!(s.lifeMin > 0) || s.lifeMax < s.lifeMin)
            finding(section, at, "the settings' particle life must be above 0, its maximum at least its minimum");
    }

    void compound(const std::string& section, bool snow) {
        int count = iniGetInt(file_.c_str(), section.c_str(), "fxCount", 0);
        ++*references_;
        if (count < 1) {
            finding(section, "fxCount", "below 1: the effect has no parts");
            return;
        }
        // Looks at no more than 100 parts, "snowFx0" to "snowFx99" for "snow", however large the
        // count is.
        for (int i = 0; i < count && i < 100; ++i) {
            std::string sub = section + "Fx" + std::to_string(i);
            if (!present(sub))
                continue; // reported with the references
            std::string type = text(sub, "type");
            for (const char* known : {"wave", "moving", "spread"})
                if (type != known && plat::equalsNoCase(type, known))
                    finding(sub, "type", "\"" + type + "\" is not \"" + known + "\" (case matters): a plain effect");
            if (type == "wave") {
                // Unlike the top-level "Gift", a wave that is a part must have a picture.
                wave(sub, true);
                continue;
            }
            emitter(sub);
            // -100 itself passes. An absent y reads as 0 and is reported.
            if (snow && number(sub, "y") > -100)
                finding(sub, "y", "above -100: the flakes would start at (0, -1000) and die at once");
        }
    }

    const std::string& file_;
    int* references_;
    std::vector<std::string> sections_;
};

} // namespace

// Findings come in the order of the table, and the counter is added to, not reset.
std::vector<sEffectFinding> checkEffectKinds(const std::string& file, int* references) {
    cEffectRules rules(file, references);
    for (const sNamed& n : kCatalogue)
        rules.check(n.section, n.kind);
    return rules.findings;
}

} // namespace datacheck
