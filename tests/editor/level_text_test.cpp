// Level files as text the editor changes: what it does not touch comes back byte for byte,
// and what it writes takes the file's own line endings and places.
#include "editor/level_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Editor::cLevelText;

TEST(LevelText, AnyTextComesBackAsItWas) {
    const char* const texts[] = {
        "",
        "\n",
        "; only a comment",
        "[A]\r\nx=1\r\n\r\n; note\r\n[B]\r\ny=2\r\n",
        "[A]\nx=1", // no ending on the last line
        "[A]\rx=1\r",
        "  [A]  \n  x =  1  \n=nothing\n[broken\nkey without value\n",
        "[A]\nx=\"quoted\n\n\n\n[A]\nx=2\n",
    };
    for (const char* text : texts)
        EXPECT_EQ(cLevelText(text).Text(), text) << text;
}

TEST(LevelText, ReadsAsTheGameDoes) {
    cLevelText doc("[Goals]\n  gifts = 7\nGIFTS=9\n[goals]\nsecrets=3\n[Play]\nmusic=\"tune\n");
    EXPECT_EQ(doc.GetInt("goals", "Gifts", 0), 7);     // the first line of a key, case ignored
    EXPECT_EQ(doc.GetInt("Goals", "secrets", -1), -1); // only the first section of a name counts
    EXPECT_EQ(doc.Get("Play", "music"), "tune");       // an opening quote is dropped
    EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"Goals", "goals", "Play"}));
}

TEST(LevelText, ChangesKeepTheFormOfTheFile) {
    const std::string crlf = "; Level\r\n\r\n[Goals]\r\ngifts=5\r\n\r\n[Sledge]\r\ntype=sledge\r\nx=10\r\n";
    const struct {
        const char* what;
        std::string before;
        std::function<void(cLevelText&)> change;
        std::string after;
    } cases[] = {
        {"a value changes in its line", crlf, [](cLevelText& d) { d.SetInt("Sledge", "x", 20); },
         "; Level\r\n\r\n[Goals]\r\ngifts=5\r\n\r\n[Sledge]\r\ntype=sledge\r\nx=20\r\n"},
        {"a new key follows the section's last key, with the file's ending", crlf,
         [](cLevelText& d) { d.SetInt("Goals", "secrets", 2); },
         "; Level\r\n\r\n[Goals]\r\ngifts=5\r\nsecrets=2\r\n\r\n[Sledge]\r\ntype=sledge\r\nx=10\r\n"},
        {"a new section comes last after a blank line", crlf,
         [](cLevelText& d) {
             d.AddSection("Tree", {{"x", "1"}});
         },
         crlf + "\r\n[Tree]\r\nx=1\r\n"},
        {"a removed section takes its blank line along", crlf, [](cLevelText& d) { d.RemoveSection("Goals"); },
         "; Level\r\n\r\n[Sledge]\r\ntype=sledge\r\nx=10\r\n"},
        {"the spacing round a value stays", "[A]\nx = 1\n", [](cLevelText& d) { d.SetInt("A", "x", 2); },
         "[A]\nx = 2\n"},
        {"a file without a last line ending keeps none", "[A]\nx=1", [](cLevelText& d) { d.SetInt("A", "y", 2); },
         "[A]\nx=1\ny=2"},
        {"a removed key takes every line of it", "[A]\nx=1\ny=2\nX=3\n", [](cLevelText& d) { d.Remove("A", "x"); },
         "[A]\ny=2\n"},
        {"a missing section is made for a key", "[A]\nx=1\n", [](cLevelText& d) { d.Set("B", "k", "v"); },
         "[A]\nx=1\n\n[B]\nk=v\n"},
        {"the comment before the next section stays", "[A]\nx=1\n; about B\n[B]\ny=2\n",
         [](cLevelText& d) { d.RemoveSection("A"); }, "; about B\n[B]\ny=2\n"},
    };
    for (const auto& c : cases) {
        cLevelText doc(c.before);
        c.change(doc);
        EXPECT_EQ(doc.Text(), c.after) << c.what;
    }
}

TEST(LevelText, NewLinesTakeTheEndingMostLinesHave) {
    EXPECT_EQ(cLevelText("[A]\r\nx=1\r\ny=2\n").LineEnd(), "\r\n");
    EXPECT_EQ(cLevelText("[A]\nx=1\ny=2\r\n").LineEnd(), "\n");
    EXPECT_EQ(cLevelText("").LineEnd(), "\n");
}

TEST(LevelText, NumbersAreWrittenAsTheLevelsWriteThem) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{3, "3"}, {-16, "-16"}, {1.57f, "1.57"}, {0.5f, "0.5"}, {0.70710678f, "0.71"}, {-0.0001f, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(Editor::levelNumberText(c.value), c.text) << c.value;
}

} // namespace
