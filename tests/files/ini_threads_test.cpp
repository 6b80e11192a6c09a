// Several threads reading INI documents at once (a loading thread reads the sound scripts
// while the main thread reads layouts): every look-up must see its own file's values, with
// more files than the cache holds (so documents leave it under the readers' feet), loose
// files named in another case (the folder listings) and members of a pack (shared member
// data), and a string result must stay what it was for its own thread.
#include "files_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kLooseFiles = 14, kPackedFiles = 6, kSections = 20, kKeys = 5;

std::string value(int file, int section, int key) {
    return "f" + std::to_string(file) + "s" + std::to_string(section) + "k" + std::to_string(key);
}

std::string document(int file) {
    std::string text = "; file " + std::to_string(file) + "\r\n";
    for (int s = 0; s < kSections; ++s) {
        text += "[S" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < kKeys; ++k)
            text += "k" + std::to_string(k) + "=" + value(file, s, k) + "\r\n";
        text += "n=" + std::to_string(file * 100 + s) + "\r\n";
    }
    return text;
}

class IniThreads : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        enter();
        PackBytes pack(2);
        for (int f = 0; f < kLooseFiles + kPackedFiles; ++f) {
            if (f < kLooseFiles)
                put("menu/layout" + std::to_string(f) + ".ini", document(f));
            else
                pack.add("data\\scripts\\script" + std::to_string(f) + ".ini", document(f));
        }
        put("scripts.pak", pack.bytes);
        packOpen("scripts.pak");
    }
    // Loose files are asked for in another case every other time: the folder listing decides.
    static std::string name(int file, bool otherCase) {
        if (file >= kLooseFiles)
            return "data/scripts/script" + std::to_string(file) + ".ini";
        return (otherCase ? "MENU\\Layout" : "menu/layout") + std::to_string(file) + ".ini";
    }
};

TEST_F(IniThreads, ConcurrentReadersEachSeeTheirOwnFilesValues) {
    constexpr int kThreads = 4, kLookUps = 2500;
    std::atomic<int> wrong{0}, done{0};
    auto reader = [&](int id) {
        uint32_t random = 12345u + uint32_t(id) * 7919u;
        auto next = [&](int below) {
            random = random * 1103515245u + 12345u;
            return int((random >> 8) % uint32_t(below));
        };
        for (int i = 0; i < kLookUps; ++i) {
            int f = next(kLooseFiles + kPackedFiles), s = next(kSections), k = next(kKeys);
            std::string file = name(f, (i + id) % 2 == 1);
            std::string section = "S" + std::to_string(s), key = "k" + std::to_string(k);
            const char* held = iniGetString(file.c_str(), section.c_str(), key.c_str(), "<none>");
            // Three more look-ups of this thread (and any number of the others') leave it be.
            int n = iniGetInt(file.c_str(), section.c_str(), "n", -1);
            const char16_t* wide = iniGetText(file.c_str(), section.c_str(), "k0", u"");
            const char* other = iniGetString(name(next(kLooseFiles), false).c_str(), "S0", "k1", "<none>");
            if (held != value(f, s, k) || n != f * 100 + s || wide[0] != u'f' || other[0] != 'f')
                ++wrong;
            if (i % 250 == 0) {
                std::vector<char> sections(4096);
                iniListSections(file.c_str(), sections.data(), sections.size());
                if (std::string(sections.data()) != "S0")
                    ++wrong;
            }
            if (id == 0 && i % 500 == 499)
                iniReleaseAll(); // empties the cache while the others read
        }
        ++done;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(reader, t);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(done.load(), kThreads);
    EXPECT_EQ(wrong.load(), 0);
}

// A writer in the player's file beside readers of other files: every write is read back.
TEST_F(IniThreads, AWriterBesideReadersKeepsEveryValue) {
    std::atomic<bool> writing{true};
    std::atomic<int> wrong{0};
    std::thread readerThread([&] {
        for (int i = 0; writing; ++i) {
            int f = i % (kLooseFiles + kPackedFiles);
            if (iniGetInt(name(f, i % 3 == 0).c_str(), "S3", "n", -1) != f * 100 + 3)
                ++wrong;
        }
    });
    const std::string own = path("own.ini");
    for (int i = 0; i < 100; ++i) {
        iniSetInt(own.c_str(), "main", ("key" + std::to_string(i % 10)).c_str(), i);
        if (iniGetInt(own.c_str(), "main", ("key" + std::to_string(i % 10)).c_str(), -1) != i)
            ++wrong;
    }
    writing = false;
    readerThread.join();
    EXPECT_EQ(wrong.load(), 0);
    iniReleaseAll();
    EXPECT_EQ(iniGetInt(own.c_str(), "main", "key9", -1), 99);
}

} // namespace
