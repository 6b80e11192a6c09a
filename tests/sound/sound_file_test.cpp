// The WAV and Ogg readers: formats, damaged and truncated files, and the read rule that
// loops or pads with silence without ever spinning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include <vorbis/vorbisfile.h>

#include "sound/sound_file.h"
#include "sound_test_util.h"

using namespace sndtest;

namespace {

// The samples are 1, 8, 15 and so on, never 0 at the small counts used here, so data cannot pass
// for 16-bit silence and a shifted or swapped sample shows up. The result is 2 * n bytes.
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
    // Eight 16-bit samples in two channels make four frames of 4 bytes: 16 bytes of data, and
    // 22050 * 4 = 88200 bytes a second.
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

TEST(WavReader, PcmInTheExtensibleFormatPlays) {
    struct Case {
        uint16_t channels, bits;
    } cases[] = {{2, 16}, {1, 16}, {1, 8}};
    // The 24 bytes of the ramp divide evenly into frames of 4, 2 and 1 bytes, so no case loses a
    // tail and the same size and content hold for all three.
    for (const Case& c : cases) {
        WavSpec s;
        s.channels = c.channels;
        s.bits = c.bits;
        s.extensibleSubFormat = 1;
        auto bytes = wavBytes(ramp(12), s);
        CFileWAV w;
        ASSERT_EQ(w.openMemory(bytes.data(), bytes.size()), 0) << c.channels << " x " << c.bits;
        // The reader reports the plain PCM tag for a file in the extensible format, so code that
        // uses the format need not know of the second form.
        EXPECT_EQ(w.format.formatTag, 1);
        EXPECT_EQ(w.format.channels, c.channels);
        EXPECT_EQ(w.format.bitsPerSample, c.bits);
        EXPECT_EQ(w.dataSize, 24u);
        std::vector<uint8_t> out(24);
        EXPECT_EQ(w.read(out.data(), 24, false), 24u);
        EXPECT_EQ(out, ramp(12));
    }
}

TEST(WavReader, FileBytesIsTheDataChunkAsItStands) {
    // 16-bit mono with an odd byte: the reader keeps whole frames, but the file holds 11.
    auto bytes = wavBytes(std::vector<uint8_t>(11, 7));
    CFileWAV w;
    ASSERT_EQ(w.openMemory(bytes.data(), bytes.size()), 0);
    // Mono 16-bit frames take 2 bytes, so 11 is rounded down to 10 for playing, while fileBytes
    // keeps the odd byte.
    EXPECT_EQ(w.dataSize, 10u);
    EXPECT_EQ(w.fileBytes, 11u);
}

TEST(WavReader, RejectsWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Starts from the default spec, which plays, and lets the caller spoil it, so a refusal can be
    // put down to the property that was changed.
    auto with = [](auto change) {
        WavSpec s;
        change(s);
        return wavBytes(ramp(4), s);
    };
    // The extensible float row sets 32 bits as well as the sub-format; the row after it keeps the
    // default depth, which shows that the sub-format alone is enough to refuse a file.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"float samples", with([](WavSpec& s) { s.tag = 3; })},
        {"extensible float", with([](WavSpec& s) {
             s.bits = 32;
             s.extensibleSubFormat = 3;
         })},
        {"extensible, not PCM", with([](WavSpec& s) { s.extensibleSubFormat = 3; })},
        {"24-bit", with([](WavSpec& s) { s.bits = 24; })},
        {"six channels", with([](WavSpec& s) { s.channels = 6; })},
        {"rate 0", with([](WavSpec& s) { s.rate = 0; })},
        {"no data bytes", wavBytes({})},
    };
    auto noData = wavBytes(ramp(4));
    // 36 bytes are the 12 of the RIFF header, the 8 of the fmt chunk's own header and its 16 of
    // content, so the file ends just where the data chunk would begin.
    noData.resize(36); // header and fmt only
    cases.push_back({"no data chunk", noData});
    auto shortFmt = wavBytes(ramp(4));
    // Offset 16 is the low byte of the fmt chunk's size, after the RIFF header and the four
    // letters of the chunk's name. The content still follows in full; only the declared size is
    // too small.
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
    // Two cuts apply: the declared 100000 bytes shrink to the 11 that are there, and those to 10,
    // the last whole 2-byte frame.
    EXPECT_EQ(w.dataSize, 10u);
    // One byte longer than the read asks for, as a guard behind the end.
    std::vector<uint8_t> out(25, 0xEE);
    // 24 bytes from 10 of data are two full passes and the first 4 bytes of a third, hence the i %
    // 10 below.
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
    // 8-bit WAV samples are unsigned, so silence is the middle value 128 and not 0. The padding
    // counts in the returned size.
    EXPECT_EQ(out, (std::vector<uint8_t>{10, 20, 30, 128, 128, 128}));
    // The padded read left the reader at its end; without the rewind the next read would give 128
    // again in place of 20.
    w.rewind();
    EXPECT_EQ(w.read(out.data(), 2, false), 2u);
    EXPECT_EQ(out[1], 20);
}

TEST(WavReader, OpensFilesThroughTheCaseFoldingResolver) {
    tt::test::ScratchFolder scratch{"snd"};
    std::string dir = scratch.path();
    // Written with one spelling and opened with another, so on a file system that tells case apart
    // only the resolver can find it.
    writeFile(dir + "/Beep.WAV", wavBytes(ramp(3)));
    CFileWAV w;
    EXPECT_EQ(w.open((dir + "/beep.wav").c_str()), 0);
    EXPECT_EQ(w.dataSize, 6u);
    CFileWAV missing;
    EXPECT_NE(missing.open((dir + "/nothing.wav").c_str()), 0);
}

TEST(SoundReader, AReaderThatGivesNothingNeverSpins) {
    // Claims 1000 bytes through dataSize but never delivers one, the worst case for a loop that
    // rewinds whenever the data runs out.
    struct Dead : CFileSND {
        int rewinds = 0;
        void rewind() override {
            ++rewinds;
            readPos = 0;
        }
        uint32_t readData(uint8_t*, uint32_t, bool) override { return 0; }
    } r;
    r.format.blockAlign = 2;
    r.format.bitsPerSample = 16;
    r.dataSize = 1000;
    std::vector<uint8_t> out(64, 0xEE);
    // The full count comes back even though the source gave nothing: the caller gets a filled
    // buffer, here all silence.
    EXPECT_EQ(r.read(out.data(), 64, true), 64u);
    // One rewind is the limit: a source that still gives nothing from its start is not asked
    // again, and the rest is padded.
    EXPECT_EQ(r.rewinds, 1);
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0));
}

TEST(SoundReader, AConvertedLoopRunsOnWithoutASeam) {
    // A second of 1 kHz at 11025 Hz fits in whole cycles: read as three passes at 44100 Hz
    // it must be the same sine throughout, the loop points included.
    WavSpec spec;
    spec.rate = 11025;
    // 1000 whole cycles in 11025 samples: the last sample leads straight into the first, so a jump
    // at a loop point can only come from the conversion.
    auto image = wavBytes(pcm16(tone(1000, 11025, 11025)), spec);
    auto wav = std::make_unique<CFileWAV>();
    ASSERT_EQ(wav->openMemory(image.data(), image.size()), 0);
    CFileResampled r(std::move(wav));
    EXPECT_EQ(r.format.samplesPerSec, 44100u);
    EXPECT_EQ(r.format.bitsPerSample, 16);
    // 44100 / 11025 is 4, so 11025 mono frames become 44100, at 2 bytes each.
    EXPECT_EQ(r.dataSize, 44100u * 2);
    std::vector<int16_t> out(3 * 44100);
    r.recordSpans = true;
    // The pass ends lie at frames 44100 and 88200, inside the pieces that start at 40000 and
    // 80000. The last piece is only 2300 frames, which is why its size is worked out each time
    // round.
    for (size_t done = 0; done < out.size(); done += 10000) { // pieces that straddle the ends
        const uint32_t n = uint32_t(std::min<size_t>(10000, out.size() - done));
        ASSERT_EQ(r.read(out.data() + done, 2 * n, true), 2 * n);
    }
    const auto ideal = tone(1000, 44100, out.size());
    int worst = 0;
    size_t at = 0;
    // Only the very first start is left out. Both loop points stay in the comparison, so a
    // converter that started afresh at each pass would be caught there.
    for (size_t k = 500; k < out.size(); ++k) // past the converter's start
        if (std::abs(out[k] - ideal[k]) > worst) {
            worst = std::abs(out[k] - ideal[k]);
            at = k;
        }
    EXPECT_LT(worst, 16) << "at frame " << at; // -60 dB of the tone
    // A rewind starts the track again from its first sample.
    r.rewind();
    // Compared byte for byte with the very first output, the converter's start included, so the
    // rewind must clear what the converter remembers as well as move the source back. The piece
    // size differs too and must not matter.
    std::vector<int16_t> again(1000);
    ASSERT_EQ(r.read(again.data(), 2000, true), 2000u);
    EXPECT_EQ(0, std::memcmp(again.data(), out.data(), 2000));
}

TEST(SoundReader, EveryRateAFileMayHaveConvertsToItsLengthAtTheOutputRate) {
    struct Case {
        // The extremes and the awkward lengths: 50 frames at 100 Hz grow to 22050, 20000 at 200000
        // Hz shrink to 4410, 999 at 8000 Hz give 5506.98 and 3 at 48000 Hz give 2.75, both rounded
        // down.
        uint32_t rate;
        uint16_t channels, bits;
        size_t frames;
    } cases[] = {{100, 1, 16, 50}, {200000, 2, 16, 20000}, {8000, 1, 8, 999}, {48000, 2, 16, 3}};
    for (const Case& c : cases) {
        WavSpec spec;
        spec.rate = c.rate;
        spec.channels = c.channels;
        spec.bits = c.bits;
        std::vector<uint8_t> samples(c.frames * c.channels * c.bits / 8, 0x40);
        auto image = wavBytes(samples, spec);
        auto wav = std::make_unique<CFileWAV>();
        ASSERT_EQ(wav->openMemory(image.data(), image.size()), 0) << c.rate;
        CFileResampled r(std::move(wav));
        const uint32_t frames = uint32_t(uint64_t(c.frames) * 44100 / c.rate);
        // The factor 2 is the output's sample size, which is 16-bit even when the source has 8
        // bits.
        EXPECT_EQ(r.dataSize, frames * 2u * c.channels) << c.rate;
        // fileBytes stays the size of the source's data and is not scaled with the conversion.
        EXPECT_EQ(r.fileBytes, samples.size()) << c.rate;
        // Two passes and one frame more, so the looping read has to cross the end twice, even when
        // a pass is only two frames long.
        std::vector<uint8_t> out(r.dataSize * 2 + 2u * c.channels);
        EXPECT_EQ(r.read(out.data(), uint32_t(out.size()), true), out.size()) << c.rate;
        // Starts one frame into a pass and asks for more than two, so most of it is padding; the
        // count must be full all the same.
        EXPECT_EQ(r.read(out.data(), uint32_t(out.size()), false), out.size()) << c.rate;
    }
}

TEST(SoundReader, ChosenByExtensionInAnyCase) {
    EXPECT_NE(dynamic_cast<CFileWAV*>(sndMakeReader("a/b.WaV").get()), nullptr);
    EXPECT_NE(dynamic_cast<CFileOGG*>(sndMakeReader("x.OGG").get()), nullptr);
    EXPECT_EQ(sndMakeReader("x.mp3"), nullptr);
    // A bare name without a dot has no extension, even if it spells one.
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
    // The first read used up the whole track, so this one finds nothing left and has to go back
    // before it can deliver a byte.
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
    // XOR with a non-zero value changes every one of the 200 bytes, so the hole is real whatever
    // the file holds there.
    for (size_t i = good.size() / 3; i < good.size() / 3 + 200; ++i)
        holes[i] ^= 0x5A;
    writeFile(dir + "/holes.ogg", holes);
    writeFile(dir + "/junk.ogg", std::vector<uint8_t>(3000, 0x4F));
    writeFile(dir + "/wav.ogg", wavBytes(ramp(100)));

    for (const char* name : {"half.ogg", "holes.ogg"}) {
        CFileOGG o;
        if (o.open((dir + "/" + name).c_str()) != 0)
            continue; // refusing it is fine too
        // Three passes and 4 bytes more: the damaged place, or the cut end, is met again on each
        // pass, and the reader must still fill the buffer rather than stop short or hang.
        std::vector<uint8_t> buf(o.dataSize * 3 + 4);
        EXPECT_EQ(o.read(buf.data(), uint32_t(buf.size()), true), buf.size()) << name;
        EXPECT_EQ(o.read(buf.data(), uint32_t(buf.size()), false), buf.size()) << name;
    }
    // The last name is never written to the folder, so it covers a file that cannot be opened at
    // all.
    for (const char* name : {"junk.ogg", "wav.ogg", "missing.ogg"}) {
        CFileOGG o;
        EXPECT_NE(o.open((dir + "/" + name).c_str()), 0) << name;
    }
}

namespace {

// The 16-bit PCM of a whole file as libvorbisfile alone decodes it.
std::vector<uint8_t> decodedByLibrary(const std::string& path) {
    OggVorbis_File vf;
    std::vector<uint8_t> pcm;
    // An empty result stands for failure; the caller's check on the size turns it into a failed
    // test.
    if (ov_fopen(path.c_str(), &vf) != 0)
        return pcm;
    char buf[4096];
    int bitstream = 0;
    // Zero is the end of the track, while a negative value reports a gap or damage in the data.
    // Those are skipped and decoding goes on. The arguments 0, 2, 1 ask for little-endian, 16-bit,
    // signed samples.
    for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &bitstream)) != 0;)
        if (n > 0)
            pcm.insert(pcm.end(), buf, buf + n);
    // Also closes the file that ov_fopen opened.
    ov_clear(&vf);
    return pcm;
}

std::vector<uint8_t> decodedByReader(const std::string& path) {
    CFileOGG o;
    if (o.open(path.c_str()) != 0)
        return {};
    std::vector<uint8_t> pcm(o.dataSize);
    // One read of exactly dataSize without looping, so a wrong dataSize shows as a missing or
    // padded tail in the comparison with the library.
    EXPECT_EQ(o.read(pcm.data(), o.dataSize, false), o.dataSize);
    return pcm;
}

// The pages of an Ogg file, each whole, and a file made of pages with their checksums mended.
std::vector<std::vector<uint8_t>> pagesOf(const std::vector<uint8_t>& file) {
    std::vector<std::vector<uint8_t>> pages;
    // Needs a file made of whole pages from its first byte: each page's length comes from its own
    // header, and neither the page mark nor the end of the file is checked against it.
    for (size_t at = 0; at + 27 <= file.size();) {
        // An Ogg page header has 27 bytes, the last being the number of segments; one size byte
        // per segment follows, then the segments. Two segments of 255 and 10 bytes give 27 + 2 +
        // 265 = 294.
        size_t length = 27 + file[at + 26];
        for (size_t i = 0; i < file[at + 26]; ++i)
            length += file[at + 27 + i];
        pages.emplace_back(file.begin() + long(at), file.begin() + long(at + length));
        at += length;
    }
    return pages;
}
std::vector<uint8_t> joined(std::vector<std::vector<uint8_t>> pages) {
    std::vector<uint8_t> file;
    for (auto& p : pages) {
        // With a checksum that matches the altered page, the reader cannot drop it as corrupt and
        // has to notice the wrong order or header field itself. The sum goes into bytes 22 to 25,
        // lowest byte first.
        uint32_t crc = oggChecksum(p.data(), p.size());
        for (int i = 0; i < 4; ++i)
            p[22 + i] = uint8_t(crc >> (8 * i));
        file.insert(file.end(), p.begin(), p.end());
    }
    return file;
}

} // namespace

TEST(OggReader, ShippedTracksDecodeExactlyAsTheLibraryDecodesThem) {
    std::vector<std::string> tracks{fixture("tone441.ogg")};
    for (const char* folder : {"/data/snd", "/data/music"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TT_SOURCE_DIR) + folder))
            if (entry.path().extension() == ".ogg")
                tracks.push_back(entry.path().string());
    ASSERT_GE(tracks.size(), 7u); // the fixture and the six shipped tracks
    for (const auto& track : tracks) {
        auto expected = decodedByLibrary(track);
        // Keeps two empty results, from a track that neither side could open, from passing as
        // equal.
        ASSERT_GT(expected.size(), 1000u) << track;
        EXPECT_EQ(decodedByReader(track), expected) << track;
    }
}

// Pages in an order no encoder writes: the track plays up to the first such page, and
// what it plays is the start of the real track.
TEST(OggReader, PagesOutOfOrderEndTheTrackThere) {
    tt::test::ScratchFolder scratch{"snd"};
    const std::string track = std::string(TT_SOURCE_DIR) + "/data/snd/ambient_room.ogg";
    const auto pages = pagesOf(readFile(track));
    // Makes sure that pages 12 and 13, which the cases change or swap, exist and have more of the
    // track behind them.
    ASSERT_GT(pages.size(), 20u);
    const auto whole = decodedByLibrary(track);
    constexpr size_t damaged = 12; // the first page that breaks the order
    // In a page header byte 4 is the version, byte 5 holds the flags (1 for a continued packet, 2
    // for the first page of a stream) and byte 14 begins the serial number. The cases all leave
    // pages 0 to 11 as they were, so what comes before the break is good audio.
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::vector<uint8_t>>&);
    } cases[] = {
        {"page repeated", [](auto& p) { p.insert(p.begin() + damaged, p[damaged - 1]); }},
        {"page missing", [](auto& p) { p.erase(p.begin() + damaged); }},
        {"pages swapped", [](auto& p) { std::swap(p[damaged], p[damaged + 1]); }},
        {"second first page", [](auto& p) { p[damaged][5] |= 2; }},
        {"continued bit flipped", [](auto& p) { p[damaged][5] ^= 1; }},
        {"another stream's serial", [](auto& p) { p[damaged][14] ^= 1; }},
        {"version 1", [](auto& p) { p[damaged][4] = 1; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that the damage does not add up.
        auto copy = pages;
        c.damage(copy);
        const std::string path = scratch.path() + "/damaged.ogg";
        writeFile(path, joined(copy));
        CFileOGG o;
        ASSERT_EQ(o.open(path.c_str()), 0) << c.name;
        EXPECT_GT(o.dataSize, 0u) << c.name;
        // Shorter than the real track but not empty: the length is that of the part before the
        // break, not what the file's later pages would suggest.
        EXPECT_LT(o.dataSize, whole.size()) << c.name;
        // Two passes and 7 bytes, an odd count that is no whole number of frames, and it must be
        // filled exactly.
        std::vector<uint8_t> pcm(o.dataSize * 2 + 7);
        EXPECT_EQ(o.read(pcm.data(), uint32_t(pcm.size()), true), pcm.size()) << c.name;
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + o.dataSize / 2, whole.begin())) << c.name;
    }
}

// A fuzzer's find: a setup header whose second codebook's code lengths leave part of the
// code unused. libvorbis gives up setting the codebooks up, sets them up again half built
// on the next read and divides by zero; the reader refuses the file whole instead.
TEST(OggReader, CodebookThatIsNotAWholeCodeIsRefused) {
    CFileOGG o;
    EXPECT_NE(o.open(fixture("codebook_half_a_code.ogg").c_str()), 0);
    // Filled with a value other than silence, so the zeros below prove that the read wrote all 64
    // bytes.
    std::vector<uint8_t> buf(64, 0xAA);
    // Reading after a refused open is allowed: the caller gets the full count, all of it silence.
    EXPECT_EQ(o.read(buf.data(), 64, false), 64u);
    EXPECT_EQ(buf, std::vector<uint8_t>(64, 0));
}
