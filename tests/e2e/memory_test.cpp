// The game's memory stays flat while it runs headless: nothing piles up frame after frame
// (a swap that never waits once let queued frames take 1.5 GB in 2,000 frames).
#include "support/game_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TT_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using tt::test::GameFolder;

// Under AddressSanitizer freed memory waits in a quarantine of up to 256 MB before it is used
// again, and a long run fills it with the GL driver's short-lived allocations; the game's own
// growth is measured without it.
void withoutQuarantine() {
#ifdef TT_ADDRESS_SANITIZER
    const char* options = std::getenv("ASAN_OPTIONS");
    if (options && std::strstr(options, "quarantine_size_mb=0"))
        return;
    std::string value = options && *options ? std::string(options) + ":" : std::string();
    setenv("ASAN_OPTIONS", (value + "quarantine_size_mb=0").c_str(), 1);
#endif
}

struct PreviewRun {
    int exitCode = -1;
    long maxRssKb = 0;
    bool drew = false; // its last frame's screenshot shows something
};

// The kit preview for `frames` frames: its exit code and its largest resident size.
PreviewRun preview(int frames) {
    withoutQuarantine();
    GameFolder game;
    game.copyShippedData();
    game.writeGameIni("[main]\r\nname=Memory " + std::to_string(frames) + " " + std::to_string(getpid()) +
                      "\r\nxs=1024\r\nys=768\r\n");
    std::string shot = game.path() + "/last.png";
    pid_t pid = game.start({"--layout-preview", "data/menu/kit.ini", "--frames", std::to_string(frames), "--screenshot",
                            std::to_string(frames - 1) + ":" + shot});
    PreviewRun run;
    int status = 0;
    rusage usage{};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (;;) {
        pid_t r = wait4(pid, &status, WNOHANG, &usage);
        if (r == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.maxRssKb = usage.ru_maxrss;
    tt::test::Picture p = tt::test::loadPng(shot);
    for (uint32_t px : p.pixels)
        run.drew = run.drew || (px & 0xFFFFFF) != 0;
    return run;
}

TEST(Memory, HeadlessPreviewStaysFlatOverAThousandFrames) {
    PreviewRun brief = preview(10), lasting = preview(1000);
    ASSERT_EQ(brief.exitCode, 0);
    ASSERT_EQ(lasting.exitCode, 0);
    EXPECT_TRUE(brief.drew && lasting.drew) << "the previews drew nothing";
    ASSERT_GT(brief.maxRssKb, 0);
    EXPECT_LE(double(lasting.maxRssKb), 1.3 * double(brief.maxRssKb))
        << "resident after 10 frames " << brief.maxRssKb << " KB, after 1000 frames " << lasting.maxRssKb << " KB";
}

} // namespace
