#pragma once
// A won level's run, kept so that it can be watched again: the seeds the level started
// from and the input that reached it, each at the 25 ms play step at which it arrived.
// Played back on the same version and data, the level runs exactly as it ran. The file is
// plain text (docs/REPLAYS.md); one per player and level is kept in the player-data
// folder's "replays" folder, replaced only by a better run.
#include <cstdint>
#include <string>
#include <vector>

namespace Game {

struct sReplayEvent {
    enum Kind { Move, Down, Up, RightDown, Pause, Resume, Speed, Win } kind = Move;
    int step = 0;     // play steps run before it arrived
    int x = 0, y = 0; // the mouse, or for Speed the factor (1 or 2) in x
    bool operator==(const sReplayEvent&) const = default;
};

struct sReplay {
    std::string version; // the game's version
    std::string data;    // the fingerprint of the data that shapes the level
    int level = 0;
    uint32_t loadSeed = 0; // the game's generator as the level was laid out
    uint32_t playSeed = 0; // the game's and the particles' generators as play began
    int score = 0;
    int steps = 0; // play steps from the start of play to the end of the recording
    std::vector<sReplayEvent> events;
    bool operator==(const sReplay&) const = default;
};

// The largest replay file read (a level of an hour's play is far below it).
constexpr size_t kReplayMaxBytes = size_t(8) << 20;

std::string replayFormat(const sReplay& replay);
// False with a reason when the text is not a whole replay.
bool replayParse(const std::string& text, sReplay* out, std::string* why);
bool replayLoad(const std::string& path, sReplay* out, std::string* why);

// The running game's version and the fingerprint of its data for a level: a hash of the
// level file, data/balance.ini and data/test.ini.
const char* replayGameVersion();
std::string replayDataFingerprint(int level);
// Empty when the replay can be watched on this game; otherwise the player's message, from
// data/menu/interface.ini ([ReplayMessages]).
std::string replayMismatch(const sReplay& replay);
// The title of the message box that tells it.
std::string replayMessageTitle();
// The player's message for a file that cannot be read.
std::string replayDamagedMessage(const std::string& why);

// The runs of a level pack's levels are kept apart from the game's own levels' (whose numbers
// they share): in "replays/pack-<id>/" while the pack of that id is played; "" goes back.
void replayUsePack(const std::string& id);
// "<player-data>/replays/<player>-level<N>.txt" (or the pack's folder in place of "replays").
std::string replayFileFor(const char* playerName, int level);
// The file to watch for a level: the player's own kept run, else the best-scored file of
// that level dropped into the replays folder; empty when there is none.
std::string replayFileToWatch(const char* playerName, int level);
// Writes the replay unless the file there holds a watchable run scored at least as high.
bool replayKeepIfBetter(const sReplay& replay, const std::string& path);

} // namespace Game
