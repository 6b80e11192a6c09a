// Effect files: the first byte chooses what the rest is. Even: a particle settings file,
// read by an emitter that is then fired and run. Odd: an effects.ini, from which every
// kind of effect is read out of the sections the catalogue names and run for a while. A
// short or garbage file must give a stopped, harmless effect, never a crash or a hang.
#include "files/ini.h"
#include "fx/catalogue.h"
#include "fx/random.h"
#include "platform/fs.h"
#include "support/fuzz_game.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

using namespace FxManager;

namespace {

std::string scratch() {
    char tmpl[] = "/tmp/tt-fuzz-fx-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0)
        close(fd);
    return tmpl;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// Runs an effect for two seconds, drawing nothing (there is no device): a few 25 ms steps,
// then steps of 100 ms (each step costs a pass over the particles, whatever its length).
void exercise(cSimpleEffect& e) {
    e.Start(512, 384);
    e.BoostEmission(2, 0.5f);
    e.BoostSize(2, 0.25f);
    for (int i = 0; i < 24; ++i) {
        e.Advance(i < 4 ? 0.025f : 0.095f);
        if (e.emitter && (e.emitter->alive < 0 || e.emitter->alive > cParticleEmitter::kMaxParticles))
            std::abort();
    }
    e.MoveTo(100, 100);
    e.Advance(0.025f);
    e.Render();
    std::unique_ptr<cSimpleEffect> copy(e.Clone());
    copy->Start(10, 10);
    copy->Advance(0.025f);
    e.Stop(true);
    if (e.emitter && e.emitter->alive != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string settings = scratch(), ini = scratch();
    plat::setWriteSync(false);
    if (size == 0)
        return 0;
    particleRandom().Seed(1);
    if ((data[0] & 1) == 0) {
        writeFile(settings, data + 1, size - 1);
        cSimpleEffect e;
        e.emitter = new cParticleEmitter;
        bool taken = e.emitter->LoadSettings(settings.c_str());
        if (taken != (size - 1 == kParticleSettingsSize))
            std::abort();
        exercise(e);
        return 0;
    }
    writeFile(ini, data + 1, size - 1);
    iniReleaseAll();
    const char* sections[] = {
        "BonusAppear",     "Path",      "Danger",         "Confusion", "SecretFound", "Gift",       "SecretFoundStar",
        "SledgeDisappear", "SledgeFly", "RoomItemAppear", "snow",      "LoseWave",    "RocketDeer", "HouseAppear"};
    for (const char* section : sections) {
        std::unique_ptr<cSimpleEffect> e(fxPrototype(section)->Clone()); // the kind the catalogue makes
        e->Load(ini.c_str(), section);
        fuzz::keepShippedPictures(); // decoded once per process, not once per input
        exercise(*e);
    }
    cSnow snow;
    snow.Load(ini.c_str(), "snow");
    cSnowManager manager(&snow);
    manager.LoadSettings(ini.c_str());
    manager.Reset();
    for (int i = 0; i < 50; ++i)
        manager.Update(100);
    cFadingObjectsManager marks;
    marks.LoadSettings(ini.c_str(), "FootPrint");
    marks.AddMark(1, 2, 1, 0);
    for (int i = 0; i < 10; ++i)
        marks.Update(0.025f);
    return 0;
}
