#include "files/language.h"

#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kSettingsSection = "main";
constexpr const char* kSettingsKey = "language";

// Where a text missing from the chosen language is looked for: English, then the old
// single file. Neither needs to exist.
std::vector<std::string> fallbacks() {
    return {std::string(LANGUAGE_FOLDER) + "/" + LANGUAGE_SOURCE + ".ini", LANGUAGE_LEGACY_FILE};
}

struct sLanguageState {
    std::string current;
    std::vector<std::string> files = fallbacks(); // where a "#NAME" is looked for, in order
};

sLanguageState& state() {
    static sLanguageState s;
    return s;
}

std::string lowerAscii(std::string s) {
    for (char& c : s)
        c = plat::asciiLower(c);
    return s;
}

// "de.ini" (any case) as a language code, or empty for any other name.
std::string codeOfFileName(std::string name) {
    name = lowerAscii(name);
    const std::string tail = ".ini";
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return {};
    name.resize(name.size() - tail.size());
    if (name.find_first_of("/\\") != std::string::npos)
        return {};
    return name;
}

bool listed(const std::vector<sLanguage>& list, const std::string& code) {
    return std::any_of(list.begin(), list.end(), [&](const sLanguage& l) { return l.code == code; });
}

} // namespace

std::string languageFile(const std::string& code) { return std::string(LANGUAGE_FOLDER) + "/" + code + ".ini"; }

std::vector<sLanguage> languageList() {
    std::vector<std::string> codes;
    auto add = [&](const std::string& code) {
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    };
    const std::string prefix = std::string(LANGUAGE_FOLDER) + "/";
    for (int i = 0; i < packMemberCount(); ++i) {
        std::string name = packMember(i)->name;
        if (packIsCompressedName(name.c_str()))
            name.resize(name.size() - 3);
        if (lowerAscii(name).compare(0, prefix.size(), prefix) == 0)
            add(codeOfFileName(name.substr(prefix.size())));
    }
    for (const std::string& name : plat::listDirectory(LANGUAGE_FOLDER))
        add(codeOfFileName(name));
    std::sort(codes.begin(), codes.end());
    std::vector<sLanguage> out;
    for (const std::string& code : codes) {
        const std::string path = languageFile(code);
        std::u16string name = iniGetText(path.c_str(), nullptr, LANGUAGE_NAME_KEY, u"");
        if (name.empty())
            name.assign(code.begin(), code.end());
        out.push_back({code, name});
    }
    return out;
}

std::string languageOfLocale(const char* locale) {
    if (!locale)
        return {};
    std::string code;
    for (const char* c = locale; *c && *c != '_' && *c != '.' && *c != '@' && *c != '-'; ++c)
        code += plat::asciiLower(*c);
    if (code == "c" || code == "posix")
        return {};
    return code;
}

std::string languageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang,
                                    const std::vector<sLanguage>& available) {
    const char* locale = nullptr;
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) {
            locale = value;
            break;
        }
    const std::string code = languageOfLocale(locale);
    return listed(available, code) ? code : LANGUAGE_SOURCE;
}

std::string languageSelect(const std::string& wanted) {
    sLanguageState& s = state();
    const std::vector<sLanguage> list = languageList();
    const std::string code = lowerAscii(wanted);
    if (list.empty())
        s.current.clear();
    else if (listed(list, code))
        s.current = code;
    else if (listed(list, LANGUAGE_SOURCE))
        s.current = LANGUAGE_SOURCE;
    else
        s.current = list.front().code; // a data set without English
    s.files = fallbacks();
    if (!s.current.empty() && s.current != LANGUAGE_SOURCE)
        s.files.insert(s.files.begin(), languageFile(s.current));
    return s.current;
}

void languageStart() {
    std::string stored = profgameGetString(kSettingsSection, kSettingsKey, "");
    if (stored.empty())
        stored = languageFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"),
                                         languageList());
    languageSelect(stored);
}

void languageChoose(const std::string& code) {
    const std::string chosen = languageSelect(code);
    if (!chosen.empty())
        profgameSetString(kSettingsSection, kSettingsKey, chosen.c_str());
}

const std::string& languageCurrent() { return state().current; }

const char16_t* languageLookup(const char* name) {
    for (const std::string& file : state().files)
        if (const char16_t* text = iniGetText(file.c_str(), nullptr, name, nullptr))
            return text;
    return nullptr;
}

std::string languageText8(const char* name, const char* fallback) {
    const char16_t* text = languageLookup(name);
    if (!text)
        return fallback ? fallback : "";
    std::string out;
    for (const char16_t* c = text; *c; ++c)
        out += char(*c & 0xFF);
    return out;
}

std::string languageFill(std::string text, const std::vector<std::string>& values) {
    size_t at = 0;
    for (const std::string& value : values) {
        const size_t s = text.find("%s", at), d = text.find("%d", at);
        at = std::min(s, d);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}
