// Keyboard focus: the order Tab and the arrows move in comes from where the layout puts the
// controls, disabled and hidden controls are passed over, and the window on top takes the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/UIWnd.h"
#include "ui/focus.h"

namespace {

struct Spot {
    const char* name;
    int x, y;
    int state = UI_NORMAL;
    bool hidden = false;
};

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        uiSetSoundPlayer([](const char*, int) {});
    }
    void TearDown() override { uiSetSoundPlayer(nullptr); }

    // Controls added in a shuffled order, so only their places can give the order.
    UIWnd* screen(const std::vector<Spot>& spots, UIWnd* parent = nullptr) {
        UIWnd* w = parent ? parent->AddChild(new UIWnd()) : root_.AddChild(new UIWnd());
        for (const Spot& s : spots) {
            UIWnd* c = w->AddChild(new UIWnd());
            c->SetName(s.name);
            c->x = int16_t(s.x), c->y = int16_t(s.y), c->xs = 100, c->ys = 30;
            c->state = uint8_t(s.state);
            c->SetHidden(s.hidden);
        }
        w->selected = -1;
        return w;
    }
    static std::string focusedName(UIWnd* scope) {
        UIWnd* f = uiFocused(scope);
        return f ? f->name : "";
    }
    // The names the focus visits for a run of keys.
    static std::vector<std::string> walk(UIWnd* scope, const std::vector<int>& keys, bool backwards = false) {
        std::vector<std::string> out;
        for (int k : keys) {
            uiMoveFocus(scope, k, backwards);
            out.push_back(focusedName(scope));
        }
        return out;
    }
    UIWnd root_;
};

using Names = std::vector<std::string>;

TEST_F(FocusTest, TabFollowsReadingOrderAndWrapsSkippingDisabledAndHidden) {
    UIWnd* s = screen({{"Quit", 400, 300},
                       {"Options", 100, 300},
                       {"Off", 250, 300, UI_IGNORE},
                       {"Play", 100, 100},
                       {"Gone", 100, 200, UI_NORMAL, true},
                       {"Players", 400, 104}});
    EXPECT_EQ(walk(s, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB}), (Names{"Play", "Players", "Options", "Quit", "Play"}));
    EXPECT_EQ(walk(s, {VK_TAB, VK_TAB}, true), (Names{"Quit", "Options"}));
}

TEST_F(FocusTest, ArrowsGoToTheNearestControlThatWayAndWrap) {
    // A column of three with one control to the right of the middle one.
    UIWnd* s = screen({{"Bottom", 100, 300}, {"Top", 100, 100}, {"Middle", 100, 200}, {"Side", 400, 190}});
    struct Case {
        std::vector<int> keys;
        Names visited;
    };
    for (const Case& c : {Case{{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, {"Top", "Middle", "Bottom", "Top"}},
                          Case{{VK_UP}, {"Bottom"}}, Case{{VK_UP, VK_RIGHT, VK_LEFT}, {"Bottom", "Side", "Middle"}},
                          Case{{VK_RIGHT, VK_RIGHT, VK_RIGHT}, {"Top", "Side", "Middle"}}}) {
        if (UIWnd* f = uiFocused(s))
            f->SetState(UI_NORMAL);
        s->selected = -1;
        EXPECT_EQ(walk(s, c.keys), c.visited) << c.keys.size();
    }
}

TEST_F(FocusTest, TheTopmostWindowWithControlsTakesTheKeysAndOtherKeysMoveNothing) {
    UIWnd* menu = screen({{"Play", 100, 100}, {"Quit", 100, 200}});
    EXPECT_EQ(uiFocusScope(&root_), menu);
    UIWnd* dialog = screen({{"Yes", 300, 400}, {"No", 500, 400}}, menu);
    EXPECT_EQ(uiFocusScope(&root_), dialog);
    EXPECT_FALSE(uiMoveFocus(dialog, VK_ENTER, false));
    EXPECT_EQ(walk(dialog, {VK_LEFT}), (Names{"No"})) << "nothing focused: Left starts at the last";
    dialog->SetHidden(true);
    EXPECT_EQ(uiFocusScope(&root_), menu);
    UIWnd* empty = screen({{"Off", 0, 0, UI_IGNORE}});
    EXPECT_FALSE(uiMoveFocus(empty, VK_TAB, false));
    EXPECT_EQ(uiFocusScope(&root_), menu) << "a window without controls takes no keys";
}

} // namespace
