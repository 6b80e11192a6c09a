// Switches, selection switches and sliders: stepping, wrapping, commands, the slider's value
// from the mouse and from held arrow keys.
#include "controls_fixture.h"

#include <limits>

#include "ui/layout_preview.h"
#include "ui/switches.h"

namespace {

using ctl::Recorder;

class Switches : public ctl::Scratch {
protected:
    template <class T> T* load(const std::string& layout, const char* section) {
        std::string path = write("menu.ini", layout);
        auto* w = new T;
        w->Load(path.c_str(), section);
        parent_.AddChild(w);
        return w;
    }
    static int32_t at(int x, int y) { return plat::packPosition(x, y); }
    // Press and release of a key on a control in state 2.
    int tap(UIWnd* w, int code, int32_t param = 0) {
        w->OnKeyDown(code, param);
        return w->OnKeyUp(code, param);
    }
    Recorder parent_;
};

const char* kTwoItems = "[Sound]\nx=100\ny=40\n0=SoundOff\n1=SoundOn\n"
                        "[SoundOff]\nxs=30\nys=20\n[SoundOn]\nx=5\n";

TEST_F(Switches, ItemsAreChildrenPlacedInsideTheSwitch) {
    auto* s = load<UISwitch>(kTwoItems, "Sound");
    ASSERT_EQ(s->ChildCount(), 2);
    EXPECT_EQ(s->Current(), 1); // the last one made
    EXPECT_EQ(s->xs, 30);       // from the first item
    EXPECT_EQ(s->ys, 20);
    UIWnd* on = s->Child(1);
    EXPECT_STREQ(on->name, "SoundOn");
    EXPECT_EQ(on->x, 105);
    EXPECT_EQ(on->y, 40);
    EXPECT_EQ(on->xs, 30); // takes the switch's size
    EXPECT_EQ(on->state, UI_NORMAL);
}

TEST_F(Switches, EnterStepsThroughTheItemsOnceSelected) {
    auto* s = load<UISwitch>(kTwoItems, "Sound");
    s->SetName("Sound");
    s->state = UI_NORMAL;
    EXPECT_EQ(tap(s, VK_ENTER), 0);
    EXPECT_EQ(s->Current(), 1);
    parent_.Select(0, 0);
    ASSERT_EQ(s->state, UI_ACTIVE);

    EXPECT_EQ(s->OnKeyDown(VK_ENTER, 0), 1);
    EXPECT_EQ(s->state, UI_PRESS);
    EXPECT_EQ(s->CurrentItem()->state, UI_PRESS);
    EXPECT_EQ(s->OnKeyUp(VK_ENTER, 0), 1);
    EXPECT_EQ(s->Current(), 0);
    EXPECT_EQ(s->state, UI_ACTIVE);
    EXPECT_EQ(s->CurrentItem()->state, UI_ACTIVE);
    tap(s, VK_ENTER);
    EXPECT_EQ(s->Current(), 1);
    EXPECT_EQ(parent_.commands, (std::vector<std::string>{"Sound", "Sound"}));
}

TEST_F(Switches, LeftStepsBackAndWraps) {
    auto* s = load<UISwitch>("[S]\n0=a\n1=b\n2=c\n[a]\n[b]\n[c]\n", "S");
    s->state = UI_ACTIVE;
    tap(s, VK_RIGHT);
    EXPECT_EQ(s->Current(), 0);
    tap(s, VK_LEFT);
    EXPECT_EQ(s->Current(), 2);
    tap(s, VK_LEFT);
    EXPECT_EQ(s->Current(), 1);
    EXPECT_EQ(parent_.commands.size(), 3u);
}

TEST_F(Switches, OtherKeysAndClicksOutsideOnlyEndThePress) {
    auto* s = load<UISwitch>(kTwoItems, "Sound");
    s->state = UI_ACTIVE;
    EXPECT_EQ(s->OnKeyDown(VK_LBUTTON, at(90, 45)), 0); // outside
    EXPECT_EQ(s->state, UI_ACTIVE);
    EXPECT_EQ(s->OnKeyDown(VK_LBUTTON, at(110, 45)), 1);
    EXPECT_EQ(s->OnKeyUp(VK_LBUTTON, at(300, 45)), 0);
    EXPECT_EQ(s->state, UI_ACTIVE);
    EXPECT_EQ(s->Current(), 1);
    s->OnKeyDown(VK_ENTER, 0);
    EXPECT_EQ(s->OnKeyUp('X', 0), 0);
    EXPECT_EQ(s->state, UI_ACTIVE);
    EXPECT_TRUE(parent_.commands.empty());
}

TEST_F(Switches, ItemKeysStopAtTheFirstMissingOne) {
    auto* s = load<UISwitch>("[S]\n0=a\n1=b\n3=d\n[a]\n[b]\n[d]\n", "S");
    EXPECT_EQ(s->ChildCount(), 2);
    auto* t = load<UISwitch>("[T]\n0=a\n1=\n2=c\n", "T");
    EXPECT_EQ(t->ChildCount(), 1);
}

TEST_F(Switches, HiddenSwitchDoesNotAdvanceOrReact) {
    auto* s = load<UISwitch>(kTwoItems, "Sound");
    s->state = UI_ACTIVE;
    s->SetHidden(true);
    s->Update(25);
    EXPECT_EQ(s->time, 0);
    EXPECT_EQ(s->CurrentItem()->time, 0);
    EXPECT_EQ(s->OnKeyDown(VK_ENTER, 0), 0);
    s->SetHidden(false);
    s->Update(25);
    EXPECT_EQ(s->time, 25);
    EXPECT_EQ(s->CurrentItem()->time, 25);
    EXPECT_EQ(s->Child(0)->time, 0); // only the current item runs
}

const char* kSelect = "[Level]\nx=100\ny=50\nxs=200\nys=30\n0=Easy\n1=Hard\n"
                      "[left]\nx=0\ny=2\nxs=20\nys=26\n[right]\nx=0\ny=2\nxs=24\nys=26\n[Easy]\n[Hard]\n";

TEST_F(Switches, SelectionSwitchPlacesArrowsAndItems) {
    auto* s = load<UISwitchSelect>(kSelect, "Level");
    EXPECT_EQ(s->left->x, 100);
    EXPECT_EQ(s->left->y, 52);
    EXPECT_EQ(s->right->x, 100 + 200 + 0 - 24);
    EXPECT_EQ(s->right->y, 52);
    EXPECT_EQ(s->left->parent, s);
    EXPECT_EQ(s->ChildCount(), 2);
    UIWnd* item = s->Child(0);
    EXPECT_EQ(item->x, 120);
    EXPECT_EQ(item->y, 50);
    EXPECT_EQ(item->xs, 200 - 20 - 24);
    EXPECT_EQ(item->ys, 30);

    s->Move(10, 5);
    EXPECT_EQ(s->left->x, 110);
    EXPECT_EQ(s->right->y, 57);
    EXPECT_EQ(item->x, 130);
}

TEST_F(Switches, SelectionSwitchStateReachesArrowsAndCurrentItem) {
    auto* s = load<UISwitchSelect>(kSelect, "Level");
    s->SetState(UI_ACTIVE);
    EXPECT_EQ(s->left->state, UI_ACTIVE);
    EXPECT_EQ(s->right->state, UI_ACTIVE);
    EXPECT_EQ(s->CurrentItem()->state, UI_ACTIVE);
    EXPECT_EQ(s->Child(0)->state, UI_NORMAL);
}

TEST_F(Switches, ReleasingAnArrowSendsTwoCommands) {
    auto* s = load<UISwitchSelect>(kSelect, "Level");
    parent_.Select(0, 0);
    ASSERT_EQ(s->state, UI_ACTIVE);
    // A click on the right arrow.
    EXPECT_EQ(s->OnKeyDown(VK_LBUTTON, at(290, 60)), 1);
    EXPECT_EQ(s->right->state, UI_PRESS);
    EXPECT_EQ(s->OnKeyUp(VK_LBUTTON, at(290, 60)), 1);
    EXPECT_EQ(parent_.commands, (std::vector<std::string>{"right", "Level"}));
    EXPECT_EQ(s->Current(), 0);
    // The left arrow key.
    parent_.commands.clear();
    tap(s, VK_LEFT);
    EXPECT_EQ(parent_.commands, (std::vector<std::string>{"left", "Level"}));
    EXPECT_EQ(s->Current(), 1);
    // A click on the value itself steps on, from the switch alone.
    parent_.commands.clear();
    tap(s, VK_LBUTTON, at(200, 60));
    EXPECT_EQ(parent_.commands, (std::vector<std::string>{"Level"}));
    EXPECT_EQ(s->Current(), 0);
}

// A slider from x 100, 216 wide: track item 1 (filled) at the slider's x, thumb 16 wide, so
// the thumb's centre runs from 108 over 200 pixels.
const char* kSlider = "[Volume]\nx=100\ny=40\nxs=216\nys=20\n0=Empty\n1=Full\n2=Thumb\n"
                      "[Empty]\nxs=216\nys=10\n[Full]\nxs=216\nys=10\n[Thumb]\nxs=16\nys=16\n";

class Slider : public Switches {
protected:
    UIProgress* slider() {
        auto* s = load<UIProgress>(kSlider, "Volume");
        s->state = UI_ACTIVE;
        return s;
    }
    // Steps of 25 ms, as the frame loop gives them.
    static void hold(UIProgress* s, int ms) {
        for (int t = 0; t < ms; t += 25)
            s->Update(25);
    }
};

TEST_F(Slider, Geometry) {
    UIProgress* s = slider();
    UIProgress::Track t = s->Geometry();
    EXPECT_EQ(t.left, 100);
    EXPECT_EQ(t.width, 216);
    EXPECT_EQ(t.start, 108);
    EXPECT_EQ(t.length, 200);
}

TEST_F(Slider, ClickSetsTheValue) {
    struct Case {
        int x;
        float value;
    };
    for (Case c : {Case{108, 0.0f}, Case{308, 1.0f}, Case{208, 0.5f}, Case{315, 1.0f}, Case{100, 0.0f}}) {
        UIProgress* s = slider();
        EXPECT_EQ(s->OnKeyDown(VK_LBUTTON, at(c.x, 45)), 1);
        EXPECT_FLOAT_EQ(s->GetValue(), c.value) << c.x;
        EXPECT_EQ(s->state, UI_PRESS);
        parent_.RemoveChild(s);
    }
}

TEST_F(Slider, ClickOutsideIsTakenButChangesNothing) {
    UIProgress* s = slider();
    s->SetValue(0.3f);
    EXPECT_EQ(s->OnKeyDown(VK_LBUTTON, at(400, 45)), 1);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.3f);
    EXPECT_EQ(s->state, UI_ACTIVE);
    EXPECT_TRUE(parent_.commands.empty());
}

TEST_F(Slider, DraggingFollowsThePointerWithTheLeftButtonOnly) {
    UIProgress* s = slider();
    s->SetName("Volume");
    s->OnKeyDown(VK_LBUTTON, at(108, 45));
    EXPECT_EQ(s->OnMouseMove(1, at(158, 45)), 1);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    EXPECT_EQ(s->OnMouseMove(2, at(258, 45)), 1); // right button: nothing
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    EXPECT_EQ(s->OnMouseMove(3, at(258, 45)), 1); // both buttons: nothing
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    // Click, one move with the left button, then the release: four commands in all.
    s->OnKeyUp(VK_LBUTTON, at(158, 45));
    EXPECT_EQ(s->state, UI_ACTIVE);
    EXPECT_EQ(parent_.commands.size(), 3u);
    // Not pressed: moves report but do not change the value.
    s->OnMouseMove(1, at(208, 45));
    EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
    EXPECT_EQ(parent_.commands.size(), 4u);
}

// The game's own proportions: a track 28 high and a thumb 44 high, so the thumb stands 8
// pixels above and below the slider's rectangle (y 262 to 290). The thumb's centre runs from
// 522 over 276 pixels.
const char* kTallThumb = "[Main]\n"
                         "[Music]\ntype=progress\nstage=1\nx=500\ny=262\nxs=320\nys=28\n0=E\n1=F\n2=T\n"
                         "[E]\nxs=320\nys=28\n[F]\nxs=320\nys=28\n[T]\nxs=44\nys=44\n";

TEST_F(Slider, TheThumbIsTakenHoldOfAnywhereOnItsPicture) {
    struct Case {
        int x, y;
        bool taken;
    };
    // The thumb stands from y 254 to 297 and sweeps x 500 to 819: at 0 it covers x 500 to 543.
    for (Case c : {Case{520, 254, true}, Case{520, 258, true}, Case{543, 297, true}, Case{520, 276, true},
                   Case{700, 258, true}, Case{819, 297, true}, Case{520, 253, false}, Case{520, 298, false},
                   Case{499, 258, false}, Case{820, 258, false}}) {
        auto* s = load<UIProgress>(kTallThumb, "Music");
        s->state = UI_ACTIVE;
        EXPECT_EQ(s->OnKeyDown(VK_LBUTTON, at(c.x, c.y)), 1);
        EXPECT_EQ(s->state, c.taken ? UI_PRESS : UI_ACTIVE) << c.x << "," << c.y;
        s->OnMouseMove(1, at(700, c.y));
        EXPECT_NEAR(s->GetValue(), c.taken ? 178.0f / 276.0f : 0.0f, 1e-5) << c.x << "," << c.y;
        s->SetHidden(true);
        EXPECT_FALSE(s->HitTest(c.x, c.y)) << "hidden";
        parent_.RemoveChild(s);
    }
}

// The kit's preview screen picks the control under the pointer on every move: a drag by the
// thumb's top edge must keep the slider pressed all the way.
TEST_F(Slider, DraggingTheThumbByItsEdgeOnAScreenThatSelectsUnderThePointer) {
    std::string path = write("kit.ini", kTallThumb);
    UILayoutPreview screen;
    screen.echo = false;
    screen.Build(path.c_str(), "Main", false);
    screen.OnMouseMove(0, at(520, 280)); // hover: the slider is selected
    screen.OnMouseMove(0, at(520, 257)); // onto the thumb's top edge
    screen.OnKeyDown(VK_LBUTTON, at(520, 257));
    for (int x : {560, 620, 700})
        screen.OnMouseMove(1, at(x, 257));
    screen.OnKeyUp(VK_LBUTTON, at(700, 257));
    ASSERT_FALSE(screen.commands.empty());
    EXPECT_EQ(screen.commands.back(), "command Music value=0.64");
    auto* slider = dynamic_cast<UIProgress*>(screen.FindChild("Music"));
    ASSERT_NE(slider, nullptr);
    EXPECT_NEAR(slider->GetValue(), 178.0f / 276.0f, 1e-5);
}

TEST_F(Slider, HeldRightKeyClampsAtOne) {
    UIProgress* s = slider(); // pressed at time 0
    s->SetValue(0.95f);
    s->OnKeyDown(VK_RIGHT, 0);
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    EXPECT_EQ(parent_.commands.size(), 1u);
    hold(s, 450);
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    EXPECT_EQ(parent_.commands.size(), 3u); // at 200 and 400 ms
}

TEST_F(Slider, HeldLeftKeyRepeatsEvery200Milliseconds) {
    UIProgress* s = slider();
    s->Update(25); // a while after the start
    s->SetValue(0.5f);
    s->OnKeyDown(VK_LEFT, 0);
    EXPECT_NEAR(s->GetValue(), 0.4f, 1e-5);
    std::vector<float> seen;
    for (int t = 0; t < 650; t += 25) {
        s->Update(25);
        seen.push_back(s->GetValue());
    }
    EXPECT_NEAR(seen[7], 0.4f, 1e-5);  // 200 ms held: not yet
    EXPECT_NEAR(seen[8], 0.3f, 1e-5);  // the first step
    EXPECT_NEAR(seen[16], 0.2f, 1e-5); // the second
    EXPECT_NEAR(seen.back(), 0.1f, 1e-5);
    s->OnKeyUp(VK_LEFT, 0);
    EXPECT_EQ(s->repeatMark, 0);
    float after = s->GetValue();
    hold(s, 500);
    EXPECT_FLOAT_EQ(s->GetValue(), after);
}

TEST_F(Slider, VerticalSliderFillsFromTheBottom) {
    auto* s = load<UIProgress>("[V]\nx=10\ny=100\nxs=20\nys=200\nvertical=1\n0=E\n[E]\n", "V");
    s->state = UI_ACTIVE;
    s->OnKeyDown(VK_LBUTTON, at(15, 150));
    EXPECT_FLOAT_EQ(s->GetValue(), 0.75f);
    s->OnMouseMove(1, at(15, 299));
    EXPECT_NEAR(s->GetValue(), 0.005f, 1e-6);
}

TEST_F(Slider, ATrackNoLongerThanTheThumbGivesEitherEnd) {
    auto* s = load<UIProgress>("[P]\nx=0\nxs=16\nys=16\n0=E\n1=F\n2=T\n[E]\n[F]\n[T]\nxs=16\n", "P");
    s->state = UI_ACTIVE;
    s->OnKeyDown(VK_LBUTTON, at(3, 3));
    EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
    s->state = UI_ACTIVE;
    s->OnKeyDown(VK_LBUTTON, at(12, 3));
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
}

TEST_F(Slider, SetValueClamps) {
    UIProgress* s = slider();
    s->SetValue(1.5f);
    EXPECT_FLOAT_EQ(s->GetValue(), 1.0f);
    s->SetValue(-1.0f);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
    s->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->GetValue(), 0.0f);
}

} // namespace
