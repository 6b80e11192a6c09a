// The command line from arbitrary bytes: the input is the arguments, each ended by a NUL
// (at most 24). They are read as the game reads its command line, and when it goes on, what
// they name in the game folder is looked for. A refusal always says what is wrong.
#include "app/options.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"tinsel-trails"};
    std::string arg;
    for (size_t i = 0; i < size && args.size() < 25; ++i) {
        if (data[i] != 0) {
            arg.push_back(char(data[i]));
            continue;
        }
        args.push_back(arg);
        arg.clear();
    }
    if (!arg.empty() && args.size() < 25)
        args.push_back(arg);
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    AppOptions options;
    const OptionsOutcome outcome = optionsParse(int(argv.size()), argv.data(), options);
    if (outcome.stop) {
        const bool told = outcome.exitCode == 0 ? !outcome.out.empty() : outcome.exitCode == 2 && !outcome.err.empty();
        if (!told)
            std::abort();
        return 0;
    }
    if (options.level < 0 || options.level > 999 || options.levelPreview > 999 || options.levelRun > 999)
        std::abort();
    optionsCheckTargets(options);
    return 0;
}
