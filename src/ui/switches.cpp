#include "ui/switches.h"

#include <cmath>
#include <cstdio>

#include "files/ini.h"
#include "graphics/device.h"
#include "graphics/draw.h"
#include "graphics/font.h"
#include "graphics/sprite.h"

namespace {

int absInt(int v) { return v < 0 ? -v : v; }
const char* orEmpty(const char* s) { return s ? s : ""; }

// The window gives up its old font and takes a reference of its own on the new one. Something else
// must hold the new font during the call, since the release comes first.
void takeFont(UIWnd* w, CGraphFont* font) {
    if (w->font)
        FontRelease(w->font);
    w->font = font;
    FontAddRef(font);
}

float clamp01(float v) {
    if (!(v > 0)) // also a value that is not a number
        return 0;
    return v > 1 ? 1 : v;
}

} // namespace

// --- UISwitch ----------------------------------------------------------------------------

int UISwitch::ReadItemSections(const char* path, const char* section, char items[UI_SWITCH_ITEMS][32]) {
    int n = 0;
    for (; n < UI_SWITCH_ITEMS; ++n) {
        char key[4];
        std::snprintf(key, sizeof key, "%d", n);
        const char* value = iniGetString(path, section, key, "");
        if (!value || value[0] == 0)
            break;
        // Names are cut to 31 characters plus the terminator. Entries from the returned count on
        // stay unset, so callers must not read past it.
        std::snprintf(items[n], 32, "%s", value);
    }
    return n;
}

void UISwitch::Load(const char* path, const char* section) {
    UIWndButtonIE::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    char items[UI_SWITCH_ITEMS][32];
    int n = ReadItemSections(path, section, items);
    for (int i = 0; i < n; ++i) {
        auto* item = new UIWndSprite;
        // A refused item has no owner yet, so it is deleted here, and the remaining names are
        // dropped.
        if (!AddChild(item)) {
            delete item;
            break;
        }
        item->Load(path, items[i]);
        // Sizes pass both ways. For a control of width 0 with items 40 and 0 wide, the first item
        // sets the control to 40 and the second then takes 40 from it.
        if (xs == 0)
            xs = item->xs;
        else if (item->xs == 0)
            item->xs = xs;
        if (ys == 0)
            ys = item->ys;
        else if (item->ys == 0)
            item->ys = ys;
        // The item's loaded position is an offset from the control, and this move makes it a
        // screen position.
        item->Move(x, y);
        if (!item->font)
            takeFont(item, font);
        item->state = UI_NORMAL;
    }
}

int UISwitch::Update(int ms) {
    if (IsHidden())
        return 0;
    // Counts on even without an item, because UIProgress measures its key repeat against it. It
    // stands still while the control is hidden.
    time += ms;
    UIWnd* item = CurrentItem();
    return item ? item->Update(ms) : 0;
}

int UISwitch::Render() {
    if (IsHidden())
        return 0;
    if (UIWnd* item = CurrentItem())
        item->Render();
    return 0;
}

int UISwitch::OnKeyDown(int code, int32_t param) {
    if (IsHidden() || state != UI_ACTIVE)
        return 0;
    // Only for the mouse button does param hold a position; the keys skip the hit test.
    if (code == VK_LBUTTON && !HitTest(plat::positionX(param), plat::positionY(param)))
        return 0;
    if (code == VK_LBUTTON || code == VK_ENTER || code == VK_LEFT || code == VK_RIGHT) {
        SetState(UI_PRESS);
        if (UIWnd* item = CurrentItem())
            item->state = UI_PRESS;
        return 1;
    }
    return 0;
}

int UISwitch::OnKeyUp(int code, int32_t param) {
    if (uiEditMode())
        return LayoutEditKey(code, param);
    if (IsHidden() || state != UI_PRESS)
        return 0;
    if ((code == VK_LBUTTON && HitTest(plat::positionX(param), plat::positionY(param))) || code == VK_ENTER ||
        code == VK_RIGHT)
        return Next();
    if (code == VK_LEFT)
        return Previous();
    // The button was let go outside the control, or another key came up: the press is dropped
    // without a step or a command.
    state = UI_ACTIVE;
    return 0;
}

int UISwitch::Next() {
    state = UI_ACTIVE;
    int n = ChildCount();
    if (n > 0) {
        int cur = selected + 1;
        // Wraps past the end: with three items the selection runs 0, 1, 2, 0. From -1 (none) it
        // also lands on 0.
        selected = int8_t(cur >= n || cur < 0 ? 0 : cur);
        children[selected]->state = UI_ACTIVE;
    }
    return OnCommand(this);
}

int UISwitch::Previous() {
    int n = ChildCount();
    if (n > 0) {
        int cur = selected - 1;
        // Wraps the other way: with three items, 0 goes to 2, and so does -1.
        selected = int8_t(cur < 0 || cur >= n ? n - 1 : cur);
    }
    state = UI_ACTIVE;
    if (n > 0)
        children[selected]->state = UI_ACTIVE;
    return OnCommand(this);
}

// --- UISwitchSelect ----------------------------------------------------------------------

UISwitchSelect::UISwitchSelect() : left(new UIWndSprite), right(new UIWndSprite) {
    // The arrows exist from construction on, because Move, SetState and AddChild use them without
    // a check.
    left->parent = this;
    right->parent = this;
}

UISwitchSelect::~UISwitchSelect() {
    delete left;
    delete right;
}

// A select switch skips UISwitch's Load and Render on purpose: it builds its items itself,
// after its two arrows and in the room between them (UISwitch's Load would give them the
// whole switch), and draws its own button and arrows under the current item, where
// UISwitch's Render draws the item alone.
void UISwitchSelect::Load(const char* path, const char* section) {
    UIWndButtonIE::Load(path, section);
    path = orEmpty(path);
    section = orEmpty(section);
    left->Load(path, "left");
    left->Move(x, y);
    right->Load(path, "right");
    // Only y is made a screen position here; x still holds the offset that the sum below needs.
    right->Move(0, y);
    // The right arrow's "x" is an offset from the control's right edge.
    right->x = int16_t(x + xs + right->x - right->xs);
    for (UIWndSprite* arrow : {left, right}) {
        takeFont(arrow, font);
        arrow->state = UI_NORMAL;
        arrow->parent = this;
    }
    char items[UI_SWITCH_ITEMS][32];
    int n = ReadItemSections(path, section, items);
    for (int i = 0; i < n; ++i) {
        auto* item = new UIWndSprite;
        // Loaded before AddChild, unlike in UISwitch::Load, because AddChild shifts the loaded
        // position and replaces the size. The arrows must be loaded by then too, since their
        // widths decide that size.
        item->Load(path, items[i]);
        if (!AddChild(item)) {
            delete item;
            break;
        }
    }
}

UIWnd* UISwitchSelect::AddChild(UIWnd* child) {
    if (!UIWnd::AddChild(child))
        return nullptr;
    // The child fills the space between the arrows: in a control 200 wide with two arrows of 20 it
    // becomes 160 wide and starts 20 to the right of the control's edge, plus its own offset.
    child->xs = int16_t(xs - left->xs - right->xs);
    child->ys = ys;
    child->Move(x + left->xs, y);
    child->state = UI_NORMAL;
    return child;
}

void UISwitchSelect::SetState(int newState) {
    UIWnd::SetState(newState);
    if (UIWnd* item = CurrentItem())
        item->state = uint8_t(newState);
    // The arrows are not in the child list, so their state is set by hand here, as their position
    // is in Move.
    left->state = uint8_t(newState);
    right->state = uint8_t(newState);
}

int UISwitchSelect::Move(int dx, int dy) {
    UIWnd::Move(dx, dy);
    left->Move(dx, dy);
    right->Move(dx, dy);
    return 0;
}

int UISwitchSelect::OnKeyDown(int code, int32_t param) {
    if (state != UI_ACTIVE)
        return 0;
    int px = plat::positionX(param), py = plat::positionY(param);
    // The arrow gets Enter in place of the real key or click, the hit test having been made here.
    // The call to UISwitch below then puts the whole control into UI_PRESS, which OnKeyUp waits
    // for.
    if (code == VK_RIGHT)
        right->OnKeyDown(VK_ENTER, 0);
    else if (code == VK_LEFT)
        left->OnKeyDown(VK_ENTER, 0);
    else if (code == VK_LBUTTON) {
        if (right->HitTest(px, py))
            right->OnKeyDown(VK_ENTER, 0);
        else if (left->HitTest(px, py))
            left->OnKeyDown(VK_ENTER, 0);
    }
    return UISwitch::OnKeyDown(code, param);
}

int UISwitchSelect::OnKeyUp(int code, int32_t param) {
    if (uiEditMode())
        return LayoutEditKey(code, param);
    if (state != UI_PRESS)
        return 0;
    int px = plat::positionX(param), py = plat::positionY(param);
    if (code == VK_RIGHT || (code == VK_LBUTTON && right->HitTest(px, py))) {
        right->OnKeyUp(VK_ENTER, 0);
        return Next();
    }
    if (code == VK_LEFT || (code == VK_LBUTTON && left->HitTest(px, py))) {
        left->OnKeyUp(VK_ENTER, 0);
        return Previous();
    }
    // Enter, or a click on the control but on neither arrow, steps forward there; a release
    // elsewhere cancels the press.
    return UISwitch::OnKeyUp(code, param);
}

int UISwitchSelect::Render() {
    if (IsHidden())
        return 0;
    left->colour = colour;
    right->colour = colour;
    UIWndButtonIE::Render(); // not UISwitch's: see Load
    left->Render();
    right->Render();
    uiDrawBounds(this);
    if (prompt)
        prompt->Render();
    if (UIWnd* item = CurrentItem())
        item->Render();
    return 0;
}

// --- UIProgress --------------------------------------------------------------------------

void UIProgress::Load(const char* path, const char* section) {
    UISwitch::Load(path, section);
    vertical = iniGetInt(orEmpty(path), orEmpty(section), "vertical", 0);
}

UIProgress::Track UIProgress::Geometry() const {
    // Half a thumb's width stays free at either end. With a track at 100, 200 wide, and a thumb of
    // 20, start is 110 and length 180, so the thumb's centre runs from 110 to 290.
    const UIWnd* track = Child(1) ? Child(1) : Child(0) ? Child(0) : this;
    const UIWnd* thumb = Child(2);
    int thumbWidth = thumb ? thumb->xs : 0;
    Track t;
    t.left = track->x;
    t.width = track->xs;
    t.start = t.left + thumbWidth / 2;
    t.length = t.width - thumbWidth;
    return t;
}

bool UIProgress::ThumbRect(float at, Rect* out) const {
    const UIWnd* item = Child(2);
    if (vertical || !item)
        return false;
    Track t = Geometry();
    int c = t.start + int(std::lround(t.length * at));
    // item->x - t.left is the thumb's own offset from the track. With the track above, a thumb at
    // x 100 and the value 0.5, c is 200 and the left edge 190.
    out->x = c + item->x - item->xs / 2 - t.left;
    out->y = item->y + ys / 2 - item->ys / 2;
    out->width = absInt(item->xs);
    out->height = absInt(item->ys);
    return true;
}

int UIProgress::HitTest(int px, int py) {
    if (UISwitch::HitTest(px, py))
        return 1;
    // In the same example the band reaches from 100 up to, but not including, 300. Both ends share
    // y and height, so one of them is enough for the vertical test.
    Rect low, high; // the thumb at either end
    if (IsHidden() || !ThumbRect(0.0f, &low) || !ThumbRect(1.0f, &high))
        return 0;
    return px >= low.x && px < high.x + high.width && py >= low.y && py < low.y + low.height;
}

float UIProgress::ValueAt(int px, int py) const {
    if (vertical) {
        if (ys == 0)
            return py >= y ? 0.0f : 1.0f;
        // The top is 1 and the bottom 0: with y 50 and ys 200, a pointer at 100 gives 1 - 50/200 =
        // 0.75. The case above keeps a height of 0 out of the division.
        return clamp01(1.0f - float(py - y) / float(ys));
    }
    Track t = Geometry();
    if (t.length <= 0) // a track no longer than the thumb: either end
        return px >= t.start ? 1.0f : 0.0f;
    return clamp01(float(px - t.start) / float(t.length));
}

void UIProgress::SetValue(float v) { value = clamp01(v); }
float UIProgress::GetValue() { return value; }

void UIProgress::notifyParent() {
    if (parent)
        parent->OnCommand(this);
}

int UIProgress::OnKeyDown(int code, int32_t param) {
    if (state != UI_ACTIVE)
        return 0;
    switch (code) {
    case VK_LBUTTON: {
        int px = plat::positionX(param), py = plat::positionY(param);
        if (!HitTest(px, py))
            return 1;
        value = ValueAt(px, py);
        break;
    }
    case VK_LEFT:
        value = clamp01(value - 0.1f);
        repeatMark = -(time + 1);
        break;
    case VK_RIGHT:
        value = clamp01(value + 0.1f);
        repeatMark = time + 1;
        break;
    default:
        return 0;
    }
    notifyParent();
    SetState(UI_PRESS);
    return 1;
}

int UIProgress::OnKeyUp(int code, int32_t param) {
    if (uiEditMode())
        return LayoutEditKey(code, param);
    // Cleared before the state is looked at, so that Update stops moving the value even if the
    // press has already ended in another way.
    if (code == VK_LEFT || code == VK_RIGHT)
        repeatMark = 0;
    return UISwitch::OnKeyUp(code, param);
}

int UIProgress::OnMouseMove(int buttons, int32_t position) {
    if (buttons != 1)
        return 1;
    if (state == UI_IGNORE)
        return 0;
    if (state == UI_PRESS)
        value = ValueAt(plat::positionX(position), plat::positionY(position));
    // Also sent when the value stayed the same, so the parent's OnCommand has to cope with
    // repeated calls.
    notifyParent();
    return 1;
}

int UIProgress::Update(int ms) {
    if (repeatMark != 0) {
        // One step of 0.1 for each full 200 ms held. A press at time 1000 stores 1001; at 1450
        // that makes 450 / 200 = 2 steps, the mark becomes 1451 and the odd 50 ms are dropped.
        int32_t mark = (repeatMark < 0 ? -repeatMark : repeatMark) - 1;
        int32_t steps = (time - mark) / 200;
        if (repeatMark < 0)
            steps = -steps;
        if (steps != 0) {
            value = clamp01(value + float(steps) * 0.1f);
            repeatMark = repeatMark < 0 ? -(time + 1) : time + 1;
            notifyParent();
        }
    }
    return UISwitch::Update(ms);
}

int UIProgress::Render() {
    if (IsHidden())
        return 0;
    uint32_t blend = uiBlendFor(colour);
    if (CSprite* own = uiPicture(this, state)) {
        int width = xs < 0 ? xs : own->Width();
        int height = ys < 0 ? ys : own->Height();
        DrawSpriteStretched(blend, x, y, width, height, own, 0, 0, own->Width(), own->Height(), colour, 0);
    }
    // The pictures follow the slider's state, not the items' own, which Load leaves at UI_NORMAL;
    // so all the parts change their look together.
    auto itemPicture = [&](int i) -> CSprite* { return Child(i) ? uiPicture(Child(i), state) : nullptr; };
    auto centredY = [&](const UIWnd* item) { return item->y + ys / 2 - item->ys / 2; };
    CSprite* empty = itemPicture(0);
    CSprite* filled = itemPicture(1);
    CSprite* thumb = itemPicture(2);
    if (vertical) {
        // The filled part grows from the bottom. At 0.25 with ys 200, k is 50: the empty picture
        // covers the upper 150 rows and the filled one the lower 50. Source rows are worked out
        // from each picture's own height, so a picture 100 high gives 75 and 25.
        int k = int(std::lround(value * ys));
        if (empty) {
            int rows = empty->Height() - int(std::lround(value * empty->Height()));
            DrawSpriteStretched(blend, Child(0)->x, y, absInt(Child(0)->xs), ys - k, empty, 0, 0, empty->Width(), rows,
                                colour, 0);
        }
        if (filled) {
            int rows = int(std::lround(value * filled->Height()));
            DrawSpriteStretched(blend, Child(1)->x, y + ys - k, absInt(Child(1)->xs), k, filled, 0,
                                filled->Height() - rows, filled->Width(), rows, colour, 0);
        }
        return 0;
    }
    Track t = Geometry();
    int c = t.start + int(std::lround(t.length * value));
    if (filled) {
        // The filled picture reaches from the track's left edge to the thumb's centre,
        // unstretched, so it is cut at its own width.
        int w = c - t.left;
        if (w > filled->Width())
            w = filled->Width();
        if (w > 0)
            DrawSpriteRegion(BLEND_TEX_TINT, t.left, centredY(Child(1)), w, filled->Height(), filled, 0, 0, colour, 0);
    }
    if (empty) {
        // The empty picture is read from the same column it is drawn at, which keeps its pattern
        // in place while the thumb moves. A negative column is cut off and the width shortened to
        // match.
        int from = c - t.left;
        int w = t.left + t.width - c;
        if (from < 0) {
            w += from;
            from = 0;
        }
        if (from + w > empty->Width())
            w = empty->Width() - from;
        if (w > 0)
            DrawSpriteRegion(BLEND_TEX_TINT, t.left + from, centredY(Child(0)), w, empty->Height(), empty, from, 0,
                             colour, 0);
    }
    Rect placed;
    if (thumb && ThumbRect(value, &placed)) {
        DrawSpriteTinted(BLEND_TEX_TINT, placed.x, placed.y, thumb, colour, 0);
        if (uiBoundsMode())
            DrawRect(placed.x, placed.y, placed.x + placed.width, placed.y + placed.height, 0xFFFF00FFu);
    }
    // Outlines the range of the thumb's centre, which is narrower than the track by one thumb.
    if (uiBoundsMode())
        DrawRect(t.start, y, t.start + t.length, y + ys, IsMarked() ? 0xFFFFFFFFu : 0xFFFF00FFu);
    return 0;
}
