// TGA pictures: uncompressed colour-mapped, true-colour and grey files, read and written.
#include "files/file.h"
#include "graphics/image.h"
#include "graphics/image_convert.h"

#include <cstdlib>
#include <cstring>

namespace {
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
} // namespace

int cTGAImage::LoadFile(const char* path) {
    std::vector<uint8_t> data;
    if (!readWholeFile(path, data) || data.empty())
        return 1;
    return LoadMemory(data.data(), data.size());
}

// Checks everything against the header before setting any member. As Free runs first, a refused
// file leaves the image empty.
int cTGAImage::LoadMemory(const uint8_t* data, size_t size) {
    Free();
    if (!data || size < 18)
        return 1;
    const uint8_t* h = data;
    int idLength = h[0], mapType = h[1], type = h[2];
    int w = le16(h + 12), ht = le16(h + 14);
    int bits = h[16], desc = h[17];
    // Uncompressed colour-mapped, true-colour and grey pictures only.
    if (type != 1 && type != 2 && type != 3)
        return 1;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 1;
    if (w <= 0 || ht <= 0)
        return 1;
    // Pixels follow the 18-byte header, the id text and, when present, a map of 256 three-byte
    // entries. With a 10-byte id and a map they start at 18 + 10 + 768 = 796.
    size_t offset = 18 + size_t(idLength);
    bool paletted = mapType != 0;
    if (paletted)
        offset += 256 * 3;
    size_t need = size_t(w) * ht * (bits / 8);
    // The offset is compared first because size - offset is unsigned and would wrap to a huge
    // value if the offset lay past the end.
    if (offset > size || size - offset < need)
        return 1; // the header claims more pixels than the file holds
    // The whole file is kept and its pixels are used where they lie, so the caller may drop its
    // buffer afterwards.
    file_.assign(data, data + size);
    width = w;
    height = ht;
    bitsPerPixel = bits;
    pixelOffset_ = offset;
    topDown_ = (desc & 0x20) != 0;
    paletted_ = paletted;
    if (paletted) {
        // Map entries are stored blue, green, red; the copy turns them round to the red, green,
        // blue order that Indexed8 and GetPalette promise.
        const uint8_t* p = file_.data() + 18 + idLength;
        for (int i = 0; i < 256; ++i) {
            palette_[i * 3 + 0] = p[i * 3 + 2];
            palette_[i * 3 + 1] = p[i * 3 + 1];
            palette_[i * 3 + 2] = p[i * 3 + 0];
        }
    } else {
        // Without a map an 8-bit value is a grey level, so entry i becomes (i, i, i) and grey
        // pictures can share the Indexed8 path.
        for (int i = 0; i < 256; ++i)
            palette_[i * 3] = palette_[i * 3 + 1] = palette_[i * 3 + 2] = uint8_t(i);
    }
    // A paletted 8-bit picture is its own mask when a black entry is used.
    ownAlpha_ = false;
    // Only entries that some pixel refers to count: a black entry that no pixel uses does not make
    // the picture a mask.
    if (paletted && bits == 8) {
        bool used[256] = {};
        const uint8_t* px = file_.data() + pixelOffset_;
        for (size_t i = 0; i < size_t(w) * ht; ++i)
            used[px[i]] = true;
        for (int i = 0; i < 256 && !ownAlpha_; ++i)
            ownAlpha_ = used[i] && !(palette_[i * 3] | palette_[i * 3 + 1] | palette_[i * 3 + 2]);
    }
    return 0;
}

// Takes y counted from the top. In a bottom-up file of height 4, y = 0 is stored row 3, the last
// one in the file.
const uint8_t* cTGAImage::row(int y) const {
    int stored = topDown_ ? y : height - 1 - y;
    return file_.data() + pixelOffset_ + size_t(stored) * width * (bitsPerPixel / 8);
}

sPixelRows cTGAImage::Rows() const {
    if (file_.empty())
        return {};
    sPixelRows rows;
    switch (bitsPerPixel) {
    case 32:
        rows.layout = ePixelLayout::BGRA8;
        break;
    case 24:
        rows.layout = ePixelLayout::BGR8;
        break;
    case 16:
        rows.layout = ePixelLayout::XRGB1555;
        break;
    default: // paletted, or grey through the ramp
        rows.layout = ePixelLayout::Indexed8;
        rows.palette = palette_;
        break;
    }
    rows.top = row(0);
    // Bottom-up files step backwards from the top row: a 24-bit picture 10 pixels wide has a
    // stride of -30.
    rows.stride = ptrdiff_t(width) * (bitsPerPixel / 8) * (topDown_ ? 1 : -1);
    return rows;
}

// Pixels are written exactly as given, so rows must be packed without padding and use the file's
// own channel order. A height of -480 is stored as 480 with the top-down bit 0x20 set.
int cTGAImage::Save(const char* path, const void* pixels, int bits, int w, int h) {
    if (!path || !pixels || w <= 0 || h == 0 || w > 0xFFFF || std::abs(h) > 0xFFFF ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return 1;
    uint8_t hdr[18] = {};
    hdr[2] = 2;
    hdr[12] = uint8_t(w), hdr[13] = uint8_t(w >> 8);
    int ah = std::abs(h);
    hdr[14] = uint8_t(ah), hdr[15] = uint8_t(ah >> 8);
    hdr[16] = uint8_t(bits);
    hdr[17] = h < 0 ? 0x20 : 8;
    std::vector<uint8_t> out(hdr, hdr + 18);
    const uint8_t* p = static_cast<const uint8_t*>(pixels);
    out.insert(out.end(), p, p + size_t(w) * ah * (bits / 8));
    return fileWriteAll(path, out.data(), out.size()) ? 0 : 1;
}

// The other methods take an empty file_ to mean that no picture is loaded, so clearing it is what
// disables them; the stale offset and row order are then never used.
void cTGAImage::Free() {
    file_.clear();
    file_.shrink_to_fit();
    width = height = bitsPerPixel = 0;
    paletted_ = ownAlpha_ = false;
}

int cTGAImage::CopyRows(uint8_t* dest, int pitch) {
    if (file_.empty() || !dest)
        return -1;
    size_t rowBytes = size_t(width) * (bitsPerPixel / 8);
    for (int y = 0; y < height; ++y)
        std::memcpy(dest + size_t(y) * pitch, row(y), rowBytes);
    return 0;
}

const uint8_t* cTGAImage::GetPalette() { return paletted_ ? palette_ : nullptr; }
int cTGAImage::WriteOwnAlpha(const sImageRegion& r) {
    if (file_.empty())
        return -1;
    // Only a mapped 8-bit picture asks writeAlpha for its own mask; grey and direct-colour
    // pictures go the same way as WriteAlphaTo.
    if (paletted_ && bitsPerPixel == 8)
        return writeAlpha(r, true);
    return writeAlpha(r, false);
}
int cTGAImage::WriteAlphaTo(const sImageRegion& r) { return file_.empty() ? -1 : writeAlpha(r, false); }
int cTGAImage::WriteColourTo(const sImageRegion& r) { return file_.empty() ? -1 : writeColour(r); }
int cTGAImage::HasNoPalette() { return paletted_ ? 0 : 1; }
int cTGAImage::HasOwnAlpha() { return ownAlpha_ ? 1 : 0; }

int cTGAImage::Dither(int rb, int gb, int bb) {
    // Dithering needs separate 8-bit channels, which 8-bit indexes and packed 16-bit pixels lack.
    // It works inside file_, so CopyRows and the colour writers see the result afterwards.
    if (file_.empty() || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return -1;
    static const int order[3] = {2, 1, 0};
    int bits[3] = {rb, gb, bb};
    ditherRows(file_.data() + pixelOffset_, width, height, bitsPerPixel / 8, order, bits);
    return 0;
}
