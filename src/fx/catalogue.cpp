#include "fx/catalogue.h"

#include "files/ini.h"
#include "graphics/sprite.h"
#include "platform/fs.h"

#include <cmath>
#include <iterator>
#include <string>

namespace FxManager {

namespace {

sEffectCatalogue g_catalogue;
bool g_built = false;
bool g_effectsOn = true;
// Alpha is already 0 at this opacity (0.00001 x 255 = 0.00255), so a mark removed here had faded
// out.
constexpr float kGoneOpacity = 1e-5f;

void makeEntries(sEffectCatalogue& c) {
    // bonusAppear is assigned first and stands for the whole set: once it is non-null, nothing is
    // created again. A new effect prototype also needs its row in prototypeOf and its name in the
    // lists of fxCatalogueBuild and fxCatalogueFree.
    if (c.bonusAppear)
        return;
    c.bonusAppear = new cArchimedesEffect;
    c.path = new cSpreadEffect;
    c.danger = new cIdeaEffect;
    c.confusion = new cIdeaEffect;
    c.secretFound = new cSimpleEffect;
    c.gift = new cWaveEffect;
    c.secretFoundStar = new cJumpingEffect;
    c.sledgeDisappear = new cMultiEffect;
    c.sledgeFly = new cBezierEffect;
    c.roomItemAppear = new cMultiEffect;
    c.snow = new cSnow;
    c.loseWave = new cWaveEffect;
    c.rocketDeer = new cMultiEffect;
    c.houseAppear = new cSpreadEffect;
    c.fadingMarks = new cFadingObjectsManager;
}

cSimpleEffect* prototypeOf(sEffectCatalogue& c, const char* section) {
    struct {
        const char* name;
        cSimpleEffect* effect;
    } const table[] = {
        {"BonusAppear", c.bonusAppear},
        {"Path", c.path},
        {"Danger", c.danger},
        {"Confusion", c.confusion},
        {"SecretFound", c.secretFound},
        {"Gift", c.gift},
        {"SecretFoundStar", c.secretFoundStar},
        {"SledgeDisappear", c.sledgeDisappear},
        {"SledgeFly", c.sledgeFly},
        {"RoomItemAppear", c.roomItemAppear},
        {"snow", c.snow},
        {"LoseWave", c.loseWave},
        {"RocketDeer", c.rocketDeer},
        {"HouseAppear", c.houseAppear},
    };
    for (const auto& e : table)
        if (plat::equalsNoCase(e.name, section))
            return e.effect;
    // fxCatalogueBuild relies on this null to tell "FootPrint", which has no prototype, from the
    // effect sections.
    return nullptr;
}

// The effects and marks of the catalogue, in the order they are read.
const char* const kEffectSections[] = {"BonusAppear",     "FootPrint",   "Path",           "Danger",
                                       "Confusion",       "SecretFound", "Gift",           "SecretFoundStar",
                                       "SledgeDisappear", "SledgeFly",   "RoomItemAppear", "snow",
                                       "LoseWave",        "RocketDeer",  "HouseAppear"};

CAnimState pictureRecord(const char* file, const char* section) {
    CAnimState state;
    state.sprite = GetSprite(iniGetString(file, section, "sprite", ""));
    return state;
}

// Clamps before converting: 0.5 gives 127, 1 and above give 255, a negative opacity or NaN gives
// 0.
int alphaOf(float opacity) {
    float a = opacity * 255;
    return a > 0 ? (a < 255 ? int(a) : 255) : 0;
}

} // namespace

// --- the catalogue -------------------------------------------------------------------------

const std::vector<const char*>& fxCatalogueNames() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> all = {"Heel", "DestPoint", "Cross"};
        all.insert(all.end(), std::begin(kEffectSections), std::end(kEffectSections));
        return all;
    }();
    return names;
}

bool fxIsCatalogueName(const char* name) {
    for (const char* known : fxCatalogueNames())
        if (name && plat::equalsNoCase(known, name))
            return true;
    return false;
}

sEffectCatalogue& fxCatalogue() {
    makeEntries(g_catalogue);
    return g_catalogue;
}

cFadingObjectsManager& fxFadingMarks() { return *fxCatalogue().fadingMarks; }

bool fxCatalogueBuilt() { return g_built; }

void fxCatalogueBuild(const char* file) {
    if (g_built)
        return;
    sEffectCatalogue& c = fxCatalogue();
    c.heel = pictureRecord(file, "Heel");
    c.destPoint = pictureRecord(file, "DestPoint");
    c.cross = pictureRecord(file, "Cross");
    for (const char* section : kEffectSections) {
        if (cSimpleEffect* e = prototypeOf(c, section))
            e->Load(file, section);
        else
            c.fadingMarks->LoadSettings(file, section);
    }
    g_built = true;
}

void fxCatalogueFree() {
    // Taken directly, as fxCatalogue() would create a missing set just to have it deleted.
    sEffectCatalogue& c = g_catalogue;
    if (!c.bonusAppear)
        return;
    delete c.fadingMarks; // first: its one-shot effects draw with the prototypes' sprites
    for (const char* section :
         {"BonusAppear", "Path", "Danger", "Confusion", "SecretFound", "Gift", "SecretFoundStar", "SledgeDisappear",
          "SledgeFly", "RoomItemAppear", "snow", "LoseWave", "RocketDeer", "HouseAppear"})
        delete prototypeOf(c, section);
    for (CAnimState* record : {&c.heel, &c.destPoint, &c.cross})
        Release(record->sprite);
    // Nulls the pointers so that the next fxCatalogue() creates a fresh set; otherwise makeEntries
    // would take the deleted ones for live.
    c = sEffectCatalogue();
    g_built = false;
}

cSimpleEffect* fxPrototype(const char* section) { return section ? prototypeOf(fxCatalogue(), section) : nullptr; }

bool fxEffectsOn() { return g_effectsOn; }
// Only stores the choice: the manager's methods below do not read it, so a caller that must
// respect it has to ask fxEffectsOn.
void fxSetEffectsOn(bool on) { g_effectsOn = on; }

// --- the fading-marks manager --------------------------------------------------------------

cFadingObjectsManager::~cFadingObjectsManager() {
    Clear();
    Release(markPicture.sprite);
}

void cFadingObjectsManager::LoadSettings(const char* file, const char* section) {
    Release(markPicture.sprite);
    markPicture = pictureRecord(file, section);
    // When the keys are absent both values are 0, and a new mark then goes at the first Update.
    fadingSpeed = iniGetFloat(file, section, "fadingSpeed", 0);
    startOpacity = iniGetFloat(file, section, "startOpacity", 0);
}

void cFadingObjectsManager::AddMark(float x, float y, int mirror, float rotation) {
    // The capacity is 0 only before the first mark, since erasing and clearing keep the storage,
    // so this runs once.
    if (marks.capacity() == 0)
        marks.reserve(50); // a level's worth of marks without growing
    marks.push_back({x, y, rotation, startOpacity, mirror});
}

void cFadingObjectsManager::AddGift(float x, float y, const CAnimState& animation) {
    cWaveEffect* wave = fxCopy(fxCatalogue().gift);
    // Has to come before Start: it replaces the whole animation state, timer included, and Start
    // then restarts that timer. The sprite must stay loaded until the wave is done.
    wave->SetAnimation(animation);
    oneShots.push_back(wave);
    wave->Start(x, y);
}

void cFadingObjectsManager::AddStar(float x, float y) {
    cJumpingEffect* star = fxCopy(fxCatalogue().secretFoundStar);
    oneShots.push_back(star);
    star->Start(x, y);
}

void cFadingObjectsManager::AddKept(cSimpleEffect* effect, float x, float y) {
    if (!effect)
        return;
    kept.push_back(effect);
    effect->Start(x, y);
}

// Takes out the first match only, so each AddKept needs its own removal. An effect that is not in
// the list changes nothing, and the effect itself is not deleted.
void cFadingObjectsManager::RemoveKept(cSimpleEffect* effect) {
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i] == effect) {
            kept.erase(kept.begin() + long(i));
            return;
        }
}

void cFadingObjectsManager::Update(float seconds) {
    // The index moves on only when nothing was erased, because erasing shifts the next mark into
    // the current place.
    for (size_t i = 0; i < marks.size();) {
        marks[i].opacity -= fadingSpeed; // per call, whatever the step's length
        // A hair above 0 counts as gone: 1 - 100 x 0.01 is not quite 0 in floats.
        if (marks[i].opacity <= kGoneOpacity)
            marks.erase(marks.begin() + long(i));
        else
            ++i;
    }
    for (size_t i = 0; i < oneShots.size();) {
        if (oneShots[i]->Advance(seconds)) {
            delete oneShots[i];
            oneShots.erase(oneShots.begin() + long(i));
        } else {
            ++i;
        }
    }
    // The result is ignored: a finished kept effect stays in the list until RemoveKept or Clear.
    for (cSimpleEffect* e : kept)
        e->Advance(seconds);
}

void cFadingObjectsManager::RenderMarks() {
    for (const sMark& m : marks)
        DrawAnimRotated(m.x, m.y, 0.5f, 0.5f * float(m.mirror), alphaOf(m.opacity), markPicture, m.rotation);
}

void cFadingObjectsManager::RenderEffects() {
    for (cSimpleEffect* e : oneShots)
        e->Render();
    for (cSimpleEffect* e : kept)
        e->Render();
}

void cFadingObjectsManager::Clear() {
    marks.clear();
    for (cSimpleEffect* e : oneShots)
        delete e;
    oneShots.clear();
    // Only the pointers go, as the callers own these effects; one that should go on playing has to
    // be added again.
    kept.clear();
}

} // namespace FxManager
