// The data checker, run as the real executable: on the shipped data, on a copy of it with
// pieces removed, and on small fixture game folders, one kind of finding per case.
#include <gtest/gtest.h>

#include "files/ini.h"
#include "platform/fs.h"
#include "support/picture.h"
#include "support/scratch.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tools lie one folder above the test executable, so the path does not depend on where the
// test was started from.
std::string toolPath(const char* name) { return plat::executableDirectory() + "../" + name; }

// Reads in binary, so line ends stay as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Makes the parent folders and replaces the whole file. The stream is a temporary, so the file is
// closed by the end of the statement and a tool started next sees all of it.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct ToolRun {
    // Stays -1 when the shell could not be started or its status line was not found.
    int exitCode = -1;
    std::vector<std::string> lines; // findings and summary, in order
    std::string output;
    // Compares whole lines, so a finding with one word more or less does not count.
    bool has(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
    // The last line of the output. The answer refers into `lines` and is good only as long as this
    // ToolRun lives; the static empty string serves a run without output.
    const std::string& summary() const {
        static const std::string none;
        return lines.empty() ? none : lines.back();
    }
};

// Runs a tool with its output in a file; the shell appends the exit status.
ToolRun runTool(const char* tool, const std::string& args, const fs::path& scratch) {
    // The shell creates this file before the tool starts, so during GameFolder::check it lies in
    // the very folder being checked.
    fs::path log = scratch / "tool-output.txt";
    // The tool's error output goes into the same file. After the semicolon, echo runs whether the
    // tool succeeded or not, and $? is still the tool's status. The paths stand in single quotes,
    // so they must not contain one themselves.
    std::string cmd = "'" + toolPath(tool) + "' " + args + " > '" + log.string() + "' 2>&1; echo \"#rc=$?\" >> '" +
                      log.string() + "'";
    ToolRun r;
    // The answer is the status of echo, not of the tool; -1 means that no shell could be started.
    if (std::system(cmd.c_str()) == -1)
        return r;
    std::istringstream in(readText(log));
    // Removed so that a second check of the same folder starts without it.
    fs::remove(log);
    std::string line;
    while (std::getline(in, line)) {
        // True only for a line that begins with the mark. It is found only if the tool ended its
        // own output with a line break.
        if (line.rfind("#rc=", 0) == 0)
            r.exitCode = std::atoi(line.c_str() + 4);
        else {
            r.lines.push_back(line);
            r.output += line + "\n";
        }
    }
    return r;
}

fs::path shippedFolder() { return fs::path(TT_SOURCE_DIR); }

// A scratch game folder, removed at the end of the test.
class GameFolder {
public:
    // The paths the other members take are relative to this folder, as the game's own files name
    // them.
    const fs::path& root() const { return root_; }
    void write(const std::string& rel, const std::string& text) const { writeText(root_ / rel, text); }
    // Removing a name that is not there is no error, so a wrong name shows itself only through a
    // finding that does not come.
    void remove(const std::string& rel) const { fs::remove(root_ / rel); }
    // The text goes directly behind the last byte, which is why the callers begin with a line
    // break where a new section must start on its own line.
    void append(const std::string& rel, const std::string& text) const {
        writeText(root_ / rel, readText(root_ / rel) + text);
    }
    // A white picture.
    void picture(const std::string& rel, int width, int height) const {
        // A failed ASSERT leaves this helper, not the test that called it, but the test is still
        // marked as failed.
        fs::create_directories((root_ / rel).parent_path());
        ASSERT_TRUE(tt::test::writeSolidTga((root_ / rel).string(), width, height)) << rel;
    }
    // A short 16-bit mono PCM WAV.
    void wav(const std::string& rel) const {
        std::string d;
        // The shifts write the lowest byte first, as WAV wants it, whatever the machine's own byte
        // order.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                d += char(v >> (8 * i));
        };
        auto u16 = [&](uint16_t v) { d += char(v), d += char(v >> 8); };
        const uint32_t samples = 64;
        d += "RIFF";
        // The size counts what follows this field: 36 bytes of headers and 64 samples of 2 bytes,
        // so 164 in a file of 172.
        u32(36 + samples * 2);
        d += "WAVEfmt ";
        // A format block of 16 bytes: PCM, one channel, 44100 samples a second, 44100 * 2 = 88200
        // bytes a second, 2 bytes a sample frame, 16 bits.
        u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
        d += "data";
        u32(samples * 2);
        d += std::string(samples * 2, '\0');
        write(rel, d);
    }
    // `extra` goes to the shell as it is, before the folder, so a path in it must bring its own
    // quotes.
    ToolRun check(const std::string& extra = "") const {
        return runTool("datacheck", extra + " '" + root_.string() + "'", root_);
    }

private:
    // Must stay above root_: members are initialised in the order of their declaration, and root_
    // asks this one for its path.
    tt::test::ScratchFolder scratch_{"datacheck"};
    fs::path root_ = scratch_.path();
};

// A whole small data set: the shipped game.ini and scripts with every file they name
// replaced by one small picture or sound, and the shipped elf and bonus kinds, so the names
// the code asks for stay the shipped ones. A font "data/fonts/f.tga" draws the digits 0 and 1.
void makeWholeFixture(const GameFolder& g) {
    // No layout, level or hint file is written here, so a case that adds one knows it is the only
    // one of its kind.
    g.write("game.ini", readText(shippedFolder() / "game.ini"));
    g.picture("data/ui/p.tga", 4, 4);
    g.wav("data/snd/s.wav");
    std::string xml = readText(shippedFolder() / "data/animations.xml");
    xml = std::regex_replace(xml, std::regex("path=\"[^\"]*\""), "path=\"data/ui/p.tga\"");
    // With the small picture in place of the real ones, the shipped frame counts would no longer
    // divide the height: 3 frames do not fit into 4 pixels. One frame fits any height.
    xml = std::regex_replace(xml, std::regex("frames=\"[0-9]+\""), "frames=\"1\"");
    g.write("data/animations.xml", xml);
    for (const char* script : {"data/snd/sounds.ini", "data/snd/music.ini"}) {
        std::string text = readText(shippedFolder() / script);
        // The key must start its line, so keys such as name0, which name variant sections, keep
        // their values. $1 puts back the line break the match took, and the value ends before a
        // carriage return, so the line ends survive.
        text = std::regex_replace(text, std::regex("(^|\n)name=[^\r\n]*"), "$1name=data/snd/s.wav");
        g.write(script, text);
    }
    for (const char* kinds : {"data/dwarfs/dwarfs.ini", "data/bonus/bonuses.ini"})
        g.write(kinds, readText(shippedFolder() / kinds));
    g.picture("data/fonts/f.tga", 8, 8);
    // 48 and 49 are the character codes of the digits 0 and 1. The description has the picture's
    // name with the ending .fh.
    g.write("data/fonts/f.fh", "0 8 2\n48 0 0 0 4 0\n49 4 0 0 4 0\n");
    // The effects as shipped: their pictures are small and the settings files are the data.
    for (const auto& f : fs::directory_iterator(shippedFolder() / "data/fx"))
        g.write("data/fx/" + f.path().filename().string(), readText(f.path()));
}

// The shipped effects file with one text replaced.
std::string effectsWith(const std::string& from, const std::string& to) {
    // Changes the first match only, so `from` must be long enough to hit the intended section. If
    // the shipped file no longer contains it, the test fails here and the text comes back
    // unchanged, which points to the cause.
    std::string text = readText(shippedFolder() / "data/fx/effects.ini");
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// --- the shipped data ----------------------------------------------------------------------

TEST(ShippedData, IsWhole) {
    // Holds just the tool's output, so that the log is not written into the source tree.
    GameFolder scratch;
    ToolRun r = runTool("datacheck", "'" + shippedFolder().string() + "'", scratch.root());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.summary().find("the data set is whole"), std::string::npos) << r.output;
}

TEST(ShippedData, CopyWithPieceMissingIsReported) {
    GameFolder g;
    fs::copy(shippedFolder() / "data", g.root() / "data", fs::copy_options::recursive);
    fs::copy(shippedFolder() / "game.ini", g.root() / "game.ini");
    // The picture of the path cursor, the alarm's sound file, the normal cursor's record.
    const std::string catalogue = (g.root() / "data/animations.xml").string();
    // The match below keeps iterators into this string, so it must stay unchanged while `m` is in
    // use; the picture's name is copied out of it.
    std::string xml = readText(catalogue);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, std::regex("id=\"Cursor_Path\"[^>]*path=\"([^\"]+)\"")));
    const std::string picture = m[1];
    // The name is taken from the script itself, so the test holds when the shipped sound file is
    // renamed.
    const std::string sound = iniGetString((g.root() / "data/snd/sounds.ini").string().c_str(), "alarm", "name", "");
    ASSERT_FALSE(sound.empty());
    g.remove(picture);
    g.remove(sound);
    // Takes out the whole line of the record, which therefore has to stand on one line of its own.
    writeText(catalogue, std::regex_replace(xml, std::regex("[^\n]*id=\"Cursor_Normal\"[^\n]*\n"), ""));

    ToolRun r = g.check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.has("data/animations.xml [Cursor_Path] path: picture \"" + picture + "\" not found")) << r.output;
    EXPECT_TRUE(r.has("data/snd/sounds.ini [alarm] name: sound file \"" + sound + "\" not found")) << r.output;
    EXPECT_TRUE(r.has("data/animations.xml [Cursor_Normal]: animation not found (needed by the game cursor)"))
        << r.output;
    // Three findings and the summary. A fourth finding, caused by one of the others, would make
    // this fail.
    EXPECT_EQ(r.lines.size(), 4u) << r.output;
    EXPECT_EQ(r.summary().rfind("datacheck: 3 findings", 0), 0u) << r.output;
}

// --- one kind of finding per case, on a small game folder ----------------------------------

struct Case {
    const char* name;
    // Applied to a whole fixture, so that any finding comes from this change. A plain function
    // pointer is enough because the lambdas capture nothing.
    void (*change)(const GameFolder&);
    const char* expected; // the one finding; null: the data set stays whole
};

const Case kCases[] = {
    // Pictures and alpha pictures.
    {"LayoutPictureMissing",
     [](const GameFolder& g) { g.write("data/menu/main.ini", "[Play]\ntype=sprite\nnormal=data/ui/missing.tga\n"); },
     "data/menu/main.ini [Play] normal: picture \"data/ui/missing.tga\" not found"},
    {"PictureOfUnknownFormat",
     [](const GameFolder& g) { g.write("data/menu/main.ini", "[Play]\nactive=data/ui/p.bmp\n"); },
     "data/menu/main.ini [Play] active: picture \"data/ui/p.bmp\" is of an unknown file format (not .tga, .jpg or "
     ".png)"},
    {"PictureThatDoesNotDecode",
     [](const GameFolder& g) {
         // The ending is one the game knows, so the file gets past the format check and fails only
         // when it is decoded.
         g.write("data/ui/bad.tga", "not a picture at all");
         g.write("data/menu/main.ini", "[Play]\npress=data/ui/bad.tga\n");
     },
     "data/menu/main.ini [Play] press: picture \"data/ui/bad.tga\" cannot be decoded"},
    {"AlphaPictureOfAnotherSize",
     [](const GameFolder& g) {
         // The alpha picture is found by its name, the picture's own with an underscore in front;
         // no file mentions it.
         g.picture("data/ui/q.tga", 4, 4);
         g.picture("data/ui/_q.tga", 2, 4);
         g.write("data/menu/main.ini", "[Play]\nnormal=data/ui/q.tga\n");
     },
     "data/menu/main.ini [Play] normal: alpha picture \"data/ui/_q.tga\" is 2x4, the picture 4x4"},
    {"AlphaPictureOfTheSameSize",
     [](const GameFolder& g) {
         // The same arrangement with equal sizes, to show that an alpha picture is not a fault in
         // itself.
         g.picture("data/ui/_p.tga", 4, 4);
         g.write("data/menu/main.ini", "[Play]\nnormal=data/ui/p.tga\n");
     },
     nullptr},
    {"ButtonCapMissing",
     [](const GameFolder& g) { g.write("data/menu/main.ini", "[Play]\ntype=ieButton\nleftnormal=data/ui/cap.tga\n"); },
     "data/menu/main.ini [Play] leftnormal: picture \"data/ui/cap.tga\" not found"},

    // Animations.
    {"LevelObjectAnimationUnknown",
     [](const GameFolder& g) {
         // The goal is there because a level without one is a finding of its own.
         g.write("data/maps/map1.ini", "[Goals]\ngifts=3\n[Tree1]\ntype=tree\nanim0=NoSuchTree\n");
     },
     "data/maps/map1.ini [Tree1] anim0: animation \"NoSuchTree\" not in data/animations.xml"},
    {"AnimationIdsCompareWithCase",
     [](const GameFolder& g) {
         // The catalogue has Cursor_Normal. Ids that differ in their capitals alone are different
         // animations.
         g.write("data/maps/map1.ini", "[Goals]\ngifts=3\n[Back]\ntype=scenery\nanim0=cursor_normal\n");
     },
     "data/maps/map1.ini [Back] anim0: animation \"cursor_normal\" not in data/animations.xml"},
    {"CatalogueFramesDoNotDivideThePicture",
     [](const GameFolder& g) {
         // 10 pixels leave a remainder of 1 when split into 3 frames. The record has a period, so
         // the height is its one fault.
         g.picture("data/ui/strip.tga", 4, 10);
         g.append("data/animations.xml",
                  "<Animation id=\"TestStrip\" path=\"data/ui/strip.tga\" frames=\"3\" period=\"300\"/>\n");
     },
     "data/animations.xml [TestStrip] frames: picture \"data/ui/strip.tga\" is 10 pixels high, not 3 frames of equal "
     "height"},
    {"CatalogueFramesWithoutPeriod",
     [](const GameFolder& g) {
         // Here 10 / 2 = 5 comes out even, and the missing period is the fault.
         g.picture("data/ui/strip.tga", 4, 10);
         g.append("data/animations.xml", "<Animation id=\"TestStrip\" path=\"data/ui/strip.tga\" frames=\"2\"/>\n");
     },
     "data/animations.xml [TestStrip] period: 2 frames and no period"},
    {"RoomAnimationUnknown",
     [](const GameFolder& g) {
         // The room's decorations are counted from 0, so animCount=1 asks for the section Anim0.
         g.write("data/menu/room.ini", "[Main]\nanimCount=1\n[Anim0]\nanimation=NoSuchDecoration\n");
     },
     "data/menu/room.ini [Anim0] animation: animation \"NoSuchDecoration\" not in data/animations.xml"},
    {"RoomAnimationSectionMissing", [](const GameFolder& g) { g.write("data/menu/room.ini", "[Main]\nanimCount=1\n"); },
     "data/menu/room.ini [Main] animCount: section \"Anim0\" not found"},

    // Sounds and music.
    {"ScriptSoundFileMissing",
     [](const GameFolder& g) { g.append("data/snd/sounds.ini", "\n[extra]\nname=data/snd/none.wav\n"); },
     "data/snd/sounds.ini [extra] name: sound file \"data/snd/none.wav\" not found"},
    {"ScriptSoundFileNotASound",
     [](const GameFolder& g) {
         // The marks RIFF and WAVE stand where a real file has them, but no usable chunk follows,
         // so a look at the marks alone would not find the fault.
         g.write("data/snd/bad.wav", "RIFF....WAVEjunk");
         g.append("data/snd/sounds.ini", "\n[extra]\nname=data/snd/bad.wav\n");
     },
     "data/snd/sounds.ini [extra] name: sound file \"data/snd/bad.wav\" cannot be read"},
    {"ScriptVariantMissing", [](const GameFolder& g) { g.append("data/snd/sounds.ini", "\n[extra]\nname0=extra_a\n"); },
     "data/snd/sounds.ini [extra] name0: variant section \"extra_a\" not found"},
    {"ScriptVolumeAboveOne",
     [](const GameFolder& g) { g.append("data/snd/sounds.ini", "\n[extra]\nname=data/snd/s.wav\nmaxvolume=2\n"); },
     "data/snd/sounds.ini [extra] maxvolume: 2 is above 1 (the game warns and takes 1)"},
    {"MusicTheGamePlaysMissing",
     [](const GameFolder& g) {
         // The entry is renamed rather than deleted: its file is still there, and the only fault
         // is that the game's own request for "menu" finds nothing.
         std::string t = readText(g.root() / "data/snd/music.ini");
         g.write("data/snd/music.ini", std::regex_replace(t, std::regex("\\[menu\\]"), "[menu_old]"));
     },
     "data/snd/music.ini [menu]: sound not found in data/snd/sounds.ini or data/snd/music.ini (needed by the "
     "music)"},
    {"ElfSoundUnknown",
     [](const GameFolder& g) { g.write("data/dwarfs/dwarfs.ini", "[Elf]\ntype=dwarf\nstepSound=no_such_step\n"); },
     "data/dwarfs/dwarfs.ini [Elf] stepSound: sound \"no_such_step\" is in neither data/snd/sounds.ini nor "
     "data/snd/music.ini"},
    {"SoundNamedByItsFile",
     [](const GameFolder& g) { g.write("data/dwarfs/dwarfs.ini", "[Elf]\ntype=dwarf\njoySound=data/snd/s.wav\n"); },
     nullptr},
    {"ButtonSoundNameTooLong",
     [](const GameFolder& g) {
         // The name has 17 characters. The section exists in the script, so the length is reported
         // and not a missing sound.
         g.append("data/snd/sounds.ini", "\n[button_hover_long]\nname=data/snd/s.wav\n");
         g.write("data/menu/main.ini", "[Play]\nsndNormalActive=button_hover_long\n");
     },
     "data/menu/main.ini [Play] sndNormalActive: sound name \"button_hover_long\" is longer than 15 characters"},

    // Effects.
    {"EffectSpriteMissing",
     [](const GameFolder& g) {
         // The shipped picture is heel.png; the fixture has no file of that name ending in .tga.
         g.write("data/fx/effects.ini", effectsWith("sprite=data/fx/heel.png", "sprite=data/fx/heel.tga"));
     },
     "data/fx/effects.ini [Heel] sprite: picture \"data/fx/heel.tga\" not found"},
    {"EffectParticleFileOfWrongSize",
     [](const GameFolder& g) { g.write("data/fx/path_glow.par", std::string(100, '\0')); },
     "data/fx/effects.ini [Path] path: particle settings file \"data/fx/path_glow.par\" is 100 bytes, not 128"},
    {"EffectDefaultParticlePictureMissing", [](const GameFolder& g) { fs::remove(g.root() / "data/fx/particles.tga"); },
     "data/fx/effects.ini [BonusAppear] actor: default particle picture \"data/fx/particles.tga\" not found"},
    {"EffectSubSectionMissing",
     [](const GameFolder& g) { g.write("data/fx/effects.ini", effectsWith("[snow]\nfxCount=2", "[snow]\nfxCount=3")); },
     "data/fx/effects.ini [snow] fxCount: sub-effect section \"snowFx2\" not found"},
    // A count far too large is one finding with the number of sections missing.
    {"EffectSubSectionsMissingInTheirThousands",
     [](const GameFolder& g) {
         g.write("data/fx/effects.ini", effectsWith("[snow]\nfxCount=2", "[snow]\nfxCount=100000"));
     },
     "data/fx/effects.ini [snow] fxCount: 99998 sub-effect sections not found, from \"snowFx2\" to \"snowFx99999\""},
    {"EffectStarHopsBeyondTheLimit",
     [](const GameFolder& g) { g.write("data/fx/effects.ini", effectsWith("jumpCount=5", "jumpCount=10000")); },
     "data/fx/effects.ini [SecretFoundStar] jumpCount: at or above 10000, the most hops a star makes: it makes none"},
    {"EffectWaveNeverEnds",
     [](const GameFolder& g) { g.write("data/fx/effects.ini", effectsWith("scaleSpeed=2\n", "scaleSpeed=0\n")); },
     "data/fx/effects.ini [LoseWave] scaleSpeed: must be above 0: the effect would never end"},
    {"EffectSnowStartsOnScreen",
     [](const GameFolder& g) { g.write("data/fx/effects.ini", effectsWith("y=-120", "y=50")); },
     "data/fx/effects.ini [snowFx0] y: above -100: the flakes would start at (0, -1000) and die at once"},
    {"EffectPartTypeInTheWrongCase",
     [](const GameFolder& g) {
         g.write("data/fx/effects.ini",
                 effectsWith("[RoomItemAppearFx0]\ntype=spread", "[RoomItemAppearFx0]\ntype=Spread"));
     },
     "data/fx/effects.ini [RoomItemAppearFx0] type: \"Spread\" is not \"spread\" (case matters): a plain effect"},
    {"EffectParticlesWithoutLife",
     [](const GameFolder& g) {
         std::string bytes(128, '\0');
         bytes[4] = 10;                                  // ten a second
         bytes[10] = char(0x80), bytes[11] = char(0xBF); // lifetime -1: endless
         g.write("data/fx/star_trail.par", bytes);
     },
     "data/fx/effects.ini [SecretFoundStarTrail] path: the settings' particle life must be above 0, its maximum at "
     "least its minimum"},

    // Layouts.
    {"SwitchItemMissing",
     [](const GameFolder& g) {
         // The item for 0 is given an empty section, which is enough for it to count as present,
         // so that item 1 is the one reported.
         g.write("data/menu/options.ini", "[Music]\ntype=progress\n0=MusicEmpty\n1=MusicFull\n[MusicEmpty]\n");
     },
     "data/menu/options.ini [Music] 1: item section \"MusicFull\" not found"},
    {"UnknownControlType", [](const GameFolder& g) { g.write("data/menu/main.ini", "[Play]\ntype=button\n"); },
     "data/menu/main.ini [Play] type: unknown control type \"button\" (no control is made)"},
    {"ControlNameTooLong",
     [](const GameFolder& g) { g.write("data/menu/main.ini", "[AVeryLongControlNameIndeed]\nx=1\n"); },
     "data/menu/main.ini [AVeryLongControlNameIndeed]: section name is longer than 23 characters (the control "
     "gets a cut name)"},
    {"HintPageMissing", [](const GameFolder& g) { g.write("data/hints.ini", "[1]\nhint=4\n"); },
     "data/hints.ini [1] hint: hint page \"data/menu/hint4.ini\" not found"},

    // Fonts and the characters of shown texts.
    {"FontDescriptionMissing",
     [](const GameFolder& g) {
         // The font's picture is there, but no g.fh beside it.
         g.picture("data/fonts/g.tga", 8, 8);
         g.write("data/menu/main.ini", "[Main]\nfont=data/fonts/g.tga\n");
     },
     "data/menu/main.ini [Main] font: font description \"data/fonts/g.fh\" not found"},
    {"TextCharacterTheFontLacks",
     [](const GameFolder& g) {
         // [Score] names no font and takes the one from [Main]. That font draws 0 and 1; of the
         // text's characters just the 2 is reported, not the space or the <>.
         g.write("data/menu/main.ini", "[Main]\nfont=data/fonts/f.tga\n[Score]\ntype=text\nname=10<>12 1\n");
     },
     "data/menu/main.ini [Score] name: font \"data/fonts/f.tga\" lacks \"2\""},
    {"TextTheFontDraws",
     [](const GameFolder& g) {
         // The same text without the 2, to show that <> and the space need no glyph.
         g.write("data/menu/main.ini", "[Main]\nfont=data/fonts/f.tga\n[Score]\ntype=text\nname=10<>01 1\n");
     },
     nullptr},
    {"TextWithoutFont",
     [](const GameFolder& g) { g.write("data/menu/main.ini", "[Main]\nx=0\n[Title]\ntype=text\nname=10\n"); },
     "data/menu/main.ini [Title] name: text \"10\" has no font (none here or in [Main])"},
    {"TranslationMissing",
     [](const GameFolder& g) {
         // #HELLO leads to "10", which the font can draw, so #BYE alone is at fault.
         g.write("data/translation.ini", "#HELLO=10\n");
         g.write("data/menu/main.ini", "[Main]\nfont=data/fonts/f.tga\n[A]\nname=#HELLO\n[B]\nname=#BYE\n");
     },
     "data/menu/main.ini [B] name: text \"#BYE\" not in data/translation.ini"},

    // Levels.
    {"LevelObjectOfUnknownType",
     [](const GameFolder& g) { g.write("data/maps/map2.ini", "[Goals]\ngifts=1\n[Santa]\ntype=sledg\n"); },
     "data/maps/map2.ini [Santa] type: unknown object type \"sledg\" (the game would make plain scenery of it; "
     "write \"back\" or \"scenery\")"},
    {"LevelSledgeAcceptsUnknownElf",
     [](const GameFolder& g) {
         // Replaces the fixture's kinds with a single one, so FatElf is unknown whatever the
         // shipped file contains.
         g.write("data/dwarfs/dwarfs.ini", "[Elf]\ntype=dwarf\n");
         // The object type is written with a capital on purpose: unlike the effect parts' types
         // above, it is matched without regard to case and brings no finding.
         g.write("data/maps/map1.ini", "[Goals]\ngifts=1\n[Santa]\ntype=Sledge\ndwarf1=Elf\ndwarf2=FatElf\n");
     },
     "data/maps/map1.ini [Santa] dwarf2: elf kind \"FatElf\" not in data/dwarfs/dwarfs.ini"},
    {"LevelSledgeDoorPictureUnknown",
     [](const GameFolder& g) {
         g.write("data/dwarfs/dwarfs.ini", "[Elf]\ntype=dwarf\n");
         g.write("data/maps/map1.ini", "[Goals]\ngifts=1\n[Santa]\ntype=sledge\ndwarf1=Elf\ndoor=Sledge_NoDoor\n");
     },
     "data/maps/map1.ini [Santa] door: animation \"Sledge_NoDoor\" not in data/animations.xml"},
    {"LevelScheduleNamesUnknownElf",
     [](const GameFolder& g) {
         // type1 names a known kind and type2 does not, so the finding has to name the right key.
         g.write("data/dwarfs/dwarfs.ini", "[Elf]\ntype=dwarf\n");
         g.write("data/maps/map1.ini", "[Goals]\ngifts=1\n[Dwarfs]\ntype1=Elf\ntype2=Gnome\n");
     },
     "data/maps/map1.ini [Dwarfs] type2: elf kind \"Gnome\" not in data/dwarfs/dwarfs.ini"},
    {"LevelWithoutGoal", [](const GameFolder& g) { g.write("data/maps/map3.ini", "[Back]\ntype=scenery\n"); },
     "data/maps/map3.ini [Goals] gifts: a level needs a goal of at least 1 gift"},
    {"ElfWithoutItsType", [](const GameFolder& g) { g.write("data/dwarfs/dwarfs.ini", "[Elf]\ntype=elf\n"); },
     "data/dwarfs/dwarfs.ini [Elf] type: type \"elf\": elves are known by the type \"dwarf\""},

    // Positions and sizes the game keeps to the screen range.
    {"LevelPositionAtTheIntEnd",
     [](const GameFolder& g) {
         // The smallest 32-bit integer; the message gives the value as written and the one the
         // game takes in its place, the nearer end of the range.
         g.write("data/maps/map1.ini", "[Goals]\ngifts=1\n[Rock]\ntype=scenery\nx=-2147483648\ny=10\n");
     },
     "data/maps/map1.ini [Rock] x: -2147483648 is outside -32768..32767 (the game takes -32768)"},
    {"LevelBoundSizeTooLarge",
     [](const GameFolder& g) {
         // Too large for a 32-bit integer, whose maximum is 2147483647, yet reported with all its
         // digits.
         g.write("data/maps/map1.ini", "[Goals]\ngifts=1\n[Pine]\ntype=tree\nboundYS=99999999999\n");
     },
     "data/maps/map1.ini [Pine] boundYS: 99999999999 is outside -32768..32767 (the game takes 32767)"},
    {"LevelPositionsAtTheScreenRangeEnds",
     [](const GameFolder& g) {
         // Both ends belong to the range, so neither value is reported.
         g.write("data/maps/map1.ini", "[Goals]\ngifts=1\n[Rock]\ntype=scenery\nx=-32768\ny=32767\n");
     },
     nullptr},
    // Shown texts against their controls (the font draws 0 and 1 four pixels wide, spaces four,
    // lines eight high): a margin of six on each side, the height the lines need.
    {"TextWithoutMargin",
     [](const GameFolder& g) {
         g.write("data/menu/main.ini", "[Score]\ntype=text\nxs=20\nys=20\nfont=data/fonts/f.tga\nname=0101\n");
     },
     "data/menu/main.ini [Score] name: text \"0101\" is 16 pixels wide: it leaves no margin of 6 in its 20 (8 to "
     "fill)"},
    {"TextWithItsMargin",
     [](const GameFolder& g) {
         g.write("data/menu/main.ini", "[Score]\ntype=text\nxs=28\nys=20\nfont=data/fonts/f.tga\nname=0101\n");
     },
     nullptr},
    {"WrappedTextTooTall",
     [](const GameFolder& g) {
         g.write("data/menu/main.ini",
                 "[Score]\ntype=text\nxs=30\nys=10\nfont=data/fonts/f.tga\nname=0101 0101 0101\n");
     },
     "data/menu/main.ini [Score] name: text \"0101 0101 0101\" needs 20 pixels of height, its control has 10"},
    {"ScaledLabelLinesStepByTheFontsLineHeight",
     [](const GameFolder& g) {
         g.write("data/menu/main.ini",
                 "[Score]\ntype=text\nxs=30\nys=9\nyFont=0.5\nfont=data/fonts/f.tga\nname=0101 0101\n");
     },
     "data/menu/main.ini [Score] name: text \"0101 0101\" needs 10 pixels of height, its control has 9"},
    {"ButtonTextWiderThanItsPicture",
     [](const GameFolder& g) {
         g.write("data/menu/main.ini", "[Play]\ntype=sprite\nnormal=data/ui/p.tga\nfont=data/fonts/f.tga\nname=1\n");
     },
     "data/menu/main.ini [Play] name: text \"1\" is 4 pixels wide: it leaves no margin of 6 in its 4 (-8 to fill)"},
    {"ReasonShownInsteadOfTheName",
     [](const GameFolder& g) {
         g.write("data/menu/main.ini",
                 "[Str]\ntype=text\nxs=40\nys=20\nfont=data/fonts/f.tga\nname=0\ntaken=01010101\n");
     },
     "data/menu/main.ini [Str] taken: text \"01010101\" is 32 pixels wide: it leaves no margin of 6 in its 40 (28 "
     "to fill)"},
    {"QuestionAskedInTheDialog",
     [](const GameFolder& g) {
         g.write("data/menu/dialog.ini", "[Main]\nfont=data/fonts/f.tga\n[Exit]\ntype=text\nxs=20\nys=40\n");
         g.write("data/menu/main.ini", "[Quit]\ntype=text\nfont=data/fonts/f.tga\nname=0\nquestion=010<>1\n");
     },
     "data/menu/main.ini [Quit] question: text \"010<>1\" is 12 pixels wide: it leaves no margin of 6 in its 20 (8 to "
     "fill)"},
    // Each language of data/lang/ again, its texts measured the same way.
    {"TextTooWideInALanguage",
     [](const GameFolder& g) {
         g.write("data/lang/en.ini", "#LANGUAGE=English\n#HI=0\n");
         g.write("data/lang/de.ini", "#LANGUAGE=Deutsch\n#HI=0101\n");
         g.write("data/menu/main.ini", "[Score]\ntype=text\nxs=20\nys=20\nfont=data/fonts/f.tga\nname=#HI\n");
     },
     "data/menu/main.ini [Score] name (de): text \"0101\" is 16 pixels wide: it leaves no margin of 6 in its 20 (8 "
     "to fill)"},
    {"TextMissingInALanguage",
     [](const GameFolder& g) {
         g.write("data/lang/en.ini", "#LANGUAGE=English\n#HI=0\n");
         g.write("data/lang/de.ini", "#LANGUAGE=Deutsch\n");
         g.write("data/menu/main.ini", "[Score]\ntype=text\nxs=20\nys=20\nfont=data/fonts/f.tga\nname=#HI\n");
     },
     "data/menu/main.ini [Score] name (de): text \"#HI\" not in data/lang/de.ini (the English one is shown)"},
    {"LanguageWithoutItsName",
     [](const GameFolder& g) {
         g.write("data/lang/en.ini", "#LANGUAGE=English\n#HI=0\n");
         g.write("data/lang/de.ini", "#HI=1\n");
         g.write("data/menu/main.ini", "[Score]\ntype=text\nxs=20\nys=20\nfont=data/fonts/f.tga\nname=#HI\n");
     },
     "data/lang/de.ini #LANGUAGE: the language names itself nowhere (Options shows \"de\")"},
    {"LanguageNameWiderThanTheChooser",
     [](const GameFolder& g) {
         g.write("data/lang/en.ini", "#LANGUAGE=0\n");
         g.write("data/lang/de.ini", "#LANGUAGE=0101\n");
         g.write("data/menu/options.ini", "[LanguageName]\ntype=text\nxs=20\nys=20\nfont=data/fonts/f.tga\n");
     },
     "data/lang/de.ini #LANGUAGE: text \"0101\" is 16 pixels wide: it leaves no margin of 6 in its 20 (8 to fill)"},
    {"LayoutSizeTooLarge", [](const GameFolder& g) { g.write("data/menu/main.ini", "[Play]\nx=5\nxs=40000\n"); },
     "data/menu/main.ini [Play] xs: 40000 is outside -32768..32767 (the game takes 32767)"},
    {"KeyFramePositionTooFar",
     [](const GameFolder& g) {
         // The key frames are reached through the layout's animkey, and the finding names the
         // key-frame file, not the layout.
         g.write("data/anim/snow.ini", "[0]\nx=-99999\n[1]\ntime=100\nx=10\n");
         g.write("data/menu/main.ini", "[Snow]\ntype=AnimWnd\nanimkey=data/anim/snow.ini\n");
     },
     "data/anim/snow.ini [0] x: -99999 is outside -32768..32767 (the game takes -32768)"},
};

// GoogleTest finds this by the type's namespace and uses it in its messages; without it a case
// would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Findings : public ::testing::TestWithParam<Case> {};

TEST_P(Findings, OneLinePerFault) {
    GameFolder g;
    makeWholeFixture(g);
    // The change comes after the whole fixture is written, since many cases overwrite or extend
    // its files.
    GetParam().change(g);
    ToolRun r = g.check();
    // The data set stays whole: exit code 0, and the summary as the one line of output.
    if (!GetParam().expected) {
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.lines.size(), 1u) << r.output;
        return;
    }
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.has(GetParam().expected)) << "expected: " << GetParam().expected << "\ngot:\n" << r.output;
    // The finding and the summary. A fault that is reported twice, or that sets off another
    // finding, fails here even though the expected line is present.
    EXPECT_EQ(r.lines.size(), 2u) << r.output;
    // The space after "finding" rules out the plural.
    EXPECT_EQ(r.summary().rfind("datacheck: 1 finding ", 0), 0u) << r.output;
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Findings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A catalogue nested too deep to parse is reported with the catalogue's own message, and
// the check goes on (its records are then missing, which the other findings say).
TEST(Catalogue, NestedTooDeepIsReportedAndTheCheckGoesOn) {
    GameFolder g;
    makeWholeFixture(g);
    std::string deep;
    // None of the elements is closed, so the depth reaches 100000 against a limit of 32. The tool
    // has to give up at the limit and still end with an ordinary exit code.
    for (int i = 0; i < 100000; ++i)
        deep += "<g>";
    g.write("data/animations.xml", deep);
    ToolRun r = g.check();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.has("data/animations.xml: elements nested deeper than 32 levels")) << r.output;
    // The count is left open: each animation the game asks for and no longer finds adds a finding.
    EXPECT_EQ(r.summary().rfind("datacheck: ", 0), 0u) << r.output;
}

// The ground for the cases above: if the untouched fixture had a finding, their line counts would
// mean nothing.
TEST(Fixture, IsWhole) {
    GameFolder g;
    makeWholeFixture(g);
    ToolRun r = g.check();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.lines.size(), 1u) << r.output;
}

// --- packs ----------------------------------------------------------------------------------

TEST(Packs, FilesTheGameReadsLooseMustNotBeOnlyInThePack) {
    GameFolder g;
    makeWholeFixture(g);
    g.write("data/menu/main.ini", "[Play]\nnormal=data/ui/p.tga\n");
    // -C makes the names in the pack relative to the game folder, data/... as the game's files
    // write them. The pack itself is put outside data, the folder being packed.
    ToolRun made = runTool("pack",
                           "create -C '" + g.root().string() + "' '" + (g.root() / "game.pak").string() + "' '" +
                               (g.root() / "data").string() + "'",
                           g.root());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // Pictures and layouts are read through the pack; the sound file is not.
    g.remove("data/ui/p.tga");
    // The pack was made before these removals, so it still holds all three files.
    g.remove("data/menu/main.ini");
    g.remove("data/snd/s.wav");

    ToolRun r = g.check("--pack '" + (g.root() / "game.pak").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.has("data/snd/sounds.ini [alarm] name: sound file \"data/snd/s.wav\" is only in the pack; the game "
                      "reads it as a loose file"))
        << r.output;
    // The picture is gone from the folder too, but it is read through the pack and must not be
    // mentioned.
    for (const std::string& line : r.lines)
        EXPECT_EQ(line.find("picture"), std::string::npos) << line;

    // With just the sound back as a loose file the set is whole again, although the picture and
    // the layout are still in the pack alone.
    g.wav("data/snd/s.wav");
    ToolRun whole = g.check("--pack '" + (g.root() / "game.pak").string() + "'");
    EXPECT_EQ(whole.exitCode, 0) << whole.output;
}

TEST(Packs, CatalogueOnlyInThePackIsReported) {
    GameFolder g;
    makeWholeFixture(g);
    ToolRun made = runTool("pack",
                           "create -C '" + g.root().string() + "' '" + (g.root() / "game.pak").string() + "' '" +
                               (g.root() / "data").string() + "'",
                           g.root());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    g.remove("data/animations.xml");
    std::string ini = readText(g.root() / "game.ini");
    // Points the shipped setting at the new pack; the name is relative to the game folder.
    g.write("game.ini", std::regex_replace(ini, std::regex("(^|\n)pack=[^\n]*"), "$1pack=game.pak"));

    ToolRun r = g.check(); // the pack game.ini names
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(r.has("data/animations.xml: animation catalogue \"data/animations.xml\" is only in the pack; the game "
                      "reads it as a loose file"))
        << r.output;
}

TEST(Packs, MissingPackIsReported) {
    GameFolder g;
    makeWholeFixture(g);
    ToolRun r = g.check("--pack '" + (g.root() / "none.pak").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The finding gives the pack's path as it stood on the command line.
    EXPECT_TRUE(r.has((g.root() / "none.pak").string() + ": pack not found")) << r.output;
}

// --- the command line -------------------------------------------------------------------------

TEST(CommandLine, HelpUsageErrorsAndMissingFolder) {
    GameFolder g;
    ToolRun help = runTool("datacheck", "--help", g.root());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--pack FILE"), std::string::npos) << help.output;
    // Code 2 is for a wrong command line: an unknown option, --pack without its file, and two
    // folders, which the shell makes of the unquoted "a b".
    EXPECT_EQ(runTool("datacheck", "--frobnicate", g.root()).exitCode, 2);
    EXPECT_EQ(runTool("datacheck", "--pack", g.root()).exitCode, 2);
    EXPECT_EQ(runTool("datacheck", "a b", g.root()).exitCode, 2);
    ToolRun missing = runTool("datacheck", "'" + (g.root() / "nowhere").string() + "'", g.root());
    // A folder that does not exist is a finding with code 1, not a wrong command line.
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_TRUE(missing.has((g.root() / "nowhere").string() + ": game folder not found")) << missing.output;
}

TEST(CommandLine, DefaultFolderIsTheCurrentOne) {
    GameFolder g;
    makeWholeFixture(g);
    g.remove("data/snd/s.wav");
    fs::path log = g.root() / "out.txt";
    // Built by hand because runTool does not change the current folder. The log's path is
    // absolute, so the cd does not move it.
    std::string cmd = "cd '" + g.root().string() + "' && '" + toolPath("datacheck") + "' > '" + log.string() + "'";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    // The code alone would not be enough, since a failed cd gives a non-zero one too. The
    // finding's text shows that the tool ran and looked in this folder.
    EXPECT_NE(readText(log).find("sound file \"data/snd/s.wav\" not found"), std::string::npos) << readText(log);
}

} // namespace

// --- a level pack ------------------------------------------------------------------------------

// A level pack checked against the shipped data set: each fault of a damaged pack is one
// finding that names it; the shipped first level in a pack of its own is whole.
TEST(LevelPack, EachFaultOfADamagedPackIsOneFinding) {
    const std::string level = readText(shippedFolder() / "data/maps/map1.ini");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* finding; // a line ending so, after the pack's folder; null: whole
    } cases[] = {
        {"whole", {{"pack.ini", "[Pack]\nname=Snow\nauthor=Anna\nlook=forest\n"}, {"a.ini", level}}, nullptr},
        {"no pack.ini", {{"a.ini", level}}, ": the folder has no pack.ini"},
        {"a listed level that is not there",
         {{"pack.ini", "[Pack]\nname=Snow\nlevels=a.ini,gone.ini\n"}, {"a.ini", level}},
         "/pack.ini [Pack] levels: level gone.ini: no such file"},
        {"a level outside the pack",
         {{"pack.ini", "[Pack]\nname=Snow\nlevels=a.ini,../a.ini\n"}, {"a.ini", level}},
         "/pack.ini [Pack] levels: level ../a.ini: not a plain file name of the pack's folder"},
        {"no level at all",
         {{"pack.ini", "[Pack]\nname=Snow\n"}, {"notes.txt", "hello"}},
         "/pack.ini: the pack has no level it can play"},
        {"an unknown look",
         {{"pack.ini", "[Pack]\nname=Snow\nlook=moon\n"}, {"a.ini", level}},
         "/pack.ini [Pack] look: look \"moon\" is none of village, forest, northpole"},
        {"a name that is no UTF-8",
         {{"pack.ini", "[Pack]\nname=Sn\xF6w\n"}, {"a.ini", level}},
         "/pack.ini [Pack]: the name or the author is not plain UTF-8 text: the map shows it changed"},
        {"a level without a sledge",
         {{"pack.ini", "[Pack]\nname=Snow\n"},
          {"a.ini", std::regex_replace(level, std::regex("type=sledge"), "type=scenery")}},
         "/a.ini: no object of type \"sledge\": no gift can be delivered, the level cannot be won"},
        {"a level naming an animation the data set lacks",
         {{"pack.ini", "[Pack]\nname=Snow\n"}, {"a.ini", level + "\n[Odd]\ntype=scenery\nanim0=NoSuchPicture\n"}},
         "/a.ini [Odd] anim0: animation \"NoSuchPicture\" not in data/animations.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder g;
        for (const auto& [name, text] : c.files)
            g.write("pack/" + name, text);
        const std::string folder = (g.root() / "pack").string();
        ToolRun r = runTool("datacheck", "--pack-folder '" + folder + "' '" + shippedFolder().string() + "'", g.root());
        if (!c.finding) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_NE(r.summary().find("the level pack is whole"), std::string::npos) << r.output;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_TRUE(r.has(folder + c.finding)) << "expected: " << folder << c.finding << "\ngot:\n" << r.output;
        EXPECT_EQ(r.summary().rfind("datacheck: 1 finding ", 0), 0u) << r.output;
    }
}
