#include "sound/sound_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <vorbis/vorbisfile.h>

#include "platform/fs.h"

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Formats the mixer can play, at a rate the buffers accept.
bool playable(const sWaveFormat& f) {
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= snd::kFrequencyMin &&
           f.samplesPerSec <= snd::kFrequencyMax;
}

} // namespace

// --- CFileSND ---------------------------------------------------------------------------

int CFileSND::open(const char*) { return 1; }
void CFileSND::rewind() {}
int CFileSND::close(int code) { return code; }
uint32_t CFileSND::readData(uint8_t*, uint32_t) { return 0; }

void CFileSND::addSpan(uint32_t bytes, uint32_t offset, bool silence, bool afterRewind) {
    if (!recordSpans || bytes == 0)
        return;
    if (!spans.empty() && !afterRewind) {
        Span& last = spans.back();
        if (last.silence == silence && (silence || last.offset + last.bytes == offset)) {
            last.bytes += bytes;
            return;
        }
    }
    spans.push_back({bytes, offset, silence, afterRewind});
}

uint32_t CFileSND::read(void* buffer, uint32_t count, bool loop) {
    spans.clear();
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    bool progressSinceRewind = true;
    bool afterRewind = false;
    const uint32_t align = std::max<uint32_t>(format.blockAlign, 1);
    while (done < count) {
        uint32_t n = 0;
        if (readPos < dataSize) {
            uint32_t want = std::min(count - done, dataSize - readPos);
            n = std::min(readData(out + done, want), want);
        }
        if (n > 0) {
            addSpan(n, readPos, false, afterRewind);
            afterRewind = false;
            done += n;
            readPos += n;
            progressSinceRewind = true;
            continue;
        }
        // The data has ended (or can no longer be read).
        if (loop && progressSinceRewind) {
            rewind();
            progressSinceRewind = false;
            afterRewind = true;
            continue;
        }
        break;
    }
    if (done < count) {
        // Keep the stream on whole frames, then silence.
        uint32_t silenceFrom = done - done % align;
        uint8_t fill = format.bitsPerSample == 8 ? 128 : 0;
        std::memset(out + silenceFrom, fill, count - silenceFrom);
        addSpan(count - done, 0, true, false);
        done = count;
    }
    return done;
}

// --- CFileWAV ---------------------------------------------------------------------------

CFileWAV::~CFileWAV() { close(0); }

int CFileWAV::close(int code) {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    memory_.clear();
    inMemory_ = false;
    return code;
}

int CFileWAV::open(const char* path) {
    close(1);
    file_ = plat::openFile(path, "rb");
    if (!file_)
        return close(2);
    if (std::fseek(file_, 0, SEEK_END) != 0)
        return close(2);
    long size = std::ftell(file_);
    if (size < 0)
        return close(2);
    size_ = uint64_t(size);
    return parse();
}

int CFileWAV::openMemory(const uint8_t* data, size_t size) {
    close(1);
    memory_.assign(data, data + size);
    inMemory_ = true;
    size_ = size;
    return parse();
}

size_t CFileWAV::readAt(uint64_t offset, void* dst, size_t n) {
    if (offset >= size_)
        return 0;
    n = size_t(std::min<uint64_t>(n, size_ - offset));
    if (inMemory_) {
        std::memcpy(dst, memory_.data() + offset, n);
        return n;
    }
    if (!file_ || std::fseek(file_, long(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(dst, 1, n, file_);
}

int CFileWAV::parse() {
    uint8_t head[12];
    if (readAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return close(3);
    bool haveFmt = false, haveData = false;
    uint64_t dataBytes = 0;
    uint64_t off = 12;
    while (off + 8 <= size_ && !(haveFmt && haveData)) {
        uint8_t ch[8];
        if (readAt(off, ch, 8) != 8)
            break;
        const uint32_t size = le32(ch + 4);
        const uint64_t body = off + 8;
        if (!haveFmt && std::memcmp(ch, "fmt ", 4) == 0 && size >= 16) {
            uint8_t f[16];
            if (readAt(body, f, 16) != 16)
                break;
            format.formatTag = le16(f);
            format.channels = le16(f + 2);
            format.samplesPerSec = le32(f + 4);
            format.avgBytesPerSec = le32(f + 8);
            format.blockAlign = le16(f + 12);
            format.bitsPerSample = le16(f + 14);
            haveFmt = true;
        } else if (!haveData && std::memcmp(ch, "data", 4) == 0) {
            dataOffset_ = body;
            dataBytes = std::min<uint64_t>(size, size_ - std::min(body, size_));
            haveData = true;
        }
        off = body + uint64_t(size) + (size & 1u); // chunks are padded to even sizes
    }
    if (!haveFmt || !haveData || !playable(format))
        return close(4);
    // Block align and byte rate follow from the format; a damaged header cannot make
    // the stream misalign or divide by zero.
    format.blockAlign = uint16_t(format.channels * format.bitsPerSample / 8);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    dataBytes = std::min<uint64_t>(dataBytes, 0x7FFFFFFFu);
    dataSize = uint32_t(dataBytes - dataBytes % format.blockAlign);
    if (dataSize == 0)
        return close(5);
    rewind();
    return 0;
}

void CFileWAV::rewind() { readPos = 0; }

uint32_t CFileWAV::readData(uint8_t* out, uint32_t count) {
    return uint32_t(readAt(dataOffset_ + readPos, out, count));
}

// --- CFileOGG ---------------------------------------------------------------------------

CFileOGG::CFileOGG() : vf_(std::make_unique<OggVorbis_File>()) {}

CFileOGG::~CFileOGG() { close(0); }

int CFileOGG::close(int code) {
    if (open_)
        ov_clear(vf_.get()); // closes the FILE
    open_ = false;
    return code;
}

int CFileOGG::open(const char* path) {
    close(1);
    FILE* f = plat::openFile(path, "rb");
    if (!f)
        return close(2);
    if (ov_open(f, vf_.get(), nullptr, 0) < 0) {
        std::fclose(f); // a failed open leaves the file to us
        return close(2);
    }
    open_ = true;
    vorbis_info* vi = ov_info(vf_.get(), 0);
    ogg_int64_t total = ov_pcm_total(vf_.get(), 0);
    if (!vi || total <= 0)
        return close(3);
    format.formatTag = 1;
    format.channels = uint16_t(vi->channels > 0 && vi->channels <= 0xFFFF ? vi->channels : 0);
    format.samplesPerSec = vi->rate > 0 ? uint32_t(std::min<long>(vi->rate, 0x7FFFFFFF)) : 0;
    format.bitsPerSample = 16;
    if (!playable(format))
        return close(3);
    format.blockAlign = uint16_t(2 * format.channels);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    uint64_t bytes = std::min<uint64_t>(uint64_t(total) * format.blockAlign, 0x7FFFFFFFu);
    dataSize = uint32_t(bytes - bytes % format.blockAlign);
    rewind();
    return 0;
}

void CFileOGG::rewind() {
    readPos = 0;
    if (open_)
        ov_pcm_seek(vf_.get(), 0);
}

uint32_t CFileOGG::readData(uint8_t* out, uint32_t count) {
    if (!open_)
        return 0;
    uint32_t done = 0;
    int failures = 0;
    while (done < count) {
        int bitstream = 0;
        long n = ov_read(vf_.get(), reinterpret_cast<char*>(out + done),
                         int(std::min<uint32_t>(count - done, 1u << 20)), 0, 2, 1, &bitstream);
        if (n == OV_HOLE && ++failures < 4)
            continue; // a gap in the data: go on after it
        if (n <= 0)
            break;
        done += uint32_t(n);
    }
    return done;
}

// --- choosing a reader ------------------------------------------------------------------

std::unique_ptr<CFileSND> sndMakeReader(const char* path) {
    std::string_view p(path ? path : "");
    size_t dot = p.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    std::string_view ext = p.substr(dot + 1);
    if (plat::equalsNoCase(ext, "wav"))
        return std::make_unique<CFileWAV>();
    if (plat::equalsNoCase(ext, "ogg"))
        return std::make_unique<CFileOGG>();
    return nullptr;
}
