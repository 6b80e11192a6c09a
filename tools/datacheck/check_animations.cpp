// The animation catalogue's records and the animation ids that data files name.
#include "check_context.h"

#include "anim/animations.h"
#include "files/file.h"
#include "platform/fs.h"

namespace datacheck {

// Reads the animation catalogue from disk, keeps the hash of each record's id, then holds each
// record's picture against its frame count and period. Ids named by other data files go through
// checkAnimation, which looks them up among those hashes. So loadCatalogue has to run first: until
// a catalogue is loaded, checkAnimation returns without a finding or a count.
void cChecker::loadCatalogue() {
    if (!plat::isFile(kCatalogue)) {
        if (packFind(kCatalogue))
            checkLooseFile(kCatalogue, kCatalogue, "animation catalogue");
        return; // a missing catalogue is reported by the table
    }
    ++filesRead_;
    Core::cAnimationManager catalogue;
    catalogue.Load(kCatalogue);
    // Set even when the load reports an error, so later ids are held against whatever records were
    // read.
    catalogueLoaded_ = true;
    if (!catalogue.LoadError().empty())
        finding(kCatalogue, catalogue.LoadError());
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
        // Frames are stacked vertically: with 8 frames a height of 96 passes, while 100 leaves 4
        // over and is reported. Testing frames > 0 first keeps the modulo from dividing by zero.
        if (p.ok && frames > 0 && p.height % frames != 0)
            finding(where(kCatalogue, r.id, "frames"), "picture " + quoted(r.path) + " is " + std::to_string(p.height) +
                                                           " pixels high, not " + std::to_string(frames) +
                                                           " frames of equal height");
    }
}

bool cChecker::animationKnown(const std::string& id) const {
    return animations_.count(Core::AnimationHash(id.c_str()));
}

void cChecker::checkAnimation(const std::string& at, const std::string& id) {
    if (id.empty() || !catalogueLoaded_)
        return;
    ++references_;
    if (!animationKnown(id))
        finding(at, "animation " + quoted(id) + " not in " + kCatalogue);
}

} // namespace datacheck
