#pragma once
// "Check it": the autoplayer plays the level over many seeds at full speed, in copies of the
// game run headless beside the editor (a few at a time), and the plays are summed up as the
// level report does: won, lost, and the difficulty figure with its standard error.
#include <string>
#include <vector>

namespace Editor {

// One play, as the autoplayer's report line tells it.
struct sCheckPlay {
    bool won = false;
    double seconds = 0;
    int closest = -1; // px; -1 when no two elves were ever in play at once
    int corrections = 0;
    int paths = 0;
};
// Reads "autoplay: level N won after T s; closest approach D px; corrections C; paths P; ...";
// false for any other text.
bool checkParseReport(const std::string& line, sCheckPlay* play);
// 50 for a loss + 5 a correction + 1000 / the closest approach + the strokes a minute / 2.
double checkDifficulty(const sCheckPlay& play);

struct sCheckSummary {
    int plays = 0, won = 0, lost = 0, failed = 0; // failed: a copy that gave no report
    double difficulty = 0, error = 0;             // the mean figure and its standard error
};
sCheckSummary checkSummarise(const std::vector<sCheckPlay>& plays, int failed);

class cLevelCheck {
public:
    static constexpr int kSeeds = 16;
    static constexpr int kAtOnce = 4;

    cLevelCheck() = default;
    cLevelCheck(const cLevelCheck&) = delete;
    cLevelCheck& operator=(const cLevelCheck&) = delete;
    ~cLevelCheck();

    // Starts the plays of the level file (seeds 1 to `seeds`) with the game's executable;
    // false when there is no executable or no scratch folder.
    bool Start(const std::string& executable, const std::string& levelFile, int seeds = kSeeds);
    // Starts more plays as earlier ones end and reads the ended ones; never waits.
    void Poll();
    void Stop();
    bool Running() const { return !seedsLeft_.empty() || !running_.empty(); }
    int Done() const { return int(plays_.size()) + failed_; }
    sCheckSummary Summary() const { return checkSummarise(plays_, failed_); }

private:
    struct sRun {
        int pid, seed;
        std::string output;
    };
    std::string executable_, levelFile_, folder_;
    std::vector<int> seedsLeft_;
    std::vector<sRun> running_;
    std::vector<sCheckPlay> plays_;
    int failed_ = 0;
};

} // namespace Editor
