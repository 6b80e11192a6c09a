#pragma once
// Readers of sound files: the PCM format, the length of the decoded data, and reading
// it in pieces (for the streaming buffers) or whole (for the static ones). A file at
// another rate than the output's is converted to it as it is read (CFileResampled).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "sound/mixer.h"

struct OggVorbis_File;
struct OggSource;
struct soxr;

using sWaveFormat = snd::PcmFormat;

class CFileSND {
public:
    virtual ~CFileSND() = default;
    // 0 on success, non-zero on failure.
    virtual int open(const char* path);
    // Back to the start of the data.
    virtual void rewind();
    // Delivers exactly count bytes: when the data ends first, a looping read goes on from
    // the start, any other read fills the rest with silence. A file that gives nothing
    // more even after a rewind is silent from there on, so a read never spins.
    virtual uint32_t read(void* buffer, uint32_t count, bool loop);
    virtual int close(int code);

    sWaveFormat format{};   // of the bytes read() delivers
    uint32_t dataSize = 0;  // bytes of PCM data one pass delivers
    uint32_t readPos = 0;   // bytes into the data
    uint32_t fileBytes = 0; // bytes of PCM data the file holds (a WAV's data chunk as it
                            // stands), before whole frames and conversion

    // Where the bytes of the last read() came from, in order, for the streaming code
    // that has to know which part of the track the play cursor is in.
    struct Span {
        uint32_t bytes;
        uint32_t offset; // into the data; unused for silence
        bool silence;
        bool afterRewind; // the first span read after a looping rewind
    };
    std::vector<Span> spans;
    bool recordSpans = false;

protected:
    // Reads up to count bytes of data at readPos (count never runs past dataSize);
    // 0 means no more data can be had. loop is the flag of the read() it serves.
    virtual uint32_t readData(uint8_t* out, uint32_t count, bool loop);
    // A looping read has reached the end of the data and goes on from the start.
    virtual void startNextPass() { rewind(); }
    void addSpan(uint32_t bytes, uint32_t offset, bool silence, bool afterRewind);
};

// RIFF WAVE with PCM data (8 or 16 bits, 1 or 2 channels), in the plain or the
// extensible format. Chunks may come in any order; the data chunk is cut to what the
// file holds.
class CFileWAV : public CFileSND {
public:
    ~CFileWAV() override;
    int open(const char* path) override;
    // The same, from bytes in memory (the fuzz target and tests use it).
    int openMemory(const uint8_t* data, size_t size);
    void rewind() override;
    int close(int code) override;

protected:
    uint32_t readData(uint8_t* out, uint32_t count, bool loop) override;

private:
    int parse();
    size_t readAt(uint64_t offset, void* dst, size_t n);
    FILE* file_ = nullptr;
    std::vector<uint8_t> memory_;
    bool inMemory_ = false;
    uint64_t size_ = 0;
    uint64_t dataOffset_ = 0;
};

// Ogg Vorbis through libvorbisfile, decoded to 16-bit little-endian samples. The library
// sees only the leading pages that form one orderly stream (see oggPlayableLength); a file
// whose first page is already broken, or whose codebooks would crash the decoder, is refused.
class CFileOGG : public CFileSND {
public:
    CFileOGG();
    ~CFileOGG() override;
    int open(const char* path) override;
    void rewind() override;
    int close(int code) override;

protected:
    uint32_t readData(uint8_t* out, uint32_t count, bool loop) override;

private:
    std::unique_ptr<OggVorbis_File> vf_;
    std::unique_ptr<OggSource> source_;
    bool open_ = false;
};

// Bytes from the start of an Ogg file (read from its start) that hold one logical stream
// in order: every page whole, with its checksum right, version 0, the first page opening
// the stream and no other, one serial number, page numbers counting up by one, each
// page's continued-packet bit matching whether the page before ended inside a packet, and
// nothing read past the page that ends the stream. 0 when the first page fails, or when the
// setup header holds a codebook the decoder cannot use.
uint64_t oggPlayableLength(FILE* file);
// The checksum an Ogg page must carry: CRC-32 (polynomial 0x04C11DB7, most significant bit
// first, from 0) of the whole page with its checksum field read as zero.
uint32_t oggChecksum(const uint8_t* page, size_t size);

// An open reader at another rate, delivered as 16-bit PCM at the output rate (44100 Hz)
// with its channels kept, in whole frames. The converter runs on across a looping read's
// wrap, so a loop stays seamless; dataSize is the converted length of one pass (0 when
// the source cannot be converted).
class CFileResampled : public CFileSND {
public:
    explicit CFileResampled(std::unique_ptr<CFileSND> source);
    ~CFileResampled() override;
    // Opens the source again; 0 when it opened (converted or, at the output rate, as is).
    int open(const char* path) override;
    void rewind() override;
    int close(int code) override;

protected:
    uint32_t readData(uint8_t* out, uint32_t count, bool loop) override;
    void startNextPass() override { readPos = 0; }

private:
    bool setUp();
    std::unique_ptr<CFileSND> source_;
    soxr* converter_ = nullptr;
    std::vector<int16_t> input_; // source samples read but not yet taken by the converter
    size_t inputUsed_ = 0;       // in samples
    std::vector<uint8_t> sourceBytes_;
    std::vector<int16_t> output_;
};

// The reader for a path by the text after its last '.': "wav" or "ogg" in any case;
// null for anything else.
std::unique_ptr<CFileSND> sndMakeReader(const char* path);
// The reader for a path, opened, and converted to the output rate when the file has
// another; null when it cannot be read.
std::unique_ptr<CFileSND> sndOpenReader(const char* path);
