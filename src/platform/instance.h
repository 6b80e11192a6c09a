#pragma once
// One running copy per user, window name and player-data folder. A second copy on the same
// player data asks the first to come to the front and then ends without touching anything;
// a copy with a player-data folder of its own (a test, a preview) is a copy of its own.
#include <string>

namespace plat {

// True when this process is now the only copy for `name` on that player data. False when another copy runs;
// that copy has then been asked to raise its window. Only a process of the same user counts:
// when another user's process holds the name this copy runs, and `why` (when given) says so.
bool instanceClaim(const std::string& name, const std::string& playerDataFolder, std::string* why = nullptr);
// Polled by the message pump: true once for each raise request that arrived (calls of other
// users are hung up on and ignored).
bool instanceRaiseRequested();
void instanceRelease();
// True when a copy of this user holds `name` on that player data (tests wait for a started game with it;
// the copy takes the question as a request to come to the front).
bool instanceRunning(const std::string& name, const std::string& playerDataFolder);

} // namespace plat
