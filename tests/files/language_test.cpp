// The languages of the texts: one UTF-16 file per language under data/lang/, chosen from
// profgame.ini or the locale, English behind every other one, the old single file behind all.
#include "files/language.h"

#include "files_fixture.h"

#include <cstdlib>
#include <optional>

namespace {

const std::vector<sLanguage> kShipped = {
    {"de", u"Deutsch"}, {"en", u"English"}, {"es", u"Espa\u00f1ol"}, {"fr", u"Fran\u00e7ais"}};

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides; a language without a file,
// and the plain C locale, give English.
// A translation puts the names and numbers where its words want them, in their order.
TEST(LanguageFill, EachPlaceInTurnTakesTheNextValue) {
    const struct {
        const char* text;
        std::vector<std::string> values;
        const char* filled;
    } cases[] = {
        {"won %d, lost %d of %d", {"16", "0", "16"}, "won 16, lost 0 of 16"},
        {"%s (%s): drag it", {"Fir", "TreeMedium"}, "Fir (TreeMedium): drag it"},
        {"%d of %s", {"3", "x"}, "3 of x"},
        // A value that holds a place of its own is not filled again.
        {"Saved as %s in %s.", {"100%s.ini", "my levels"}, "Saved as 100%s.ini in my levels."},
        // More values than places, and places left without a value, stay as they are.
        {"Editing %s.", {"a.ini", "b.ini"}, "Editing a.ini."},
        {"%d of %d", {"2"}, "2 of %d"},
        {"No places, 100%", {"1"}, "No places, 100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageFill(c.text, c.values), c.filled) << c.text;
}

TEST(LanguageFromEnvironment, TheFirstSetLocaleVariableDecides) {
    struct Case {
        const char *lcAll, *lcMessages, *lang, *expected;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {"", "", "fr_CA.UTF-8", "fr"},
        {nullptr, "es_ES@euro", "de_DE.UTF-8", "es"},
        {"fr_FR", "es_ES", "de_DE", "fr"},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "pt_BR.UTF-8", "en"},
        {nullptr, nullptr, "DE_at", "de"},
        {nullptr, nullptr, "es", "es"},
        {nullptr, nullptr, "en_GB.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {"", "", "", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(languageFromEnvironment(c.lcAll, c.lcMessages, c.lang, kShipped), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

class Languages : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        enter();
        put("data/lang/en.ini", utf16(u"; English\r\n#LANGUAGE=English\r\n#PLAY=Play\r\n#DONE=Done\r\n[Later]\r\n"
                                      u"#LATE=no\r\n"));
        put("data/lang/de.ini", utf16(u"#LANGUAGE=Deutsch\r\n#PLAY=Spielen \u00e4\u00df\r\n"));
        put("menu.ini", "[Btn]\r\nplay=#PLAY\r\ndone=#DONE\r\nlate=#LATE\r\nnone=#NONE\r\nplain=Start\r\n");
    }
    void TearDown() override {
        languageSelect(LANGUAGE_SOURCE);
        FilesTest::TearDown();
    }
    static std::u16string text(const char* key) { return iniGetTranslatedText("menu.ini", "Btn", key); }
};

TEST_F(Languages, TheChosenLanguageSpeaksAndEnglishStandsInForWhatItLacks) {
    EXPECT_EQ(languageSelect("de"), "de");
    EXPECT_EQ(languageCurrent(), "de");
    EXPECT_EQ(text("play"), u"Spielen \u00e4\u00df"); // UTF-16 keeps every Latin-1 letter
    EXPECT_EQ(text("done"), u"Done");                 // missing in German: the English text
    EXPECT_EQ(text("late"), u"");                     // only keys before the first section count
    EXPECT_EQ(text("none"), u"");
    EXPECT_EQ(text("plain"), u"Start");
    // An unknown code (or one in another case) chooses as the file names it.
    EXPECT_EQ(languageSelect("DE"), "de");
    EXPECT_EQ(languageSelect("tlh"), "en");
    EXPECT_EQ(text("play"), u"Play");
}

TEST_F(Languages, AFifthLanguageIsOneMoreFile) {
    put("data/lang/sv.ini", utf16(u"#LANGUAGE=Svenska\r\n#PLAY=Spela\r\n"));
    put("data/lang/xx.ini", utf16(u"#PLAY=Xx\r\n")); // names itself nowhere: listed by its code
    put("data/lang/notes.txt", "not a language");
    const std::vector<sLanguage> list = languageList();
    ASSERT_EQ(list.size(), 4u);
    const std::vector<std::pair<std::string, std::u16string>> want = {
        {"de", u"Deutsch"}, {"en", u"English"}, {"sv", u"Svenska"}, {"xx", u"xx"}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list[i].code, want[i].first);
        EXPECT_EQ(list[i].name, want[i].second);
    }
    EXPECT_EQ(languageSelect("sv"), "sv");
    EXPECT_EQ(text("play"), u"Spela");
    EXPECT_EQ(text("done"), u"Done");
}

// A game folder from before the languages: its one translation file is read as it always was.
TEST_F(FilesTest, AFolderWithOnlyTheOldTranslationFileReadsIt) {
    enter();
    put("data/translation.ini", "#PLAY=Go\r\n");
    put("menu.ini", "[Btn]\r\nname=#PLAY\r\n");
    EXPECT_EQ(languageSelect("de"), "");
    EXPECT_TRUE(languageList().empty());
    EXPECT_EQ(std::u16string(iniGetTranslatedText("menu.ini", "Btn", "name")), u"Go");
}

class LanguageSetting : public Languages {
protected:
    void SetUp() override {
        Languages::SetUp();
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        iniSetPlayerDataFolder(path("player").c_str());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        Languages::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LanguageSetting, TheStoredChoiceWinsOverTheLocaleAndIsKeptBesideTheOtherSettings) {
    setenv("LANG", "de_DE.UTF-8", 1);
    // No choice kept: the locale's language, and nothing is written.
    languageStart();
    EXPECT_EQ(languageCurrent(), "de");
    EXPECT_EQ(get("player/profgame.ini"), "");

    put("player/profgame.ini", "[main]\r\nxs=1024\r\n[Players]\r\namount=1\r\n");
    iniReleaseAll();
    languageChoose("en");
    EXPECT_EQ(languageCurrent(), "en");
    EXPECT_EQ(get("player/profgame.ini"), "[main]\r\nlanguage=en\r\nxs=1024\r\n[Players]\r\namount=1\r\n");
    iniReleaseAll();
    languageSelect("de");
    languageStart(); // the next start: the choice, though the locale says German
    EXPECT_EQ(languageCurrent(), "en");
    EXPECT_EQ(text("play"), u"Play");
}

TEST_F(LanguageSetting, AStoredLanguageWhoseFileIsGoneGivesEnglish) {
    setenv("LANG", "de_DE.UTF-8", 1);
    put("player/profgame.ini", "[main]\r\nlanguage=sv\r\n");
    languageStart();
    EXPECT_EQ(languageCurrent(), "en");
}

} // namespace
