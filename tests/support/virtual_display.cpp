#include "support/virtual_display.h"

#include "support/game_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tt::test {

// The server writes its display number into a file of the scratch folder.
VirtualDisplay::VirtualDisplay(const char* screen) {
    const std::string numberFile = folder_.file("display");
    pid_ = fork();
    if (pid_ == 0) {
        int fd = open(numberFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string fdText = std::to_string(fd);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int waited = 0; pid_ > 0 && waited < 10000; waited += 20) {
        std::string number = readFile(numberFile);
        if (number.find('\n') != std::string::npos) {
            name_ = ":" + number.substr(0, number.find('\n'));
            return;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) { // it could not start
            pid_ = -1;
            return;
        }
        usleep(20 * 1000);
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

} // namespace tt::test
