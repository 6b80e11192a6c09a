#pragma once
// The rules the effect kinds put on their sections of the effects file, beyond the files
// and names they refer to (which the main pass follows): an emitter needs its settings file
// and sane settings in it, a wave must be able to reach its end, a star must have hops to
// travel, snow must start above the screen.
#include <string>
#include <vector>

namespace datacheck {

struct sEffectFinding {
    std::string at;   // "file [section] key"
    std::string what; // the problem
};

// Checks the named effects of the file (the game's catalogue) and their sub-sections.
// references counts what was looked at.
std::vector<sEffectFinding> checkEffectKinds(const std::string& file, int* references);

} // namespace datacheck
