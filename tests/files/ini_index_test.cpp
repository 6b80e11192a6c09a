// The section index that look-ups build in one pass over a document: it must find exactly
// what a scan from the top finds, and follow every change of the text.
#include "files_fixture.h"

#include <string>

namespace {

struct IndexCase {
    const char* what;
    std::string text;
    const char* section;
    const char* expected; // value of key "k"; null: the default
};

// "[S]\r\nk=9" as a UTF-16 document after its FF FE mark.
const char kWide[] = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0"
                     "9\0";

class IniIndex : public FilesTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IniIndex, FindsWhatTheScanFinds) {
    const IndexCase& c = GetParam();
    put("doc.ini", c.text);
    std::string f = path("doc.ini");
    // Twice: once while the index is built, once from it.
    for (int pass = 0; pass < 2; ++pass) {
        const char* got = iniGetString(f.c_str(), c.section, "k", "<default>");
        if (c.expected)
            EXPECT_STREQ(got, c.expected) << c.what << " (pass " << pass << ")";
        else
            EXPECT_STREQ(got, "<default>") << c.what << " (pass " << pass << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, IniIndex,
    ::testing::Values(IndexCase{"first of two names in other cases", "[ab]\r\nk=1\r\n[AB]\r\nk=2\r\n", "Ab", "1"},
                      IndexCase{"text after the bracket", "[S] old\r\nk=1\r\n", "S", "1"},
                      IndexCase{"bracket inside the header", "[a]b]\r\nk=2\r\n", "a", "2"},
                      IndexCase{"name holding a bracket", "[a]b]\r\nk=3\r\n", "a]b", "3"},
                      IndexCase{"header without its bracket", "[S\r\nk=4\r\n[T]\r\nk=5\r\n", "S", nullptr},
                      IndexCase{"empty name", "[]\r\nk=6\r\n", "", "6"},
                      IndexCase{"indented header", "x=1\r\n \t[S]\r\nk=7\r\n", "S", "7"},
                      IndexCase{"bytes above 127 compare as they are", "[\xC4S]\r\nk=8\r\n", "\xC4s", "8"},
                      IndexCase{"UTF-16 document", std::string(kWide, sizeof kWide - 1), "s", "9"}));

TEST_F(FilesTest, IndexFollowsWritesThatMoveTheSections) {
    put("w.ini", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
    std::string f = path("w.ini");
    EXPECT_EQ(iniGetInt(f.c_str(), "B", "k", 0), 2);
    iniSetString(f.c_str(), "A", "long", std::string(300, 'x').c_str()); // B moves down
    EXPECT_EQ(iniGetInt(f.c_str(), "B", "k", 0), 2);
    iniSetInt(f.c_str(), "C", "k", 3); // a new section
    EXPECT_EQ(iniGetInt(f.c_str(), "C", "k", 0), 3);
    iniDeleteSection(f.c_str(), "A");
    EXPECT_EQ(iniGetInt(f.c_str(), "A", "k", 0), 0);
    EXPECT_EQ(iniGetInt(f.c_str(), "B", "k", 0), 2);
    EXPECT_EQ(iniGetInt(f.c_str(), "C", "k", 0), 3);
}

TEST_F(FilesTest, EverySectionOfALargeDocumentIsFound) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "[Section" + std::to_string(i) + "]\r\nk=" + std::to_string(i * 3) + "\r\n";
    put("big.ini", text);
    std::string f = path("big.ini");
    int wrong = 0;
    for (int i = 4999; i >= 0; --i)
        wrong += iniGetInt(f.c_str(), ("SECTION" + std::to_string(i)).c_str(), "k", -1) != i * 3;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(iniGetInt(f.c_str(), "Section5000", "k", -1), -1);
}

} // namespace
