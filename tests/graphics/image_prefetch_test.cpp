// Pictures decoded ahead on worker threads must be exactly the pictures ReadImage decodes
// one at a time, whatever order they are taken in, and a picture that fails must fail alone.
#include "graphics/image.h"
#include "graphics/image_prefetch.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The whole picture in A8R8G8B8, colour and (for 32-bit pictures) alpha, with its size.
struct Decoded {
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> texels;
    bool operator==(const Decoded& o) const {
        return width == o.width && height == o.height && bits == o.bits && texels == o.texels;
    }
};

Decoded texels(cFileImage& image) {
    static const sTexFormat format = grDescribeFormat(gpu::Format::A8R8G8B8);
    Decoded d;
    d.width = std::abs(image.width);
    d.height = std::abs(image.height);
    d.bits = image.bitsPerPixel;
    d.texels.assign(size_t(d.width) * d.height * 4, 0);
    sImageRegion r;
    r.width = r.destW = d.width;
    r.height = r.destH = d.height;
    r.dest = d.texels.data();
    r.pitch = d.width * 4;
    r.format = &format;
    EXPECT_EQ(image.WriteColourTo(r), 0);
    if (image.bitsPerPixel == 32) {
        EXPECT_EQ(image.WriteAlphaTo(r), 0);
    }
    return d;
}

// ReadImage's picture as texels; an empty Decoded when it gave none.
Decoded readTexels(const std::string& path) {
    std::unique_ptr<cFileImage> image(ReadImage(path.c_str()));
    return image ? texels(*image) : Decoded{};
}

void appendBytes(void* out, void* data, int size) {
    auto* bytes = static_cast<std::string*>(out);
    bytes->append(static_cast<const char*>(data), size_t(size));
}

// A picture of its own content for each seed, as PNG or JPEG bytes.
std::string encoded(const char* kind, int seed, int w = 48, int h = 40) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 7 + size_t(seed) * 131 + (i >> 5) * 3);
    std::string out;
    if (std::string(kind) == "png")
        EXPECT_TRUE(stbi_write_png_to_func(appendBytes, &out, w, h, 4, rgba.data(), w * 4));
    else
        EXPECT_TRUE(stbi_write_jpg_to_func(appendBytes, &out, w, h, 4, rgba.data(), 90));
    return out;
}

class PrefetchedPictures : public ::testing::Test {
protected:
    tt::test::ScratchCurrentFolder scratch{"prefetch"};
    void TearDown() override { DropPrefetchedPictures(); }
};

TEST_F(PrefetchedPictures, DecodeToTheSamePixelsAsOneAtATime) {
    // The shipped interface pictures and fonts, a TGA, and JPEGs of our own (none ship).
    std::vector<std::string> paths;
    for (const char* folder : {"/data/ui", "/data/fonts"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TT_SOURCE_DIR) + folder))
            if (entry.path().extension() == ".png")
                paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    paths.push_back(std::string(TT_SOURCE_DIR) + "/data/fx/particles.tga");
    for (int i = 0; i < 4; ++i)
        paths.push_back(scratch.folder().write("photo" + std::to_string(i) + ".jpg", encoded("jpg", i, 300, 200)));
    ASSERT_GT(paths.size(), 50u);

    std::vector<Decoded> serial;
    for (const std::string& p : paths) {
        serial.push_back(readTexels(p));
        ASSERT_GT(serial.back().width, 0) << p;
    }

    // Taken last first: the first ones are long decoded by then, the last ones may still
    // wait for a worker (and are decoded by the taker) or be in a worker's hands.
    PrefetchPictures(paths);
    EXPECT_EQ(PrefetchedPictureCount(), int(paths.size()));
    for (size_t i = paths.size(); i-- > 0;)
        EXPECT_TRUE(readTexels(paths[i]) == serial[i]) << paths[i];
    EXPECT_EQ(PrefetchedPictureCount(), 0);
}

TEST_F(PrefetchedPictures, ABrokenPictureFailsAloneWhileTheOthersDecode) {
    const std::string good = encoded("png", 1);
    std::string cut = encoded("png", 2);
    cut.resize(cut.size() / 2);
    std::string garbled = encoded("jpg", 3);
    std::fill(garbled.begin() + 2, garbled.begin() + 40, '\x55');
    const std::vector<std::string> paths = {
        scratch.folder().write("a.png", good),
        scratch.folder().write("cut.png", cut),
        scratch.folder().write("b.png", encoded("png", 4)),
        scratch.folder().write("garbled.jpg", garbled),
        scratch.folder().write("notes.txt", good),
        scratch.folder().file("missing.png"),
        scratch.folder().write("c.jpg", encoded("jpg", 5)),
    };
    std::vector<Decoded> serial;
    for (const std::string& p : paths)
        serial.push_back(readTexels(p == paths[4] ? paths[0] : p)); // no message box for the .txt

    PrefetchPictures(paths);
    // An unknown kind and a missing file are left to ReadImage.
    EXPECT_EQ(PrefetchedPictureCount(), 5);
    cFileImage* picture = nullptr;
    EXPECT_FALSE(TakePrefetchedPicture(paths[4].c_str(), &picture));
    EXPECT_FALSE(TakePrefetchedPicture(paths[5].c_str(), &picture));
    for (size_t broken : {size_t(1), size_t(3)}) {
        EXPECT_TRUE(TakePrefetchedPicture(paths[broken].c_str(), &picture)) << paths[broken];
        EXPECT_EQ(picture, nullptr) << paths[broken];
        EXPECT_TRUE(serial[broken] == Decoded{}) << "one at a time it fails too: " << paths[broken];
    }
    for (size_t i : {size_t(0), size_t(2), size_t(6)})
        EXPECT_TRUE(readTexels(paths[i]) == serial[i]) << paths[i];
    EXPECT_EQ(PrefetchedPictureCount(), 0);
}

TEST_F(PrefetchedPictures, EachNameOnceTakenOnceAndDroppedWhenNotWanted) {
    const std::string a = scratch.folder().write("Menu/A.png", encoded("png", 6));
    const std::string b = scratch.folder().write("menu/b.png", encoded("png", 7));
    const Decoded first = readTexels(a);
    // The same file named twice, in another case and with the other slash: decoded once.
    std::string other = a;
    std::transform(other.begin(), other.end(), other.begin(), [](char c) { return c == '/' ? '\\' : c; });
    other.replace(other.size() - 5, 5, "a.PNG");
    PrefetchPictures({a, b, other});
    EXPECT_EQ(PrefetchedPictureCount(), 2);

    cFileImage* picture = nullptr;
    ASSERT_TRUE(TakePrefetchedPicture(other.c_str(), &picture));
    std::unique_ptr<cFileImage> taken(picture);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(texels(*taken) == first);
    EXPECT_FALSE(TakePrefetchedPicture(a.c_str(), &picture)) << "a picture is taken once";
    EXPECT_TRUE(readTexels(a) == first) << "then read from its file again";

    DropPrefetchedPictures();
    EXPECT_EQ(PrefetchedPictureCount(), 0);
    EXPECT_FALSE(TakePrefetchedPicture(b.c_str(), &picture));
    EXPECT_GT(readTexels(b).width, 0);
}

} // namespace
