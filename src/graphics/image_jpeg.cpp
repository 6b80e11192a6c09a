// JPEG pictures, decoded with libjpeg into 8-bit red, green, blue rows.
#include "graphics/image.h"
#include "graphics/image_convert.h"

#include <csetjmp>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

namespace {

// decodeJpeg hands libjpeg the address of mgr, and jpegFail casts that pointer back to the whole
// struct. This works only while mgr stays the first member.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns, so this jumps back to the setjmp in decodeJpeg,
// which then sees 1.
void jpegFail(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(e->jump, 1);
}
void jpegQuiet(j_common_ptr) {}

// Plain C-style decoding so that the error jump skips no destructor.
bool decodeJpeg(const uint8_t* data, size_t size, uint8_t** out, int* w, int* h) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    *out = nullptr;
    // The error manager is installed before jpeg_create_decompress because creating the decoder
    // can already report an error.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.output_message = jpegQuiet;
    // Reached a second time when any later libjpeg call fails. The buffer pointer lives in the
    // caller, so its value survives the jump: null before the allocation, the buffer after it.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::free(*out);
        *out = nullptr;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    // Checked between header and decoding, before the pixel buffer exists. A picture of 8192 x
    // 4096 passes both side limits but is refused for its 33,554,432 pixels against 16,777,216.
    if (cinfo.image_width > unsigned(kMaxImageSide) || cinfo.image_height > unsigned(kMaxImageSide) ||
        int64_t(cinfo.image_width) * cinfo.image_height > kMaxImagePixels) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    size_t rowBytes = size_t(cinfo.output_width) * 3;
    *out = static_cast<uint8_t*>(std::malloc(rowBytes * cinfo.output_height));
    if (!*out) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // libjpeg advances output_scanline by the rows it delivered, so the target row is worked
        // out afresh on each pass.
        JSAMPROW rowp = *out + rowBytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &rowp, 1);
    }
    *w = int(cinfo.output_width);
    *h = int(cinfo.output_height);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

void cJPGImage::FreeDecoded::operator()(uint8_t* pixels) const { std::free(pixels); }

int cJPGImage::LoadFile(const char* path) {
    std::vector<uint8_t> data;
    if (!readWholeFile(path, data) || data.empty())
        return 1;
    return LoadMemory(data.data(), data.size());
}

int cJPGImage::LoadMemory(const uint8_t* data, size_t size) {
    // Emptying first means that a failed load leaves no picture rather than the previous one.
    Free();
    if (!data || size == 0)
        return 1;
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    if (!decodeJpeg(data, size, &px, &w, &h) || w <= 0 || h <= 0) {
        std::free(px);
        return 1;
    }
    rgb_.reset(px);
    width = w;
    height = h;
    bitsPerPixel = 24;
    return 0;
}

void cJPGImage::Free() {
    rgb_.reset();
    width = height = bitsPerPixel = 0;
}

sPixelRows cJPGImage::Rows() const {
    if (!rgb_)
        return {};
    return {ePixelLayout::RGB8, rgb_.get(), ptrdiff_t(width) * 3, nullptr};
}

int cJPGImage::WriteColourTo(const sImageRegion& r) { return !rgb_ ? -1 : writeColour(r); }

int cJPGImage::Dither(int rb, int gb, int bb) {
    if (!rgb_)
        return -1;
    static const int order[3] = {0, 1, 2};
    int bits[3] = {rb, gb, bb};
    // Changes the decoded pixels in place, so later colour writes see the dithered values and only
    // another load brings the originals back.
    ditherRows(rgb_.get(), width, height, 3, order, bits);
    return 0;
}
