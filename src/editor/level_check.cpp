#include "editor/level_check.h"

#include "platform/process.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Editor {

bool checkParseReport(const std::string& line, sCheckPlay* play) {
    const size_t at = line.find("autoplay: level ");
    if (at == std::string::npos)
        return false;
    int level = 0, closest = 0, corrections = 0, paths = 0;
    char outcome[16] = {};
    double seconds = 0;
    const char* text = line.c_str() + at;
    if (std::sscanf(text, "autoplay: level %d %15s", &level, outcome) != 2)
        return false;
    const size_t after = line.find(" after ", at);
    if (after == std::string::npos ||
        std::sscanf(line.c_str() + after, " after %lf s; closest approach %d px; corrections %d; paths %d", &seconds,
                    &closest, &corrections, &paths) != 4)
        return false;
    if (!std::isfinite(seconds) || seconds < 0)
        return false;
    play->won = std::string(outcome) == "won";
    play->seconds = seconds;
    play->closest = closest;
    play->corrections = corrections;
    play->paths = paths;
    return true;
}

double checkDifficulty(const sCheckPlay& play) {
    const double closest = play.closest < 0 ? 1000 : play.closest > 1 ? play.closest : 1;
    const double minutes = play.seconds / 60;
    const double perMinute = minutes > 0 ? play.paths / minutes : 0;
    return 50 * (play.won ? 0 : 1) + 5.0 * play.corrections + 1000 / closest + perMinute / 2;
}

sCheckSummary checkSummarise(const std::vector<sCheckPlay>& plays, int failed) {
    sCheckSummary s;
    s.plays = int(plays.size());
    s.failed = failed;
    double sum = 0, squares = 0;
    for (const sCheckPlay& p : plays) {
        s.won += p.won;
        s.lost += !p.won;
        const double d = checkDifficulty(p);
        sum += d;
        squares += d * d;
    }
    if (s.plays > 0) {
        s.difficulty = sum / s.plays;
        const double variance = s.plays > 1 ? (squares - sum * sum / s.plays) / (s.plays - 1) : 0;
        s.error = variance > 0 ? std::sqrt(variance / s.plays) : 0;
    }
    return s;
}

cLevelCheck::~cLevelCheck() { Stop(); }

bool cLevelCheck::Start(const std::string& executable, const std::string& levelFile, int seeds) {
    Stop();
    plays_.clear();
    failed_ = 0;
    if (executable.empty())
        return false;
    folder_ = plat::makeTemporaryFolder("tinsel-trails-check");
    if (folder_.empty())
        return false;
    executable_ = executable;
    levelFile_ = levelFile;
    for (int seed = seeds; seed >= 1; --seed)
        seedsLeft_.push_back(seed);
    Poll();
    return true;
}

void cLevelCheck::Poll() {
    for (size_t i = 0; i < running_.size();) {
        const int status = plat::pollProcess(running_[i].pid);
        if (status < 0) {
            ++i;
            continue;
        }
        std::ifstream in(running_[i].output);
        std::string line;
        sCheckPlay play;
        bool reported = false;
        while (!reported && std::getline(in, line))
            reported = checkParseReport(line, &play);
        if (reported)
            plays_.push_back(play);
        else
            ++failed_;
        running_.erase(running_.begin() + long(i));
    }
    while (!seedsLeft_.empty() && int(running_.size()) < kAtOnce) {
        const int seed = seedsLeft_.back();
        seedsLeft_.pop_back();
        const std::string home = folder_ + "/play" + std::to_string(seed);
        const std::string output = home + ".txt";
        const std::vector<std::string> args = {
            executable_,          "--level",           levelFile_, "--autoplay",    "--seed",
            std::to_string(seed), "--steps-per-frame", "8",        "--player-data", home};
        const int pid = plat::startProcess(
            args, {"PLAT_GPU=null", "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "PLAT_MSGBOX=stderr"},
            output);
        if (pid < 0)
            ++failed_;
        else
            running_.push_back({pid, seed, output});
    }
    if (!Running() && !folder_.empty()) {
        plat::removeFolderTree(folder_);
        folder_.clear();
    }
}

void cLevelCheck::Stop() {
    for (const sRun& run : running_)
        plat::stopProcess(run.pid);
    running_.clear();
    seedsLeft_.clear();
    if (!folder_.empty())
        plat::removeFolderTree(folder_);
    folder_.clear();
}

} // namespace Editor
