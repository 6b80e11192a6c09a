#pragma once
// Picture files (TGA, JPEG, PNG) decoded in memory, and the writers that put their pixels
// into texture memory in one of the device's texture formats.
#include "graphics/device.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A rectangle of a picture and where it goes in a locked texture.
struct sImageRegion {
    int srcX = 0, srcY = 0, width = 0, height = 0;  // in the picture
    uint8_t* dest = nullptr;                        // the locked texture memory
    int destX = 0, destY = 0, destW = 0, destH = 0; // on the texture, and the texture's size
    int pitch = 0;                                  // bytes per texture row
    const sTexFormat* format = nullptr;
};

// Pictures larger than this in either direction are refused (a damaged header must not
// make us allocate gigabytes).
constexpr int kMaxImageSide = 16384;
// At most this many pixels in one picture (the largest game picture is a 1024 x 768 scene).
constexpr int64_t kMaxImagePixels = 4096 * 4096;

// How a decoded picture keeps its pixels: known once per picture, so that conversion runs
// over whole rows with no call per pixel.
enum class ePixelLayout : uint8_t {
    None,     // nothing decoded
    RGBA8,    // red, green, blue, alpha bytes
    RGB8,     // red, green, blue bytes
    BGRA8,    // blue, green, red, alpha bytes
    BGR8,     // blue, green, red bytes
    XRGB1555, // 16-bit little-endian, five bits each, blue lowest, red at bit 10
    Indexed8, // one byte per pixel into a 256-entry red, green, blue palette
};
struct sPixelRows {
    ePixelLayout layout = ePixelLayout::None;
    const uint8_t* top = nullptr;     // the first pixel of the top row
    ptrdiff_t stride = 0;             // bytes from a row to the one below it (negative bottom-up)
    const uint8_t* palette = nullptr; // for Indexed8
};

class cFileImage {
public:
    virtual ~cFileImage();
    // Reads the whole file and decodes it; 1 when the file is empty or missing.
    virtual int LoadFile(const char* path);
    // Decodes a picture held in memory; 0 on success. The caller keeps its buffer.
    virtual int LoadMemory(const uint8_t* data, size_t size);
    // Writes a picture file (negative height: rows given top row first).
    virtual int Save(const char* path, const void* pixels, int bits, int width, int height);
    virtual void Free();
    // Copies the raw rows top row first, pitch bytes apart.
    virtual int CopyRows(uint8_t* dest, int pitch);
    // 256 entries of red, green, blue; nullptr without a palette.
    virtual const uint8_t* GetPalette();
    virtual int WriteOwnAlpha(const sImageRegion& r);
    virtual int WriteAlphaTo(const sImageRegion& r);
    virtual int WriteColourTo(const sImageRegion& r);
    virtual int Dither(int redBits, int greenBits, int blueBits);
    virtual int HasNoPalette();
    virtual int HasOwnAlpha();

    int width = 0, height = 0, bitsPerPixel = 0;
    int frames = 1, period = 0;

protected:
    // Where the decoded pixels are and how they are laid out (layout None when empty).
    virtual sPixelRows Rows() const;
    int writeColour(const sImageRegion& r) const;
    int writeAlpha(const sImageRegion& r, bool ownMask) const;
};

class cTGAImage : public cFileImage {
public:
    int LoadFile(const char* path) override;
    int LoadMemory(const uint8_t* data, size_t size) override;
    int Save(const char* path, const void* pixels, int bits, int width, int height) override;
    void Free() override;
    int CopyRows(uint8_t* dest, int pitch) override;
    const uint8_t* GetPalette() override;
    int WriteOwnAlpha(const sImageRegion& r) override;
    int WriteAlphaTo(const sImageRegion& r) override;
    int WriteColourTo(const sImageRegion& r) override;
    int Dither(int redBits, int greenBits, int blueBits) override;
    int HasNoPalette() override;
    int HasOwnAlpha() override;

protected:
    sPixelRows Rows() const override;

private:
    const uint8_t* row(int y) const;
    std::vector<uint8_t> file_;
    size_t pixelOffset_ = 0;
    bool topDown_ = false, paletted_ = false, ownAlpha_ = false;
    uint8_t palette_[256 * 3] = {}; // red, green, blue
};

class cJPGImage : public cFileImage {
public:
    int LoadFile(const char* path) override;
    int LoadMemory(const uint8_t* data, size_t size) override;
    void Free() override;
    int WriteColourTo(const sImageRegion& r) override;
    int Dither(int redBits, int greenBits, int blueBits) override;

protected:
    sPixelRows Rows() const override;

private:
    // The decoder's own buffer, kept as it comes: red, green, blue rows, top row first.
    struct FreeDecoded {
        void operator()(uint8_t* pixels) const;
    };
    std::unique_ptr<uint8_t, FreeDecoded> rgb_;
};

class cPNGImage : public cFileImage {
public:
    int LoadMemory(const uint8_t* data, size_t size) override;
    void Free() override;
    int WriteAlphaTo(const sImageRegion& r) override;
    int WriteColourTo(const sImageRegion& r) override;

protected:
    sPixelRows Rows() const override;

private:
    // The decoder's own buffer, kept as it comes (no copy): red, green, blue, alpha rows,
    // top row first.
    struct FreeDecoded {
        void operator()(uint8_t* pixels) const;
    };
    std::unique_ptr<uint8_t, FreeDecoded> rgba_;
};

// The decoder for a file name by containment of ".tga", ".jpg" or ".png" (in that order,
// any case); nullptr for anything else.
cFileImage* OpenImage(const char* path);
// Reads and decodes a picture file; nullptr when missing, empty, unknown (with a message
// box) or undecodable.
cFileImage* ReadImage(const char* path);

// The whole file through the file layer (packs or loose); false when missing or empty.
bool readWholeFile(const char* path, std::vector<uint8_t>& out);
