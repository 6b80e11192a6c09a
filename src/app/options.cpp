#include "app/options.h"

#include "files/file.h"
#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/level.h"
#include "platform/fs.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr int kExitBadCommandLine = 2;
constexpr size_t kHelpColumn = 22;

// A whole number in [minimum, maximum] into *out; otherwise what is wrong with the text.
std::string wholeNumber(const char* text, long long minimum, long long maximum, long long* out) {
    char* end = nullptr;
    const long long v = text && *text ? std::strtoll(text, &end, 10) : 0;
    if (!text || !*text || *end || v < minimum || v > maximum)
        return "'" + std::string(text ? text : "") + "' is not a whole number from " + std::to_string(minimum) +
               " to " + std::to_string(maximum);
    *out = v;
    return "";
}

// A level number; whether the level is there is checked with the game's files open.
std::string level(const char* text, int* out) {
    long long n = 0;
    std::string bad = wholeNumber(text, 1, 999, &n);
    *out = int(n);
    return bad;
}

// A value that means a level number rather than a file: digits only.
bool isNumber(const char* text) {
    if (!text || !*text)
        return false;
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

// Paths as the user meant them: the game changes folder later.
std::string fromHere(const char* path) { return path[0] == '/' ? path : plat::currentDirectory() + "/" + path; }

std::string nonEmpty(const char* text) { return text && *text ? "" : "needs a value"; }

struct Option {
    const char* name;
    const char* value; // the value's name in the usage; null for a switch
    const char* help;  // a '\n' starts a line under the help column
    bool repeatable;
    // Takes the value into the options: "" when taken, otherwise what is wrong with it.
    std::string (*take)(const char* value, AppOptions& o);
};

const Option kOptions[] = {
    {"--frames", "N", "run N frames, then close as if the window were closed", false,
     [](const char* v, AppOptions& o) {
         long long n = 0;
         std::string bad = wholeNumber(v, 1, 1 << 30, &n);
         o.maxFrames = int(n);
         return bad;
     }},
    {"--seed", "N", "seed the game's random generator with N", false,
     [](const char* v, AppOptions& o) {
         long long n = 0;
         std::string bad = wholeNumber(v, 0, 0xFFFFFFFFll, &n);
         o.fixedSeed = bad.empty();
         o.seed = unsigned(n);
         return bad;
     }},
    {"--frame-ms", "N", "every frame advances the game by N ms, whatever the clock says", false,
     [](const char* v, AppOptions& o) {
         long long n = 0;
         std::string bad = wholeNumber(v, 1, 300, &n);
         o.frameMs = int(n);
         return bad;
     }},
    {"--steps-per-frame", "N", "run N 25 ms steps per drawn frame without waiting for the clock", false,
     [](const char* v, AppOptions& o) {
         long long n = 0;
         std::string bad = wholeNumber(v, 1, 100000, &n);
         o.stepsPerFrame = int(n);
         return bad;
     }},
    {"--level", "N|FILE",
     "after loading, play level N (or the level file FILE) at once (no logo,\n"
     "no menus)",
     false,
     [](const char* v, AppOptions& o) {
         if (!isNumber(v)) {
             if (std::string bad = nonEmpty(v); !bad.empty())
                 return bad;
             o.levelFile = fromHere(v);
             o.level = 1;
             return std::string();
         }
         return level(v, &o.level);
     }},
    {"--edit", "N|FILE", "open the level editor on level N or on the level file FILE", false,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         if (isNumber(v)) {
             o.edit = v;
             return level(v, &o.editLevel);
         }
         o.edit = fromHere(v);
         return plat::isDirectory(o.edit) ? "'" + std::string(v) + "' is a folder, not a level file" : "";
     }},
    {"--player-data", "DIR", "keep player data (profgame.ini, profile.ini) in DIR", false,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         o.playerDataFolder = fromHere(v);
         return plat::isFile(o.playerDataFolder) ? "'" + std::string(v) + "' is a file, not a folder" : "";
     }},
    {"--pack", "DIR",
     "offer the level pack in folder DIR on the map's Level packs, beside\n"
     "those of the player-data folder (may be repeated)",
     true,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         o.packFolders.push_back(fromHere(v));
         return plat::isDirectory(o.packFolders.back()) ? std::string() : "'" + std::string(v) + "' is not a folder";
     }},
    {"--input", "FILE", "play the mouse and keyboard events of FILE (docs/INPUT_SCRIPT.md)", false,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         o.inputScript = v;
         return plat::isDirectory(v) ? "'" + std::string(v) + "' is a folder, not an input script" : "";
     }},
    {"--replay", "FILE",
     "watch a kept run of a level (docs/REPLAYS.md); exit status 2 when it\n"
     "cannot be watched (damaged, another version or other data)",
     false,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         o.replayFile = fromHere(v);
         return plat::isDirectory(o.replayFile) ? "'" + std::string(v) + "' is a folder, not a replay" : "";
     }},
    {"--record", "FILE", "write the run's mouse and keyboard events to FILE, to replay with --input", false,
     [](const char* v, AppOptions& o) {
         o.recordFile = v ? v : "";
         return nonEmpty(v);
     }},
    {"--screenshot", "N:FILE",
     "save the picture of frame N as a PNG file (may be repeated);\n"
     "last:FILE saves the run's last picture",
     true,
     [](const char* v, AppOptions& o) {
         const char* colon = v ? std::strchr(v, ':') : nullptr;
         long long n = 0;
         const bool last = colon && std::string(v, colon) == "last";
         if (!colon || !colon[1] || (!last && !wholeNumber(std::string(v, colon).c_str(), 0, 1 << 30, &n).empty()))
             return "'" + std::string(v ? v : "") + "' is not a frame number (or last), a ':' and a file name";
         if (last)
             o.lastScreenshot = fromHere(colon + 1);
         else
             o.screenshots.push_back({int(n), fromHere(colon + 1)});
         return std::string();
     }},
    {"--paced", nullptr,
     "pace the frames to the display, as a player's run does, even with\n"
     "--frames, --frame-ms, --steps-per-frame, --input or --autoplay",
     false,
     [](const char*, AppOptions& o) {
         o.paced = true;
         return std::string();
     }},
    {"--layout-preview", "FILE[:SECTION]", "show the controls of a layout file as the only screen", false,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         std::string text = v;
         size_t colon = text.find(':');
         o.layoutPreviewFile = text.substr(0, colon);
         if (colon != std::string::npos)
             o.layoutPreviewSection = text.substr(colon + 1);
         return o.layoutPreviewFile.empty() ? std::string("needs a file name") : std::string();
     }},
    {"--level-preview", "N", "show level N laid out, without play", false,
     [](const char* v, AppOptions& o) { return level(v, &o.levelPreview); }},
    {"--level-run", "N", "try out level N: one elf, paths drawn with the mouse, no waves", false,
     [](const char* v, AppOptions& o) { return level(v, &o.levelRun); }},
    {"--waves", nullptr, "with --level-run: the level's elves come in its waves", false,
     [](const char*, AppOptions& o) {
         o.waves = true;
         return std::string();
     }},
    {"--autoplay", nullptr,
     "the game plays itself: with --level N (or --level-run N) that level,\n"
     "exit status 0 on a win, 1 on a loss; alone, the game from the main menu",
     false,
     [](const char*, AppOptions& o) {
         o.autoplay = true;
         return std::string();
     }},
    {"--autoplay-limit", "S", "with --autoplay: a level not won after S seconds of game time is lost", false,
     [](const char* v, AppOptions& o) {
         long long n = 0;
         std::string bad = wholeNumber(v, 1, 24 * 3600, &n);
         o.autoplayLimitSeconds = int(n);
         return bad;
     }},
    {"--autoplay-report", "FILE", "with --autoplay: append the line that reports the level to FILE", false,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         o.autoplayReport = fromHere(v);
         return std::string();
     }},
    {"--autoplay-skill", "S", "with --autoplay: expert (the default) or novice, a slower, less steady hand", false,
     [](const char* v, AppOptions& o) {
         const std::string skill = v ? v : "";
         o.autoplayNovice = skill == "novice";
         return skill == "novice" || skill == "expert" ? std::string() : "'" + skill + "' is neither expert nor novice";
     }},
    {"--effect-preview", "NAME", "show the named effect at the middle of the screen, again and again", false,
     [](const char* v, AppOptions& o) {
         if (std::string bad = nonEmpty(v); !bad.empty())
             return bad;
         o.effectPreview = v;
         if (FxManager::fxIsCatalogueName(v))
             return std::string();
         std::string names;
         for (const char* name : FxManager::fxCatalogueNames())
             names += std::string(names.empty() ? "" : ", ") + name;
         return "'" + std::string(v) + "' is no effect of the catalogue (" + names + ")";
     }},
    {"--bounds", nullptr, "with --level-preview: draw every object's bound and name", false,
     [](const char*, AppOptions& o) {
         o.showBounds = true;
         return std::string();
     }},
    {"--version", nullptr, "print the version", false, nullptr},
    {"--help", nullptr, "show this text", false, nullptr},
};

const Option* findOption(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// What the options say together: an option that only means something beside another.
std::string checkTogether(const AppOptions& o, const std::set<std::string>& given) {
    const struct {
        const char *option, *needs;
        bool met;
    } pairs[] = {{"--waves", "--level-run N", o.levelRun > 0},
                 {"--bounds", "--level-preview N", o.levelPreview > 0},
                 {"--autoplay-limit", "--autoplay", o.autoplay},
                 {"--autoplay-report", "--autoplay", o.autoplay},
                 {"--autoplay-skill", "--autoplay", o.autoplay}};
    for (const auto& p : pairs)
        if (given.count(p.option) && !p.met)
            return std::string(p.option) + " means something only with " + p.needs;
    return "";
}

OptionsOutcome bad(const std::string& what) {
    OptionsOutcome out;
    out.stop = true;
    out.exitCode = kExitBadCommandLine;
    out.err = "tinsel-trails: " + what + "\n" + optionsUsage();
    return out;
}

} // namespace

std::string optionsUsage() {
    std::string text = "Usage: tinsel-trails [options]\n";
    for (const Option& option : kOptions) {
        std::string head = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
        head += head.size() < kHelpColumn ? std::string(kHelpColumn - head.size(), ' ') : "  ";
        for (const char* c = option.help; *c; ++c)
            head += *c == '\n' ? "\n" + std::string(kHelpColumn, ' ') : std::string(1, *c);
        text += head + "\n";
    }
    return text;
}

OptionsOutcome optionsParse(int argc, const char* const* argv, AppOptions& o) {
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = std::string(argv[i]) == "-h" ? "--help" : argv[i];
        const Option* option = findOption(arg);
        if (!option)
            return bad("bad option '" + arg + "'");
        if (arg == "--help") {
            OptionsOutcome out;
            out.stop = true;
            out.out = optionsUsage();
            return out;
        }
        if (arg == "--version") {
            OptionsOutcome out;
            out.stop = true;
            out.out = std::string("tinsel-trails ") + TT_VERSION + "\n";
            return out;
        }
        if (!given.insert(arg).second && !option->repeatable)
            return bad(arg + " is given more than once");
        const char* value = nullptr;
        if (option->value) {
            if (i + 1 >= argc)
                return bad("bad option '" + arg + "': it needs its value " + option->value);
            value = argv[++i];
        }
        if (std::string wrong = option->take(value, o); !wrong.empty())
            return bad("bad option '" + arg + "': " + wrong);
    }
    if (std::string wrong = checkTogether(o, given); !wrong.empty())
        return bad(wrong);
    return {};
}

std::string optionsCheckTargets(const AppOptions& o) {
    const struct {
        const char* option;
        int level;
    } levels[] = {{"--level", o.levelFile.empty() ? o.level : 0},
                  {"--level-preview", o.levelPreview},
                  {"--level-run", o.levelRun}};
    if (!o.levelFile.empty() && !plat::isFile(o.levelFile))
        return "--level: there is no level file " + o.levelFile;
    if (o.editLevel > 0 && !fileExists(Game::levelFileName(o.editLevel)))
        return "--edit " + std::to_string(o.editLevel) + ": there is no level file " + Game::levelFileName(o.editLevel);
    if (o.editLevel == 0 && !o.edit.empty() && !plat::isFile(o.edit))
        return "--edit: there is no level file " + o.edit;
    for (const auto& l : levels)
        if (l.level > 0 && !fileExists(Game::levelFileName(l.level)))
            return std::string(l.option) + " " + std::to_string(l.level) + ": there is no level file " +
                   Game::levelFileName(l.level);
    if (o.layoutPreviewFile.empty())
        return "";
    const char* file = o.layoutPreviewFile.c_str();
    if (!fileExists(file))
        return "--layout-preview: there is no layout file " + o.layoutPreviewFile;
    const std::string section = o.layoutPreviewSection.empty() ? "Main" : o.layoutPreviewSection;
    static char sections[1 << 16];
    iniListSections(file, sections, sizeof sections);
    for (const char* s = sections; *s; s += std::strlen(s) + 1)
        if (plat::equalsNoCase(s, section))
            return "";
    return "--layout-preview: the layout file " + o.layoutPreviewFile + " has no section [" + section + "]";
}
