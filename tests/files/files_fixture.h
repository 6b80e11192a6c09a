#pragma once
// A private scratch folder per test, removed after it, and
// small helpers to put bytes on disk and read them back.
#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        iniReleaseAll();
        iniSetDebug(0);
        packCloseAll();
        start_ = plat::currentDirectory();
    }
    void TearDown() override {
        iniReleaseAll();
        iniSetDebug(0);
        iniSetPlayerDataFolder("");
        packCloseAll();
        plat::setCurrentDirectory(start_);
    }

    // Makes the private folder the current directory (for relative names such as
    // "game.ini" and "data\translation.ini").
    void enter() { ASSERT_TRUE(plat::setCurrentDirectory(dir_)); }

    std::string path(const std::string& leaf) const { return dir_ + "/" + leaf; }

    void put(const std::string& leaf, const std::string& bytes) const {
        std::filesystem::path p = path(leaf);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string get(const std::string& leaf) const {
        std::ifstream in(path(leaf), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string utf16(const std::u16string& s, bool mark = true) {
        std::string out = mark ? std::string("\xFF\xFE") : std::string();
        for (char16_t c : s) {
            out.push_back(char(c & 0xFF));
            out.push_back(char(c >> 8));
        }
        return out;
    }

    std::string start_;
    tt::test::ScratchFolder scratch_{"files"};
    std::string dir_ = scratch_.path();
};

#include <zlib.h>

#include <cstdint>
#include <cstdio>

// A compressed block as the game stores it: 8 unread bytes, the unpacked size as ASCII
// decimal in bytes 8-15, then the zlib stream. sizeText overrides the size field.
inline std::string zblock(const std::string& data, const char* sizeText = nullptr) {
    uLongf len = compressBound(uLong(data.size()));
    std::string stream(len, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &len, reinterpret_cast<const Bytef*>(data.data()),
              uLong(data.size()), 9);
    stream.resize(len);
    char header[17] = {};
    std::memcpy(header, "tinselz", 7);
    std::snprintf(header + 8, 9, "%s", sizeText ? sizeText : std::to_string(data.size()).c_str());
    return std::string(header, 16) + stream;
}

// Pack bytes written record by record.
struct PackBytes {
    int version;
    std::string bytes;
    explicit PackBytes(int v) : version(v), bytes(1, char(v)) {}
    PackBytes& size(uint32_t s) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((s >> (8 * i)) & 0xFF));
        return *this;
    }
    PackBytes& add(const std::string& name, const std::string& data) {
        size(uint32_t(data.size()));
        bytes += name;
        bytes.push_back('\0');
        if (version >= 2 && (bytes.size() & 1))
            bytes.push_back('\0');
        bytes += data;
        return *this;
    }
};
