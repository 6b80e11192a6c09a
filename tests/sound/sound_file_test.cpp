// The WAV and Ogg readers: formats, damaged and truncated files, and the read rule that
// loops or pads with silence without ever spinning.
#include <gtest/gtest.h>

#include <cstring>

#include "sound/sound_file.h"
#include "sound_test_util.h"

using namespace sndtest;

namespace {

std::vector<uint8_t> ramp(size_t n) {
    std::vector<int16_t> v;
    for (size_t i = 0; i < n; ++i)
        v.push_back(int16_t(i * 7 + 1));
    return pcm16(v);
}

} // namespace

TEST(WavReader, ReadsFormatAndDataWithChunksInAnyOrder) {
    WavSpec s;
    s.channels = 2;
    s.rate = 22050;
    s.listBeforeFmt = true; // an odd-sized chunk with its pad byte first
    auto bytes = wavBytes(ramp(8), s);
    CFileWAV w;
    ASSERT_EQ(w.openMemory(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(w.format.channels, 2);
    EXPECT_EQ(w.format.samplesPerSec, 22050u);
    EXPECT_EQ(w.format.blockAlign, 4);
    EXPECT_EQ(w.format.avgBytesPerSec, 88200u);
    EXPECT_EQ(w.dataSize, 16u);
    std::vector<uint8_t> out(16);
    EXPECT_EQ(w.read(out.data(), 16, false), 16u);
    EXPECT_EQ(out, ramp(8));
}

TEST(WavReader, RejectsWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    auto with = [](auto change) {
        WavSpec s;
        change(s);
        return wavBytes(ramp(4), s);
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"float samples", with([](WavSpec& s) { s.tag = 3; })},
        {"24-bit", with([](WavSpec& s) { s.bits = 24; })},
        {"six channels", with([](WavSpec& s) { s.channels = 6; })},
        {"rate 0", with([](WavSpec& s) { s.rate = 0; })},
        {"no data bytes", wavBytes({})},
    };
    auto noData = wavBytes(ramp(4));
    noData.resize(36); // header and fmt only
    cases.push_back({"no data chunk", noData});
    auto shortFmt = wavBytes(ramp(4));
    shortFmt[16] = 10; // a fmt chunk of 10 bytes
    cases.push_back({"short fmt", shortFmt});
    for (const Case& c : cases) {
        CFileWAV w;
        EXPECT_NE(w.openMemory(c.bytes.data(), c.bytes.size()), 0) << c.what;
    }
}

TEST(WavReader, TruncatedDataIsCutToTheFileAndALoopingReadEnds) {
    WavSpec s;
    s.declaredData = 100000; // far more than the file holds
    auto bytes = wavBytes(ramp(5), s);
    bytes.push_back(0xAB); // an odd byte that is not a whole frame
    CFileWAV w;
    ASSERT_EQ(w.openMemory(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(w.dataSize, 10u);
    std::vector<uint8_t> out(25, 0xEE);
    EXPECT_EQ(w.read(out.data(), 24, true), 24u);
    auto data = ramp(5);
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(out[i], data[i % 10]) << i;
    EXPECT_EQ(out[24], 0xEE); // never past the count
}

TEST(WavReader, NonLoopingReadPadsWithSilence) {
    WavSpec s;
    s.bits = 8;
    auto bytes = wavBytes({10, 20, 30}, s);
    CFileWAV w;
    ASSERT_EQ(w.openMemory(bytes.data(), bytes.size()), 0);
    std::vector<uint8_t> out(6);
    EXPECT_EQ(w.read(out.data(), 6, false), 6u);
    EXPECT_EQ(out, (std::vector<uint8_t>{10, 20, 30, 128, 128, 128}));
    w.rewind();
    EXPECT_EQ(w.read(out.data(), 2, false), 2u);
    EXPECT_EQ(out[1], 20);
}

TEST(WavReader, OpensFilesThroughTheCaseFoldingResolver) {
    tt::test::ScratchFolder scratch{"snd"};
    std::string dir = scratch.path();
    writeFile(dir + "/Beep.WAV", wavBytes(ramp(3)));
    CFileWAV w;
    EXPECT_EQ(w.open((dir + "/beep.wav").c_str()), 0);
    EXPECT_EQ(w.dataSize, 6u);
    CFileWAV missing;
    EXPECT_NE(missing.open((dir + "/nothing.wav").c_str()), 0);
}

TEST(SoundReader, AReaderThatGivesNothingNeverSpins) {
    struct Dead : CFileSND {
        int rewinds = 0;
        void rewind() override {
            ++rewinds;
            readPos = 0;
        }
        uint32_t readData(uint8_t*, uint32_t) override { return 0; }
    } r;
    r.format.blockAlign = 2;
    r.format.bitsPerSample = 16;
    r.dataSize = 1000;
    std::vector<uint8_t> out(64, 0xEE);
    EXPECT_EQ(r.read(out.data(), 64, true), 64u);
    EXPECT_EQ(r.rewinds, 1);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0));
}

TEST(SoundReader, ChosenByExtensionInAnyCase) {
    EXPECT_NE(dynamic_cast<CFileWAV*>(sndMakeReader("a/b.WaV").get()), nullptr);
    EXPECT_NE(dynamic_cast<CFileOGG*>(sndMakeReader("x.OGG").get()), nullptr);
    EXPECT_EQ(sndMakeReader("x.mp3"), nullptr);
    EXPECT_EQ(sndMakeReader("wav"), nullptr);
}

TEST(OggReader, DecodesTheWholeTrackAndLoops) {
    CFileOGG o;
    ASSERT_EQ(o.open(fixture("tone441.ogg").c_str()), 0);
    EXPECT_EQ(o.format.channels, 2);
    EXPECT_EQ(o.format.samplesPerSec, 44100u);
    EXPECT_EQ(o.format.bitsPerSample, 16);
    EXPECT_EQ(o.dataSize, 44100u * 4);
    std::vector<uint8_t> all(o.dataSize);
    EXPECT_EQ(o.read(all.data(), o.dataSize, false), o.dataSize);
    std::vector<uint8_t> again(4000);
    EXPECT_EQ(o.read(again.data(), 4000, true), 4000u); // rewound: the start again
    EXPECT_EQ(0, std::memcmp(again.data(), all.data(), 4000));
}

TEST(OggReader, DamagedFilesPlayWhatTheyCanOrNothing) {
    tt::test::ScratchFolder scratch{"snd"};
    std::string dir = scratch.path();
    auto good = readFile(fixture("tone441.ogg"));
    ASSERT_GT(good.size(), 1000u);
    auto half = good;
    half.resize(good.size() / 2);
    writeFile(dir + "/half.ogg", half);
    auto holes = good;
    for (size_t i = good.size() / 3; i < good.size() / 3 + 200; ++i)
        holes[i] ^= 0x5A;
    writeFile(dir + "/holes.ogg", holes);
    writeFile(dir + "/junk.ogg", std::vector<uint8_t>(3000, 0x4F));
    writeFile(dir + "/wav.ogg", wavBytes(ramp(100)));

    for (const char* name : {"half.ogg", "holes.ogg"}) {
        CFileOGG o;
        if (o.open((dir + "/" + name).c_str()) != 0)
            continue; // refusing it is fine too
        std::vector<uint8_t> buf(o.dataSize * 3 + 4);
        EXPECT_EQ(o.read(buf.data(), uint32_t(buf.size()), true), buf.size()) << name;
        EXPECT_EQ(o.read(buf.data(), uint32_t(buf.size()), false), buf.size()) << name;
    }
    for (const char* name : {"junk.ogg", "wav.ogg", "missing.ogg"}) {
        CFileOGG o;
        EXPECT_NE(o.open((dir + "/" + name).c_str()), 0) << name;
    }
}
