#pragma once
// One running copy per player and window name. A second copy asks the first to come to
// the front and then ends without touching anything.
#include <string>

namespace plat {

// True when this process is now the only copy for `name`. False when another copy runs;
// that copy has then been asked to raise its window.
bool instanceClaim(const std::string& name);
// Polled by the message pump: true once for each raise request that arrived.
bool instanceRaiseRequested();
void instanceRelease();

} // namespace plat
