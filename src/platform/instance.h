#pragma once
// One running copy per user, window name and player-data folder. A second copy on the same
// player data asks the first to come to the front and then ends without touching anything;
// a copy with a player-data folder of its own (a test, a preview) is a copy of its own.
#include <string>

namespace plat {

// True when this process is now the only copy for `name` on that player data. False when another copy runs;
// that copy has then been asked to raise its window.
bool instanceClaim(const std::string& name, const std::string& playerDataFolder);
// Polled by the message pump: true once for each raise request that arrived.
bool instanceRaiseRequested();
void instanceRelease();
// True when a copy holds `name` on that player data (tests wait for a started game with it;
// the copy takes the question as a request to come to the front).
bool instanceRunning(const std::string& name, const std::string& playerDataFolder);

} // namespace plat
