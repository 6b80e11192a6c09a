// Checks of the shipped data set: every sound the game plays has a script entry with a
// readable file, the script defaults make sound audible, and every catalogue animation
// names an existing picture whose height holds its frames.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Three parent_path() steps strip the file name, then dataset, then tests, which leaves the
// directory that holds data/. Moving this source file to another depth means changing the number
// of steps.
fs::path repoRoot() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Binary mode keeps every byte as stored, including carriage returns. A file that cannot be opened
// gives an empty string rather than an error, so callers detect it by size or check for existence
// first.
std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Sections by lower-case name, keys by lower-case name; the first of each wins, as in the game.
using Ini = std::map<std::string, std::map<std::string, std::string>>;

Ini readIni(const fs::path& p) {
    Ini ini;
    std::istringstream in(readAll(p));
    std::string line, section;
    bool inSection = false;
    std::map<std::string, int> seen;
    while (std::getline(in, line)) {
        // The binary read keeps the \r of a CRLF line ending. Left in place, it would hide the
        // closing bracket of a section line and become part of values.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
            section = lower(line.substr(1, line.size() - 2));
            // The post-increment yields 0 only for the first header with this name. A repeated
            // header turns inSection off, so the keys below it are skipped until a new section
            // name appears.
            inSection = seen[section]++ == 0;
            // Creates the section even if no key follows, so count() finds a header with an empty
            // body.
            if (inSection)
                ini[section];
            continue;
        }
        auto eq = line.find('=');
        // Keys above the first header are dropped. The test for '=' comes before line[0] and also
        // rules out an empty line.
        if (!inSection || eq == std::string::npos || line[0] == ';')
            continue;
        std::string key = lower(line.substr(0, eq));
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        std::string value = line.substr(eq + 1);
        // emplace leaves an existing entry alone, which makes the first of two equal keys win. The
        // value is stored exactly as written after '=', with no trimming.
        ini[section].emplace(key, value);
    }
    return ini;
}

// Looks in the named section first and falls back to [main], so a result may be an inherited
// default. The section may be in any case, but k must be lower-case because it is compared
// directly with the stored keys. An absent key and an empty value both return "".
std::string key(const Ini& ini, const std::string& section, const std::string& k) {
    auto s = ini.find(lower(section));
    if (s != ini.end()) {
        auto v = s->second.find(k);
        if (v != s->second.end())
            return v->second;
    }
    auto m = ini.find("main");
    if (m != ini.end()) {
        auto v = m->second.find(k);
        if (v != m->second.end())
            return v->second;
    }
    return "";
}

// The uint8_t casts stop a negative char from spreading its sign bits over the higher bytes. Bytes
// 44 AC 00 00 give 0xAC44, or 44100. The caller must ensure that four bytes exist at this offset.
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

// Empty when the file is a playable sound, otherwise what is wrong with it.
std::string soundFault(const fs::path& p) {
    if (!fs::exists(p))
        return "missing";
    std::string d = readAll(p);
    std::string ext = lower(p.extension().string());
    if (ext == ".ogg")
        return d.compare(0, 4, "OggS") == 0 ? "" : "not an Ogg file";
    if (ext != ".wav")
        return "neither .wav nor .ogg";
    // 44 bytes is the smallest plain PCM file header: 12 for RIFF/WAVE, 24 for the fmt chunk and 8
    // for the data chunk header.
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        return "not a RIFF WAVE file";
    size_t at = 12;
    bool fmtOk = false;
    while (at + 8 <= d.size()) {
        std::string id = d.substr(at, 4);
        uint32_t size = le32(d, at + 4);
        if (id == "fmt ") {
            // The chunk body starts at at + 8. Within it the format tag is at offset 0, the sample
            // rate at 4 and the bits per sample at 14, hence 8, 12 and 22 here. Tag 1 is PCM.
            unsigned tag = uint8_t(d[at + 8]) | uint8_t(d[at + 9]) << 8;
            unsigned bits = uint8_t(d[at + 22]) | uint8_t(d[at + 23]) << 8;
            if (tag != 1 || le32(d, at + 12) != 44100 || bits != 16)
                return "not 44100 Hz 16-bit PCM";
            fmtOk = true;
        } else if (id == "data") {
            if (!fmtOk)
                return "data before fmt";
            if (size == 0)
                return "no samples";
            return "";
        }
        // RIFF pads chunks to an even length without counting the pad byte in size. A chunk of
        // size 5 takes 8 + 5 + 1 = 14 bytes; without the pad the next id would be read one byte
        // early.
        at += 8 + size + (size & 1);
    }
    return "no data chunk";
}

// The function-local static parses the script on the first call, and later tests share that
// result.
const Ini& sounds() {
    static Ini ini = readIni(repoRoot() / "data/snd/sounds.ini");
    return ini;
}

const Ini& music() {
    static Ini ini = readIni(repoRoot() / "data/snd/music.ini");
    return ini;
}

// Every sound name the game plays by itself, and those the elf, bonus and layout data use.
const char* const kSoundNames[] = {
    "ambient1",
    "ambient2",
    "ambient3",
    "alarm",
    "ambient_room",
    "room_item_appear",
    "sledge_appear0",
    "elf_on_finger",
    "path_break",
    "PathInSledge",
    "DwarfRotateAfterHit",
    "SledgeHit",
    "GiftInSledge",
    "DwarfHit",
    "earthquake",
    "LevelUp",
    "deer_flight",
    "BonusAppear",
    "BonusPick",
    "bonus_slow_time",
    "bonus_slow_time_stop",
    "bonus_freezex_start",
    "bonus_no_elves",
    "bonus_freeze1_start",
    "bonus_freeze1_on",
    "bonus_freezex_on",
    "bonus_freeze_hit",
    "bonus_freeze_dec",
    "bonus_freeze1_off",
    "SecretFound",
    "scroll_open",
    "stamp_start",
    "stamp_stop",
    "stamp_stop_win",
    "elf_step",
    "elf_joy",
    "elf_oof",
    "elf_alarm",
    "bonus_points",
    "bonus_fast",
    "bonus_invisible",
    "button_hover",
    "button_click",
};

class SoundEntry : public ::testing::TestWithParam<const char*> {};

// A sound either names one file directly or lists variants name0 to name7, each value being
// another section that names the file. The variants are read only when no direct name is found.
TEST_P(SoundEntry, HasSectionWithPlayableFiles) {
    const Ini& ini = sounds();
    std::string name = GetParam();
    ASSERT_TRUE(ini.count(lower(name))) << name << " has no section in sounds.ini";
    std::vector<std::string> files;
    std::string single = key(ini, name, "name");
    if (!single.empty()) {
        files.push_back(single);
    } else {
        for (int i = 0; i < 8; ++i) {
            // Read from the section itself, not through key(), so [main] cannot supply variants.
            // The first missing or empty number ends the list.
            std::string v = ini.at(lower(name)).count("name" + std::to_string(i))
                                ? ini.at(lower(name)).at("name" + std::to_string(i))
                                : "";
            if (v.empty())
                break;
            ASSERT_TRUE(ini.count(lower(v))) << name << ": variant section " << v << " is missing";
            files.push_back(key(ini, v, "name"));
        }
    }
    ASSERT_FALSE(files.empty()) << name << " names no file";
    for (const auto& f : files) {
        EXPECT_LE(f.size(), 63u) << f;
        EXPECT_EQ(soundFault(repoRoot() / f), "") << name << ": " << f;
    }
    EXPECT_EQ(key(ini, name, "mode"), "0") << name << " must be on the sound channel";
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundEntry, ::testing::ValuesIn(kSoundNames));

// key() returns "" for an absent setting and std::stof throws on that, so a missing default fails
// the test as well as one out of range.
TEST(SoundScripts, DefaultsMakeSoundAudible) {
    const Ini& s = sounds();
    EXPECT_GT(std::stof(key(s, "main", "maxvolume")), 0.5f);
    EXPECT_LE(std::stof(key(s, "main", "maxvolume")), 1.0f);
    EXPECT_NE(std::stof(key(s, "main", "pan_factor")), 0.0f);
    EXPECT_GE(std::stof(key(s, "main", "defaultsoundvolume")), 0.01f);
    EXPECT_GE(std::stof(key(s, "main", "defaultmusicvolume")), 0.01f);
    const Ini& m = music();
    EXPECT_GT(std::stof(key(m, "main", "maxvolume")), 0.5f);
    EXPECT_EQ(key(m, "main", "mode"), "1");
    EXPECT_GT(std::stoi(key(m, "main", "fade_period")), 0);
}

TEST(SoundScripts, EveryPlaceHasPlayableMusic) {
    auto expectPlayable = [](const std::string& section) {
        std::string f = key(music(), section, "name");
        ASSERT_FALSE(f.empty()) << section;
        EXPECT_EQ(soundFault(repoRoot() / f), "") << section << ": " << f;
    };
    for (const char* name : {"menu", "gameplay", "map", "workshop", "level_won", "level_lost"})
        expectPlayable(name);
    // A look's music is one of several tracks, each a section of its own.
    for (const char* look : {"gameplay_village", "gameplay_forest", "gameplay_northpole"}) {
        std::string first = key(music(), look, "name0"), second = key(music(), look, "name1");
        ASSERT_FALSE(first.empty()) << look;
        EXPECT_FALSE(second.empty()) << look << ": a long level should not hear one track only";
        for (const std::string& track : {first, second})
            expectPlayable(track);
    }
    // The jingles are played once.
    for (const char* jingle : {"level_won", "level_lost"})
        EXPECT_EQ(key(music(), jingle, "loop"), "0") << jingle;
}

// Looks only at keys written in each section, without the [main] fallback; [main] is itself
// visited as a section.
TEST(SoundScripts, NoValueAboveOne) {
    for (const Ini* ini : {&sounds(), &music()})
        for (const auto& [section, keys] : *ini)
            for (const char* k : {"maxvolume", "minvolume", "pan"})
                if (keys.count(k)) {
                    EXPECT_LE(std::stof(keys.at(k)), 1.0f) << section << " " << k;
                }
}

TEST(AnimationCatalogue, EveryPictureExistsAndHoldsItsFrames) {
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile((repoRoot() / "data/animations.xml").string().c_str()));
    std::map<std::string, std::string> groups;
    int count = 0;
    for (TiXmlElement* e = doc.RootElement()->FirstChildElement("Animation"); e;
         e = e->NextSiblingElement("Animation")) {
        ++count;
        std::string id = e->Attribute("id") ? e->Attribute("id") : "";
        std::string path = e->Attribute("path") ? e->Attribute("path") : "";
        // QueryIntAttribute leaves its target unchanged when the attribute is absent, so these are
        // the defaults: a still picture with no period.
        int frames = 1, period = 0;
        e->QueryIntAttribute("frames", &frames);
        e->QueryIntAttribute("period", &period);
        groups[id] = e->Attribute("group") ? e->Attribute("group") : "";
        ASSERT_FALSE(id.empty());
        EXPECT_LE(path.size(), 63u) << id;
        if (frames > 1) {
            EXPECT_GT(period, 0) << id << " has several frames and no period";
        }
        std::string png = readAll(repoRoot() / path);
        // A PNG has an 8-byte signature, then the IHDR length, type, width and height at 4 bytes
        // each, so the height occupies bytes 20 to 23. An unreadable file arrives here as an empty
        // string.
        ASSERT_GE(png.size(), 24u) << id << ": " << path << " is missing";
        // Comparison starts at 1 because the signature's first byte is the non-text value 0x89.
        ASSERT_EQ(png.compare(1, 3, "PNG"), 0) << path;
        uint32_t h = be32(png, 20);
        // Frames are stacked vertically at equal height: 256 pixels with 8 frames gives 32 each,
        // while 250 would leave a remainder of 2 and fail.
        EXPECT_EQ(h % uint32_t(frames), 0u) << id << ": height " << h << " for " << frames << " frames";
    }
    // Without this, a catalogue with no Animation elements would skip the loop and its checks.
    EXPECT_GT(count, 0);
    for (const char* id : {"Cursor_Normal", "Cursor_Path"}) {
        ASSERT_TRUE(groups.count(id)) << id;
        EXPECT_EQ(groups[id], "always") << id;
    }
}

TEST(DataFiles, NamesTheGameCanOpen) {
    for (const auto& e : fs::recursive_directory_iterator(repoRoot() / "data")) {
        if (!e.is_regular_file())
            continue;
        std::string rel = "data/" + fs::relative(e.path(), repoRoot() / "data").generic_string();
        EXPECT_NE(rel.back(), 'z') << rel << " would be read as a compressed file";
        EXPECT_EQ(rel.find(' '), std::string::npos) << rel;
    }
}

TEST(DataFiles, ScriptsHaveNoTrailingBlanksOrUtf8) {
    for (const char* f : {"data/snd/sounds.ini", "data/snd/music.ini"}) {
        std::istringstream in(readAll(repoRoot() / f));
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.back() != '\t')) << f << ":" << n;
            // unsigned char matters: where char is signed, bytes of 128 and above would be
            // negative and pass the comparison.
            for (unsigned char c : line)
                EXPECT_LT(c, 128) << f << ":" << n;
        }
    }
}

} // namespace

namespace {

// The gift thief is the game's own character: the texts a player or a level author reads
// (README, docs/, the installed files and the data's texts) call it so. Only the level
// format's keys and the code's names keep the format's spelling: in the documents those
// stand in `backticks` or in fenced blocks.
TEST(ShippedTexts, CallTheThiefByItsOwnName) {
    std::vector<fs::path> files = {repoRoot() / "README.md"};
    for (const char* folder : {"docs", "dist"})
        for (const auto& entry : fs::directory_iterator(repoRoot() / folder))
            files.push_back(entry.path());
    for (const auto& entry : fs::recursive_directory_iterator(repoRoot() / "data"))
        if (entry.path().extension() == ".txt" || entry.path().filename().string().find("text") != std::string::npos)
            files.push_back(entry.path());
    for (const fs::path& file : files) {
        if (!fs::is_regular_file(file))
            continue;
        std::istringstream in(readAll(file));
        bool fenced = false;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.rfind("```", 0) == 0)
                fenced = !fenced;
            if (fenced)
                continue;
            std::string prose; // the line without its `code` spans
            bool code = false;
            for (char c : line) {
                if (c == '`')
                    code = !code;
                else if (!code)
                    prose += c;
            }
            EXPECT_EQ(lower(prose).find("grinch"), std::string::npos) << file.string() << ":" << number << ": " << line;
        }
    }
}

} // namespace
