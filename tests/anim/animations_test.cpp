// The animation catalogue read from real XML files, with real (small) pictures.
#include "anim/animations.h"
#include "files/name_hash.h"
#include "graphics/image.h"
#include "graphics/sprite.h"

#include "support/picture.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test gets its own folder and catalogue. load writes the XML to disk and reads it back
// through the real Load, so a second load within a test replaces both the file and the records.
class Catalogue : public ::testing::Test {
protected:
    // Declared first because dir is initialised from it; it is also destroyed last, after the
    // catalogue.
    tt::test::ScratchFolder scratch{"anim"};
    std::string dir = scratch.path();
    Core::cAnimationManager cat;

    void TearDown() override {
        cat.Load(""); // releases the pictures
    }
    // A w x h 32-bit picture.
    std::string picture(const char* name, int w, int h) {
        std::string path = dir + "/" + name;
        // EXPECT and not ASSERT, since ASSERT needs a function returning void and this one returns
        // the path.
        EXPECT_TRUE(tt::test::writeSolidTga(path, w, h, 0xFF336699u)) << path;
        return path;
    }
    void load(const std::string& xml) {
        std::string path = dir + "/animations.xml";
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before Load opens it.
        std::ofstream(path) << xml;
        cat.Load(path.c_str());
    }
};

// Literal values pin the hash itself. Tests that go through Find would still pass if the hash
// changed for the stored ids and the searched ones alike.
TEST(AnimationHash, MurmurHash2WithTheGameSeed) {
    EXPECT_EQ(murmurHash2("", 0, 0), 0u);
    // The seed counts even without any data: no bytes give 0 with seed 0, but not with this one.
    EXPECT_EQ(murmurHash2("", 0, 12345), 0x71b7ebf6u);
    // One byte here, and 13 in the next id, leave a remainder after the four-byte blocks
    // MurmurHash2 works in.
    EXPECT_EQ(Core::AnimationHash("a"), 0xdd6eaa72u);
    EXPECT_EQ(Core::AnimationHash("Cursor_Normal"), 0x12059e13u);
    EXPECT_EQ(Core::AnimationHash("cursor_normal"), 0x02c08cc7u) << "case matters";
    EXPECT_EQ(Core::AnimationHash("Bonus_Flares"), 0x285c100au) << "a length that is not a multiple of 4";
    EXPECT_EQ(Core::AnimationHash(""), 0u) << "an empty id is 0, not the hash of no bytes";
    EXPECT_EQ(Core::AnimationHash(nullptr), 0u);
}

TEST_F(Catalogue, AttributesAndDrawFlags) {
    std::string pic = picture("walk.tga", 8, 32);
    load("<Animations>\n"
         "  <Animation id=\"Walk\" path=\"" +
         pic +
         "\" period=\"400\" frames=\"4\" isLoop=\"1\"/>\n"
         "  <Animation id=\"Once\" path=\"" +
         pic +
         "\"/>\n"
         "  <Animation id=\"Glow\" isAdd=\"3\" isFlipX=\"1\" isFlipY=\"1\" isReverse=\"1\"/>\n"
         "  <Animation id=\"Even\" isAdd=\"2\" isLoop=\"2\" frames=\"x\" period=\" 250ms\"/>\n"
         "</Animations>\n");
    ASSERT_EQ(cat.Count(), 4);

    CAnimState* walk = cat.Find("Walk");
    ASSERT_NE(walk, nullptr);
    // 16 is the centred flag, which "Once" has by itself below; isLoop="1" adds 2.
    EXPECT_EQ(walk->drawFlags, 18) << "loop and centred";
    EXPECT_EQ(walk->timer.period, 400);
    EXPECT_EQ(walk->frames, 4);
    EXPECT_EQ(walk->id, Core::AnimationHash("Walk"));
    ASSERT_NE(walk->sprite, nullptr);
    EXPECT_EQ(walk->sprite->Height(), 8) << "four frames stacked in 32 rows";
    EXPECT_EQ(GetPeriod(walk->sprite), 400);
    // Four frames in 400 ms last 100 ms each, so time 100 is the first moment of frame 1, counted
    // from 0.
    EXPECT_EQ(SpriteFrame(100, walk->sprite->Period(), walk->sprite->Frames()), 1);

    CAnimState* once = cat.Find("Once");
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->drawFlags, 16) << "without isLoop: centred only";
    EXPECT_EQ(once->timer.period, 0);
    EXPECT_EQ(once->frames, 1);
    EXPECT_EQ(once->sprite, walk->sprite) << "records with one path share one picture";

    CAnimState* glow = cat.Find("Glow");
    ASSERT_NE(glow, nullptr);
    // isAdd is read by its lowest bit: 3 has it set and gives ANIM_ADDITIVE, while 2 in "Even"
    // does not.
    EXPECT_EQ(glow->drawFlags, ANIM_ADDITIVE | ANIM_MIRROR_X | ANIM_MIRROR_Y | ANIM_REVERSE | ANIM_CENTRED);
    EXPECT_EQ(glow->sprite, nullptr) << "no path, no picture";

    CAnimState* even = cat.Find("Even");
    ASSERT_NE(even, nullptr);
    EXPECT_EQ(even->drawFlags, ANIM_CENTRED) << "isAdd=2 clears bit 0; isLoop=2 is not 1";
    EXPECT_EQ(even->frames, 1) << "text that is not a number gives the default";
    EXPECT_EQ(even->timer.period, 250) << "leading blanks and trailing text as %d reads them";
    EXPECT_EQ(even->timer.flags, CAnimTimer::FINISHED);
}

TEST_F(Catalogue, ElementNamesAndIds) {
    // One character more than an id may have; substr(1) drops one and gives the longest that is
    // accepted, 255.
    std::string longId(256, 'x');
    load("<root><group><animation id=\"small\"/></group>"
         "<ANIMATION id=\"caps\"/><AnimationX id=\"prefix\"/><Anim id=\"short\"/>"
         "<Animation/><Animation id=\"\"/><Animation id=\"" +
         longId +
         "\"/>"
         "<Animation id=\"" +
         longId.substr(1) + "\"/></root>");
    EXPECT_NE(cat.Find("small"), nullptr) << "any depth, any case";
    EXPECT_NE(cat.Find("caps"), nullptr);
    EXPECT_EQ(cat.Find("prefix"), nullptr) << "a name that only begins with Animation";
    EXPECT_EQ(cat.Find("short"), nullptr);
    EXPECT_EQ(cat.Find(longId.c_str()), nullptr);
    EXPECT_NE(cat.Find(longId.substr(1).c_str()), nullptr) << "255 characters are fine";
    EXPECT_EQ(cat.Find(""), nullptr);
    EXPECT_EQ(cat.Find("Small"), nullptr) << "ids are case-sensitive";
    // The three are "small", "caps" and the id of 255 characters. An element with a missing, empty
    // or overlong id leaves no record.
    EXPECT_EQ(cat.Count(), 3);
}

TEST_F(Catalogue, SortedForTheBinarySearch) {
    std::string xml = "<a>";
    for (int i = 0; i < 50; ++i)
        xml += "<Animation id=\"anim" + std::to_string(i) + "\" period=\"" + std::to_string(i) + "\"/>";
    load(xml + "</a>");
    ASSERT_EQ(cat.Count(), 50);
    // The order is that of the hashes, not of the names or the file. Equal neighbours are allowed,
    // as duplicate ids have the same hash.
    for (int i = 1; i < cat.Count(); ++i)
        EXPECT_LE(cat.Record(i - 1).state.id, cat.Record(i).state.id);
    for (int i = 0; i < 50; ++i) {
        CAnimState* s = cat.Find(("anim" + std::to_string(i)).c_str());
        ASSERT_NE(s, nullptr) << i;
        // The period equals the number in the id, which shows that sorting moved whole records and
        // not just their ids.
        EXPECT_EQ(s->timer.period, i);
    }
    EXPECT_EQ(cat.Find("anim50"), nullptr);
}

TEST_F(Catalogue, DuplicateIdsFindOne) {
    load("<a><Animation id=\"Twice\" period=\"1\"/><Animation id=\"Twice\" period=\"2\"/></a>");
    CAnimState* s = cat.Find("Twice");
    ASSERT_NE(s, nullptr);
    // Either record will do: the lookup makes no promise about which of two equal ids it finds.
    EXPECT_TRUE(s->timer.period == 1 || s->timer.period == 2);
}

TEST_F(Catalogue, GroupsAlwaysAndUngrouped) {
    std::string a = picture("a.tga", 4, 4), b = picture("b.tga", 4, 4), c = picture("c.tga", 4, 4);
    // "D" and "U" share this picture, so that its reference count can be followed; the other
    // records have one each.
    std::string d = picture("d.tga", 4, 4);
    load("<a><Animation id=\"A\" group=\"always\" path=\"" + a +
         "\"/>"
         "<Animation id=\"B\" group=\"always\" path=\"" +
         b +
         "\"/>"
         "<Animation id=\"C\" group=\"level\" path=\"" +
         c +
         "\"/>"
         "<Animation id=\"D\" group=\"aaaaaaaaaaaaaaaa\" path=\"" +
         d +
         "\"/>"
         "<Animation id=\"U\" path=\"" +
         d + "\"/></a>");
    EXPECT_EQ(cat.CountAlways(), 2);
    // Taken after load, so the rise of two below also shows that reading the catalogue had not yet
    // loaded the pictures of "A" and "B".
    int before = SpriteCount();
    cat.LoadAlways(0);
    cat.LoadAlways(1);
    cat.LoadAlways(2); // beyond the last: nothing
    cat.LoadAlways(-1);
    EXPECT_EQ(SpriteCount(), before + 2);
    EXPECT_NE(FindSprite(a.c_str()), nullptr);
    EXPECT_NE(FindSprite(b.c_str()), nullptr);

    EXPECT_EQ(cat.Find("Nothing"), nullptr);
    EXPECT_EQ(SpriteCount(), before + 2) << "an unknown id loads nothing";

    // A 16-character group counts as none: released at a change of screen like "U".
    cat.Find("C");
    CAnimState* dd = cat.Find("D");
    CAnimState* u = cat.Find("U");
    ASSERT_NE(dd, nullptr);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(dd->sprite, u->sprite);
    // One reference for each of the two records. ReleaseUngrouped has to drop both before the
    // picture goes.
    EXPECT_EQ(dd->sprite->references, 2);
    cat.ReleaseUngrouped();
    EXPECT_EQ(dd->sprite, nullptr);
    EXPECT_EQ(u->sprite, nullptr);
    EXPECT_EQ(FindSprite(d.c_str()), nullptr) << "the last reference went: the picture is gone";
    // This picture was loaded by the bare Find("C") above, whose result is not needed.
    EXPECT_NE(FindSprite(c.c_str()), nullptr) << "grouped pictures stay";
    EXPECT_NE(FindSprite(a.c_str()), nullptr);

    ASSERT_NE(cat.Find("U"), nullptr);
    EXPECT_NE(cat.Find("U")->sprite, nullptr) << "loaded again on the next use";
}

TEST_F(Catalogue, MissingOrBrokenFile) {
    cat.Load((dir + "/none.xml").c_str());
    EXPECT_EQ(cat.Count(), 0);
    EXPECT_EQ(cat.Find("A"), nullptr);
    // The text breaks off inside an attribute. Only "Cut" is checked; whether "Ok" survives is
    // left open.
    load("<a><Animation id=\"Ok\"/><Animation id=\"Cut");
    EXPECT_EQ(cat.Find("Cut"), nullptr);
    load("");
    EXPECT_EQ(cat.Count(), 0);
}

// Wraps inner in the given number of <g> elements. An element in inner adds its own level, so
// nested(31, kQ) is 32 deep.
std::string nested(int levels, const std::string& inner) {
    std::string xml;
    for (int i = 0; i < levels; ++i)
        xml += "<g>";
    xml += inner;
    for (int i = 0; i < levels; ++i)
        xml += "</g>";
    return xml;
}

struct NestingCase {
    const char* what;
    std::string xml;
    bool read; // the animation "Q" is in the catalogue
};

class CatalogueNesting : public Catalogue, public ::testing::WithParamInterface<NestingCase> {};

// The XML parser descends once per level: documents nested too deep are refused before it
// sees them (a warning, an empty catalogue), and the game goes on with the next file.
TEST_P(CatalogueNesting, DeepDocumentsAreRefusedBeforeParsing) {
    const NestingCase& c = GetParam();
    std::string boxes = dir + "/boxes.txt";
    // Sends message boxes to a file for this one load, so that the warning can be read back; it
    // must be set before load.
    setenv("PLAT_MSGBOX", ("capture:" + boxes).c_str(), 1);
    load(c.xml);
    setenv("PLAT_MSGBOX", "stderr", 1);
    // If no box was shown there may be no file; reading then gives an empty string, which is what
    // the accepted documents expect.
    std::ifstream in(boxes);
    std::string box((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.read) {
        EXPECT_NE(cat.Find("Q"), nullptr) << c.what;
        EXPECT_EQ(cat.LoadError(), "") << c.what;
        EXPECT_EQ(box, "") << c.what;
    } else {
        EXPECT_EQ(cat.Count(), 0) << c.what;
        EXPECT_NE(cat.LoadError().find("nested deeper than 32"), std::string::npos) << c.what;
        EXPECT_NE(box.find("animations.xml: elements nested deeper than 32 levels"), std::string::npos) << box;
    }
    // A good document after a refused one must fill the catalogue again and clear the old error.
    load("<a><Animation id=\"Next\"/></a>");
    EXPECT_NE(cat.Find("Next"), nullptr) << c.what << ": the next document still reads";
    EXPECT_EQ(cat.LoadError(), "");
}

// Written with a separate end tag so that it counts as a level; the self-closing form would not.
const std::string kQ = "<Animation id=\"Q\"></Animation>";

// The first two cases sit on either side of the limit: 31 wrappers and kQ make 32 levels, 32 make
// 33. For the unclosed one, 300000 characters are exactly the 100,000 start tags of three
// characters. The last has 1 + 29 + 1 = 31 real levels, so counting either the three <g> in its
// comment or the two in its CDATA would push it past 32.
INSTANTIATE_TEST_SUITE_P(
    Depths, CatalogueNesting,
    ::testing::Values(NestingCase{"32 levels", nested(31, kQ), true}, NestingCase{"33 levels", nested(32, kQ), false},
                      NestingCase{"100,000 levels", nested(100000, kQ), false},
                      NestingCase{"100,000 levels never closed", nested(100000, kQ).substr(0, 300000), false},
                      NestingCase{"a self-closing element adds no level", nested(31, "<e/>" + kQ), true},
                      NestingCase{"end tags before the document close nothing",
                                  [] {
                                      // If these 100 end tags lowered the count below zero, the 41
                                      // levels after them would seem to fit.
                                      std::string s;
                                      for (int i = 0; i < 100; ++i)
                                          s += "</x>";
                                      return s;
                                  }() +
                                      nested(40, kQ),
                                  false},
                      NestingCase{"100,000 siblings are not deep",
                                  "<a>" +
                                      [] {
                                          // Many elements at one depth: a check that counted start
                                          // tags without taking off the closed ones would refuse
                                          // this.
                                          std::string s;
                                          for (int i = 0; i < 100000; ++i)
                                              s += "<e/>";
                                          return s;
                                      }() +
                                      kQ + "</a>",
                                  true},
                      NestingCase{"brackets in comments, CDATA, declarations and values",
                                  "<?xml version=\"1.0\"?><!DOCTYPE a><a v=\"/>\" w='>'><!-- <g><g><g> -->"
                                  "<![CDATA[<g><g>]]>" +
                                      nested(29, kQ) + "</a>",
                                  true}));

TEST_F(Catalogue, MissingPictureKeepsASpriteOfSizeZero) {
    load("<a><Animation id=\"Gone\" path=\"" + dir + "/gone.tga\"/></a>");
    CAnimState* s = cat.Find("Gone");
    ASSERT_NE(s, nullptr);
    // A path that cannot be read still gives a sprite, of width 0, whereas "Glow" above, with no
    // path, has none.
    ASSERT_NE(s->sprite, nullptr);
    EXPECT_EQ(s->sprite->Width(), 0);
}

} // namespace
