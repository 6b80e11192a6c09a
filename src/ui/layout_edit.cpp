#include "ui/layout_edit.h"

#include "files/ini.h"
#include "platform/input.h"
#include "platform/window.h"
#include "ui/UIWnd.h"
#include "ui/controls.h"

namespace {
bool g_boundsMode = false;
bool g_editMode = false;
} // namespace

bool uiBoundsMode() { return g_boundsMode; }
void uiSetBoundsMode(bool on) { g_boundsMode = on; }
bool uiToggleBoundsMode() { return g_boundsMode = !g_boundsMode; }
bool uiEditMode() { return g_editMode; }
void uiSetEditMode(bool on) { g_editMode = on; }
bool uiToggleEditMode() { return g_editMode = !g_editMode; }

void uiToggleLayoutEdit() {
    uiToggleEditMode();
    uiToggleBoundsMode();
}

int UIWnd::EditKey(int code, int32_t param) {
    if (code == VK_LBUTTON && HitTest(plat::positionX(param), plat::positionY(param))) {
        flags ^= UI_FLAG_MARKED;
        return 1;
    }
    if (!IsMarked())
        return 0;
    int step = plat::isKeyDown(VK_SHIFT) ? 10 : 1;
    bool alt = (uint32_t(param) & plat::KEY_ALT_BIT) != 0;
    switch (code) {
    case VK_F2:
        iniSetInt(layoutPath, name, "x", x);
        iniSetInt(layoutPath, name, "y", y);
        iniSetInt(layoutPath, name, "xs", xs);
        iniSetInt(layoutPath, name, "ys", ys);
        flags &= uint8_t(~UI_FLAG_MARKED);
        return 1;
    case VK_LEFT:
    case VK_RIGHT: {
        int delta = code == VK_LEFT ? -step : step;
        if (alt)
            xs = int16_t(xs + delta);
        else
            x = int16_t(x + delta);
        return 1;
    }
    case VK_UP:
    case VK_DOWN: {
        int delta = code == VK_UP ? -step : step;
        if (alt)
            ys = int16_t(ys + delta);
        else
            y = int16_t(y + delta);
        return 1;
    }
    default:
        return 1;
    }
}

int UIWndSprite::LayoutEditKey(int code, int32_t param) {
    if (code != VK_F2 || !IsMarked() || !placedRelative || !parent)
        return EditKey(code, param);
    // Written back as the layout gives it: relative to the parent.
    int px = parent->x, py = parent->y;
    x = int16_t(x - px);
    y = int16_t(y - py);
    int result = EditKey(code, param);
    x = int16_t(x + px);
    y = int16_t(y + py);
    return result;
}
