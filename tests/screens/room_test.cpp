// The room: which of the shipped decorations a player sees, the exit button of each way in and
// where it leaves to, a new item's fade and sparkle, the lamps, the snow and the ambient sound;
// on a copy of the shipped data (with small layouts of its own where a case needs one), drawn
// on a real OpenGL context with the dummy sound device.
#include "anim/animations.h"
#include "files/ini.h"
#include "fx/catalogue.h"
#include "game/balance.h"
#include "graphics/draw.h"
#include "platform/fs.h"
#include "profile/progress.h"
#include "profile/roster.h"
#include "screens/comics.h"
#include "screens/main_menu.h"
#include "screens/map.h"
#include "screens/room.h"
#include "screens/screen_flow.h"
#include "shared/game_random.h"
#include "sound/sound.h"
#include "support/game_run.h"
#include "support/gl_window.h"
#include "support/picture.h"
#include "support/scratch.h"
#include "support/screen_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::UIRoom;
using tt::test::packed;

// The live particles of a compound effect.
int liveParticles(const FxManager::cCascadeEffect* effect) {
    int n = 0;
    for (int i = 0; effect && i < effect->Count(); ++i)
        if (const FxManager::cParticleEmitter* emitter = effect->Effect(i)->emitter)
            n += emitter->alive;
    return n;
}

// The items a room shows, by their layout sections' numbers.
std::set<int> itemsShown(const UIRoom* room) {
    std::set<int> items;
    for (int i = 0; i < room->ChildCount(); ++i) {
        int item = -1;
        if (std::sscanf(room->Child(i)->name, "Item%d", &item) == 1)
            items.insert(item);
    }
    return items;
}

class Room : public tt::test::GlSceneTest {
protected:
    tt::test::GameFolder game_;
    std::unique_ptr<tt::test::CurrentFolder> inGame_;
    UIWnd root_;

    static void SetUpTestSuite() {
        GlSceneTest::SetUpTestSuite();
        sndInit(); // the dummy device: entries play without sound
    }
    static void TearDownTestSuite() {
        sndDone();
        GlSceneTest::TearDownTestSuite();
    }
    void SetUp() override {
        GlSceneTest::SetUp();
        game_.copyShippedData();
        inGame_ = std::make_unique<tt::test::CurrentFolder>(game_.path());
        iniReleaseAll();
        plat::makeDirectories(game_.path() + "/players");
        iniSetPlayerDataFolder((game_.path() + "/players").c_str());
        rosterClear();
        Game::testSwitches = {};
        LoadAnimations();
        FxManager::fxCatalogueBuild();
        sndLoadScript("data/snd/sounds.ini");
        Game::screenFlowSetRoot(&root_);
    }
    void TearDown() override {
        while (UIWnd* screen = root_.Child(0))
            root_.RemoveChild(screen);
        Game::screenFlowSetRoot(nullptr);
        sndUnloadScript("data/snd/sounds.ini");
        FxManager::fxCatalogueFree();
        AnimationManager().Load("");
        Game::testSwitches = {};
        rosterClear();
        iniReleaseAll();
        inGame_.reset();
        GlSceneTest::TearDown();
    }
    // Replaces the shipped room layout.
    void layout(const std::string& text) {
        game_.writeFile("data/menu/room.ini", text);
        iniReleaseAll();
    }
    UIRoom* show(int itemCount, bool newItem, int returnFlag) {
        Game::replaceScreen(new UIRoom(itemCount, newItem, returnFlag));
        return room();
    }
    UIRoom* room() const { return dynamic_cast<UIRoom*>(root_.Child(0)); }
    // A click as the window procedure gives it: the pointer comes, the button goes down and up.
    void click(int x, int y) { tt::test::click(root_.Child(0), x, y); }
    void step(int times = 1) {
        for (int i = 0; i < times && root_.Child(0); ++i)
            root_.Child(0)->Update(25);
    }
};

// Item0-29 of the shipped layout: the trees (0, 3, 8) stand one in front of the other, and
// the sledge (5, 9, 13, 17, 22) fills with gifts until its reindeer stands harnessed (29), each one
// replacing the one before.
TEST_F(Room, ThePlayersPerfectLevelsChooseTheItemsShown) {
    struct Case {
        int perfectLevels;
        std::set<int> shown;
    };
    std::set<int> all;
    for (int i = 0; i < 30; ++i)
        if (i != 5 && i != 9 && i != 13 && i != 17 && i != 22)
            all.insert(i);
    for (const Case& c :
         {Case{0, {}}, Case{1, {0}}, Case{5, {0, 1, 2, 3, 4}}, Case{6, {0, 1, 2, 3, 4, 5}},
          Case{10, {0, 1, 2, 3, 4, 6, 7, 8, 9}},
          Case{29, {0, 1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
          Case{30, all}, Case{45, all}, Case{-3, {}}}) {
        sProgress& progress = currentProgress();
        for (int level = 0; level < PROGRESS_LEVELS; ++level)
            progress.allSecretsFound[level] = level < c.perfectLevels;
        Game::showRoom(0, false);
        ASSERT_NE(room(), nullptr);
        EXPECT_EQ(room()->ItemCount(), std::clamp(c.perfectLevels, 0, 30));
        show(c.perfectLevels, false, 0);
        EXPECT_EQ(itemsShown(room()), c.shown) << c.perfectLevels << " perfect levels";
        for (int item : c.shown) {
            UIWnd* window = room()->FindChild(("Item" + std::to_string(item)).c_str());
            ASSERT_NE(window, nullptr);
            EXPECT_GT(window->xs, 0) << "item " << item << " has no picture";
        }
    }
}

// The full sledge of the last item stands where the sledge stood while it filled, so that the
// reindeer harnessed at its front (item 4) stays in front of it instead of behind its load.
TEST_F(Room, TheFullSledgeTakesThePlaceOfTheSledgeItReplaces) {
    UIRoom* partly = show(29, false, 0);
    const UIWnd* sledge = partly->FindChild("Item22");
    ASSERT_NE(sledge, nullptr);
    const int sledgeFront = sledge->x + sledge->xs, sledgeBottom = sledge->y + sledge->ys;
    UIRoom* full = show(30, false, 0);
    const UIWnd* fullSledge = full->FindChild("Item29");
    const UIWnd* reindeer = full->FindChild("Item4");
    ASSERT_NE(fullSledge, nullptr);
    ASSERT_NE(reindeer, nullptr);
    EXPECT_NEAR(fullSledge->x + fullSledge->xs, sledgeFront, 10) << "the full sledge's front moved";
    EXPECT_NEAR(fullSledge->y + fullSledge->ys, sledgeBottom, 10) << "the full sledge's runners moved";
    EXPECT_LT(fullSledge->x + fullSledge->xs - reindeer->x, 40) << "the reindeer stands inside the sledge";
}

TEST_F(Room, AHigherGroupReplacesEarlierLowerGroupsAndTheLastItemIsTheNewest) {
    layout("[Main]\nxs=320\nys=240\n"
           "[Item0]\ntype=sprite\nx=0\nignore=data/ui/button_normal.png\n"
           "[Item1]\ntype=sprite\nx=10\ngroup=1\nignore=data/ui/button_normal.png\n"
           "[Item2]\ntype=sprite\nx=20\ngroup=2\nignore=data/ui/button_normal.png\n"
           "[Item3]\ntype=sprite\nx=30\ngroup=1\nignore=data/ui/button_normal.png\n");
    EXPECT_EQ(Game::roomShownItems("data/menu/room.ini", 4), (std::vector<int>{0, 2, 3}));
    UIRoom* r = show(4, true, 0);
    EXPECT_EQ(itemsShown(r), (std::set<int>{0, 2, 3}));
    ASSERT_NE(r->NewestItem(), nullptr);
    EXPECT_STREQ(r->NewestItem()->name, "Item3");
    // Drawn on top of the others: the children are drawn from the last one to the first.
    EXPECT_LT(r->FindChildIndex("Item3"), r->FindChildIndex("Item2"));
    EXPECT_LT(r->FindChildIndex("Item2"), r->FindChildIndex("Item0"));
}

// One exit button by the way the room was opened, on the shipped layout: it is shown and
// clickable, and leaving hands the mode and "after a level" back to the flow.
TEST_F(Room, EachWayInHasItsButtonAndLeavingGoesOnThroughTheFlow) {
    enum To { MENU, MAP, FINAL_COMICS };
    struct Case {
        int mode;
        bool afterLevel;
        const char* button;
        To to;
    };
    for (Case c : {Case{0, false, "Menu", MENU}, Case{1, false, "Return", MAP}, Case{2, false, "Return", FINAL_COMICS},
                   Case{0, true, "Continue", MAP}, Case{2, true, "Continue", FINAL_COMICS}}) {
        currentProgress().allSecretsFound[0] = 1;
        Game::showRoom(c.mode, c.afterLevel);
        UIRoom* r = room();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->ExitButton(), nullptr) << c.button;
        EXPECT_STREQ(r->ExitButton()->name, c.button);
        for (const char* other : {"Menu", "Return", "Continue"}) {
            if (std::string(other) != c.button) {
                EXPECT_EQ(r->FindChild(other), nullptr) << other << " beside " << c.button;
            }
        }
        EXPECT_FALSE(r->ExitButton()->IsHidden()) << c.button;
        EXPECT_EQ(r->ReturnFlag(), c.mode);
        EXPECT_EQ(r->NewItem(), c.afterLevel);

        UIWnd* button = r->ExitButton();
        click(button->x + button->xs / 2, button->y + button->ys / 2);
        EXPECT_TRUE(r->Leaving()) << c.button;
        EXPECT_EQ(room(), r) << "the room stays until its next step";
        step();
        EXPECT_EQ(room(), nullptr) << c.button << " did not leave";
        UIWnd* next = root_.Child(0);
        ASSERT_NE(next, nullptr);
        auto* comics = dynamic_cast<Game::UIComics*>(next);
        const To to = dynamic_cast<Game::UIMainMenu*>(next)    ? MENU
                      : dynamic_cast<Game::UIMap*>(next)       ? MAP
                      : comics && comics->FindChild("BackWin") ? FINAL_COMICS
                                                               : To(-1);
        EXPECT_EQ(to, c.to) << "mode " << c.mode << (c.afterLevel ? " after a level" : "");
        if (c.to == FINAL_COMICS) {
            EXPECT_EQ(Game::currentLevel(), 30);
        }
    }
    // The flow's ways in.
    struct WayIn {
        const char* how;
        void (*open)();
        int mode;
        bool newItem;
    };
    for (WayIn w : {WayIn{"main menu", [] { Game::showRoomFromMainMenu(); }, 0, false},
                    WayIn{"level map", [] { Game::showRoomFromMap(); }, 1, false},
                    WayIn{"a level with every secret",
                          [] {
                              Game::setCurrentLevel(4);
                              Game::afterLevel(true);
                          },
                          0, true},
                    WayIn{"the last level with every secret",
                          [] {
                              Game::setCurrentLevel(30);
                              Game::afterLevel(true);
                          },
                          2, true}}) {
        w.open();
        ASSERT_NE(room(), nullptr) << w.how;
        EXPECT_EQ(room()->ReturnFlag(), w.mode) << w.how;
        EXPECT_EQ(room()->NewItem(), w.newItem) << w.how;
    }
}

// Escape is the way back as on the level map: it leaves as the shown exit button would.
TEST_F(Room, EscapeLeavesAsTheExitButtonDoes) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Game::showRoom(mode, false);
        UIRoom* r = room();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->ExitButton(), nullptr);
        EXPECT_EQ(r->OnKeyDown(VK_ESCAPE, 0), 1);
        r->OnKeyUp(VK_ESCAPE, 0);
        EXPECT_TRUE(r->Leaving());
        step();
        ASSERT_EQ(room(), nullptr) << "Escape did not leave";
        UIWnd* next = root_.Child(0);
        if (mode == 0) {
            EXPECT_NE(dynamic_cast<Game::UIMainMenu*>(next), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<Game::UIMap*>(next), nullptr);
        }
    }
}

TEST_F(Room, ANewItemFadesInOver85StepsWithItsSparkleAndContinueEndsBoth) {
    UIRoom* r = show(3, true, 0);
    ASSERT_NE(r->NewestItem(), nullptr);
    EXPECT_STREQ(r->NewestItem()->name, "Item2");
    EXPECT_EQ(r->FadeAlpha(), 0);
    EXPECT_EQ(r->NewestItem()->colour, 0x00FFFFFFu);
    EXPECT_EQ(r->FindChild("Item1")->colour, 0xFFFFFFFFu) << "the older items are there at once";
    ASSERT_NE(r->AppearEffect(), nullptr);
    ASSERT_NE(r->AmbientSound(), nullptr);
    EXPECT_TRUE(sndIsPlaying(r->AmbientSound()));

    step(42);
    EXPECT_EQ(r->FadeAlpha(), 126);
    EXPECT_EQ(r->NewestItem()->colour, 0x7EFFFFFFu);
    EXPECT_GT(liveParticles(r->AppearEffect()), 0) << "no sparkle around the new item";
    step(42);
    EXPECT_EQ(r->FadeAlpha(), 252);
    step();
    EXPECT_EQ(r->FadeAlpha(), 255);
    EXPECT_EQ(r->NewestItem()->colour, 0xFFFFFFFFu);
    step(5);
    EXPECT_EQ(r->FadeAlpha(), 255);

    r = show(3, true, 0);
    step(10);
    ASSERT_GT(liveParticles(r->AppearEffect()), 0);
    click(r->ExitButton()->x + 10, r->ExitButton()->y + 10);
    EXPECT_EQ(liveParticles(r->AppearEffect()), 0) << "the sparkle goes at once";
    EXPECT_FALSE(sndIsPlaying(r->AmbientSound())) << "ambient_room still plays";
}

TEST_F(Room, TheNewItemIsDrawnFadingInOverTheOldOnes) {
    tt::test::writeSolidTga(game_.path() + "/data/menu/red.tga", 40, 40, 0xFFFF0000);
    tt::test::writeSolidTga(game_.path() + "/data/menu/blue.tga", 40, 40, 0xFF0000FF);
    layout("[Main]\nxs=320\nys=240\n"
           "[Item0]\ntype=sprite\nx=100\ny=100\nignore=data/menu/blue.tga\n"
           "[Item1]\ntype=sprite\nx=120\ny=100\nignore=data/menu/red.tga\n");
    FxManager::fxCatalogueFree(); // no sparkle over the pixels looked at
    UIRoom* r = show(2, true, 0);
    auto at = [&](int x, int y) {
        FillRect(0, 0, W, H, 0xFF000000);
        r->Render();
        return tt::test::rgbOf(backBuffer()[size_t(y) * W + x]);
    };
    struct Case {
        int steps, red; // the red of the new item's own half after `steps` steps
    };
    for (Case c : {Case{0, 0}, Case{42, 126}, Case{43, 255}}) {
        step(c.steps);
        tt::test::Rgb own = at(150, 120), overlap = at(130, 120);
        EXPECT_NEAR(own.r, c.red, 2) << "after " << c.steps << " more steps";
        // Over the old item the new one blends in: the old blue gives way to the red.
        EXPECT_NEAR(overlap.r, c.red, 2);
        EXPECT_NEAR(overlap.b, 255 - c.red, 2);
    }
}

TEST_F(Room, AnOldItemIsThereAtOnceWithNoSparkle) {
    UIRoom* r = show(3, false, 1);
    EXPECT_EQ(r->AppearEffect(), nullptr);
    EXPECT_EQ(r->FadeAlpha(), 255);
    EXPECT_EQ(r->NewestItem()->colour, 0xFFFFFFFFu);
    // A new item with nothing owned has nothing to fade in.
    r = show(0, true, 0);
    EXPECT_EQ(r->NewestItem(), nullptr);
    EXPECT_EQ(r->AppearEffect(), nullptr);
    EXPECT_STREQ(r->ExitButton()->name, "Continue");
}

TEST_F(Room, TheLampsPulseInOppositePhaseAndTheLastOneFlickers) {
    UIRoom* r = show(0, false, 0);
    ASSERT_EQ(r->GlowingDecorations().size(), 2u);
    ASSERT_NE(r->FlickeringDecoration(), nullptr);
    struct Case {
        int afterMs, first, second;
    };
    // (sin((t / 2000 + i) * 3.1415) * 0.5 + 0.5) * 150 + 100
    int elapsed = 0;
    for (Case c : {Case{25, 177, 172}, Case{1000, 249, 100}, Case{3000, 100, 249}, Case{4000, 174, 175}}) {
        step((c.afterMs - elapsed) / 25);
        elapsed = c.afterMs;
        EXPECT_EQ(r->GlowingDecorations()[0]->alpha, c.first) << c.afterMs << " ms";
        EXPECT_EQ(r->GlowingDecorations()[1]->alpha, c.second) << c.afterMs << " ms";
    }
    gameRandSeed(7);
    std::set<int> flicker;
    for (int i = 0; i < 20; ++i) {
        uint32_t state = gameRandState();
        step();
        gameRandSeed(state);
        EXPECT_EQ(r->FlickeringDecoration()->alpha, (gameRand() * 255) >> 15);
        flicker.insert(r->FlickeringDecoration()->alpha);
    }
    EXPECT_GT(flicker.size(), 10u);
    // The lamps draw their light with its top-left corner on the layout's position.
    EXPECT_EQ(r->GlowingDecorations()[0]->animation.drawFlags & ANIM_CENTRED, 0);
    EXPECT_NE(r->GlowingDecorations()[0]->animation.sprite, nullptr);

    layout("[Main]\nanimCount=2\ndecorsCount=2\n[Anim0]\nanimation=Secret_Lamp_Light\n[Anim1]\n");
    r = show(0, false, 0);
    EXPECT_EQ(r->GlowingDecorations().size(), 2u);
    EXPECT_EQ(r->FlickeringDecoration(), nullptr) << "decorsCount = animCount leaves none to flicker";
}

TEST_F(Room, SnowFallsInsideADecorationThatAsksForIt) {
    layout("[Main]\nxs=320\nys=240\nanimCount=2\ndecorsCount=2\n"
           "[Anim0]\nx=0\ny=0\nsnow=1\nspread_xs=160\nspread_ys=10\nlowerBound=240\nrightBound=160\n"
           "[Anim1]\nx=160\ny=0\n");
    UIRoom* r = show(0, false, 0);
    const auto& decorations = r->GlowingDecorations();
    ASSERT_EQ(decorations.size(), 2u);
    ASSERT_NE(decorations[0]->snow, nullptr);
    EXPECT_EQ(decorations[1]->snow, nullptr);
    // It opens with the snow already falling: flakes down to the bottom of the box, none
    // right of it.
    const int flakes = liveParticles(decorations[0]->snow);
    EXPECT_GT(flakes, 20);
    step(40);
    EXPECT_GT(liveParticles(decorations[0]->snow), flakes / 2);

    r->Render();
    std::vector<uint32_t> pixels = backBuffer();
    int left = 0, right = 0, unused = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((pixels[size_t(y) * W + x] & 0xFFFFFF) != 0)
                ++(x < 150 ? left : x >= 170 ? right : unused);
    EXPECT_GT(left, 100) << "no flakes to be seen";
    EXPECT_EQ(right, 0) << "flakes outside their box";
}

TEST_F(Room, MissingPicturesExitButtonOrBackdropLeaveAPlayableRoom) {
    // Pictures that are not there: the windows stay, empty, and the room draws.
    layout("[Main]\nxs=320\nys=240\nanimCount=1\n"
           "[Menu]\ntype=sprite\nstage=1\nx=0\ny=0\nxs=50\nys=20\nnormal=data/ui/none.png\n"
           "[Item0]\ntype=sprite\nignore=data/scenery/none.png\n"
           "[Anim0]\nanimation=No_Such_Animation\n"
           "[Back]\ntype=sprite\nignore=data/menu/none.png\n");
    UIRoom* r = show(1, true, 0);
    ASSERT_NE(r->FindChild("Item0"), nullptr);
    step(3);
    EXPECT_EQ(r->Render(), 0);
    EXPECT_EQ(r->FindChild("Continue"), nullptr) << "the layout has no Continue";

    // With no exit button, Escape leaves; so does a click anywhere.
    for (int key : {VK_ESCAPE, VK_LBUTTON}) {
        r = show(1, true, 0);
        EXPECT_EQ(r->ExitButton(), nullptr);
        EXPECT_EQ(r->OnKeyDown(key, packed(100, 100)), 1);
        EXPECT_TRUE(r->Leaving()) << key;
        step();
        EXPECT_EQ(room(), nullptr);
    }
    // A button the layout hides does not count as a way out.
    layout("[Main]\nxs=320\nys=240\n[Menu]\ntype=sprite\nstage=1\nisIgnore=1\nxs=50\nys=20\n");
    r = show(0, false, 0);
    ASSERT_NE(r->ExitButton(), nullptr);
    r->OnKeyDown(VK_ESCAPE, 0);
    EXPECT_TRUE(r->Leaving());
    // With a usable button, other keys and clicks elsewhere do nothing (Escape still leaves).
    layout("[Main]\nxs=320\nys=240\n[Menu]\ntype=sprite\nstage=1\nxs=50\nys=20\n");
    r = show(0, false, 0);
    r->OnKeyDown(VK_SPACE, 0);
    click(200, 200);
    EXPECT_FALSE(r->Leaving());
}

TEST_F(Room, TheRoomTestSwitchCountsUpOneNewItemAtEachOpening) {
    Game::testSwitches.Game_Test_Room = 1;
    UIRoom* r = show(0, false, 1);
    const int first = r->ItemCount();
    EXPECT_GE(first, 1);
    EXPECT_TRUE(r->NewItem());
    EXPECT_STREQ(r->ExitButton()->name, "Continue");
    for (int opening = 1; opening < 31; ++opening) {
        r = show(0, false, 1);
        EXPECT_EQ(r->ItemCount(), std::min(first + opening, 30));
    }
    EXPECT_EQ(r->ItemCount(), 30);
    EXPECT_STREQ(r->NewestItem()->name, "Item29");
}

// Every level owns its own decoration with "itemsByLevel": the player sees the items of the
// levels whose secrets were all found, the others as shadows with the level that earns each;
// of the sledge's stages only the next to come has a shadow.
TEST_F(Room, EachLevelHasItsDecorationAndTheRestStandAsShadowsWithTheirLevels) {
    struct Case {
        std::vector<int> perfect; // levels
        std::set<int> shown, shadows;
    };
    std::set<int> allPlain;
    for (int i = 0; i < 30; ++i)
        if (i != 5 && i != 9 && i != 13 && i != 17 && i != 22 && i != 29)
            allPlain.insert(i);
    auto without = [](std::set<int> s, std::initializer_list<int> items) {
        for (int i : items)
            s.erase(i);
        return s;
    };
    for (const Case& c : {Case{{},
                               {},
                               [&] {
                                   std::set<int> s = allPlain;
                                   s.insert(5);
                                   return s;
                               }()},
                          Case{{2, 10}, {1, 9}, [&] {
                                   std::set<int> s = without(allPlain, {1});
                                   s.insert(13);
                                   return s;
                               }()}}) {
        sProgress& progress = currentProgress();
        for (int level = 1; level <= PROGRESS_LEVELS; ++level)
            progress.allSecretsFound[level - 1] =
                std::find(c.perfect.begin(), c.perfect.end(), level) != c.perfect.end();
        Game::showRoom(0, false);
        UIRoom* r = room();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(itemsShown(r), c.shown);
        std::set<int> shadows;
        for (UIWnd* shadow : r->Silhouettes()) {
            EXPECT_EQ(shadow->colour >> 24, 110u) << "not a shadow";
            EXPECT_EQ(shadow->colour & 0xFFFFFF, 0u) << "not a shadow";
            int item = -1;
            EXPECT_EQ(std::sscanf(shadow->name, "Shadow%d", &item), 1) << shadow->name;
            shadows.insert(item);
        }
        EXPECT_EQ(shadows, c.shadows);
        // Each shadow has its tag: "Level <n>" for the level whose item it is.
        int tags = 0;
        for (int i = 0; i < r->ChildCount(); ++i) {
            const UIWnd* child = r->Child(i);
            int level = 0;
            if (std::sscanf(tt::test::narrow(child->text).c_str(), "Level %d", &level) == 1) {
                ++tags;
                EXPECT_EQ(shadows.count(level - 1), 1u) << "a tag for level " << level;
            }
        }
        EXPECT_EQ(tags, int(c.shadows.size()));
        EXPECT_NE(r->FindChild("Caption"), nullptr);
    }
    // After a level, its own decoration is the new one, whichever level it was.
    currentProgress().allSecretsFound[6] = 1; // level 7: Item6
    Game::setCurrentLevel(8);
    Game::showRoom(0, true);
    ASSERT_NE(room()->NewestItem(), nullptr);
    EXPECT_STREQ(room()->NewestItem()->name, "Item6");
}

} // namespace
