#pragma once
// The named effects: one prototype of each, read once from "data/fx/effects.ini" at the
// end of loading and kept until shut-down. The game copies a prototype (fxCopy) and owns
// the copy, which must not outlive the catalogue. Also the fading-marks manager: the
// footprints elves leave and the fire-and-forget effects it owns.
#include "fx/compound.h"
#include "fx/snow.h"
#include "fx/trajectory.h"
#include "graphics/anim.h"

#include <vector>

namespace FxManager {

constexpr const char* kEffectsFile = "data/fx/effects.ini";

class cFadingObjectsManager {
public:
    struct sMark {
        float x, y, rotation, opacity;
        int mirror; // +1 or -1
    };
    cFadingObjectsManager() = default;
    cFadingObjectsManager(const cFadingObjectsManager&) = delete;
    cFadingObjectsManager& operator=(const cFadingObjectsManager&) = delete;
    ~cFadingObjectsManager(); // deletes the one-shot effects

    // "sprite", "fadingSpeed" and "startOpacity" of the section.
    void LoadSettings(const char* file, const char* section);
    void AddMark(float x, float y, int mirror, float rotation);
    // A copy of "Gift" showing the given animation, started at the point; deleted when done.
    void AddGift(float x, float y, const CAnimState& animation);
    // A copy of "SecretFoundStar" started at the point; deleted when done.
    void AddStar(float x, float y);
    // Starts the effect at the point and advances and draws it from now on; the caller keeps
    // it (and removes it with RemoveKept before deleting it).
    void AddKept(cSimpleEffect* effect, float x, float y);
    void RemoveKept(cSimpleEffect* effect);
    // Once per update step: marks fade (per call), finished one-shot effects are deleted.
    void Update(float seconds);
    void RenderMarks();
    void RenderEffects();
    // Forgets the marks, deletes the one-shot effects and lets go of the kept ones (a new
    // level).
    void Clear();

    int MarkCount() const { return int(marks.size()); }
    int OneShotCount() const { return int(oneShots.size()); }
    int KeptCount() const { return int(kept.size()); }

    std::vector<sMark> marks;
    std::vector<cSimpleEffect*> oneShots; // owned
    std::vector<cSimpleEffect*> kept;     // not owned
    CAnimState markPicture;
    float fadingSpeed = 0, startOpacity = 0;
};

struct sEffectCatalogue {
    CAnimState heel, destPoint, cross;
    cArchimedesEffect* bonusAppear = nullptr;
    cSpreadEffect* path = nullptr;
    cIdeaEffect* danger = nullptr;
    cIdeaEffect* confusion = nullptr;
    cSimpleEffect* secretFound = nullptr;
    cWaveEffect* gift = nullptr;
    cJumpingEffect* secretFoundStar = nullptr;
    cMultiEffect* sledgeDisappear = nullptr;
    cBezierEffect* sledgeFly = nullptr;
    cMultiEffect* roomItemAppear = nullptr;
    cSnow* snow = nullptr;
    cWaveEffect* loseWave = nullptr;
    cMultiEffect* rocketDeer = nullptr;
    cSpreadEffect* houseAppear = nullptr;
    cFadingObjectsManager* fadingMarks = nullptr;
};

// Reads every named effect from the file (once; a second call does nothing until
// fxCatalogueFree). Entries whose sections are missing stay harmless: they draw nothing.
void fxCatalogueBuild(const char* file = kEffectsFile);
void fxCatalogueFree();
bool fxCatalogueBuilt();
// The catalogue; before it is built every prototype exists unloaded (draws nothing), so
// the accessors never give null.
sEffectCatalogue& fxCatalogue();
cFadingObjectsManager& fxFadingMarks();
// The names of the catalogue's entries: its three pictures, its effects and marks.
const std::vector<const char*>& fxCatalogueNames();
// Whether the name is one of them (any case).
bool fxIsCatalogueName(const char* name);
// The prototype of a section name of the catalogue (any case), or null.
cSimpleEffect* fxPrototype(const char* section);

// A copy of a prototype, owned by the caller; null for null.
template <class T> T* fxCopy(const T* prototype) { return prototype ? static_cast<T*>(prototype->Clone()) : nullptr; }

// Whether effects are shown at all (footprints, one-shot and kept effects); on by default.
bool fxEffectsOn();
void fxSetEffectsOn(bool on);

} // namespace FxManager
