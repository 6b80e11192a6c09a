/*
 * Writes small packs and loose files built from strings, then checks what the pack and file layer
 * gives back for them. A test usually passes the bytes of a PackBytes to put(), registers the pack
 * with packOpen() and reads by name through readAll(), which pairs each fileReadAll() with its
 * fileRelease(). Open packs are state shared by all look-ups, so the order of packOpen() and
 * packCloseAll() decides which data a name gives. Two parameterised suites cover data offsets and
 * damaged packs; the rest covers sharing, name matching, open modes and whole-file writes.
 */
#include "files_fixture.h"

#include <cstdlib>
#include <cstring>

namespace {

std::string readAll(const std::string& name, int* count = nullptr) {
    unsigned char* buf = nullptr;
    int n = fileReadAll(name.c_str(), &buf);
    if (count)
        *count = n;
    std::string s = buf ? std::string(reinterpret_cast<char*>(buf), size_t(n)) : std::string("<none>");
    if (n > 0)
        EXPECT_NE(buf, nullptr);
    else
        EXPECT_EQ(buf, nullptr);
    fileRelease(buf);
    return s;
}

struct PadCase {
    int version;
    const char* name;
    // Counted from the start of the pack, not from the member's own record.
    uint32_t dataOffset;
};

class PackPadding : public FilesTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(PackPadding, DataStartsWhereTheVersionSays) {
    const PadCase& c = GetParam();
    PackBytes pack(c.version);
    // The second member shows that the reader also steps over the first one's padding: a wrong
    // start would misplace the next record.
    pack.add(c.name, "first").add("next.txt", "second");
    put("p.pak", pack.bytes);
    packOpen(path("p.pak").c_str());
    const sPackEntry* e = packFind(c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->offset, c.dataOffset);
    EXPECT_EQ(readAll(c.name), "first");
    EXPECT_EQ(readAll("next.txt"), "second");
}

// The name starts at 5; its NUL ends at 5 + length.
INSTANTIATE_TEST_SUITE_P(EdgeCases, PackPadding,
                         ::testing::Values(PadCase{2, "abc", 10},   // after the NUL: 9, odd
                                           PadCase{2, "ab", 8},     // 8, even
                                           PadCase{3, "abcde", 12}, // later versions pad too
                                           PadCase{1, "abc", 9},    // version 1 never pads
                                           PadCase{0, "abc", 9}));

TEST_F(FilesTest, CompressedMembersAreFoundWithoutTheirSuffix) {
    std::string text = "[Main]\r\nk=" + std::string(300, 'q') + "\r\n";
    put("p.pak", PackBytes(2).add("data\\Menu\\main.ini.zz", zblock(text)).bytes);
    packOpen(path("p.pak").c_str());
    EXPECT_EQ(readAll("data/menu/main.ini"), text);
    EXPECT_EQ(readAll("DATA\\MENU\\MAIN.INI"), text);
    // The suffix is gone for look-ups, yet the entry's own name keeps it, as well as its capitals;
    // only the backslashes become slashes.
    EXPECT_EQ(packFind("data/menu/main.ini.zz"), nullptr);
    EXPECT_FALSE(fileExists("data/menu/main.ini.zz"));
    EXPECT_TRUE(fileExists("Data/Menu/Main.ini"));
    // The INI layer reads its documents through the pack.
    EXPECT_EQ(std::strlen(iniGetString("data/menu/MAIN.ini", "main", "k", "")), 300u);
    const sPackEntry* e = packFind("data/menu/main.ini");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->data, nullptr) << "raw compressed data is not kept";
    EXPECT_STREQ(e->name, "data/Menu/main.ini.zz");
}

// Both reads return one buffer and raise the entry's user count. The entry outlives its data, so e
// can still be read after the last release, when data is null and users is 0.
TEST_F(FilesTest, TwoUsersShareOneMember) {
    put("p.pak", PackBytes(1).add("a.bin", "shared bytes").bytes);
    packOpen(path("p.pak").c_str());
    unsigned char *a = nullptr, *b = nullptr;
    ASSERT_EQ(fileReadAll("a.bin", &a), 12);
    ASSERT_EQ(fileReadAll("A.BIN", &b), 12);
    EXPECT_EQ(a, b);
    const sPackEntry* e = packFind("a.bin");
    EXPECT_EQ(e->users, 2);
    fileRelease(a);
    EXPECT_EQ(e->users, 1);
    EXPECT_EQ(std::memcmp(b, "shared bytes", 12), 0);
    fileRelease(b + 12); // any address inside the data, up to one past its end, counts
    EXPECT_EQ(e->data, nullptr);
    EXPECT_EQ(e->users, 0);
    EXPECT_EQ(readAll("a.bin"), "shared bytes") << "read again after its last release";
}

TEST_F(FilesTest, ManyUsersOfOneMember) {
    put("p.pak", PackBytes(1).add("a.bin", "x").bytes);
    packOpen(path("p.pak").c_str());
    // 300 is more than eight bits can count: such a counter would stand at 44 here and drop the
    // data while users remain.
    std::vector<unsigned char*> users(300);
    for (auto& u : users)
        ASSERT_EQ(fileReadAll("a.bin", &u), 1);
    for (size_t i = 0; i + 1 < users.size(); ++i)
        fileRelease(users[i]);
    EXPECT_EQ(users.back()[0], 'x');
    fileRelease(users.back());
    EXPECT_EQ(packFind("a.bin")->data, nullptr);
}

TEST_F(FilesTest, LongMemberNamesAreCut) {
    std::string name = "data/" + std::string(70, 'n') + ".txt";
    put("p.pak", PackBytes(1).add(name, "long").bytes);
    packOpen(path("p.pak").c_str());
    EXPECT_EQ(packFind(name.c_str()), nullptr);
    // The full name has 79 characters and finds nothing. Its first 61 ("data/" and 56 n's) match
    // the cut name exactly, and 60 do not, so a look-up never matches by prefix.
    EXPECT_EQ(readAll(name.substr(0, 61)), "long");
    EXPECT_EQ(readAll(name.substr(0, 60)), "<none>");
}

TEST_F(FilesTest, LooseCompressedFilesAreUnpacked) {
    // Unlike a pack member, a loose compressed file is asked for with its final z.
    put("art/pic.tgaz", zblock("picture bytes"));
    put("art/plain.tga", "plain");
    EXPECT_EQ(readAll(path("art/pic.tgaz")), "picture bytes");
    EXPECT_EQ(readAll(path("ART/PLAIN.TGA")), "plain");
    EXPECT_EQ(readAll(path("art/missing.tga")), "<none>");
    put("art/empty.tga", "");
    EXPECT_EQ(readAll(path("art/empty.tga")), "<none>");
    EXPECT_EQ(readAll(""), "<none>");
    EXPECT_EQ(readAll(path("art")), "<none>") << "a folder is not a file";
}

TEST_F(FilesTest, AWholeStreamShorterThanItsSizeHeaderGivesWhatItUnpacksTo) {
    // The header sizes the buffer; the length handed out is the stream's own.
    const std::string text(400, 'w');
    for (const char* header : {"401", "1000", "  4096"}) {
        put("p.pak", PackBytes(2).add("x.zz", zblock(text, header)).bytes);
        put("loose.iniz", zblock(text, header));
        packOpen(path("p.pak").c_str());
        int n = 0;
        EXPECT_EQ(readAll("x", &n), text) << header;
        EXPECT_EQ(n, 400) << header;
        EXPECT_EQ(readAll(path("loose.iniz")), text) << header;
        // The next round writes p.pak again under the same name. A pack left open would keep its
        // first registration of "x".
        packCloseAll();
    }
}

TEST_F(FilesTest, PackComesBeforeLooseFiles) {
    // The names below are relative, so the test folder has to be entered before anything is
    // opened.
    enter();
    put("data/a.txt", "loose a");
    put("data/b.txt", "loose b");
    put("data/empty.txt", "loose empty");
    put("p.pak", PackBytes(2).add("data/a.txt", "packed a").add("data/empty.txt", "").bytes);
    packOpen("p.pak");
    EXPECT_EQ(readAll("data/a.txt"), "packed a");
    EXPECT_EQ(readAll("data\\B.txt"), "loose b");
    EXPECT_EQ(readAll("data/empty.txt"), "loose empty") << "an empty member falls through";
    EXPECT_TRUE(fileExists("data/b.txt"));
    EXPECT_FALSE(fileExists("data/c.txt"));
    packCloseAll();
    EXPECT_EQ(readAll("data/a.txt"), "loose a");
}

// Neither a second "x" in the same pack, nor the same pack opened in another case, nor a later
// pack replaces the first "x". Only "y" is new, which makes two members, listed in the order they
// were registered.
TEST_F(FilesTest, FirstRegistrationOfANameStays) {
    put("one.pak", PackBytes(1).add("x", "one").add("x", "dup").bytes);
    put("two.pak", PackBytes(1).add("x", "two").add("y", "two").bytes);
    packOpen(path("one.pak").c_str());
    packOpen(path("ONE.pak").c_str());
    packOpen(path("two.pak").c_str());
    packOpen("");
    EXPECT_EQ(packMemberCount(), 2);
    EXPECT_EQ(readAll("x"), "one");
    EXPECT_EQ(readAll("y"), "two");
    EXPECT_EQ(fileDBGOut(), "x\ny\n");
}

struct BadCase {
    const char* what;
    std::string pack;
    const char* name;
};

class PackDamage : public FilesTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PackDamage, GivesNoData) {
    const BadCase& c = GetParam();
    put("bad.pak", c.pack);
    packOpen(path("bad.pak").c_str());
    // Starts at -1 so that the 0 expected below must come from the read itself.
    int n = -1;
    EXPECT_EQ(readAll(c.name, &n), "<none>") << c.what;
    EXPECT_EQ(n, 0) << c.what;
    // Whatever the damage, the good member before it still reads.
    EXPECT_EQ(readAll("good"), "fine") << c.what;
}

// Flips four bits of one byte past the middle, so the byte always changes. The block must be
// longer than 16 bytes or the index falls outside it; it is taken by value, leaving the caller's
// copy whole.
std::string damaged(std::string block) {
    block[block.size() / 2 + 8] ^= 0x55;
    return block;
}

// The length matters to the size headers below: "399" is one byte too few and fails, while the
// larger "401" is accepted in the test above.
const std::string kText(400, 'w');

INSTANTIATE_TEST_SUITE_P(
    Faults, PackDamage,
    ::testing::Values(
        BadCase{"damaged zlib stream", PackBytes(2).add("good", "fine").add("x.zz", damaged(zblock(kText))).bytes, "x"},
        BadCase{"size header too small", PackBytes(2).add("good", "fine").add("x.zz", zblock(kText, "399")).bytes, "x"},
        BadCase{"absurd size header", PackBytes(2).add("good", "fine").add("x.zz", zblock(kText, "99999999")).bytes,
                "x"},
        BadCase{"negative size header", PackBytes(2).add("good", "fine").add("x.zz", zblock(kText, "-400")).bytes, "x"},
        BadCase{"block shorter than its header", PackBytes(2).add("good", "fine").add("x.zz", "short").bytes, "x"},
        BadCase{"member runs past the end",
                [] {
                    PackBytes p(1);
                    p.add("good", "fine").size(1000);
                    // The explicit length keeps the bytes after the embedded NUL. The record then
                    // has a complete name and three bytes of data where its size claims 1000.
                    p.bytes += std::string("x\0abc", 5);
                    return p.bytes;
                }(),
                "x"},
        BadCase{"name without its NUL",
                [] {
                    PackBytes p(1);
                    p.add("good", "fine").size(3);
                    p.bytes += "xyz";
                    return p.bytes;
                }(),
                "xyz"},
        BadCase{"size cut short", PackBytes(1).add("good", "fine").bytes + "\x05\x00", "x"}));

TEST_F(FilesTest, AnOverlongNameGivesUpOnlyItsRecord) {
    PackBytes p(1);
    // Size 0 means no data to skip, so the next record begins straight after the 1024 name bytes,
    // where reading has to resume.
    p.size(0);
    p.bytes += std::string(1024, 'n'); // no NUL within 1024 bytes
    p.add("after", "still read");
    put("p.pak", p.bytes);
    packOpen(path("p.pak").c_str());
    EXPECT_EQ(packMemberCount(), 1);
    EXPECT_EQ(readAll("after"), "still read");
}

TEST_F(FilesTest, DamagedLooseCompressedFileGivesNoData) {
    put("x.binz", damaged(zblock(kText)));
    EXPECT_EQ(readAll(path("x.binz")), "<none>");
    // An unreadable document acts like one without the key: the caller's default comes back. The
    // std::string makes this compare text, not pointers.
    EXPECT_EQ(iniGetString(path("x.binz").c_str(), "S", "k", "def"), std::string("def"));
}

TEST_F(FilesTest, FileOpenModes) {
    std::string f = path("m.bin");
    EXPECT_EQ(fileOpen("", 2), nullptr);
    // Has to run before the file is created below: mode 1 does not create a missing file, while
    // mode 2 does.
    EXPECT_EQ(fileOpen(f.c_str(), 1), nullptr);
    FILE* w = fileOpen(f.c_str(), 2);
    ASSERT_NE(w, nullptr);
    std::fputs("ab", w);
    std::fclose(w);
    FILE* a = fileOpen(f.c_str(), 4);
    std::fputs("cd", a);
    std::fclose(a);
    // Mode 3 keeps the contents and starts at the beginning, so "abcd" becomes "Xbcd"; mode 4
    // above added its text at the end.
    FILE* rw = fileOpen(f.c_str(), 3);
    std::fputc('X', rw);
    std::fclose(rw);
    EXPECT_EQ(get("m.bin"), "Xbcd");
    FILE* r = fileOpen(path("M.BIN").c_str(), 1);
    ASSERT_NE(r, nullptr);
    std::fclose(r);
}

TEST_F(FilesTest, FileWriteAllReplacesTheWholeFile) {
    put("w.bin", "old and long content");
    // Three bytes replace twenty, so a file that was not cut would still show the old tail.
    EXPECT_TRUE(fileWriteAll(path("w.bin").c_str(), "new", 3));
    EXPECT_EQ(get("w.bin"), "new");
    EXPECT_FALSE(fileWriteAll("", "x", 1));
    EXPECT_FALSE(fileWriteAll(path("no/such/folder/x").c_str(), "x", 1));
}

} // namespace
