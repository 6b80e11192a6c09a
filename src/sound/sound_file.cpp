#include "sound/sound_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include <soxr.h>
#include <vorbis/vorbisfile.h>

#include "platform/fs.h"

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format of an extensible "fmt " chunk that means PCM, as it stands in the file.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Formats the mixer can play, at a rate the buffers accept.
bool playable(const sWaveFormat& f) {
    return f.formatTag == kFormatPcm && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= snd::kFrequencyMin &&
           f.samplesPerSec <= snd::kFrequencyMax;
}

} // namespace

// --- CFileSND ---------------------------------------------------------------------------

int CFileSND::open(const char*) { return 1; }
void CFileSND::rewind() {}
int CFileSND::close(int code) { return code; }
uint32_t CFileSND::readData(uint8_t*, uint32_t, bool) { return 0; }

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
            n = std::min(readData(out + done, want, loop), want);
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
            startNextPass();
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
            uint8_t f[40];
            if (readAt(body, f, 16) != 16)
                break;
            format.formatTag = le16(f);
            // The extensible format names its encoding in a sub-format; PCM plays.
            if (format.formatTag == kFormatExtensible && size >= 40 && readAt(body, f, 40) == 40 &&
                std::memcmp(f + 24, kPcmSubFormat, 16) == 0)
                format.formatTag = kFormatPcm;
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
    fileBytes = uint32_t(dataBytes);
    dataSize = uint32_t(dataBytes - dataBytes % format.blockAlign);
    if (dataSize == 0)
        return close(5);
    rewind();
    return 0;
}

void CFileWAV::rewind() { readPos = 0; }

uint32_t CFileWAV::readData(uint8_t* out, uint32_t count, bool) {
    return uint32_t(readAt(dataOffset_ + readPos, out, count));
}

// --- CFileOGG ---------------------------------------------------------------------------

// Damaged Ogg files can take the game down inside Debian 12's libraries: this reader's fuzz
// target once saw libogg's stream code make a negative-size memmove on pages out of their
// order, and libvorbis divides by zero on codebooks no encoder writes (see
// vorbisCodebooksUsable). So libvorbisfile is shown only the orderly front of a file, and
// never a file with such codebooks: a data author's damaged track plays up to the damage
// or not at all. Encoder output is orderly from end to end and plays byte for byte as the
// library alone decodes it.

uint32_t oggChecksum(const uint8_t* page, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    // The checksum field (bytes 22 to 25) counts as zeros. Three plain loops: this runs over
    // every byte of every page, and the fuzz target mends pages after each mutation.
    const uint32_t* t = table.data();
    uint32_t crc = 0;
    auto add = [&](const uint8_t* from, const uint8_t* end) {
        for (; from < end; ++from)
            crc = (crc << 8) ^ t[(crc >> 24) ^ *from];
    };
    const size_t head = std::min<size_t>(size, 22), field = std::min<size_t>(size, 26);
    add(page, page + head);
    for (size_t i = head; i < field; ++i)
        crc = (crc << 8) ^ t[crc >> 24];
    add(page + field, page + size);
    return crc;
}

namespace {

constexpr uint8_t kPageContinued = 1, kPageFirst = 2, kPageLast = 4;
constexpr size_t kPageHeaderBytes = 27;

// Bits of a Vorbis header, least significant bit of each byte first.
class VorbisBits {
public:
    VorbisBits(const std::vector<uint8_t>& bytes, size_t startByte) : bytes_(bytes), pos_(startByte * 8) {}
    // False once the bits run out.
    bool read(int count, uint32_t& value) {
        if (pos_ + size_t(count) > bytes_.size() * 8)
            return false;
        value = 0;
        for (int i = 0; i < count; ++i, ++pos_)
            value |= uint32_t(bytes_[pos_ / 8] >> (pos_ % 8) & 1) << i;
        return true;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_;
};

int bitsFor(uint32_t v) {
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

// The greatest v with v^dimensions <= entries (the value count of a lattice codebook).
uint32_t latticeValues(uint32_t entries, uint32_t dimensions) {
    auto fits = [&](uint64_t v) {
        uint64_t power = 1;
        for (uint32_t i = 0; i < dimensions; ++i)
            if ((power *= v) > entries)
                return false;
        return true;
    };
    uint32_t low = 0, high = entries;
    while (low < high) {
        uint32_t mid = low + (high - low + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// Whether the setup header's codebooks can be decoded from. libvorbis accepts two kinds
// of codebook that later crash the game with SIGFPE (a division by zero in its residue
// decoder), and no encoder writes either:
// - a codebook of no dimensions;
// - code lengths that do not make a whole prefix code (more or fewer codes than the
//   lengths leave room for): the decoder's first set-up gives up half way, a second one
//   (libvorbisfile retries on the next read) takes the half-built codebooks as they are.
// A prefix code fills its room exactly when the sum of 2^-length over its codes is 1; a
// codebook with a single code, or none, has no tree and is fine. The codebooks are walked
// as libvorbis reads them; one that does not read right makes the header unusable too.
bool vorbisCodebooksUsable(const std::vector<uint8_t>& setup) {
    if (setup.size() < 7 || setup[0] != 5 || std::memcmp(setup.data() + 1, "vorbis", 6) != 0)
        return false;
    VorbisBits bits(setup, 7);
    uint32_t books = 0;
    if (!bits.read(8, books))
        return false;
    constexpr uint64_t kWholeCode = uint64_t(1) << 32; // the room of all codes, in units of 2^-32
    for (uint32_t book = 0; book <= books; ++book) {
        uint32_t sync = 0, dimensions = 0, entries = 0, ordered = 0, v = 0;
        if (!bits.read(24, sync) || sync != 0x564342 || !bits.read(16, dimensions) || !bits.read(24, entries) ||
            dimensions == 0 || bitsFor(dimensions) + bitsFor(entries) > 24 || !bits.read(1, ordered))
            return false;
        uint64_t room = 0, codes = 0; // of the used entries
        if (ordered) {
            uint32_t length = 0;
            if (!bits.read(5, length))
                return false;
            for (uint32_t entry = 0, len = length + 1; entry < entries; ++len) {
                uint32_t run = 0;
                if (len > 32 || !bits.read(bitsFor(entries - entry), run) || run > entries - entry)
                    return false;
                entry += run;
                codes += run;
                room += uint64_t(run) << (32 - len);
            }
        } else {
            uint32_t sparse = 0;
            if (!bits.read(1, sparse))
                return false;
            for (uint32_t entry = 0; entry < entries; ++entry) {
                uint32_t used = 1; // a sparse book flags the entries it has
                if ((sparse && !bits.read(1, used)) || (used && !bits.read(5, v)))
                    return false;
                if (used) {
                    ++codes;
                    room += uint64_t(1) << (31 - v); // the length is v + 1
                }
            }
        }
        if (codes > 1 && room != kWholeCode)
            return false;
        uint32_t mapping = 0;
        if (!bits.read(4, mapping) || mapping > 2)
            return false;
        if (mapping == 0)
            continue;
        uint32_t quantBits = 0;
        if (!bits.read(32, v) || !bits.read(32, v) || !bits.read(4, quantBits) || !bits.read(1, v))
            return false;
        uint64_t values = mapping == 1 ? latticeValues(entries, dimensions) : uint64_t(entries) * dimensions;
        for (uint64_t i = 0; i < values; ++i)
            if (!bits.read(int(quantBits) + 1, v))
                return false;
    }
    return true;
}

} // namespace

uint64_t oggPlayableLength(FILE* file) {
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return 0;
    std::vector<uint8_t> page;
    uint64_t orderly = 0;
    uint32_t serial = 0, nextPage = 0;
    bool insidePacket = false;
    // The third packet is the setup header, whose codebooks are checked once it is whole.
    std::vector<uint8_t> setup;
    int packet = 0;
    for (bool first = true;; first = false) {
        page.resize(kPageHeaderBytes);
        if (std::fread(page.data(), 1, kPageHeaderBytes, file) != kPageHeaderBytes)
            return orderly;
        uint8_t* h = page.data();
        uint8_t flags = h[5];
        if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0 || flags > 7)
            return orderly;
        size_t segments = h[26];
        page.resize(kPageHeaderBytes + segments);
        if (std::fread(page.data() + kPageHeaderBytes, 1, segments, file) != segments)
            return orderly;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += page[kPageHeaderBytes + i];
        size_t headerBytes = page.size();
        page.resize(headerBytes + body);
        if (std::fread(page.data() + headerBytes, 1, body, file) != body)
            return orderly;
        h = page.data();
        if (oggChecksum(h, page.size()) != le32(h + 22))
            return orderly;

        bool opens = flags & kPageFirst, continued = flags & kPageContinued;
        if (first) {
            serial = le32(h + 14);
            nextPage = le32(h + 18);
        }
        if (opens != first || continued != insidePacket || le32(h + 14) != serial || le32(h + 18) != nextPage)
            return orderly;
        if (segments > 0)
            insidePacket = page[headerBytes - 1] == 255; // a packet goes on onto the next page
        for (size_t i = 0, at = headerBytes; i < segments && packet <= 2; at += page[kPageHeaderBytes + i++]) {
            uint8_t lace = page[kPageHeaderBytes + i];
            if (packet == 2)
                setup.insert(setup.end(), page.begin() + long(at), page.begin() + long(at + lace));
            if (lace < 255 && ++packet == 3 && !vorbisCodebooksUsable(setup))
                return 0;
        }
        ++nextPage;
        orderly += page.size();
        if (flags & kPageLast)
            return orderly;
    }
}

// What libvorbisfile reads through: the file cut to its orderly front.
struct OggSource {
    FILE* file = nullptr;
    uint64_t end = 0; // the orderly length
    uint64_t pos = 0;

    static size_t read(void* out, size_t size, size_t count, void* self) {
        auto* s = static_cast<OggSource*>(self);
        if (size == 0)
            return 0;
        size_t wanted = size_t(std::min<uint64_t>(uint64_t(size) * count, s->end - s->pos));
        size_t got = std::fread(out, 1, wanted, s->file);
        s->pos += got;
        return got / size;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* s = static_cast<OggSource*>(self);
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->pos) : int64_t(s->end);
        int64_t target = base + offset;
        if (target < 0 || uint64_t(target) > s->end || std::fseek(s->file, long(target), SEEK_SET) != 0)
            return -1;
        s->pos = uint64_t(target);
        return 0;
    }
    static long tell(void* self) { return long(static_cast<OggSource*>(self)->pos); }
    static int close(void* self) {
        auto* s = static_cast<OggSource*>(self);
        int result = s->file ? std::fclose(s->file) : 0;
        s->file = nullptr;
        return result;
    }
};

CFileOGG::CFileOGG() : vf_(std::make_unique<OggVorbis_File>()), source_(std::make_unique<OggSource>()) {}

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
    *source_ = OggSource{f, oggPlayableLength(f), 0};
    if (source_->end == 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        OggSource::close(source_.get());
        return close(2);
    }
    const ov_callbacks callbacks{OggSource::read, OggSource::seek, OggSource::close, OggSource::tell};
    if (ov_open_callbacks(source_.get(), vf_.get(), nullptr, 0, callbacks) < 0) {
        OggSource::close(source_.get()); // a failed open leaves the file to us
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
    fileBytes = dataSize;
    rewind();
    return 0;
}

void CFileOGG::rewind() {
    readPos = 0;
    if (open_)
        ov_pcm_seek(vf_.get(), 0);
}

uint32_t CFileOGG::readData(uint8_t* out, uint32_t count, bool) {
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

// --- CFileResampled ---------------------------------------------------------------------

CFileResampled::CFileResampled(std::unique_ptr<CFileSND> source) : source_(std::move(source)) { setUp(); }

CFileResampled::~CFileResampled() { close(0); }

int CFileResampled::close(int code) {
    if (converter_)
        soxr_delete(converter_);
    converter_ = nullptr;
    if (source_)
        source_->close(0);
    dataSize = 0;
    return code;
}

int CFileResampled::open(const char* path) {
    close(1);
    if (!source_ || source_->open(path) != 0)
        return close(2);
    return setUp() ? 0 : close(3);
}

bool CFileResampled::setUp() {
    if (!source_) {
        dataSize = 0;
        return false;
    }
    const sWaveFormat& in = source_->format;
    format = in;
    format.samplesPerSec = snd::kOutputRate;
    format.bitsPerSample = 16;
    format.blockAlign = uint16_t(2 * in.channels);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    fileBytes = source_->fileBytes;
    const uint64_t inFrames = source_->dataSize / std::max<uint32_t>(in.blockAlign, 1);
    const uint64_t outFrames = inFrames * snd::kOutputRate / std::max<uint32_t>(in.samplesPerSec, 1);
    dataSize = uint32_t(
        std::min<uint64_t>(outFrames * format.blockAlign, 0x7FFFFFFFu / format.blockAlign * format.blockAlign));
    if (in.samplesPerSec == snd::kOutputRate) {
        // Nothing to convert: the source's bytes pass through as they are (8-bit too).
        format = in;
        dataSize = source_->dataSize;
    } else {
        soxr_error_t error = nullptr;
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        io.flags |= SOXR_NO_DITHER; // the same file always gives the same samples
        soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        converter_ = soxr_create(in.samplesPerSec, snd::kOutputRate, in.channels, &error, &io, &quality, nullptr);
        if (error)
            converter_ = nullptr;
    }
    input_.clear();
    inputUsed_ = 0;
    readPos = 0;
    if (!converter_ && in.samplesPerSec != snd::kOutputRate)
        dataSize = 0; // nothing can be read
    return dataSize > 0;
}

void CFileResampled::rewind() {
    readPos = 0;
    input_.clear();
    inputUsed_ = 0;
    if (source_)
        source_->rewind();
    if (converter_)
        soxr_clear(converter_);
}

uint32_t CFileResampled::readData(uint8_t* out, uint32_t count, bool loop) {
    if (!source_)
        return 0;
    if (!converter_)
        return source_->read(out, count, loop);
    const sWaveFormat& in = source_->format;
    const size_t channels = in.channels;
    const size_t frames = count / format.blockAlign;
    output_.resize(frames * channels);
    size_t produced = 0;
    while (produced < frames) {
        if (inputUsed_ == input_.size()) {
            // The source's own read rule keeps it going: across its end when looping,
            // with silence otherwise, which also lets the converter's tail out.
            constexpr uint32_t kChunkFrames = 4096;
            sourceBytes_.resize(size_t(kChunkFrames) * in.blockAlign);
            source_->read(sourceBytes_.data(), uint32_t(sourceBytes_.size()), loop);
            input_.resize(size_t(kChunkFrames) * channels);
            for (size_t i = 0; i < input_.size(); ++i)
                input_[i] = in.bitsPerSample == 8 ? int16_t((int(sourceBytes_[i]) - 128) * 256)
                                                  : int16_t(le16(sourceBytes_.data() + 2 * i));
            inputUsed_ = 0;
        }
        size_t taken = 0, made = 0;
        if (soxr_process(converter_, input_.data() + inputUsed_, (input_.size() - inputUsed_) / channels, &taken,
                         output_.data() + produced * channels, frames - produced, &made) ||
            (taken == 0 && made == 0))
            break;
        inputUsed_ += taken * channels;
        produced += made;
    }
    for (size_t i = 0; i < produced * channels; ++i) {
        out[2 * i] = uint8_t(uint16_t(output_[i]));
        out[2 * i + 1] = uint8_t(uint16_t(output_[i]) >> 8);
    }
    return uint32_t(produced * format.blockAlign);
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

std::unique_ptr<CFileSND> sndOpenReader(const char* path) {
    std::unique_ptr<CFileSND> reader = sndMakeReader(path);
    if (!reader || reader->open(path) != 0)
        return nullptr;
    if (reader->format.samplesPerSec == snd::kOutputRate)
        return reader;
    auto converted = std::make_unique<CFileResampled>(std::move(reader));
    if (converted->dataSize == 0)
        return nullptr;
    return converted;
}
