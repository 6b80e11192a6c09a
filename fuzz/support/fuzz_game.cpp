#include "fuzz_game.h"

#include "anim/animations.h"
#include "files/file.h"
#include "files/ini.h"
#include "fx/catalogue.h"
#include "graphics/device.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "platform/fs.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// At the end of the run the harness gives back everything the targets made and kept (the
// device, the effect catalogue, registered pictures and fonts), so that a leak the
// sanitizer reports at exit is a real one. Each part is registered once what it gives back
// exists, so that it runs before that is destroyed.
void giveBackPictures() {
    FxManager::fxCatalogueFree();
    iniReleaseAll();
    grSprites().DeleteAll();
    grPages().DeleteAll();
}

void stopDrawing() {
    FxManager::fxCatalogueFree();
    grDone();
    plat::destroyMainWindow();
    plat::videoDone();
}

std::filesystem::path g_memoryFolder;

void leaveMemoryFolder() {
    std::error_code ec;
    std::filesystem::current_path(g_memoryFolder.parent_path(), ec);
    std::filesystem::remove_all(g_memoryFolder, ec); // links are removed, never followed
}

// Folders of runs that ended without their exit handlers (a crash, a kill) are removed by
// the next run: their names hold the process id.
void removeLeftFolders() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tt-fuzz-", 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + 8, nullptr, 10);
        if (pid > 0 && !fs::exists("/proc/" + std::to_string(pid), ec))
            fs::remove_all(entry.path(), ec);
    }
}

size_t g_defaultMaxLength = 0;

// The command line with every relative path made absolute from `here` when it is given (the
// fuzzer reads its corpus folders after this, from the memory folder), crash inputs kept in
// `here` unless the command line says where, and the target's length limit unless the
// command line sets one.
void rewriteArguments(int* argc, char*** argv, const std::string& here) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    bool artifacts = false, maxLength = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        size_t path = 0; // where a path starts in the argument
        if (arg[0] == '-') {
            path = arg.find('=');
            const bool names = arg.rfind("-artifact_prefix=", 0) == 0 || arg.rfind("-exact_artifact_path=", 0) == 0 ||
                               arg.rfind("-dict=", 0) == 0;
            path = names ? path + 1 : std::string::npos;
        } else if (i == 0) {
            path = std::string::npos; // the fuzzer wants its own name as it was given
        }
        if (!here.empty() && path != std::string::npos && path < arg.size() && arg[path] != '/')
            arg.insert(path, here + "/");
        artifacts = artifacts || arg.rfind("-artifact_prefix=", 0) == 0;
        maxLength = maxLength || arg.rfind("-max_len=", 0) == 0;
        args.push_back(arg);
    }
    if (!artifacts && !here.empty())
        args.push_back("-artifact_prefix=" + here + "/");
    if (!maxLength && g_defaultMaxLength)
        args.push_back("-max_len=" + std::to_string(g_defaultMaxLength));
    pointers.push_back((*argv)[0]);
    for (size_t i = 1; i < args.size(); ++i)
        pointers.push_back(args[i].data());
    pointers.push_back(nullptr);
    *argc = int(args.size());
    *argv = pointers.data();
}

// The files a target writes go to a folder in memory (/dev/shm) when there is one: on the
// build folder's disk, making and renaming a file for every input cost more than the input
// itself (the filesystem looks for a free inode among the ones just deleted). The folder
// holds links to the game folder's data entries; it is removed at exit. The command line's
// paths are still taken from the game folder, and crash inputs land there.
// TT_FUZZ_IN_PLACE=1 keeps the writes in the game folder (for -jobs, whose logs go to the
// current folder).
// Answers the game folder it left, or "" when it stayed.
std::string enterMemoryFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (std::getenv("TT_FUZZ_IN_PLACE") || !fs::is_directory("/dev/shm", ec) || !fs::is_directory("data", ec))
        return "";
    removeLeftFolders();
    std::string pattern = "/dev/shm/tt-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return "";
    const fs::path folder = pattern;
    fs::create_directory(folder / "data", ec);
    for (const auto& entry : fs::directory_iterator("data", ec))
        fs::create_symlink(fs::canonical(entry.path(), ec), folder / "data" / entry.path().filename(), ec);
    for (const char* file : {"game.ini"})
        if (fs::is_regular_file(file, ec))
            fs::copy_file(file, folder / file, ec);
    const std::string here = fs::current_path(ec).string();
    fs::current_path(folder, ec);
    if (ec)
        return "";
    g_memoryFolder = folder;
    std::atexit(leaveMemoryFolder);
    return here;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FxManager::fxCatalogue();
    grSprites();
    grPages();
    std::atexit(giveBackPictures);
    plat::setWriteSync(false);
    setenv("PLAT_MSGBOX", "stderr", 0);
    setenv("PLAT_CRASH", "off", 0);
    if (!plat::isFile("data/animations.xml"))
        std::fprintf(stderr, "fuzz: no data/animations.xml in the current folder; run from the game folder that "
                             "ctest prepares (build-asan/fuzz-work/<target>) to reach the shipped data\n");
    rewriteArguments(argc, argv, enterMemoryFolder());
    return 0;
}

namespace fuzz {

void startDrawing() {
    static bool started = [] {
        // A window of SDL's dummy driver has no OpenGL: the device takes the null backend,
        // which keeps textures in memory and draws nothing, quickly.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("PLAT_GPU", "null", 1);
        plat::WindowDesc window;
        window.title = "fuzz";
        window.clientWidth = 640;
        window.clientHeight = 480;
        if (!plat::videoInit() || !plat::createMainWindow(window) || grInit(640, 480, 32, 0) != 0)
            std::abort();
        LoadAnimations();
        std::atexit(stopDrawing);
        return true;
    }();
    (void)started;
}

void keepShippedPictures() {
    static std::set<CSprite*> kept;
    // What each place of the registry held when it was last looked at: a picture there that
    // is still the same was kept or is not a shipped one. Targets call this for every part
    // of every input, and most places hold the pictures kept long ago.
    static std::vector<void*> looked;
    auto& sprites = grSprites();
    looked.resize(size_t(sprites.Capacity()), nullptr);
    for (int i = 0; i < sprites.Capacity(); ++i) {
        void* item = sprites.At(i);
        if (!item || looked[size_t(i)] == item)
            continue;
        looked[size_t(i)] = item;
        auto* s = dynamic_cast<CSprite*>(sprites.At(i));
        if (!s || kept.count(s))
            continue;
        std::string_view picture = s->picture;
        bool shipped = picture.size() > 5 && plat::equalsNoCase(picture.substr(0, 4), "data") &&
                       (picture[4] == '/' || picture[4] == '\\') && plat::isFile(std::string(picture));
        if (shipped) {
            kept.insert(s);
            AddRef(s);
        }
    }
}

Halves splitInput(const uint8_t* data, size_t size) {
    Halves h;
    // Too short to hold a cut: the bytes go whole into first.
    if (size < 2) {
        h.first.assign(reinterpret_cast<const char*>(data), size);
        return h;
    }
    size_t rest = size - 2;
    // The + 1 lets either half be empty. Bytes 5 and 1 give 261; with rest 10, 261 % 11 = 8, so
    // the halves get 8 and 2 bytes.
    size_t cut = rest ? (size_t(data[0]) | size_t(data[1]) << 8) % (rest + 1) : 0;
    h.first.assign(reinterpret_cast<const char*>(data + 2), cut);
    h.second.assign(reinterpret_cast<const char*>(data + 2 + cut), rest - cut);
    return h;
}

bool defaultMaxLength(size_t bytes) {
    g_defaultMaxLength = bytes;
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return fileWriteAll(path.c_str(), bytes.data(), bytes.size());
}

} // namespace fuzz
