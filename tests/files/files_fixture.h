#pragma once
// A private folder per test (ctest runs tests in parallel in one working directory), and
// small helpers to put bytes on disk and read them back.
#include "files/file.h"
#include "files/ini.h"
#include "platform/fs.h"

#include <gtest/gtest.h>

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
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir_ = std::filesystem::absolute("files-tests/" + name).string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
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
    std::string dir_;
};
