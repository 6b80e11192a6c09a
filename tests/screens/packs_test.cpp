// The level packs screen, on a small layout in a scratch game folder with packs in its
// player-data folder: the game's own levels first and the packs by name, four to a page,
// the marker on the levels in use, and a choice that goes back to the map with those levels
// and is kept as the player's.
#include "game/level.h"
#include "game/level_pack.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/map.h"
#include "screens/packs.h"
#include "screens/screen_flow.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Game::UIPacks;
using tt::test::click;
using tt::test::narrow;

// Row r's button stands at (10, 20 + 40 r), 100 x 30.
std::string packsLayout() {
    std::string text = "[Main]\nx=0\ny=0\nxs=320\nys=240\nshipped=The North Pole\nshippedInfo=30 levels\n"
                       "levels=%d levels\noneLevel=1 level\nby=, by %s\nnone=Put packs into %s\n"
                       "[Current]\ntype=sprite\nx=0\ny=0\nxs=10\nys=5\n"
                       "[None]\ntype=text\nx=10\ny=180\nxs=300\nys=20\n"
                       "[Previous]\ntype=sprite\nstage=1\nx=10\ny=200\nxs=20\nys=20\n"
                       "[Next]\ntype=sprite\nstage=1\nx=100\ny=200\nxs=20\nys=20\n"
                       "[Done]\ntype=sprite\nstage=1\nx=200\ny=200\nxs=40\nys=20\n";
    for (int row = 1; row <= UIPacks::kRows; ++row) {
        const std::string y = std::to_string(20 + 40 * (row - 1));
        text += "[Pack" + std::to_string(row) + "]\ntype=sprite\nstage=1\nx=10\ny=" + y + "\nxs=100\nys=30\n";
        text += "[Info" + std::to_string(row) + "]\ntype=text\nx=120\ny=" + y + "\nxs=150\nys=30\n";
    }
    return text;
}

class PacksScreen : public tt::test::ScreenSceneTest {
protected:
    PacksScreen() : ScreenSceneTest("packs") {}

    void SetUp() override {
        ScreenSceneTest::SetUp();
        rosterAddDefault();
        game_.folder().write("data/menu/packs.ini", packsLayout());
        game_.folder().write("data/menu/map.ini", "[Main]\nx=0\ny=0\nxs=320\nys=240\n");
    }
    void TearDown() override {
        Game::packUse(nullptr);
        ScreenSceneTest::TearDown();
    }
    // A pack of `levels` levels in the player-data folder's levels/<folder>.
    void pack(const std::string& folder, const std::string& name, int levels, const std::string& author = "") {
        std::string list;
        for (int i = 1; i <= levels; ++i) {
            game_.folder().write("player/levels/" + folder + "/l" + std::to_string(i) + ".ini", "[Goals]\ngifts=1\n");
            list += (i > 1 ? "," : "") + std::string("l") + std::to_string(i) + ".ini";
        }
        game_.folder().write("player/levels/" + folder + "/pack.ini",
                             "[Pack]\nname=" + name + "\nauthor=" + author + "\nlevels=" + list + "\n");
    }
    UIPacks* open() {
        Game::showPacks();
        return dynamic_cast<UIPacks*>(root_.Child(0));
    }
    // The shown rows' names and texts, "name|info" each.
    static std::vector<std::string> rows(const UIPacks* screen) {
        std::vector<std::string> out;
        for (int row = 1; row <= UIPacks::kRows; ++row) {
            const UIWnd* button = screen->FindChild(("Pack" + std::to_string(row)).c_str());
            const UIWnd* info = screen->FindChild(("Info" + std::to_string(row)).c_str());
            if (button && !button->IsHidden())
                out.push_back(narrow(button->text) + "|" + narrow(info->text));
        }
        return out;
    }
    static void clickRow(UIWnd* screen, int row) { click(screen, 50, 20 + 40 * row + 15); }
    static bool shown(const UIWnd* screen, const char* name) { return !screen->FindChild(name)->IsHidden(); }
};

TEST_F(PacksScreen, TheGamesOwnLevelsThenThePacksByNameFourToAPage) {
    pack("e", "Echo", 1);
    pack("a", "Alpha", 2, "Anna");
    pack("c", "Charlie", 3);
    pack("d", "delta", 12, "Dora");
    pack("b", "Bravo", 1, "Ben");
    UIPacks* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->PageCount(), 2);
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"The North Pole|30 levels", "Alpha|2 levels, by Anna",
                                                      "Bravo|1 level, by Ben", "Charlie|3 levels"}));
    EXPECT_FALSE(shown(screen, "Previous"));
    EXPECT_TRUE(shown(screen, "Next"));
    EXPECT_TRUE(shown(screen, "Current")) << "the game's own levels are in use";
    EXPECT_FALSE(shown(screen, "None"));
    click(screen, 105, 205); // Next
    EXPECT_EQ(screen->Page(), 1);
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"delta|12 levels, by Dora", "Echo|1 level"}));
    EXPECT_TRUE(shown(screen, "Previous"));
    EXPECT_FALSE(shown(screen, "Next"));
    EXPECT_FALSE(shown(screen, "Current"));
    click(screen, 15, 205); // Previous
    EXPECT_EQ(screen->Page(), 0);
}

TEST_F(PacksScreen, AChoiceGoesToTheMapWithThoseLevelsAndIsKept) {
    pack("a", "Alpha", 2);
    pack("b", "Bravo", 3);
    UIPacks* screen = open();
    clickRow(screen, 2); // Bravo
    EXPECT_EQ(screen->PendingAction(), UIPacks::CHOSEN);
    EXPECT_EQ(tt::test::advance(screen, 25), 1);
    auto* map = dynamic_cast<Game::UIMap*>(root_.Child(0));
    ASSERT_NE(map, nullptr) << "not back on the map";
    EXPECT_EQ(map->LevelCount(), 3);
    ASSERT_NE(Game::packInUse(), nullptr);
    EXPECT_EQ(Game::packInUse()->name, "Bravo");
    EXPECT_EQ(std::string(Game::levelFileName(3)), game_.folder().file("player/levels/b/l3.ini"));
    EXPECT_EQ(progressLastPack(), Game::packInUse()->id);

    // Opened again, the marker is on Bravo; the game's own levels chosen, all as before.
    screen = open();
    EXPECT_TRUE(shown(screen, "Current"));
    EXPECT_EQ(screen->FindChild("Current")->y, screen->FindChild("Pack3")->y - 6);
    clickRow(screen, 0);
    tt::test::advance(screen, 25);
    map = dynamic_cast<Game::UIMap*>(root_.Child(0));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->LevelCount(), 30);
    EXPECT_EQ(Game::packInUse(), nullptr);
    EXPECT_TRUE(Game::levelsAreShipped());
    EXPECT_EQ(progressLastPack(), "");

    // Leaving with Escape keeps the levels in use.
    Game::packsUseLastChosen();
    screen = open();
    screen->OnKeyDown(VK_ESCAPE, 0);
    tt::test::advance(screen, 25);
    EXPECT_NE(dynamic_cast<Game::UIMap*>(root_.Child(0)), nullptr);
    EXPECT_EQ(Game::packInUse(), nullptr);
}

TEST_F(PacksScreen, WithoutPacksItSaysWhereToPutThem) {
    UIPacks* screen = open();
    EXPECT_EQ(rows(screen), (std::vector<std::string>{"The North Pole|30 levels"}));
    ASSERT_TRUE(shown(screen, "None"));
    EXPECT_EQ(narrow(screen->FindChild("None")->text), "Put packs into " + game_.folder().file("player") + "/levels");
    EXPECT_FALSE(shown(screen, "Next"));
}

} // namespace
