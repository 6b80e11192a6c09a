#include "files_fixture.h"

#include <cstring>
#include <fstream>

namespace {

// One look-up in a document given as its whole text.
struct ReadCase {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* expected; // null: the default
};

class IniRead : public FilesTest, public ::testing::WithParamInterface<ReadCase> {};

// A null expectation compares pointers, not text: when nothing is found, the caller's own default
// pointer must come back, not a copy of it.
TEST_P(IniRead, FindsWhatTheScanRulesAllow) {
    const ReadCase& c = GetParam();
    put("doc.ini", c.text);
    const char* def = "<default>";
    const char* got = iniGetString(path("doc.ini").c_str(), c.section, c.key, def);
    if (c.expected)
        EXPECT_STREQ(got, c.expected) << c.what;
    else
        EXPECT_EQ(got, def) << c.what << ": got \"" << got << "\"";
}

// The case below keeps a bare pointer into this string, so it must outlive the tests, as a
// constant at this level does.
const std::string kLong28 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"; // 28 characters: not indexed

// Names match whole and without regard to case, but blanks inside the brackets belong to the name.
// The first section of a name decides alone: j in the second [S] is not found. After the key, a
// run of "=" and blanks is skipped, so "k==  =v" gives "v". An opening quote is dropped and a
// closing one kept; trailing blanks stay too.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, IniRead,
    ::testing::Values(
        ReadCase{"header in another case", "[Main]\r\nkey=value\r\n", "mAIN", "key", "value"},
        ReadCase{"blank after the bracket", "[ Main]\r\nkey=v\r\n", "Main", "key", nullptr},
        ReadCase{"blank before the bracket", "[Main ]\r\nkey=v\r\n", "Main", "key", nullptr},
        ReadCase{"blanks around = and key case", "[S]\r\n  KeY \t = \t value\r\n", "S", "key", "value"},
        ReadCase{"longer key is no match", "[S]\r\nkeylong=1\r\n", "S", "key", nullptr},
        ReadCase{"longer key skipped, real one found", "[S]\r\nkeylong=1\r\nkey=2\r\n", "S", "key", "2"},
        ReadCase{"first of two sections", "[S]\r\nk=first\r\n[s]\r\nk=second\r\nj=x\r\n", "S", "k", "first"},
        ReadCase{"second same-named section never read", "[S]\r\nk=first\r\n[S]\r\nj=x\r\n", "S", "j", nullptr},
        ReadCase{"first of a repeated key", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "1"},
        ReadCase{"quoted value keeps closing quote", "[S]\r\nk=\"word\"\r\n", "S", "k", "word\""},
        ReadCase{"nothing after =", "[S]\r\nk=\r\nj=1\r\n", "S", "k", ""},
        ReadCase{"UTF-8 mark hides first header", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", nullptr},
        ReadCase{"LF line ends", "[S]\nk=v\nj=w\n", "S", "j", "w"},
        ReadCase{"CR line ends", "[S]\rk=v\rj=w\r", "S", "j", "w"},
        ReadCase{"key of the next section", "[A]\r\n[B]\r\nk=v\r\n", "A", "k", nullptr},
        ReadCase{"trailing blanks stay", "[S]\r\nk=v  \r\n", "S", "k", "v  "},
        ReadCase{"comment lines skipped", "; c\r\n[S]\r\n// x=1\r\nx=2\r\n", "S", "x", "2"},
        ReadCase{"run of = and blanks", "[S]\r\nk==  =v\r\n", "S", "k", "v"},
        ReadCase{"last line without line end", "[S]\r\nk=v", "S", "k", "v"},
        ReadCase{"keys before the first section", "k=v\r\n[S]\r\n", "", "k", nullptr},
        ReadCase{"blank lines and indentation", "\r\n\r\n   [S]\r\n\r\n\t k=v\r\n", "S", "k", "v"},
        ReadCase{"long section name", "[x]\r\n[" + kLong28 + "]\r\nk=v\r\n", kLong28.c_str(), "k", "v"},
        ReadCase{"missing file", "", "S", "k", nullptr}));

// Read three times, so that look-ups in the already cached document are tested as well as the
// first.
TEST_F(FilesTest, LongSectionNamesAreFoundEveryTime) {
    std::string name(40, 'q');
    put("long.ini", "[" + name + "]\r\nk=7\r\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(iniGetInt(path("long.ini").c_str(), name.c_str(), "k", 0), 7);
}

// Conversion stops at the first character that is no decimal digit: "-12abc" gives -12 and "0x10"
// gives 0. An empty value is present and counts as 0; only a missing key gives the default 42. Too
// large a number is held at the largest int.
TEST_F(FilesTest, NumbersUseDecimalConversion) {
    put("n.ini", "[S]\r\nempty=\r\nneg=  -12abc\r\nhex=0x10\r\nf=1.5\r\nbig=99999999999\r\n");
    std::string f = path("n.ini");
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "empty", 42), 0);
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "neg", 42), -12);
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "hex", 42), 0);
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "missing", 42), 42);
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "big", 0), 2147483647);
    EXPECT_FLOAT_EQ(iniGetFloat(f.c_str(), "S", "f", 0.f), 1.5f);
    EXPECT_FLOAT_EQ(iniGetFloat(f.c_str(), "S", "missing", 2.5f), 2.5f);
}

// Both results fit 2048 bytes with their terminator: 2047 + 1 bytes, or 1023 + 1 units of two
// bytes. Only the result is cut, so the key after the long line is still found.
TEST_F(FilesTest, OverlongValuesAreCut) {
    put("long.ini", "[S]\r\nk=" + std::string(5000, 'a') + "\r\nj=1\r\n");
    std::string f = path("long.ini");
    EXPECT_EQ(std::strlen(iniGetString(f.c_str(), "S", "k", "")), 2047u);
    EXPECT_EQ(std::char_traits<char16_t>::length(iniGetText(f.c_str(), "S", "k", u"")), 1023u);
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "j", 0), 1);
}

// --- writing -----------------------------------------------------------------------------

struct WriteCase {
    const char* what;
    // An empty string here would make an empty file instead.
    std::string before; // "<none>": no file
    const char* section;
    const char* key;
    const char* value;
    // The exact bytes expected on disk, line ends included.
    std::string after;
};

class IniWrite : public FilesTest, public ::testing::WithParamInterface<WriteCase> {};

// Outside a batch each set saves at once, so get sees the new text straight after it.
TEST_P(IniWrite, EditsTheTextAndSavesIt) {
    const WriteCase& c = GetParam();
    if (c.before != "<none>")
        put("w.ini", c.before);
    std::string f = path("w.ini");
    iniSetString(f.c_str(), c.section, c.key, c.value);
    EXPECT_EQ(get("w.ini"), c.after) << c.what;
    iniReleaseAll(); // what was saved reads back
    EXPECT_STREQ(iniGetString(f.c_str(), c.section, c.key, "<default>"), c.value) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, IniWrite,
    ::testing::Values(WriteCase{"new file", "<none>", "S", "k", "v", "[S]\r\nk=v\r\n"},
                      WriteCase{"new key goes first", "[S]\r\nold=1\r\n", "S", "new", "2", "[S]\r\nnew=2\r\nold=1\r\n"},
                      WriteCase{"value replaced with its line end, the blank line after it kept",
                                "[S]\r\nk=old\r\n\r\n  j=1\r\n", "S", "k", "new", "[S]\r\nk=new\r\n\r\n  j=1\r\n"},
                      WriteCase{"quoted value replaced", "[S]\r\nk = \"x\"\r\n", "S", "k", "y", "[S]\r\nk = y\r\n"},
                      WriteCase{"new section appended", "[A]\r\na=1\r\n", "B", "b", "2",
                                "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
                      WriteCase{"new section after a last line without line end", "[A]\r\na=1", "B", "b", "2",
                                "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
                      WriteCase{"new key under a last header without line end", "[A]", "A", "a", "1", "[A]\r\na=1\r\n"},
                      WriteCase{"only the first same-named section changes", "[S]\r\nk=1\r\n[S]\r\nk=2\r\n", "s", "k",
                                "3", "[S]\r\nk=3\r\n[S]\r\nk=2\r\n"},
                      WriteCase{"LF file", "[S]\nk=1\nj=2\n", "S", "k", "5", "[S]\nk=5\nj=2\n"},
                      WriteCase{"LF file, new key", "[S]\nk=1\n", "S", "j", "2", "[S]\nj=2\nk=1\n"},
                      WriteCase{"LF file, new section after a last line without line end", "[A]\na=1", "B", "b", "2",
                                "[A]\na=1\n[B]\nb=2\n"},
                      WriteCase{"blank lines and comments between sections stay", "; top\n[A]\na=1\n\n; b\n[B]\nb=2\n",
                                "A", "a", "9", "; top\n[A]\na=9\n\n; b\n[B]\nb=2\n"},
                      WriteCase{"CRLF file, last key before a blank line", "[A]\r\na=1\r\n\r\n[B]\r\n", "A", "a", "2",
                                "[A]\r\na=2\r\n\r\n[B]\r\n"}));

// f stands above i because each new key is put directly under the header, so the last one written
// comes first.
TEST_F(FilesTest, NumbersAreFormattedPlainly) {
    std::string f = path("n.ini");
    iniSetInt(f.c_str(), "S", "i", -7);
    iniSetFloat(f.c_str(), "S", "f", 1.5f);
    EXPECT_EQ(get("n.ini"), "[S]\r\nf=1.500000\r\ni=-7\r\n");
}

// The limit of 2047 covers what is inserted. For the existing k that is value and CR LF: 2045 + 2.
// For the new key it is the whole line: 5 for "fresh", 3 for "=" and CR LF, which leaves 2039.
// Were the line end cut instead, "next" would be glued to the value and lost.
TEST_F(FilesTest, OverlongValueIsCutWithItsLineEndKept) {
    put("w.ini", "[S]\r\nk=1\r\nnext=2\r\n");
    std::string f = path("w.ini");
    iniSetString(f.c_str(), "S", "k", std::string(5000, 'x').c_str());
    iniSetString(f.c_str(), "S", "fresh", std::string(5000, 'y').c_str());
    iniReleaseAll();
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "next", 0), 2);
    EXPECT_EQ(std::strlen(iniGetString(f.c_str(), "S", "k", "")), 2045u);
    EXPECT_EQ(std::strlen(iniGetString(f.c_str(), "S", "fresh", "")), 2047u - 3 - 5);
}

// A section reaches up to the next header, so the blank line after b=2 goes with [B]. The last
// section reaches to the end of the file, and an unknown name changes nothing.
TEST_F(FilesTest, DeleteSectionRemovesItsLinesOnly) {
    put("d.ini", "[A]\r\na=1\r\n[B]\r\nb=2\r\n\r\n[C]\r\nc=3\r\n");
    std::string f = path("d.ini");
    iniDeleteSection(f.c_str(), "b");
    EXPECT_EQ(get("d.ini"), "[A]\r\na=1\r\n[C]\r\nc=3\r\n");
    iniDeleteSection(f.c_str(), "missing");
    EXPECT_EQ(get("d.ini"), "[A]\r\na=1\r\n[C]\r\nc=3\r\n");
    iniDeleteSection(f.c_str(), "C");
    EXPECT_EQ(get("d.ini"), "[A]\r\na=1\r\n");
    EXPECT_EQ(iniGetInt(f.c_str(), "C", "c", -1), -1);
}

TEST_F(FilesTest, SaveReplacesTheFileAtomically) {
    put("a.ini", "[S]\r\nk=old\r\n");
    std::ifstream before(path("a.ini"), std::ios::binary); // holds the old file open
    iniSetString(path("a.ini").c_str(), "S", "k", "new");
    // The old file was replaced by a new one, not rewritten in place: the open stream
    // still reads the whole old text, and no temporary file is left behind.
    std::string old((std::istreambuf_iterator<char>(before)), {});
    EXPECT_EQ(old, "[S]\r\nk=old\r\n");
    EXPECT_EQ(get("a.ini"), "[S]\r\nk=new\r\n");
    // A temporary file left in the folder would make this 2.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// The name differs in case and uses a backslash, yet the edit must land in the existing file.
// Creating "levels/map.ini" beside it would leave two files with different contents.
TEST_F(FilesTest, SaveUpdatesAFileNamedInAnotherCase) {
    put("Levels/Map.INI", "[S]\r\nk=1\r\n");
    std::string f = path("levels\\map.ini");
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "k", 0), 1);
    iniSetInt(f.c_str(), "S", "k", 2);
    EXPECT_EQ(get("Levels/Map.INI"), "[S]\r\nk=2\r\n");
    // Tells something only where the file system distinguishes case; elsewhere "levels" names the
    // same folder as "Levels".
    EXPECT_FALSE(std::filesystem::exists(path("levels")));
}

// --- UTF-16 ------------------------------------------------------------------------------

TEST_F(FilesTest, Utf16DocumentsReadByValue) {
    // "head" stands before the first header; iniGetText reaches it with a null or an empty section
    // name.
    put("w.ini", utf16(u"head=\u0416x\r\n[MAIN]\r\ntext=\u0142\u00e9!\r\n"));
    std::string f = path("w.ini");
    EXPECT_EQ(std::u16string(iniGetText(f.c_str(), "main", "text", u"")), u"\u0142\u00e9!");
    // U+0142 keeps only its low byte 0x42, the letter B, so iniGetString loses such characters and
    // iniGetText is the one to use for them.
    EXPECT_STREQ(iniGetString(f.c_str(), "main", "text", ""), "\x42\xe9!"); // low bytes
    EXPECT_EQ(std::u16string(iniGetText(f.c_str(), nullptr, "head", u"")), u"\u0416x");
    EXPECT_EQ(std::u16string(iniGetText(f.c_str(), "", "head", u"")), u"\u0416x");
    // An empty key finds nothing, and the default comes back as the same pointer.
    const char16_t* def = u"d";
    EXPECT_EQ(iniGetText(f.c_str(), "main", "", def), def);
}

// Each byte becomes the character of the same number, 0xE9 to U+00E9, with no code page or UTF-8
// decoding.
TEST_F(FilesTest, EightBitDocumentsWidenByValue) {
    put("n.ini", "[S]\r\nt=caf\xe9\r\n");
    EXPECT_EQ(std::u16string(iniGetText(path("n.ini").c_str(), "S", "t", u"")), u"caf\u00e9");
}

// The document decides the encoding: names and values passed as bytes are widened when written,
// the mark stays, and U+0416 survives the edit unharmed.
TEST_F(FilesTest, Utf16DocumentsAreWrittenInUtf16) {
    put("w.ini", utf16(u"[S]\r\nold=\u0416\r\n"));
    std::string f = path("w.ini");
    iniSetInt(f.c_str(), "S", "n", 42);
    iniSetString(f.c_str(), "New", "k", "v");
    EXPECT_EQ(get("w.ini"), utf16(u"[S]\r\nn=42\r\nold=\u0416\r\n[New]\r\nk=v\r\n"));
    iniReleaseAll();
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "n", 0), 42);
    EXPECT_EQ(std::u16string(iniGetText(f.c_str(), "S", "old", u"")), u"\u0416");
}

TEST_F(FilesTest, Utf16SectionsListAndDelete) {
    put("w.ini", utf16(u"[A]\r\na=1\r\n[\u0142B]\r\nb=2\r\n[C]\r\n"));
    std::string f = path("w.ini");
    char out[64];
    iniListSections(f.c_str(), out, sizeof out);
    // The second name comes out as "BB", from the low byte of U+0142 and the B after it. The
    // literal is split because "\x42B" would be read as one longer hex number, and the length is
    // given because the names are separated by zero bytes.
    EXPECT_EQ(std::string(out, 8), std::string("A\0\x42"
                                               "B\0C\0\0",
                                               8));
    iniDeleteSection(f.c_str(), "A");
    EXPECT_EQ(get("w.ini"), utf16(u"[\u0142B]\r\nb=2\r\n[C]\r\n"));
}

// --- cache and debug mode ----------------------------------------------------------------

TEST_F(FilesTest, TheEleventhFileEvictsTheFirst) {
    // Eleven files, f0 to f10, each holding its own number.
    for (int i = 0; i <= 10; ++i)
        put("f" + std::to_string(i) + ".ini", "[S]\r\nk=" + std::to_string(i) + "\r\n");
    auto read = [&](int i) { return iniGetInt(path("f" + std::to_string(i) + ".ini").c_str(), "S", "k", -1); };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(read(i), i);
    // Changed behind the cache's back: 0 means the cached text answered, 100 that the file was
    // read again. The look-up of f0 just before f10 does not save it, so the document loaded first
    // goes, not the one unused longest.
    put("f0.ini", "[S]\r\nk=100\r\n");
    EXPECT_EQ(read(0), 0) << "ten files stay cached";
    EXPECT_EQ(read(10), 10);
    EXPECT_EQ(read(0), 100) << "the oldest was evicted and is read again";
}

// The file changes between the two look-ups, so the answer 1 shows that the other spelling found
// the cached document; loading it anew would give 2.
TEST_F(FilesTest, CacheNamesIgnoreCaseAndSlashKind) {
    put("Sub/A.ini", "[S]\r\nk=1\r\n");
    EXPECT_EQ(iniGetInt(path("Sub/A.ini").c_str(), "S", "k", 0), 1);
    put("Sub/A.ini", "[S]\r\nk=2\r\n");
    std::string other = path("SUB\\a.INI");
    EXPECT_EQ(iniGetInt(other.c_str(), "S", "k", 0), 1);
}

TEST_F(FilesTest, DebugModeSeesEditsOnDisk) {
    put("d.ini", "[S]\r\nk=1\r\n");
    std::string f = path("d.ini");
    iniSetDebug(1);
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "k", 0), 1);
    put("d.ini", "[S]\r\nk=2\r\n");
    EXPECT_EQ(iniGetInt(f.c_str(), "S", "k", 0), 2);
    // The edit starts from the text now on disk, so k=2 is kept and the old k=1 does not come
    // back.
    iniSetString(f.c_str(), "S", "j", "3");
    EXPECT_EQ(get("d.ini"), "[S]\r\nj=3\r\nk=2\r\n");
}

// Four string results can be held at the same time. Code that needs one for longer should copy it.
TEST_F(FilesTest, ResultRingKeepsFourResults) {
    put("r.ini", "[S]\r\na=1\r\nb=2\r\nc=3\r\nd=4\r\n");
    std::string f = path("r.ini");
    const char* a = iniGetString(f.c_str(), "S", "a", "");
    const char* b = iniGetString(f.c_str(), "S", "b", "");
    const char* c = iniGetString(f.c_str(), "S", "c", "");
    const char* d = iniGetString(f.c_str(), "S", "d", "");
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "2");
    EXPECT_STREQ(c, "3");
    EXPECT_STREQ(d, "4");
    iniGetInt(f.c_str(), "S", "a", 0); // numbers do not use the ring
    EXPECT_STREQ(b, "2");
}

// --- listing and the section catalogue ---------------------------------------------------

TEST_F(FilesTest, ListSectionsSkipsHeadersWithoutBracket) {
    // The "]" on the line after "[Broken" does not close that header. The indented "[B c]" counts,
    // blank included. Each name ends in a zero byte and one more closes the list.
    put("l.ini", "x=1\r\n[A]\r\n[Broken\r\nk=v]\r\n  [B c]\r\n");
    char out[32];
    std::memset(out, '#', sizeof out);
    iniListSections(path("l.ini").c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out, 7), std::string("A\0B c\0\0", 7));
}

// In 5 bytes "Abc" takes 4 and the closing zero 1; D no longer fits and is left out whole. With 1
// byte only the closing zero is written. The "#" filling shows that nothing after the given size
// is touched.
TEST_F(FilesTest, ListSectionsNeverWritesPastItsBuffer) {
    put("l.ini", "[Abc]\r\n[D]\r\n");
    char out[8];
    std::memset(out, '#', sizeof out);
    iniListSections(path("l.ini").c_str(), out, 5);
    EXPECT_EQ(std::string(out, 8), std::string("Abc\0\0###", 8));
    std::memset(out, '#', sizeof out);
    iniListSections(path("l.ini").c_str(), out, 1);
    EXPECT_EQ(std::string(out, 2), std::string("\0#", 2));
    iniListSections(path("missing.ini").c_str(), out, sizeof out);
    EXPECT_EQ(out[0], 0);
}

TEST_F(FilesTest, SectionListFollowsOneLevelOfIncludes) {
    // Include numbers run from 0 and stop at the first gap: 2 is missing, so 3 is not followed.
    put("level.ini", "[Main]\r\n[Include]\r\n0=" + path("a.ini") + "\r\n1=" + path("b.ini") +
                         "\r\n3=" + path("never.ini") + "\r\n[Tree1]\r\n");
    // This file's own [Include] is listed by name, but deep.ini is not opened.
    put("a.ini", "[A1]\r\n[Include]\r\n0=" + path("deep.ini") + "\r\n");
    put("b.ini", "[B1]\r\n[B2]\r\n");
    put("deep.ini", "[Deep]\r\n");
    put("never.ini", "[Never]\r\n");
    CIniSectionList list;
    list.Load(path("level.ini").c_str());
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Name(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Include", "Tree1", "A1", "Include", "B1", "B2"}));
    EXPECT_EQ(list.Name(list.Count()), nullptr);
    // Each Load replaces the list before it, so a missing file or an empty name leaves it empty.
    list.Load(path("missing.ini").c_str());
    EXPECT_EQ(list.Count(), 0);
    list.Load("");
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(FilesTest, SectionListStopsAtItsBuffer) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "[Section" + std::to_string(i) + "]\r\n";
    put("big.ini", text);
    CIniSectionList list;
    list.Load(path("big.ini").c_str());
    // An assertion that stops the test, since the last name is looked up below and needs a list
    // that is not empty.
    ASSERT_GT(list.Count(), 900);
    EXPECT_LT(list.Count(), 2000);
    EXPECT_STREQ(list.Name(0), "Section0");
    // The last name must be whole and match its position: the list ends between names, not within
    // one, and skips none.
    EXPECT_EQ(std::string(list.Name(list.Count() - 1)), "Section" + std::to_string(list.Count() - 1));
}

// --- translation -------------------------------------------------------------------------

TEST_F(FilesTest, HashTextsAreTranslated) {
    // The translation file is looked up under the current directory.
    enter();
    // The text is stored as UTF-8 bytes C3 A9 and widened byte by byte, hence the two characters
    // expected below. Only lines before the first header count as translations: "#gone" stands
    // under [Sec], so it translates to an empty text.
    put("data/translation.ini", "#title=Hello \u00e9\r\n#Other=x\r\n[Sec]\r\n#gone=no\r\n");
    put("menu.ini", "[Btn]\r\nname=#title\r\nplain=Start\r\nmissing=#gone\r\n");
    EXPECT_EQ(std::u16string(iniGetTranslatedText("menu.ini", "Btn", "name")), u"Hello \u00c3\u00a9");
    EXPECT_EQ(std::u16string(iniGetTranslatedText("menu.ini", "Btn", "plain")), u"Start");
    EXPECT_EQ(std::u16string(iniGetTranslatedText("menu.ini", "Btn", "missing")), u"");
    EXPECT_EQ(std::u16string(iniGetTranslatedText("menu.ini", "Btn", "nokey")), u"");
}

// --- player data -------------------------------------------------------------------------

TEST_F(FilesTest, ProfileFunctionsNeedAPlayer) {
    iniSetPlayerDataFolder(dir_.c_str());
    // The selected player outlives a test and the fixture does not clear it, so whoever is still
    // selected is removed here.
    profileDeletePlayer(profileCurrentPlayer());
    int v = 5;
    profileGetInt("lvl", "score", &v, 0, 100, 1);
    // Without a player the variable is left alone; not even the default 1 is stored.
    EXPECT_EQ(v, 5);
    profileSetInt("lvl", "score", 3);
    EXPECT_FALSE(std::filesystem::exists(path("profile.ini")));
    EXPECT_EQ(profileSelectPlayer(""), 0);
}

TEST_F(FilesTest, ProfileValuesLiveInThePlayersSection) {
    iniSetPlayerDataFolder(dir_.c_str());
    ASSERT_EQ(profileSelectPlayer("Bob"), 1);
    EXPECT_STREQ(profileCurrentPlayer(), "Bob");
    profileSetInt("lvl", "3", 7);
    profileSetFloat("opt", "vol", 0.5f);
    profileSetString("x", nullptr, "");
    // Keys are joined as group, "_" and name, and a null name leaves "x_". The newest key stands
    // on top, so main_name, written when the player was selected, is last.
    EXPECT_EQ(get("profile.ini"), "[Bob]\r\nx_=\r\nopt_vol=0.500000\r\nlvl_3=7\r\nmain_name=Bob\r\n");

    int i = -1;
    profileGetInt("lvl", "3", &i, 0, 10, -5);
    EXPECT_EQ(i, 7);
    // 7 lies outside 0 to 6, so the default is stored. The default itself is not checked against
    // the range.
    profileGetInt("lvl", "3", &i, 0, 6, -5);
    EXPECT_EQ(i, -5) << "out of range";
    // An empty value gives the default here, although iniGetInt would read it as 0, which lies
    // inside the range.
    profileGetInt("x", nullptr, &i, 0, 6, -6);
    EXPECT_EQ(i, -6) << "empty";
    profileGetInt("lvl", "none", &i, 0, 6, -7);
    EXPECT_EQ(i, -7) << "missing";
    float f = 0;
    profileGetFloat("opt", "vol", &f, 0.f, 1.f, 9.f);
    EXPECT_FLOAT_EQ(f, 0.5f);
    profileGetFloat("opt", "vol", &f, 0.6f, 1.f, 9.f);
    EXPECT_FLOAT_EQ(f, 9.f);

    // Selecting another player first shows that deleting Bob, in any case of letters, leaves the
    // current one alone. Deleting the current player also clears the selection.
    profileSelectPlayer("Ann");
    profileDeletePlayer("bob");
    EXPECT_STREQ(profileCurrentPlayer(), "Ann");
    EXPECT_EQ(get("profile.ini"), "[Ann]\r\nmain_name=Ann\r\n");
    profileDeletePlayer("ANN");
    EXPECT_STREQ(profileCurrentPlayer(), "");
    EXPECT_EQ(get("profile.ini"), "");
}

// A key is looked up in the player's file first and then in game.ini: width gives 1024 from the
// first, height 600 from the second. Writes go to the player's file alone, so game.ini keeps its
// 600.
TEST_F(FilesTest, ProfgameFallsBackToGameIni) {
    enter();
    put("game.ini", "[main]\r\nwidth=800\r\nheight=600\r\n");
    put("player/profgame.ini", "[main]\r\nwidth=1024\r\n");
    iniSetPlayerDataFolder(path("player").c_str());
    int v = 0;
    EXPECT_EQ(profgameGetInt("main", "width", &v), 1024);
    EXPECT_EQ(v, 1024);
    EXPECT_EQ(profgameGetInt("main", "height", &v), 600);
    EXPECT_EQ(profgameGetInt("main", "none", &v), 0);
    profgameSetInt("main", "height", 768);
    profgameSetString("roster", "p0", "Bob");
    EXPECT_EQ(get("player/profgame.ini"), "[main]\r\nheight=768\r\nwidth=1024\r\n[roster]\r\np0=Bob\r\n");
    EXPECT_EQ(get("game.ini"), "[main]\r\nwidth=800\r\nheight=600\r\n");
    EXPECT_STREQ(profgameGetString("roster", "p0", ""), "Bob");
}

} // namespace
