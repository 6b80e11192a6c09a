// datacheck: reads a game folder's data set as the game does and reports every file,
// section, key, animation, sound, effect, font glyph or object type that a reference names
// and the data set lacks.
#include "checker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* kUsage = "Usage: datacheck [--pack FILE] [--pack-folder DIR] [FOLDER]\n"
                     "  Checks the data set of the game folder FOLDER (default: the current folder): every\n"
                     "  picture, alpha picture, font and its glyphs, animation id, sound and music entry and\n"
                     "  file, effect, layout section and control, and level object the code or the data\n"
                     "  names. Prints one line per finding, \"file [section] key: what is wrong\", then a\n"
                     "  summary line. Exit status 0 when the data set is whole, 1 on any finding, 2 on a\n"
                     "  usage error.\n"
                     "  --pack FILE  read through this resource pack (default: the pack game.ini names)\n"
                     "  --pack-folder DIR\n"
                     "               check the level pack in folder DIR instead: its pack.ini and each of\n"
                     "               its levels, against the data set of FOLDER\n"
                     "  --help       this text\n";

} // namespace

int main(int argc, char** argv) {
    // A command-line tool: the warnings the game's readers show in a box (a catalogue that
    // cannot be read) become lines on standard error, beside the findings.
    setenv("PLAT_MSGBOX", "stderr", 0);
    datacheck::sOptions options;
    bool folderGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--pack" || arg == "--pack-folder") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "datacheck: %s needs a %s\n%s", arg.c_str(), arg == "--pack" ? "file" : "folder",
                             kUsage);
                return 2;
            }
            (arg == "--pack" ? options.pack : options.levelPack) = argv[++i];
            continue;
        }
        if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "datacheck: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        if (folderGiven) {
            std::fprintf(stderr, "datacheck: one game folder only\n%s", kUsage);
            return 2;
        }
        options.folder = arg;
        folderGiven = true;
    }
    return datacheck::checkGameFolder(options, stdout) == 0 ? 0 : 1;
}
