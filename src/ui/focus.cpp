#include "ui/focus.h"

#include "ui/UIWnd.h"
#include "ui/switches.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

struct Place {
    int index, cx, cy;
};

std::vector<Place> focusablePlaces(const UIWnd* scope) {
    std::vector<Place> out;
    for (int i = 0; i < scope->ChildCount(); ++i) {
        const UIWnd* c = scope->Child(i);
        if (uiFocusable(c))
            out.push_back({i, c->x + std::abs(c->xs) / 2, c->y + std::abs(c->ys) / 2});
    }
    // Reading order: rows top to bottom (centres within half a control's height of each
    // other share a row), each row left to right.
    std::stable_sort(out.begin(), out.end(), [](const Place& a, const Place& b) {
        if (std::abs(a.cy - b.cy) > 8)
            return a.cy < b.cy;
        return a.cx < b.cx;
    });
    return out;
}

bool holdsControls(const UIWnd* w) {
    if (dynamic_cast<const UISwitch*>(w))
        return false;
    for (int i = 0; i < w->ChildCount(); ++i)
        if (uiFocusable(w->Child(i)))
            return true;
    return false;
}

// Distance to a control the arrow points at: along the arrow, with the sideways offset
// weighing double so that a control straight ahead wins over one diagonally nearer.
long arrowDistance(const Place& from, const Place& to, int dx, int dy) {
    long along = long(to.cx - from.cx) * dx + long(to.cy - from.cy) * dy;
    long aside = dx ? std::labs(to.cy - from.cy) : std::labs(to.cx - from.cx);
    return along <= 0 ? -1 : along + 2 * aside;
}

// A switch draws only its current item, which the focus lights as hovering lights a
// button; the pointer's hover leaves switches as they are.
void showSwitchFocus(UIWnd* w, bool on) {
    auto* sw = dynamic_cast<UISwitch*>(w);
    UIWnd* item = sw ? sw->CurrentItem() : nullptr;
    if (item && (on ? item->state == UI_NORMAL : item->state == UI_ACTIVE))
        item->state = on ? UI_ACTIVE : UI_NORMAL;
}

} // namespace

bool uiFocusable(const UIWnd* w) { return w && !w->IsHidden() && w->state != UI_IGNORE; }

UIWnd* uiFocusScope(UIWnd* root) {
    UIWnd* scope = root;
    for (;;) {
        UIWnd* next = scope && scope->overlay && !scope->overlay->IsHidden() ? scope->overlay : nullptr;
        for (int i = scope ? scope->ChildCount() - 1 : -1; i >= 0 && !next; --i) {
            UIWnd* c = scope->Child(i);
            if (!c->IsHidden() && holdsControls(c))
                next = c;
        }
        if (!next)
            return scope;
        scope = next;
    }
}

UIWnd* uiFocused(UIWnd* scope) {
    UIWnd* c = scope ? scope->SelectedChild() : nullptr;
    return uiFocusable(c) && c->state != UI_NORMAL ? c : nullptr;
}

bool uiMoveFocus(UIWnd* scope, int key, bool backwards) {
    int dx = 0, dy = 0;
    switch (key) {
    case VK_TAB:
        break;
    case VK_LEFT:
        dx = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    case VK_UP:
        dy = -1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    default:
        return false;
    }
    if (!scope)
        return false;
    std::vector<Place> places = focusablePlaces(scope);
    if (places.empty())
        return false;
    UIWnd* focused = uiFocused(scope);
    auto at = std::find_if(places.begin(), places.end(),
                           [&](const Place& p) { return focused && scope->Child(p.index) == focused; });
    int target = -1;
    if (at == places.end()) {
        bool last = key == VK_TAB ? backwards : (dx < 0 || dy < 0);
        target = last ? places.back().index : places.front().index;
    } else if (key == VK_TAB) {
        int n = int(places.size()), pos = int(at - places.begin());
        target = places[size_t(((pos + (backwards ? -1 : 1)) % n + n) % n)].index;
    } else {
        long best = LONG_MAX, farthest = LONG_MIN;
        int wrap = -1;
        for (const Place& p : places) {
            if (p.index == at->index)
                continue;
            long d = arrowDistance(*at, p, dx, dy);
            if (d >= 0 && d < best)
                best = d, target = p.index;
            // One lying the other way is a candidate to wrap to: the farthest along the
            // arrow, the nearest sideways.
            long along = long(at->cx - p.cx) * dx + long(at->cy - p.cy) * dy;
            long aside = dx ? std::labs(p.cy - at->cy) : std::labs(p.cx - at->cx);
            if (along > 0 && along - 2 * aside > farthest)
                farthest = along - 2 * aside, wrap = p.index;
        }
        if (target < 0)
            target = wrap;
    }
    if (target < 0 || scope->Child(target) == focused)
        return false;
    showSwitchFocus(focused, false);
    scope->Select(target, 0);
    UIWnd* now = scope->SelectedChild();
    showSwitchFocus(now, true);
    return now == scope->Child(target);
}
