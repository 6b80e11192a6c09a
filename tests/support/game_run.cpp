#include "support/game_run.h"

#include "app/app_state.h"
#include "platform/instance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tt::test {

namespace {

std::string gameExecutable() {
    const char* exe = std::getenv("TT_GAME");
    return exe ? exe : TT_GAME_PATH;
}

// Runs in the forked child and does not return: it becomes the game or leaves through _exit, which
// skips the exit handlers and buffered output copied from the test process. A folder that cannot
// be entered shows up as exit code 126, a failed exec as 127.
void childExec(const std::string& root, const std::string& out, const std::vector<std::string>& args) {
    if (chdir(root.c_str()) != 0)
        _exit(126);
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        // Both streams share one open file and so one write position; their output follows on
        // instead of overwriting each other.
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    std::string home = root + "/home";
    setenv("HOME", home.c_str(), 1);
    // An inherited XDG_DATA_HOME would take precedence over HOME/.local/share and lead the player
    // data out of the scratch folder.
    unsetenv("XDG_DATA_HOME");
    std::string exe = gameExecutable();
    // The array only borrows its pointers, so exe and args must stay alive until execv, which also
    // needs the closing null.
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
}

} // namespace

std::string gameExecutablePath() { return gameExecutable(); }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

GameFolder::GameFolder() { mkdir(root_.file("home").c_str(), 0700); }

void GameFolder::writeGameIni(const std::string& text) const { writeFile("game.ini", text); }

void GameFolder::writeFile(const std::string& relative, const std::string& bytes) const {
    root_.write(relative, bytes);
}

void GameFolder::copyShippedData() const { std::system(("cp -r '" TT_SOURCE_DIR "/data' '" + path() + "/'").c_str()); }

// Output goes to output.txt, apart from the run-output.txt of run(), so a copy left running and a
// second one run to its end keep separate files. Another start() truncates the first one's output.
pid_t GameFolder::start(const std::vector<std::string>& args) const {
    pid_t pid = fork();
    if (pid == 0)
        childExec(path(), root_.file("output.txt"), args);
    return pid;
}

int GameFolder::wait(pid_t pid, int timeoutSeconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        // WNOHANG keeps the wait from blocking, so the deadline is looked at about every 20 ms.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be collected, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An exit with 3 gives 3; death by a signal gives -1, as the timeout does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RunResult GameFolder::run(const std::vector<std::string>& args, int timeoutSeconds) const {
    std::string out = root_.file("run-output.txt");
    pid_t pid = fork();
    if (pid == 0)
        childExec(path(), out, args);
    RunResult r;
    r.exitCode = wait(pid, timeoutSeconds);
    // Read only after the child has ended or been killed, so its own writes are complete.
    r.output = readFile(out);
    return r;
}

bool GameFolder::playerFolderExists(const std::string& folder) const {
    struct stat st;
    return stat((dataHome() + "/" + folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool GameFolder::playerFileExists(const std::string& folder, const std::string& file) const {
    struct stat st;
    return stat((dataHome() + "/" + folder + "/" + file).c_str(), &st) == 0;
}

std::string GameFolder::readPlayerFile(const std::string& folder, const std::string& file) const {
    return readFile(dataHome() + "/" + folder + "/" + file);
}

bool GameFolder::waitForPlayerFolder(const std::string& folder, std::chrono::seconds limit) const {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (playerFolderExists(folder))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace tt::test

namespace tt::test {

bool GameFolder::waitForRunningCopy(const std::string& windowName, std::chrono::seconds limit) const {
    // The instance check needs the full folder path, so the window name is first turned into its
    // folder name.
    const std::string folder = dataHome() + "/" + playerFolderName(windowName);
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (plat::instanceRunning(windowName, folder))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace tt::test
