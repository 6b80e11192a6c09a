// A write batch writes each changed file once, and the file holds exactly the bytes the
// writes one by one would have left.
#include "files_fixture.h"

#include "platform/fs.h"

#include <random>
#include <vector>

namespace {

// File-wide because the hook is a plain function with no test object to reach. It is not reset by
// the fixture, so a test sets it to 0 before it counts.
int g_writes = 0;
// Counts only the Done step, so one finished file adds 1 however many steps the write reports.
void countWrites(plat::WriteStep step) { g_writes += step == plat::WriteStep::Done; }

// One step of a script for play. Delete uses only the section, Get only section and key; the
// unused strings stay empty or are ignored.
struct Op {
    enum Kind { Set, Get, Delete } kind;
    std::string section, key, value;
};

// Plays the operations into `file`, inside one batch or not; answers the file's bytes.
class IniBatch : public FilesTest {
protected:
    // Hundreds of files are written one key at a time: waiting for the disk tests nothing here.
    void SetUp() override {
        FilesTest::SetUp();
        plat::setWriteSync(false);
    }
    void TearDown() override {
        // Sync and hook belong to the process, not to the fixture, so they are put back here. A
        // hook left set would go on counting in later tests.
        plat::setWriteSync(true);
        plat::setWriteStepHook(nullptr);
        FilesTest::TearDown();
    }
    // Writes the start text, runs every operation through the ini functions and returns what is on
    // disk afterwards. The Get results travel separately, in reads_.
    std::string play(const std::string& leaf, const std::string& start, const std::vector<Op>& ops, bool batch) {
        put(leaf, start);
        // The same leaf is used again by each case and round. Without this the cache could answer
        // with the document of the round before and never look at the new start text.
        iniReleaseAll();
        const std::string file = path(leaf);
        if (batch)
            iniBatchBegin();
        std::string reads;
        for (const Op& op : ops) {
            // An empty value is a real write, not a deletion. Get results are copied into a string
            // at once, since the returned pointer is reused by later look-ups.
            if (op.kind == Op::Set)
                iniSetString(file.c_str(), op.section.c_str(), op.key.c_str(), op.value.c_str());
            else if (op.kind == Op::Delete)
                iniDeleteSection(file.c_str(), op.section.c_str());
            else
                reads += std::string(iniGetString(file.c_str(), op.section.c_str(), op.key.c_str(), "<none>")) + "|";
        }
        if (batch) {
            EXPECT_TRUE(iniBatchEnd());
        }
        reads_ = reads;
        iniReleaseAll();
        return get(leaf);
    }
    // The run without a batch is the reference, so no expected text is written out here: the cases
    // hold even if the editing rules change, as long as both ways change together.
    void expectSameBytes(const std::string& start, const std::vector<Op>& ops, const std::string& what) {
        std::string one = play("one.ini", start, ops, false);
        // Saved before the second play, which overwrites reads_.
        std::string oneReads = reads_;
        std::string batched = play("batch.ini", start, ops, true);
        EXPECT_EQ(batched, one) << what;
        EXPECT_EQ(reads_, oneReads) << what << ": reads inside the batch see every write before them";
    }
    std::string reads_;
};

TEST_F(IniBatch, HandPickedDocumentsGiveTheSameBytes) {
    struct Case {
        const char* what;
        std::string start;
        std::vector<Op> ops;
    };
    const std::vector<Case> cases = {
        {"a new file", "", {{Op::Set, "s", "a", "1"}, {Op::Set, "s", "b", "2"}, {Op::Set, "t", "a", "3"}}},
        {"new keys stack under the header, written again keep their first spelling",
         "[s]\r\nold=1\r\n",
         {{Op::Set, "s", "Key", "1"}, {Op::Set, "s", "k2", "2"}, {Op::Set, "S", "KEY", "x"}, {Op::Set, "s", "k2", ""}}},
        {"a header that ends the file without a line end",
         "[a]\r\nx=1\r\n[s]",
         {{Op::Set, "s", "k", "v"}, {Op::Set, "a", "y", "2"}, {Op::Set, "s", "k", "w"}, {Op::Set, "s", "j", "u"}}},
        {"values replaced twice, blank lines and indentation after them",
         "[s]\r\nk = old  \r\n\r\n\r\n   next=2\r\n[t]\r\nk=3",
         {{Op::Set, "s", "k", "a"}, {Op::Set, "s", "k", "b"}, {Op::Set, "t", "k", "c"}, {Op::Set, "s", "next", "n"}}},
        {"a key on the header line of the last line, then new keys under it (found by fuzzing)",
         "[s] h=[s]",
         {{Op::Set, "s", "h", "9"}, {Op::Set, "s", "k", ""}, {Op::Set, "s", "q", "x"}, {Op::Set, "s", "odd\r", ""}}},
        {"a header line that goes on with another header, a key set twice under it (found by fuzzing)",
         "[s][s]",
         {{Op::Set, "s", "q", "x"}, {Op::Set, "s", "q", "y"}, {Op::Get, "s", "q", ""}}},
        {"one header line naming two sections, a key written under both (found by fuzzing)",
         "[s][]",
         {{Op::Set, "s", "x", ""}, {Op::Set, "s][", "x", ""}, {Op::Set, "s][", "x", "2"}, {Op::Get, "s", "x", ""}}},
        {"header lines that go on after their ']': every section each one names",
         "[s]]\r\n[t] k=1]\r\nk=2\r\n[u] ]\r\n",
         {{Op::Set, "s", "a", "1"},
          {Op::Set, "s]", "a", "2"},
          {Op::Set, "s]", "b", "3"},
          {Op::Set, "t", "k", "4"},
          {Op::Set, "t] k=1", "k", "5"},
          {Op::Set, "t] k=1", "n", "6"},
          {Op::Set, "t", "n", "7"},
          {Op::Set, "u", "c", "8"},
          {Op::Set, "u] ", "c", "9"},
          {Op::Get, "t", "n", ""},
          {Op::Get, "s]", "a", ""}}},
        {"a key on the header line, duplicate keys and sections",
         "[s] h=1\r\nk=1\r\nk=2\r\n[s]\r\nk=3\r\n",
         {{Op::Set, "s", "h", "9"}, {Op::Set, "s", "k", "8"}, {Op::Set, "s", "new", "7"}}},
        {"keys the index leaves to the scan, values with blanks, '=' and line ends",
         "[s]\r\na=b=c\r\nk =  v\r\n",
         {{Op::Set, "s", "a=b", "1"},
          {Op::Set, "s", "k", " lead"},
          {Op::Set, "s", "k", "=eq"},
          {Op::Set, "s", "k ", "t"},
          {Op::Set, "s", "m", "two\r\nlines"},
          {Op::Set, "s", "n", "plain"}}},
        {"reads, deletions and new sections in the middle",
         "[p]\r\nname=Snowy\r\n[q]\r\nz=1\r\n",
         {{Op::Set, "p", "level", "3"},
          {Op::Get, "p", "level", ""},
          {Op::Set, "p", "level", "4"},
          {Op::Delete, "q", "", ""},
          {Op::Set, "new", "a", "1"},
          {Op::Set, "p", "x", "1"},
          {Op::Get, "P", "X", ""},
          {Op::Get, "new", "a", ""}}},
        {"CR and LF line ends alone", "[s]\rk=1\r[t]\nk=2\n", {{Op::Set, "s", "k", "a"}, {Op::Set, "t", "j", "b"}}},
    };
    for (const Case& c : cases)
        expectSameBytes(c.start, c.ops, c.what);
}

// The fixed seed gives the same rounds on every run of a build, so a failing round can be
// repeated.
TEST_F(IniBatch, RandomWritesGiveTheSameBytes) {
    std::mt19937 rng(20261218);
    // Few names, so that sets, reads and deletions often hit the same section or key. "k=" and the
    // value "\r\n" are odd on purpose: they change how the text splits into keys and lines.
    const std::vector<std::string> sections = {"Snowy", "Elf", "main", "Players"};
    const std::vector<std::string> keys = {"a", "B", "level", "Snowy_h1", "x y", "k="};
    const std::vector<std::string> values = {"", "1", "-5", "0.700000", " x", "a b", "=", "q\"", "\r\n"};
    // The list must not be empty, or the remainder would divide by zero.
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    for (int round = 0; round < 200; ++round) {
        std::string start;
        // Up to 7 lines, about one in three a header, so keys may also stand before the first
        // section.
        for (int l = 0, lines = int(rng() % 8); l < lines; ++l)
            start += rng() % 3 == 0 ? "[" + pick(sections) + "]\r\n" : pick(keys) + "=" + pick(values) + "\r\n";
        std::vector<Op> ops;
        for (int i = 0, n = int(rng() % 30); i < n; ++i) {
            // Of ten kinds, 0 reads, 1 deletes a section and the other eight write.
            int kind = int(rng() % 10);
            ops.push_back({kind == 0   ? Op::Get
                           : kind == 1 ? Op::Delete
                                       : Op::Set,
                           pick(sections), pick(keys), pick(values)});
        }
        expectSameBytes(start, ops, "round " + std::to_string(round) + " from:\n" + start);
    }
}

// 200 writes to two files must end as 2 file writes. One file gathers 100 different keys, the
// other has a single key written over and over.
TEST_F(IniBatch, EachChangedFileIsWrittenOnceWhenTheOutermostBatchEnds) {
    const std::string a = path("a.ini"), b = path("b.ini");
    plat::setWriteStepHook(countWrites);
    g_writes = 0;
    iniBatchBegin();
    iniBatchBegin();
    for (int i = 0; i < 100; ++i) {
        iniSetInt(a.c_str(), "s", ("k" + std::to_string(i)).c_str(), i);
        iniSetInt(b.c_str(), "s", "k", i);
    }
    EXPECT_TRUE(iniBatchEnd());
    EXPECT_EQ(g_writes, 0) << "the inner batch writes nothing";
    EXPECT_EQ(iniGetInt(a.c_str(), "s", "k42", 0), 42) << "the cache has the writes before the file does";
    EXPECT_TRUE(iniBatchEnd());
    EXPECT_EQ(g_writes, 2);
    plat::setWriteStepHook(nullptr);
    // Drops the cached documents, so the two checks below read what was saved. The default -1
    // tells a stored 0 for k0 from a missing key.
    iniReleaseAll();
    EXPECT_EQ(iniGetInt(b.c_str(), "s", "k", 0), 99);
    EXPECT_EQ(iniGetInt(a.c_str(), "s", "k0", -1), 0);
}

TEST_F(IniBatch, ADocumentLeavingTheCacheIsWrittenAndDebugModeKeepsItsChanges) {
    const std::string a = path("a.ini");
    iniSetDebug(1); // every look-up reads the file again, except a document a batch holds
    iniBatchBegin();
    iniSetInt(a.c_str(), "s", "k", 1);
    // The file does not exist yet, so a look-up that read it again would give the default 0.
    EXPECT_EQ(iniGetInt(a.c_str(), "s", "k", 0), 1);
    for (int i = 0; i < 12; ++i) // more files than the cache holds
        iniGetInt(path("other" + std::to_string(i) + ".ini").c_str(), "s", "k", 0);
    EXPECT_EQ(get("a.ini"), "[s]\r\nk=1\r\n") << "written when it left the cache";
    // The document has left the cache with k=1 saved. This change loads it again, and the end of
    // the batch must write it a second time.
    iniSetInt(a.c_str(), "s", "k", 2);
    EXPECT_TRUE(iniBatchEnd());
    EXPECT_EQ(get("a.ini"), "[s]\r\nk=2\r\n");
}

TEST_F(IniBatch, AFailedWriteIsReportedWithItsReason) {
    // Making the file "inside" creates folder.ini as its parent folder.
    put("folder.ini/inside", "x"); // the name is a folder: no file can be written there
    iniBatchBegin();
    iniSetInt(path("folder.ini").c_str(), "s", "k", 1);
    std::string why;
    EXPECT_FALSE(iniBatchEnd(&why));
    EXPECT_NE(why.find("folder.ini"), std::string::npos) << why;
    // The failure belongs to the batch it happened in. An empty batch after it must succeed.
    iniBatchBegin();
    EXPECT_TRUE(iniBatchEnd()) << "a new batch starts clean";
}

} // namespace
