#pragma once
// The language of the game's texts. Each language is one UTF-16 file "data/lang/<code>.ini"
// whose keys, before the first section, give the text of each "#NAME" that layouts and the
// code show; its key "#LANGUAGE" is the language's own name, as Options lists it. A text
// missing from the chosen language is taken from English ("en"). A data folder without
// such files reads "data\translation.ini" alone, as before languages came.
// The choice is kept in profgame.ini, section "main", key "language"; without it the
// environment's locale (LC_ALL, LC_MESSAGES, LANG) picks the language on every start.
#include <string>
#include <vector>

constexpr const char* LANGUAGE_FOLDER = "data/lang";
constexpr const char* LANGUAGE_SOURCE = "en";          // the language every other one falls back to
constexpr const char* LANGUAGE_NAME_KEY = "#LANGUAGE"; // a file's own name for its language
constexpr const char* LANGUAGE_LEGACY_FILE = "data\\translation.ini";

struct sLanguage {
    std::string code;    // the file's name without ".ini", lower case: "de"
    std::u16string name; // as shown: "Deutsch" (the code itself when the file names none)
};

// "data/lang/<code>.ini".
std::string languageFile(const std::string& code);
// The language files among the packs' members and the loose files, sorted by code.
std::vector<sLanguage> languageList();

// The code a locale value names ("de_DE.UTF-8" -> "de"; "C", "POSIX" and empty -> empty).
std::string languageOfLocale(const char* locale);
// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides; its
// language when one of `available` has that code, else English.
std::string languageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang,
                                    const std::vector<sLanguage>& available);

// Chooses the language (an unknown code chooses English) for every translated text from
// now on. Answers the code chosen, empty when the data has no language files.
std::string languageSelect(const std::string& code);
// At start-up, with the player-data folder set: the stored choice, else the environment's.
void languageStart();
// The player's choice in Options: chosen at once and kept in profgame.ini.
void languageChoose(const std::string& code);
const std::string& languageCurrent();

// The text of a "#NAME" in the chosen language, then in English (then in the old single
// file), or null when none has it.
const char16_t* languageLookup(const char* name);
// The same for a text the code shows in 8 bits (a message box): Latin-1, the fallback when
// no file has it.
std::string languageText8(const char* name, const char* fallback);
// `text` with each "%s" and "%d" in turn replaced by the next of `values` (a translation may
// put a name and a number where its language wants them, in their order).
std::string languageFill(std::string text, const std::vector<std::string>& values);
