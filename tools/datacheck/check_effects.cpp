// The effect catalogue: its pictures, animations, particle settings files and sub-effects.
#include "check_context.h"
#include "effects.h"

#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"

namespace datacheck {

namespace {

// Walks the sections of the effect catalogue and checks the pictures, animation, particle settings
// file and numbered sub-effects each one names. Missing default particle art is noted during the
// walk and reported once after it. The findings of checkEffectKinds are added last, with the
// shared reference counter handed to it by address.
constexpr long kParticleFileSize = 128; // one particle emitter's settings

} // namespace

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
            checkParticleFile(where(kEffects, s, "path"), path);
        }
        // A missing part is one finding; many missing parts (a count far too large) are one
        // finding too, with their number, not a line each.
        int count = iniGetInt(kEffects, s.c_str(), "fxCount", 0);
        int missing = 0;
        std::string firstMissing, lastMissing;
        for (int i = 0; i < count; ++i) {
            std::string sub = s + "Fx" + std::to_string(i);
            ++references_;
            if (!hasSection(kEffects, sub)) {
                if (missing++ == 0)
                    firstMissing = sub;
                lastMissing = sub;
            }
        }
        if (missing == 1)
            finding(where(kEffects, s, "fxCount"), "sub-effect section " + quoted(firstMissing) + " not found");
        else if (missing > 1)
            finding(where(kEffects, s, "fxCount"), std::to_string(missing) + " sub-effect sections not found, from " +
                                                       quoted(firstMissing) + " to " + quoted(lastMissing));
    }
    if (needsParticles && !fileExists(kParticles))
        finding(particlesAt, std::string("default particle picture ") + quoted(kParticles) + " not found");
    for (const sEffectFinding& f : checkEffectKinds(kEffects, &references_))
        finding(f.at, f.what);
}

// A particle settings file: read loose by the game, and exactly 128 bytes.
void cChecker::checkParticleFile(const std::string& at, const std::string& path) {
    ++references_;
    if (!plat::isFile(path)) {
        checkLooseFile(at, path, "particle settings file");
    } else if (FILE* f = fileOpen(path.c_str(), 1)) {
        // The size is the offset of the file's end, so the contents are never read.
        std::fseek(f, 0, SEEK_END);
        long size = std::ftell(f);
        std::fclose(f);
        if (size != kParticleFileSize)
            finding(at, "particle settings file " + quoted(path) + " is " + std::to_string(size) + " bytes, not " +
                            std::to_string(kParticleFileSize));
    }
}

} // namespace datacheck
