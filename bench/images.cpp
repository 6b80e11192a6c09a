// Picture loading: decode, convert into the texture format and place on pages, for a set
// of a few hundred pictures of the sizes the game uses (TGA, PNG and JPEG).
#include "files/file.h"
#include "graphics/device.h"
#include "graphics/image.h"
#include "graphics/texture.h"
#include "support/fake_backend.h"
#include "support/scratch.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The image writer hands over its output in pieces and calls this for each one, so every piece
// goes on the end of the vector passed as ctx. That vector has to be empty before an encoding
// starts, or the new file would follow the old bytes.
void append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// The names are kept in the order written, which cycles TGA, PNG, JPEG. The pixel count is the sum
// of width x height over the whole set and serves only the Mpixel/s figure.
struct Set {
    std::string dir;
    std::vector<std::string> files;
    size_t pixels = 0;
};

// 300 pictures: sizes from 16 x 16 to 320 x 240, a third each TGA (32-bit), PNG and JPEG.
const Set& pictureSet() {
    // The set is built on the first call and shared afterwards. The folder inside is static as
    // well, because a plain local would go when the lambda returns, before the pictures are read.
    static Set set = [] {
        Set s;
        static tt::test::ScratchFolder folder("bench-img"); // removed when the run ends
        s.dir = folder.path();
        uint32_t seed = 12345;
        for (int i = 0; i < 300; ++i) {
            // The remainders run from 0 to 304 and from 0 to 224, which gives the size limits. For
            // i = 10, 370 % 305 = 65 makes the width 81 and 530 % 225 = 80 makes the height 96.
            int w = 16 + int((i * 37) % 305), h = 16 + int((i * 53) % 225);
            std::vector<uint8_t> rgba(size_t(w) * h * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // A fixed seed and wrapping 32-bit arithmetic give the same pictures on every
                    // run. The noise goes into blue only, while red, green and alpha are ramps
                    // that wrap at 256, so the data is neither flat nor wholly random for the PNG
                    // and JPEG encoders.
                    seed = seed * 214013 + 2531011;
                    uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                    p[0] = uint8_t(x * 3), p[1] = uint8_t(y * 5), p[2] = uint8_t(seed >> 16), p[3] = uint8_t(x + y);
                }
            std::vector<uint8_t> bytes;
            std::string name = s.dir + "/p" + std::to_string(i);
            if (i % 3 == 0) {
                name += ".tga";
                std::vector<uint8_t> bgra(rgba);
                // TGA stores blue first, so red and blue change places in a copy and rgba stays as
                // it was.
                for (size_t k = 0; k < bgra.size(); k += 4)
                    std::swap(bgra[k], bgra[k + 2]);
                cTGAImage().Save(name.c_str(), bgra.data(), 32, w, -h);
            } else if (i % 3 == 1) {
                name += ".png";
                stbi_write_png_to_func(append, &bytes, w, h, 4, rgba.data(), w * 4);
                fileWriteAll(name.c_str(), bytes.data(), bytes.size());
            } else {
                name += ".jpg";
                std::vector<uint8_t> rgb;
                // JPEG has no alpha channel, so the fourth byte of each pixel is left out.
                for (size_t k = 0; k < rgba.size(); k += 4)
                    rgb.insert(rgb.end(), {rgba[k], rgba[k + 1], rgba[k + 2]});
                stbi_write_jpg_to_func(append, &bytes, w, h, 3, rgb.data(), 85);
                fileWriteAll(name.c_str(), bytes.data(), bytes.size());
            }
            s.files.push_back(name);
            s.pixels += size_t(w) * h;
        }
        return s;
    }();
    return set;
}

void BM_LoadPictures(benchmark::State& state) {
    // Fetching the set before the timed loop keeps the making and writing of the files out of the
    // figures.
    const Set& set = pictureSet();
    gpu::FakeBackend fake;
    // The backend is installed before grInit and taken out after grDone. It is a local of this
    // function, so the pointer must be cleared before the return.
    gpu::installBackend(&fake);
    grInit(800, 600, 32, 0);
    std::vector<std::unique_ptr<CPlaneAnim>> sprites;
    for (const std::string& f : set.files) {
        auto s = std::make_unique<CPlaneAnim>();
        // The third name is that of a file pictureSet does not write.
        s->SetNames(f.c_str(), f.c_str(), (f + ".noalpha.tga").c_str());
        sprites.push_back(std::move(s));
    }
    for (auto _ : state) {
        for (auto& s : sprites)
            LoadSpritePixels(s.get());
        // Releasing the pixels puts the sprites back for the next pass, which has to load them all
        // again. The clock stands still meanwhile, so only loading is measured.
        state.PauseTiming();
        for (auto& s : sprites)
            ReleaseSpritePixels(s.get());
        state.ResumeTiming();
    }
    state.counters["pictures"] = double(set.files.size());
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(set.pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    // The sprites go while the graphics layer is still up, then the layer, then the backend
    // beneath it.
    sprites.clear();
    grDone();
    gpu::installBackend(nullptr);
}
BENCHMARK(BM_LoadPictures)->Unit(benchmark::kMillisecond);

// The conversion alone: a 256 x 256 piece of a decoded 512 x 512 picture written into
// texture memory (colour, then alpha where the picture has its own), for each kind of
// source and three texture formats.
std::unique_ptr<cFileImage> decodedPicture(int kind) {
    const int w = 512, h = 512;
    std::vector<uint8_t> rgba(size_t(w) * h * 4), bytes;
    // A row is 512 x 4 = 2048 bytes, so i / 2048 is the row number. Without it all rows would be
    // equal, since 2048 x 7 is a multiple of 256; with it byte 2048 becomes 1 where byte 0 is 0.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 7 + i / 2048);
    std::unique_ptr<cFileImage> img;
    auto tgaFile = [&](int bits) {
        // An 18-byte TGA header: type 2 is uncompressed true colour, and width and height are
        // stored low byte first, so 512 becomes 0, 2. The zeros left elsewhere mean no picture ID
        // and no colour map.
        std::vector<uint8_t> f(18, 0);
        f[2] = 2, f[12] = uint8_t(w), f[13] = uint8_t(w >> 8), f[14] = uint8_t(h), f[15] = uint8_t(h >> 8);
        f[16] = uint8_t(bits);
        // With 24 bits c stops at 2, which drops the alpha byte of each pixel.
        for (size_t i = 0; i < rgba.size(); i += 4)
            for (int c = 0; c < bits / 8; ++c)
                f.push_back(rgba[i + size_t(c)]);
        return f;
    };
    switch (kind) {
    case 0:
        img = std::make_unique<cTGAImage>(), bytes = tgaFile(32);
        break;
    case 1:
        img = std::make_unique<cTGAImage>(), bytes = tgaFile(24);
        break;
    case 2:
        img = std::make_unique<cPNGImage>();
        stbi_write_png_to_func(append, &bytes, w, h, 4, rgba.data(), w * 4);
        break;
    default: {
        img = std::make_unique<cJPGImage>();
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        stbi_write_jpg_to_func(append, &bytes, w, h, 3, rgb.data(), 85);
        break;
    }
    }
    img->LoadMemory(bytes.data(), bytes.size());
    return img;
}

void BM_ConvertPiece(benchmark::State& state) {
    static const char* kinds[] = {"TGA 32", "TGA 24", "PNG", "JPEG"};
    // Both tables are indexed by the benchmark's arguments. The order of kinds has to follow the
    // cases in decodedPicture, or the labels would name the wrong source.
    static const gpu::Format formats[] = {gpu::Format::A8R8G8B8, gpu::Format::R5G6B5, gpu::Format::A4R4G4B4};
    std::unique_ptr<cFileImage> img = decodedPicture(int(state.range(0)));
    sTexFormat f = grDescribeFormat(formats[state.range(1)]);
    std::vector<uint8_t> page(size_t(256) * 256 * size_t(f.bytesPerPixel));
    sImageRegion r;
    // The piece spans 100 to 355 both ways, well inside the 512 x 512 source. The region holds
    // pointers to page and f, so both must live as long as the loop uses it.
    r.srcX = 100, r.srcY = 100, r.width = 256, r.height = 256;
    r.dest = page.data(), r.pitch = 256 * f.bytesPerPixel, r.format = &f;
    r.destW = 256, r.destH = 256;
    for (auto _ : state) {
        img->WriteColourTo(r);
        img->WriteAlphaTo(r);
        benchmark::DoNotOptimize(page.data());
    }
    state.SetLabel(std::string(kinds[state.range(0)]) + " into format " + std::to_string(int(f.code)));
    // A pixel counts once per iteration although colour and alpha are written in separate calls.
    state.counters["Mpixel/s"] =
        benchmark::Counter(256.0 * 256.0 * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertPiece)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
