#pragma once
// Runs the real game executable in a scratch game folder with its own player-data home,
// capturing what it prints. For whole-program tests. Every GameFolder's runs keep their player
// data in that folder (HOME points into it), so runs of two tests, or of two test runs on one
// machine, never share a player-data folder, whatever window names they use; runs of one
// GameFolder share theirs, as one player's runs of the game do.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/scratch.h"

#include <sys/types.h>

namespace tt::test {

struct RunResult {
    int exitCode = -1; // -1: killed by a signal or did not start
    std::string output;
};

class GameFolder {
public:
    GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    const std::string& path() const { return root_.path(); }
    std::string dataHome() const { return root_.path() + "/home/.local/share"; }
    void writeGameIni(const std::string& text) const;
    void writeFile(const std::string& relative, const std::string& bytes) const;
    // Copies the repository's data/ folder into the game folder.
    void copyShippedData() const;

    RunResult run(const std::vector<std::string>& args, int timeoutSeconds = 120) const;
    pid_t start(const std::vector<std::string>& args) const;
    int wait(pid_t pid, int timeoutSeconds = 60) const;

    bool playerFolderExists(const std::string& folder) const;
    bool playerFileExists(const std::string& folder, const std::string& file) const;
    std::string readPlayerFile(const std::string& folder, const std::string& file) const;
    bool waitForPlayerFolder(const std::string& folder, std::chrono::seconds limit) const;
    // Waits until a running copy of the game named `windowName`, on this folder's player
    // data, answers as the one copy.
    bool waitForRunningCopy(const std::string& windowName, std::chrono::seconds limit) const;

private:
    ScratchFolder root_{"game"};
};

std::string readFile(const std::string& path);
// The game executable the runs start ($TT_GAME, else the build's).
std::string gameExecutablePath();

} // namespace tt::test
