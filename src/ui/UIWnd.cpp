#include "ui/UIWnd.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/ini.h"
#include "graphics/sprite.h"
#include "platform/fs.h"
#include "sound/sound.h"

namespace {

void playThroughSnd(const char* name, int channel) { sndPlay(name, channel); }
// Never null: uiSetSoundPlayer turns null back into the default, so callers invoke it without a
// check.
UISoundPlayer g_soundPlayer = playThroughSnd;

void playStateSound(const char* name) {
    if (name[0] != 0)
        g_soundPlayer(name, 0);
}

// Copies at most size-1 characters and always terminates.
template <class Char> void copyCut(Char* dst, size_t size, const Char* src) {
    size_t n = 0;
    // A null source gives an empty string. The size counts characters, not bytes, and must be at
    // least 1 because the terminator is written in every case.
    if (src) {
        while (n + 1 < size && src[n] != 0) {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = 0;
}

int absInt(int v) { return v < 0 ? -v : v; }

} // namespace

void uiSetSoundPlayer(UISoundPlayer player) { g_soundPlayer = player ? player : playThroughSnd; }
void uiPlaySound(const char* name, int channel) { g_soundPlayer(name, channel); }

UIWnd::UIWnd() = default;

UIWnd::~UIWnd() {
    for (CSprite*& picture : pictures) {
        if (picture) {
            picture->Release();
            picture = nullptr;
        }
    }
    // RemoveChild closes the gap, so the next child moves into slot 0 and the loop ends when the
    // list is empty.
    while (children[0])
        UIWnd::RemoveChild(children[0]);
    if (font) {
        FontRelease(font);
        font = nullptr;
    }
}

void UIWnd::Load(const char* path, const char* section) {
    if (!path)
        path = "";
    if (!section)
        section = "";
    // Path and section name are kept because EditKey writes the edited geometry back under them.
    copyCut(layoutPath, sizeof layoutPath, path);
    copyCut(name, sizeof name, section);

    x = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "x", 0)));
    y = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "y", 0)));
    xs = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "xs", 0)));
    ys = int16_t(plat::clampScreenCoord(iniGetInt(path, section, "ys", 0)));
    copyCut(text, UI_TEXT, iniGetTranslatedText(path, section, "name"));
    // Only bits 1-2 are replaced, so the hidden and marked bits survive a reload. With flags 0x09
    // and select 2 the result is 0x0D.
    flags = uint8_t((flags & ~UI_FLAG_SELECT_MASK) | ((iniGetInt(path, section, "select", 0) & 3) << 1));
    xalign = int8_t(iniGetInt(path, section, "xalign", 0));
    yalign = int8_t(iniGetInt(path, section, "yalign", 0));
    copyCut(sndNormalActive, sizeof sndNormalActive, iniGetString(path, section, "sndNormalActive", ""));
    copyCut(sndActivePress, sizeof sndActivePress, iniGetString(path, section, "sndActivePress", ""));

    char value[UI_PATH];
    copyCut(value, sizeof value, iniGetString(path, section, "font", ""));
    // Without a font key the window keeps the font it has, which may be the one it got from its
    // parent in AddChild.
    if (value[0] != 0) {
        if (font)
            FontRelease(font);
        font = GetFont(value);
    }

    for (int s = 0; s < 4; ++s) {
        copyCut(value, sizeof value, iniGetString(path, section, UI_STATE_KEYS[s], ""));
        if (value[0] == 0)
            continue;
        if (pictures[s])
            pictures[s]->Release();
        pictures[s] = GetSprite(value, nullptr, false);
        char key[32];
        std::snprintf(key, sizeof key, "%s_flip_x", UI_STATE_KEYS[s]);
        // The low four bits of flips hold the horizontal flip by state and the high four the
        // vertical one: state 2 uses 0x04 and 0x40.
        if (iniGetInt(path, section, key, 0) == 1)
            flips |= uint8_t(1u << s);
        std::snprintf(key, sizeof key, "%s_flip_y", UI_STATE_KEYS[s]);
        if (iniGetInt(path, section, key, 0) == 1)
            flips |= uint8_t(1u << (s + 4));
        // A size missing from the layout comes from the first state picture with a non-zero size;
        // later pictures do not change it.
        if (xs == 0)
            xs = int16_t(pictures[s] ? pictures[s]->Width() : 0);
        if (ys == 0)
            ys = int16_t(pictures[s] ? pictures[s]->Height() : 0);
    }
}

int UIWnd::OnKeyDown(int code, int32_t param) {
    if (uiEditMode()) {
        for (int i = 0; i < UI_CHILDREN && children[i]; ++i)
            children[i]->OnKeyDown(code, param);
        return 0;
    }
    UIWnd* child = SelectedChild();
    return child ? child->OnKeyDown(code, param) : 0;
}

int UIWnd::OnKeyUp(int code, int32_t param) {
    if (uiEditMode()) {
        for (int i = ChildCount() - 1; i >= 0; --i) {
            if (children[i] && children[i]->OnKeyUp(code, param))
                return 1;
        }
        return 0;
    }
    UIWnd* child = SelectedChild();
    return child ? child->OnKeyUp(code, param) : 0;
}

int UIWnd::OnChar(int code, int32_t param) {
    UIWnd* child = SelectedChild();
    return child ? child->OnChar(code, param) : 0;
}

// Children hold absolute screen positions, so the whole subtree has to shift along with this
// window.
int UIWnd::Move(int dx, int dy) {
    for (int i = 0; i < UI_CHILDREN && children[i]; ++i)
        children[i]->Move(dx, dy);
    x = int16_t(x + dx);
    y = int16_t(y + dy);
    return 0;
}

int UIWnd::OnMouseMove(int buttons, int32_t position) {
    if (UIWnd* child = SelectedChild())
        child->OnMouseMove(buttons, position);
    return 0;
}

int UIWnd::Relay3(int a, int b, int c) {
    UIWnd* child = SelectedChild();
    return child ? child->Relay3(a, b, c) : 0;
}

// Climbs until some ancestor overrides it; source stays the window that raised the command, and an
// unhandled one ends at the root with 0.
int UIWnd::OnCommand(UIWnd* source) { return parent ? parent->OnCommand(source) : 0; }

void UIWnd::Refresh() {
    for (int i = 0; i < UI_CHILDREN && children[i]; ++i)
        children[i]->Refresh();
}

int UIWnd::Update(int ms) {
    time += ms;
    // A child that changes this list (a screen change) answers 1, which ends the walk; the
    // null check only guards against a child that shortened the list and answered 0.
    for (int i = ChildCount() - 1; i >= 0; --i) {
        // The 1 is passed on by each base Update above, so the walk stops in the ancestors too and
        // no list that may have changed is read again.
        if (children[i] && children[i]->Update(ms))
            return 1;
    }
    return 0;
}

int UIWnd::Render() {
    if (uiBoundsMode())
        DrawRect(x, y, x + xs, y + ys, IsMarked() ? 0xFFFFFFFFu : 0xFFFF00FFu);
    for (int i = ChildCount() - 1; i >= 0; --i) {
        if (children[i] && children[i]->Render())
            return 1;
    }
    return 0;
}

UIWnd* UIWnd::AddChild(UIWnd* child) {
    if (!child)
        return nullptr;
    int n = ChildCount();
    if (n >= UI_MAX_CHILDREN)
        return nullptr; // full: the window is not taken, the caller still owns it
    // The newest child becomes the selected one, though its state is not touched. The index is at
    // most 126 and fits int8_t.
    selected = int8_t(n);
    child->parent = this;
    // The child gives up its own font and takes a counted reference to the parent's, even if that
    // is null. A child that needs its own font must therefore load it after being added.
    if (child->font)
        FontRelease(child->font);
    child->font = font;
    if (font)
        FontAddRef(font);
    children[n] = child;
    return child;
}

void UIWnd::Reload() {
    const std::string path = layoutPath, section = name;
    while (children[0])
        RemoveChild(children[0]);
    selected = -1;
    Load(path.c_str(), section.c_str());
}

void UIWnd::RemoveChild(UIWnd* child) {
    // Remembered before the list shifts, to tell whether the selection still means the same window
    // afterwards.
    UIWnd* before = SelectedChild();
    if (child) {
        int out = 0;
        for (int in = 0; in < UI_CHILDREN && children[in]; ++in) {
            if (children[in] != child)
                children[out++] = children[in];
        }
        for (int i = out; i < UI_CHILDREN && children[i]; ++i)
            children[i] = nullptr;
    }
    int n = ChildCount();
    // With three children and selected 2, removing child 0 moves the selected window to slot 1;
    // selected follows it and no Refresh is needed. Removing child 2 itself selects another
    // window, so Refresh runs.
    if (selected >= n) {
        selected = int8_t(n - 1);
        if (selected >= 0 && children[selected] != before)
            Refresh();
    }
    delete child;
}

void UIWnd::Relay0() {
    if (UIWnd* child = SelectedChild())
        child->Relay0();
}

int UIWnd::HitTest(int px, int py) {
    if (IsHidden())
        return 0;
    // Sizes may be negative, so their magnitude counts: x 10 with xs -20 covers 10 to 29. The
    // right and bottom edges lie outside.
    return px >= x && px < x + absInt(xs) && py >= y && py < y + absInt(ys);
}

void UIWnd::SetValue(float) {}
float UIWnd::GetValue() { return 0.0f; }

void UIWnd::SetState(int newState) {
    // A disabled window must not go on receiving input, so the parent drops its selection.
    if (newState == UI_IGNORE && parent && parent->SelectedChild() == this)
        parent->selected = -1;
    // The sound depends on the old state, so this runs before the assignment. Other changes, such
    // as press back to active, are silent.
    if (state == UI_NORMAL && newState == UI_ACTIVE)
        playStateSound(sndNormalActive);
    else if (state == UI_ACTIVE && newState == UI_PRESS)
        playStateSound(sndActivePress);
    state = uint8_t(newState);
}

void UIWnd::Reserved(int) {}

UIWnd* UIWnd::FindChild(const char* childName) const {
    int i = FindChildIndex(childName);
    return i >= 0 ? children[i] : nullptr;
}

int UIWnd::FindChildIndex(const char* childName) const {
    if (!childName)
        return -1;
    for (int i = 0; i < UI_CHILDREN && children[i]; ++i) {
        if (plat::equalsNoCase(children[i]->name, childName))
            return i;
    }
    return -1;
}

int UIWnd::ChildCount() const {
    int n = 0;
    while (n < UI_CHILDREN && children[n])
        ++n;
    return n;
}

UIWnd* UIWnd::Child(int index) const {
    if (index < 0 || index >= UI_CHILDREN)
        return nullptr;
    // Stops at the end of the list, so an index beyond it gives null. The -1 of an empty selection
    // is refused above, which lets SelectedChild be called at any time.
    for (int i = 0; i < index; ++i) {
        if (!children[i])
            return nullptr;
    }
    return children[index];
}

UIWnd* UIWnd::SelectedChild() const { return Child(selected); }

void UIWnd::SetText(const char* format, ...) {
    char buffer[256];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    size_t i = 0;
    // At most 255 characters arrive here, well within text. The unsigned cast keeps byte 0xE9 as
    // 0x00E9 where char is signed.
    for (; buffer[i] != 0; ++i)
        text[i] = char16_t(static_cast<unsigned char>(buffer[i]));
    text[i] = 0;
}

void UIWnd::SetTextW(const char16_t* newText) {
    // The old text is wiped first, so newText must not point into this window's own text.
    std::memset(text, 0, sizeof text);
    copyCut(text, UI_TEXT, newText);
}

void UIWnd::SetName(const char* newName) {
    if (!newName)
        return;
    size_t n = std::strlen(newName);
    if (n >= 1 && n < size_t(UI_NAME))
        std::memcpy(name, newName, n + 1);
}

void UIWnd::SetColour(uint32_t argb) {
    colour = argb;
    for (int i = 0; i < UI_CHILDREN && children[i]; ++i)
        children[i]->SetColour(argb);
}

void UIWnd::SetHidden(bool hidden) {
    if (hidden)
        flags |= UI_FLAG_HIDDEN;
    else
        flags &= uint8_t(~UI_FLAG_HIDDEN);
}

void UIWnd::Select(int index, int direction) {
    int n = ChildCount();
    if (n == 0) {
        selected = -1;
        return;
    }
    // An index left outside the list counts as no selection.
    int cur = selected >= 0 && selected < n ? selected : -1;
    if (cur >= 0) {
        UIWnd* current = children[cur];
        if (index == cur) {
            if (current->state == UI_NORMAL)
                current->SetState(UI_ACTIVE);
            return;
        }
        // Back to normal before the search, which accepts only normal children; if no other one
        // qualifies, the search can come round to this one again.
        if (current->state == UI_ACTIVE || current->state == UI_PRESS)
            current->SetState(UI_NORMAL);
    }
    if (direction == 0)
        direction = index > cur ? 1 : (index < cur ? -1 : 0);
    for (int tries = 0; tries < n; ++tries) {
        // Wraps at both ends, the added n being needed because % keeps the sign. With four
        // children, index 4 gives 0 and index -1 gives 3. If child 0 is disabled and direction is
        // 1, the next try is child 1.
        int k = ((index % n) + n) % n;
        if (children[k]->state == UI_NORMAL) {
            selected = int8_t(k);
            children[k]->SetState(UI_ACTIVE);
            Refresh();
            return;
        }
        index = k + direction;
    }
    selected = -1;
}

void UIWnd::HoverSelect(int px, int py) {
    for (int i = 0; i < UI_CHILDREN && children[i]; ++i) {
        if (children[i]->state != UI_IGNORE && children[i]->HitTest(px, py)) {
            Select(i, 1);
            break;
        }
    }
    // If the pointer hit no child, the selection stays, but a pressed child the pointer has left
    // drops to active. The direct write bypasses SetState and its overrides.
    UIWnd* child = SelectedChild();
    if (child && !child->HitTest(px, py) && child->state == UI_PRESS)
        child->state = UI_ACTIVE;
}
